#pragma once
// The running total of one payout streak: coins credited within 3 s of each
// other add up in a caption that grows and changes colour with the total. A
// streak that beats the player's best is announced at once and stored as the
// new `maxCombo`; when the streak ends the missions hear of it and Miru
// comments on a record or a big streak.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace miru {

class MissionManager;
class NekoAnimationManager;
class PlayMiruTalk;
class UseStatus;

class TotalCoinGet : public engine::Component {
public:
    /// Seconds after the last credit that a streak ends.
    static constexpr float streakSeconds = 3.0f;
    static constexpr float recordFadeSeconds = 0.3f;

    /// The caption's style for a total, from the largest threshold down;
    /// below the last one the style is left as it is.
    struct Style {
        int threshold;
        int fontSize;
        engine::Color color;
    };
    static const Style styles[3];
    /// The style a streak starts from again when it ends.
    static constexpr int restFontSize = 55;  // 55.3 in the caption's layout, whole sizes here
    static constexpr engine::Color restColor{255 / 255.0f, 146 / 255.0f, 70 / 255.0f, 1.0f};

    // Set at scene build.
    engine::Text* text = nullptr;
    engine::Image* coin = nullptr;
    engine::Image* newRecord = nullptr;
    UseStatus* us = nullptr;
    PlayMiruTalk* pct = nullptr;
    NekoAnimationManager* nekoAniMa = nullptr;
    /// The mission manager; the process-wide one when the scene starts if not set.
    MissionManager* mm = nullptr;
    /// The caption group's opacity, taken from this object when the scene starts.
    engine::CanvasGroup* cg = nullptr;

    int totalCoin = 0;
    float remainingTime = 0;
    bool isDisp = false;
    bool isNewRecord = false;

    TotalCoinGet();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;
    void Update() override;

    /// A credit of `add` coins.
    void CoinAdd(int add);
    /// Clears the streak and hides the caption.
    void CoinReset();

private:
    void endStreak();
    void hideRecord();
};

}  // namespace miru
