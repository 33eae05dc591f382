#pragma once
// A large one-off payout (the roulette's result, the lucky chance's bonus):
// the coins are credited at once, and the coin display counts up to the new
// total over about ten seconds. Miru is delighted by more than 500 coins and
// disappointed by anything less.

#include <memory>

#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace miru {

class NekoAnimationManager;
class PlayMiruTalk;
class SlotController;
struct Status;

class CoinCountUpManager : public engine::Component {
public:
    /// Seconds over which the display counts up.
    static constexpr float countSeconds = 10.0f;
    /// Payouts above this are a jackpot for Miru.
    static constexpr int jackpotCoins = 500;

    // Set at scene build.
    engine::Text* coinText = nullptr;
    Status* playingStatus;
    NekoAnimationManager* nam = nullptr;
    PlayMiruTalk* pct = nullptr;
    SlotController* sc = nullptr;
    engine::AudioSource* seSource = nullptr;
    std::shared_ptr<const engine::AudioClip> coinSE;

    float nowCoinNum = 0;
    float addCoinNum = 0;
    float coinNumPerFrame = 0;
    bool isCoinCount = false;

    CoinCountUpManager();

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Update() override;

    /// Credits `add` coins at once and counts the display up to the new total.
    void StartCoinCount(int add);
};

}  // namespace miru
