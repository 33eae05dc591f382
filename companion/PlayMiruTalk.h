#pragma once
// Shows a random line of a situation in Miru's speech balloon, in the device's language.

#include "platform/scene/Component.h"

namespace miru {

class PlayMiruTalk : public engine::Component {
public:
    enum class TalkIndex : int {
        CoinGet = 0,
        CoinManyGet = 1,
        StoneGet = 2,
        ItemGet = 3,
        Use = 4,
        Eat = 5,
        Drink = 6,
        Power = 7,
        Kick = 8,
        Reach = 9,
        CoinHit = 10,
        CoinHitTomobiki = 11,
        StoneHit = 12,
        StoneHitTomobiki = 13,
        CapsuleHit = 14,
        CapsuleHitTomobiki = 15,
        Ooatari = 16,
        Hazure = 17,
        Start = 18,
        Anger = 19,
        VeryHungry = 20,
        Home = 21,
        Push = 22,
        Bridge = 23,
        Record = 24,
        Tomobiki = 25,
        RareItemGet = 26,
        Jackpot = 27,
        JackpotHazure = 28,
        NotKick = 29,
        Akadama = 30,
        Santa = 31,
    };
    static constexpr int talkIndexCount = 32;

    /// Seconds the current line stays up; greater than 0 exactly while a line shows.
    float elapsedTime = 0;

    /// Shows a line of `idx`.
    void MessageUpdate(TalkIndex idx);
};

}  // namespace miru
