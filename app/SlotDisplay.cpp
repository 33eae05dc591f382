#include "app/SlotDisplay.h"

#include <string>

#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UIRect.h"
#include "table/ReelController.h"
#include "table/SlotController.h"

namespace app {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// The panel's measures in its own units; the indicators show it at 2.5 times.
constexpr Vec2 kPanelSize{112, 56};
constexpr float kWindowPitch = 36;    // between the reels' centres
constexpr Vec2 kWindowSize{33, 48};   // each reel's clipped window
constexpr float kSymbolPitch = 22;    // one strip position
constexpr float kSymbolSize = 0.86f;  // of a position

constexpr const char* kSymbolSprites[miru::ReelController::symbolCount] = {
    "reel_coin",     // SlotController::symbolCoin
    "reel_capsule",  // symbolCapsule
    "reel_seven",    // symbolSeven
    "reel_stone",    // symbolStone
};

}  // namespace

SlotDisplay buildSlotDisplay(engine::Scene&, GameObject& canvas, miru::SlotController& slot, SoundSources& sounds) {
    SlotDisplay out;
    engine::Image& panel = kit::image(canvas, "SlotMask", {0.5f, 1}, {0, -112}, kPanelSize, "", {0.12f, 0.08f, 0.10f, 1});
    GameObject& mask = panel.gameObject();
    out.slotMask = &mask;

    // The lucky visit's white frame, behind the windows.
    engine::Image& white = kit::image(mask, "WhiteBG", {0.5f, 0.5f}, {0, 0}, kPanelSize - Vec2{4, 4}, "",
                                      {1, 1, 1, 1});
    white.gameObject().setActive(false);
    slot.whiteBG = &white.gameObject();

    // The symbol pictures the reels copy into their strips, one position tall.
    GameObject& symbols = mask.createChild("SlotSymbols");
    symbols.setActive(false);
    std::array<GameObject*, miru::ReelController::symbolCount> pictures{};
    for (int i = 0; i < miru::ReelController::symbolCount; ++i) {
        engine::Image& picture =
            kit::image(symbols, kSymbolSprites[i], {0.5f, 0.5f}, {0, 0}, {kSymbolSize, kSymbolSize}, kSymbolSprites[i]);
        pictures[static_cast<size_t>(i)] = &picture.gameObject();
    }

    static constexpr const char* kReelNames[] = {"ReelL", "ReelC", "ReelR"};
    for (int i = 0; i < 3; ++i) {
        // The window is drawn in strip positions: scaled by the pitch, so
        // that the reel inside keeps scale 1 and its strip steps one unit.
        const float x = kWindowPitch * static_cast<float>(i - 1);
        engine::Image& window = kit::image(mask, (std::string(kReelNames[i]) + "Window").c_str(), {0.5f, 0.5f}, {x, 0},
                                           kWindowSize / kSymbolPitch, "reel_strip_bg", {0.98f, 0.95f, 0.86f, 1});
        window.transform().setLocalScale({kSymbolPitch, kSymbolPitch, 1});
        window.gameObject().addComponent<engine::RectMask>();
        GameObject& reelObject = kit::element(window.gameObject(), kReelNames[i], {0.5f, 0.5f}, {0, 0}, {1, 1});
        auto& reel = reelObject.addComponent<miru::ReelController>();
        reel.sc = &slot;
        reel.line_ID = i;
        reel.imgobj = pictures;
        reel.aSource = sounds.make();
        reel.stopSE = sounds.clip("reelStopSE");
        slot.rc[static_cast<size_t>(i)] = &reel;
        out.reels[static_cast<size_t>(i)] = &reel;
    }
    // The pay line across the three windows.
    kit::image(mask, "PayLine", {0.5f, 0.5f}, {0, 0}, {kPanelSize.x - 6, 1.2f}, "", {0.9f, 0.15f, 0.1f, 0.8f});
    return out;
}

void buildStockLanterns(engine::Scene& s, miru::SlotController& slot, float centreX, float centreY, float centreZ,
                        int count) {
    GameObject& row = kit::object(s, nullptr, "StockLanterns", {centreX, centreY, centreZ});
    const float pitch = 0.34f;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Tyotin" + std::to_string(i);
        GameObject& lamp = kit::object(s, &row, name.c_str(),
                                       {pitch * (static_cast<float>(i) - static_cast<float>(count - 1) / 2), 0, 0});
        auto m = kit::material(name.c_str(), Color::white(), 0.1f);
        m->setEmissionColor({1.0f, 0.55f, 0.15f, 1});
        engine::MeshRenderer& body = kit::mesh(lamp, engine::PrimitiveShape::Sphere, {0.26f, 0.32f, 0.26f}, m);
        slot.tyotin.push_back(&body.material());
    }
}

}  // namespace app
