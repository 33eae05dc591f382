#pragma once
// The bonus roulette after a big win: a wheel of 15 pockets slides in over
// the table, spins up, brakes, crawls, and the pocket under the pointer pays
// its coins through the count-up. While it crawls Miru may kick it once
// (full kick energy and more than 20 HP) for another push. The raffle drum
// ("garapon", brought by an item) is the same wheel with most pockets empty
// and three very large ones. The slot waits in ROULETTE_WAIT until the
// status reads END, then closes the roulette.
//
// The component sits on the roulette screen: showing the screen opens a
// roulette (labels, multiplier, start angle, shooter blocked), hiding it
// closes it. The wheel's motion runs in physics steps.

#include <array>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
class Material;
class Text;
}  // namespace engine

namespace miru {

class CoinCountUpManager;
class NekoAnimationManager;
class PlayTableSettings;
class SlotController;
struct Status;

class RouletteManager : public engine::Component {
public:
    enum class RouletteStatus : int {
        BEFORE_START = 0,
        START = 1,
        BRAKE = 2,
        BEFORE_STOP = 3,
        STOP = 4,
        RESULT_WAIT = 5,
        END = 6,
    };

    static constexpr int pocketCount = 15;
    /// The kick is offered from this much kick energy and above this much HP.
    static constexpr int kickEnergyNeeded = 100;
    static constexpr int kickHPAbove = 20;
    /// Where the wheel's panel waits before it slides in.
    static constexpr float wrapperStartY = -2200.0f;
    static constexpr float winHoldSeconds = 8.0f;

    /// The pocket whose half-open angle range holds `angle` (taken modulo 360).
    static int PocketAt(float angle);
    /// A pocket's value: the normal wheel pays its share of `multiplier`
    /// (1..4 times the coin rate), the raffle drum multiples of `coinRate`
    /// in three pockets and nothing elsewhere.
    static int PocketValue(int pocket, bool garapon, int multiplier, int coinRate);
    /// The label shown for a pocket ("" for an empty raffle-drum pocket).
    static std::string PocketLabel(int pocket, bool garapon, int multiplier, int coinRate);

    // --- set at scene build. The screen's parts down to `kickButton`, the
    // settings, Miru and the slot are required: a roulette missing one is
    // refused with a report when it starts (it ends at once, paying nothing).
    // `bonusTexts` may leave a pocket without a label (it pays nothing); the
    // scene check names the rest (the count-up refuses the payment with a
    // report; the sounds stay unset in a silent engine).
    engine::GameObject* rouletteCanvas = nullptr;
    /// The wheel picture; its z rotation is the wheel position.
    engine::GameObject* rouletteMatObj = nullptr;
    /// The wheel faces of the two kinds (picture names), put on `rouletteMatImage`.
    std::string rouletteMatImgNormal;
    std::string rouletteMatImgGarapon;
    engine::Image* rouletteMatImage = nullptr;
    engine::GameObject* rouletteWrapperObj = nullptr;
    std::array<engine::Text*, pocketCount> bonusTexts{};
    engine::Text* rouletteCaption = nullptr;
    /// The caption's font material ("_GlowInner") and the win text's ("_GlowOffset").
    engine::Material* rouletteCaptionMaterial = nullptr;
    engine::Material* rouletteWinMaterial = nullptr;
    engine::GameObject* rouletteWinObj = nullptr;
    engine::Text* rouletteWin = nullptr;
    engine::AudioSource* seSource = nullptr;
    std::shared_ptr<const engine::AudioClip> drumSE;
    std::shared_ptr<const engine::AudioClip> fanfareSE;
    std::shared_ptr<const engine::AudioClip> kickSE;
    engine::Button* kickButton = nullptr;
    CoinCountUpManager* ccum = nullptr;
    PlayTableSettings* pts = nullptr;
    NekoAnimationManager* nam = nullptr;
    /// The playing record; the shared one when not set.
    Status* playerStatus = nullptr;
    /// The slot, for the sure raffle-drum roulette.
    SlotController* sc = nullptr;

    // --- tunable
    float glowInner = 0.18f;
    bool glowUp = true;
    float glowInnerUnit = 0.1f;
    float winGlowOffset = -1;
    int winGlowUp = 0;
    float winGlowOffsetUnit = 0.1f;
    float maxWinGlowOffset = 1;
    float minWinGlowOffset = 0;
    float startWinGlowOffset = -1;
    float rouletteMaxSpeed = 10;
    float rouletteMinSpeed = 0.02f;
    float rouletteAccel = 0.2f;
    float rouletteStartTiming = 3;
    float rouletteBrakeTiming = 5;
    float rouletteBrakingDuration = 5;

    // --- state
    float rouletteNowSpeed = 0;
    float nowRouletteTiming = 0;
    RouletteStatus rouletteStatus = RouletteStatus::BEFORE_START;
    bool isKicked = false;
    int totalCoins = 0;
    /// The next roulette runs as the raffle drum.
    bool isRouletteGarapon = false;
    /// The multiplier drawn when this roulette opened.
    int multiplier = 1;

    /// What the roulettes paid since the scene started, for reports.
    struct Stats {
        int roulettes = 0;
        int coins = 0;
    };
    Stats stats;

    RouletteManager();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    /// Puts on the wheel face of the coming kind.
    void ChangeRouletteMat();
    /// Slides the wheel in; it starts turning `rouletteStartTiming` later.
    void StartRoulette();
    /// Miru kicks the crawling wheel (bound to the kick button).
    void KickRoulette();
    /// The item "garapon": the end of the next big-win mode surely brings a
    /// roulette, and it runs as the raffle drum.
    void GaraponKakuteiAdd();

    /// Opens a roulette (labels, start angle, shooter blocked); runs when the
    /// roulette screen is shown.
    void OpenRoulette();
    /// Closes it (the shooter may shoot again); runs when the screen is hidden.
    void CloseRoulette();

    /// The wheel position in degrees, 0 up to 360.
    float wheelAngle() const { return wheelAngle_; }
    /// Turns the wheel to `angle` (tests and the opening).
    void setWheelAngle(float angle);
    /// The kick can be offered now.
    bool kickAllowed() const;

private:
    void turn();
    void pulseGlows();
    void decideResult();
    void finishResult();
    engine::Routine StartAfter(float seconds);
    engine::Routine KickAfter(float seconds);

    float wheelAngle_ = 0;
};

}  // namespace miru
