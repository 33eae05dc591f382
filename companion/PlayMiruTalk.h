#pragma once
// Shows a random line of a situation in Miru's speech balloon on a table, in
// the device's language at the moment it is shown, for 5 s.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace engine {
class AnimatorComponent;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace miru {

class TalkLineTable;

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

    using Lines = std::vector<std::string>;

    /// Seconds a line stays up.
    static constexpr float showSeconds = 5.0f;
    /// Fade-out of the balloon once the time is up.
    static constexpr float hideFadeSeconds = 0.3f;

    // Set when the scene is built.
    engine::Text* miruText = nullptr;
    engine::GameObject* fukidashi = nullptr;
    /// Taken from `fukidashi` in Awake and set to 0 there.
    engine::CanvasGroup* fukidashiCg = nullptr;

    /// Seconds the current line stays up; greater than 0 exactly while a line shows.
    float elapsedTime = 0;

    // The line lists, one Japanese and one English per situation, filled from
    // the game's talk table when the component is made.
    Lines coinGet, coinGet_Eng;
    Lines coinManyGet, coinManyGet_Eng;
    Lines stoneGet, stoneGet_Eng;
    Lines itemGet, itemGet_Eng;
    Lines use, use_Eng;
    Lines eat, eat_Eng;
    Lines drink, drink_Eng;
    Lines power, power_Eng;
    Lines kick, kick_Eng;
    Lines reach, reach_Eng;
    Lines coinHit, coinHit_Eng;
    Lines coinHitTomobiki, coinHitTomobiki_Eng;
    Lines stoneHit, stoneHit_Eng;
    Lines stoneHitTomobiki, stoneHitTomobiki_Eng;
    Lines capsuleHit, capsuleHit_Eng;
    Lines capsuleHitTomobiki, capsuleHitTomobiki_Eng;
    Lines ooatari, ooatari_Eng;
    Lines hazure, hazure_Eng;
    Lines start, start_Eng;
    Lines anger, anger_Eng;
    Lines veryHungry, veryHungry_Eng;
    Lines home, home_Eng;
    Lines push, push_Eng;
    Lines bridge, bridge_Eng;
    Lines record, record_Eng;
    Lines tomobiki, tomobiki_Eng;
    Lines rareItemGet, rareItemGet_Eng;
    Lines jackpot, jackpot_Eng;
    Lines jackpotHazure, jackpotHazure_Eng;
    Lines notKick, notKick_Eng;
    Lines akadama, akadama_Eng;
    Lines santa, santa_Eng;

    /// The lines of the game's data folder.
    PlayMiruTalk();
    /// The lines of `table` (tests, another data folder).
    explicit PlayMiruTalk(const TalkLineTable& table);

    /// The Japanese or the English lines of `idx`.
    const Lines& LinesOf(TalkIndex idx, bool japanese) const;

    /// Shows a line of `idx`; a new line replaces the one showing and restarts the time.
    void MessageUpdate(TalkIndex idx);

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Update() override;

private:
    engine::AnimatorComponent* animator_ = nullptr;  // the balloon's pop-in, when the object has one
    engine::Tween fade_;
};

}  // namespace miru
