/*
 * Builds the house advertisement's canvas from plain coloured shapes and texts, then counts it
 * down. Build creates the objects, attaches the panel component and writes the first countdown
 * text; its caller sets the callbacks on the returned panel. Each Update takes off unscaled time
 * until finish(true), while the button leads through Close to finish(false). The finished_ flag
 * lets only the first of these report, and keeps OnDestroy silent afterwards.
 */
#include "ads/HouseAdPanel.h"

#include <cmath>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace miru {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kNight{0.07f, 0.05f, 0.16f, 1};
constexpr Color kSky{0.99f, 0.80f, 0.55f, 1};
constexpr Color kVermilion{0.86f, 0.20f, 0.13f, 1};
constexpr Color kBeam{0.22f, 0.08f, 0.06f, 1};
constexpr Color kGold{0.98f, 0.78f, 0.20f, 1};
constexpr Color kGoldEdge{0.78f, 0.55f, 0.10f, 1};
constexpr Color kStone{0.58f, 0.28f, 0.88f, 1};
constexpr Color kFur{0.99f, 0.96f, 0.92f, 1};
constexpr Color kInk{0.10f, 0.08f, 0.10f, 1};
constexpr Color kBlush{0.98f, 0.55f, 0.62f, 1};

// Both anchors are the same point, so sizeDelta is the element's full size and does not stretch
// with the parent.
GameObject& element(GameObject& parent, const char* name, Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<engine::UIRect>();
    r.setAnchors(anchor, anchor);
    r.sizeDelta = size;
    r.setAnchoredPosition(position);
    return o;
}

// Shapes are decoration and take no presses. A square turned by 45 degrees serves as a diamond, as
// for the ears and the stone.
engine::Image& shape(GameObject& parent, const char* name, Vec2 position, Vec2 size, Color color, float degrees = 0) {
    GameObject& o = element(parent, name, position, size);
    if (degrees != 0) o.transform().setLocalEulerAngles({0, 0, degrees});
    auto& i = o.addComponent<engine::Image>();
    i.color = color;
    i.raycastTarget = false;
    return i;
}

engine::Text& label(GameObject& parent, const char* name, Vec2 position, Vec2 size, int fontSize, const std::string& value,
                    Color color = Color::white(), Vec2 anchor = {0.5f, 0.5f}) {
    auto& t = element(parent, name, position, size, anchor).addComponent<engine::Text>(value);
    t.fontSize = fontSize;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.color = color;
    t.outlineColor = {0.2f, 0.05f, 0.1f, 0.9f};
    t.outlineWidth = 2.0f;
    return t;
}

void coinStack(GameObject& parent, const char* name, Vec2 base, int coins) {
    GameObject& stack = element(parent, name, base, {120, 30.0f * coins});
    for (int i = 0; i < coins; ++i) {
        // Centres the stack on its base, coins 30 apart: four coins lie at -45, -15, 15 and 45 in
        // a stack 120 high.
        const float y = -15.0f * (coins - 1) + 30.0f * i;
        // The edge spans y-15 to y+9 and the coin y-10 to y+10, which leaves a 5 unit rim showing
        // below each coin.
        shape(stack, "Edge", {0, y - 3}, {112, 24}, kGoldEdge);
        shape(stack, "Coin", {0, y}, {108, 20}, kGold);
    }
}

// The shrine gate over the table, Miru's face below it, the winnings around.
void picture(GameObject& parent) {
    GameObject& p = element(parent, "Picture", {0, 60}, {560, 460});
    shape(p, "Sky", {0, 0}, {560, 460}, kSky);
    shape(p, "Ground", {0, -190}, {560, 80}, {0.55f, 0.35f, 0.22f, 1});

    // Offsets add up through the parents: a pillar's foot is at 40 - 30 - 160 = -150, exactly the
    // top of the ground (-190 + 40).
    GameObject& torii = element(p, "Torii", {0, 40}, {440, 340});
    shape(torii, "PillarLeft", {-150, -30}, {32, 320}, kVermilion);
    shape(torii, "PillarRight", {150, -30}, {32, 320}, kVermilion);
    shape(torii, "Nuki", {0, 80}, {360, 22}, kVermilion);
    shape(torii, "Kasagi", {0, 140}, {440, 34}, kBeam);
    shape(torii, "Shimaki", {0, 116}, {400, 18}, kVermilion);
    shape(torii, "Gakuzuka", {0, 100}, {22, 40}, kBeam);

    GameObject& miru = element(p, "Miru", {0, -70}, {160, 160});
    shape(miru, "EarLeft", {-42, 48}, {46, 46}, kFur, 45);
    shape(miru, "EarRight", {42, 48}, {46, 46}, kFur, 45);
    shape(miru, "InnerEarLeft", {-42, 50}, {24, 24}, kBlush, 45);
    shape(miru, "InnerEarRight", {42, 50}, {24, 24}, kBlush, 45);
    shape(miru, "Head", {0, 0}, {130, 100}, kFur);
    shape(miru, "EyeLeft", {-28, 8}, {12, 22}, kInk);
    shape(miru, "EyeRight", {28, 8}, {12, 22}, kInk);
    shape(miru, "Nose", {0, -10}, {10, 10}, kBlush, 45);
    shape(miru, "CheekLeft", {-46, -18}, {20, 10}, kBlush);
    shape(miru, "CheekRight", {46, -18}, {20, 10}, kBlush);

    // The bases differ so that both stacks stand level: -150 - 60 and -165 - 45 both give -210.
    coinStack(p, "CoinsLeft", {-200, -150}, 4);
    coinStack(p, "CoinsRight", {190, -165}, 3);
    shape(p, "StoneGlow", {70, -175}, {64, 64}, {0.85f, 0.7f, 1.0f, 0.6f}, 45);
    shape(p, "Stone", {70, -175}, {48, 48}, kStone, 45);
}

}  // namespace

HouseAdPanel& HouseAdPanel::Build(engine::Scene& scene, double seconds) {
    const bool ja = scene.engine().device().isJapanese();
    GameObject& root = scene.createObject(kObjectName);
    root.addComponent<engine::Canvas>().sortingOrder = kSortingOrder;

    // The backdrop catches every press, so nothing of the game can be touched.
    GameObject& backdrop = root.createChild("Backdrop");
    backdrop.addComponent<engine::UIRect>().stretchToParent();
    backdrop.addComponent<engine::Image>().color = kNight;

    label(root, "Badge", {60, -40}, {100, 44}, 24, ja ? "広告" : "AD", {1, 1, 1, 0.8f}, {0, 1});
    label(root, "Title", {0, 400}, {680, 80}, 46, ja ? "ミルの神社コインプッシャー" : "Miru's Shrine Coin Pusher", kGold);
    picture(root);
    label(root, "Tagline", {0, -240}, {680, 60}, 32, ja ? "ミルと一緒にコインを押そう！" : "Push coins with Miru!");

    auto& panel = root.addComponent<HouseAdPanel>();
    panel.remaining_ = seconds;
    panel.countdownText = &label(root, "Countdown", {0, -340}, {680, 56}, 30, "", {1, 0.9f, 0.6f, 1});

    // Anchored to the top right corner, so it stays there on any screen shape. It gets its own
    // Image because shape() would turn off raycastTarget.
    GameObject& close = element(root, "CloseButton", {-80, -50}, {130, 70}, {1, 1});
    close.addComponent<engine::Image>().color = {0.3f, 0.3f, 0.38f, 0.95f};
    panel.closeButton = &close.addComponent<engine::Button>();
    label(close, "Label", {0, 0}, {130, 60}, 26, ja ? "閉じる" : "Close");
    panel.closeButton->onClick.AddListener([&panel] { panel.Close(); });

    // Needs remaining_ and countdownText set; shownSeconds_ starts at -1, so this first call fills
    // the empty text.
    panel.showCountdown();
    return panel;
}

void HouseAdPanel::Update() {
    if (finished_) return;
    remaining_ -= engine().time().unscaledDeltaTime;
    if (remaining_ <= 0) {
        // A frame usually oversteps the end: 0.01 s left less a 0.016 s frame would leave
        // remainingSeconds() negative.
        remaining_ = 0;
        finish(true);
        return;
    }
    showCountdown();
}

void HouseAdPanel::showCountdown() {
    // Rounds up, so 4.2 s left reads 5 and the last second reads 1 until the view completes.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    // The text is rebuilt only when the whole second changes, not every frame.
    if (seconds == shownSeconds_ || !countdownText) return;
    shownSeconds_ = seconds;
    const bool ja = engine().device().isJapanese();
    countdownText->setText(ja ? "あと " + std::to_string(seconds) + " 秒で報酬"
                              : "Reward in " + std::to_string(seconds) + " s");
}

void HouseAdPanel::Close() {
    if (!finished_) finish(false);
}

void HouseAdPanel::finish(bool completed) {
    // Set before the callback, so a Close or OnDestroy that follows from it cannot report a second
    // time.
    finished_ = true;
    if (onFinished) {
        // HouseRewardedAd's handler clears onFinished while it runs; the copy keeps the running
        // function alive. OnDestroy copies its callback for the same reason.
        auto cb = onFinished;
        cb(completed);
    }
}

void HouseAdPanel::OnDestroy() {
    if (!finished_ && onDestroyed) {
        auto cb = onDestroyed;
        cb();
    }
}

}  // namespace miru
