/*
 * Assembles the bonus and apology screens in code and wires them to the components that run them.
 * BuildResume and BuildSorry can be called in either order, since both get their canvas from
 * bonusCanvas, which makes it on the first call and finds it again on the second. Each puts its
 * controlling component on an object of its own, copies the given parts into it, builds hidden
 * screens from the small helpers, and stores pointers to the pieces the component has to reach
 * later.
 */
#include "continuity/ContinuityBuilder.h"

#include "platform/core/Device.h"

#include "continuity/ResumeProcess.h"
#include "continuity/SetDailyBonusItems.h"
#include "continuity/SorrySetting.h"
#include "platform/audio/ClipLibrary.h"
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

constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kBrown{0.35f, 0.2f, 0.1f, 1.0f};

engine::GameObject& element(engine::GameObject& parent, const char* name, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<engine::UIRect>();
    r.sizeDelta = size;
    r.setAnchoredPosition(position);
    return o;
}

engine::Image& image(engine::GameObject& parent, const char* name, engine::Vec2 position, engine::Vec2 size,
                     const char* sprite) {
    auto& i = element(parent, name, position, size).addComponent<engine::Image>();
    i.sprite = sprite;
    // Pictures do not take the pointer, so one lying over a button or the backdrop does not
    // swallow the press.
    i.raycastTarget = false;
    return i;
}

engine::Text& text(engine::GameObject& parent, const char* name, engine::Vec2 position, engine::Vec2 size, int fontSize) {
    auto& t = element(parent, name, position, size).addComponent<engine::Text>();
    t.fontSize = fontSize;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.color = kBrown;
    return t;
}

engine::Button& button(engine::GameObject& parent, const char* name, engine::Vec2 position, const char* sprite) {
    engine::GameObject& o = element(parent, name, position, {260, 90});
    // Set up directly and not through image(), which would turn raycastTarget off and leave the
    // button's picture deaf to the pointer.
    o.addComponent<engine::Image>().sprite = sprite;
    return o.addComponent<engine::Button>();
}

// A hidden full-screen screen: a dimmed backdrop that keeps the table from
// the pointer, and a panel in the middle.
engine::GameObject& screen(engine::GameObject& canvas, const char* name, engine::Vec2 panelSize,
                           engine::GameObject*& panel) {
    engine::GameObject& s = canvas.createChild(name);
    s.addComponent<engine::UIRect>().stretchToParent();
    s.addComponent<engine::Image>().color = kDim;
    // The panel goes back through the reference parameter because callers fill it, while the
    // returned screen is what gets shown and hidden.
    panel = &element(s, "Panel", {0, 0}, panelSize);
    panel->addComponent<engine::Image>().sprite = "bonusPanel";
    // Only the screen itself is switched off. Its panel and whatever callers add below it stay
    // active in themselves, so switching on the screen alone brings up the whole.
    s.setActive(false);
    return s;
}

engine::GameObject& bonusCanvas(engine::Scene& scene) {
    // Inactive objects are searched too, so a canvas that is switched off at this moment is reused
    // and not built a second time.
    if (engine::GameObject* c = scene.findIncludingInactive(ContinuityBuilder::canvasName)) return *c;
    engine::GameObject& c = scene.createObject(ContinuityBuilder::canvasName);
    c.addComponent<engine::Canvas>().sortingOrder = ContinuityBuilder::sortingOrder;
    return c;
}

// A day tile: highlight behind, the day on top, the reward's picture and count.
engine::GameObject& dayTemplate(engine::GameObject& parent) {
    engine::GameObject& tile = element(parent, "DayTemplate", {0, 0}, {100, 140});
    tile.addComponent<engine::Image>().sprite = "dayTile";
    // At 120 by 160 the highlight is 20 larger than the 100 by 140 tile in both directions, which
    // leaves a rim visible around it. It starts hidden, apart from the tile's own state.
    image(tile, "Pikaa", {0, 0}, {120, 160}, "pikaa").gameObject().setActive(false);
    text(tile, "Title", {0, 50}, {100, 30}, 20);
    image(tile, "item", {0, 0}, {64, 64}, "");
    text(tile, "Num", {0, -50}, {100, 32}, 22);
    tile.setActive(false);
    return tile;
}

}  // namespace

// The pointers in parts are copied, so parts itself may be a temporary, but the objects they point
// to must outlive the component.
ResumeProcess& ContinuityBuilder::BuildResume(engine::Scene& scene, const ResumeParts& parts) {
    engine::GameObject& canvas = bonusCanvas(scene);
    engine::GameObject& object = scene.createObject("ResumeProcess");
    // Sits outside the two screens, so hiding a screen does not switch off the component that has
    // to open it.
    auto& rp = object.addComponent<ResumeProcess>();
    rp.useStatus = parts.useStatus;
    rp.nam = parts.nam;
    rp.prefs = parts.prefs;
    rp.aSource = parts.aSource;
    rp.setCanShoot = parts.setCanShoot;
    // Without a library se and seCoin keep their initial values.
    if (parts.clips) {
        rp.se = parts.clips->get("ResumeProcess.se");
        rp.seCoin = parts.clips->get("seCoin");
    }

    engine::GameObject* panel = nullptr;
    engine::GameObject& daily = screen(canvas, dailyBonusName, {680, 420}, panel);
    engine::GameObject& row = element(*panel, "Tiles", {0, 30}, {660, 160});
    auto& days = daily.addComponent<SetDailyBonusItems>();
    // The template hangs under the panel and not under the row, so the row holds no tile until
    // days fills it.
    days.dayTemplate = &dayTemplate(*panel);
    days.tileRoot = &row;
    days.useStatus = parts.useStatus;
    days.itemManager = parts.itemManager;
    days.prefs = parts.prefs;
    // rp refers to the component and not to a local object, so the captured reference stays good
    // after this method returns, for as long as the component lives.
    button(*panel, closeButtonName, {0, -150}, "okButton").onClick.AddListener([&rp] { rp.CloseDailyBonusCanvas(); });
    rp.dailyBonusCanvas = &daily;

    // This call points panel at the second screen's panel; everything meant for the daily screen
    // has to be added before it.
    engine::GameObject& elapsed = screen(canvas, elapsedBonusName, {600, 400}, panel);
    rp.elapsedTimeTitle = &text(*panel, "Title", {0, 120}, {560, 60}, 30);
    image(*panel, "Coin", {-60, 10}, {90, 90}, "coin");
    rp.addCoinText = &text(*panel, "AddCoin", {60, 10}, {160, 80}, 40);
    // Both close buttons have the same name, so a search by name must start from the screen it is
    // meant for.
    button(*panel, closeButtonName, {0, -130}, "okButton").onClick.AddListener([&rp] { rp.CloseElapsedBonusCoinCanvas(); });
    rp.elapsedTimeBonusCanvas = &elapsed;
    return rp;
}

SorrySetting& ContinuityBuilder::BuildSorry(engine::Scene& scene, const SorryParts& parts) {
    engine::GameObject& canvas = bonusCanvas(scene);
    engine::GameObject& object = scene.createObject("SorrySetting");
    auto& sorry = object.addComponent<SorrySetting>();
    sorry.stoneNum = parts.stoneNum;
    sorry.sorrySaveString = parts.sorrySaveString;
    sorry.us = parts.us;
    sorry.prefs = parts.prefs;
    sorry.pushSource = parts.pushSource;
    if (parts.clips) sorry.pushSE = parts.clips->get("SorrySetting.pushSE");

    engine::GameObject* panel = nullptr;
    engine::GameObject& s = screen(canvas, sorryName, {600, 460}, panel);
    sorry.caption = &text(*panel, "Caption", {0, 160}, {560, 90}, 28);
    image(*panel, "Stone", {0, 30}, {120, 120}, "stone");
    engine::Button& receive = button(*panel, receiveButtonName, {0, -150}, "receiveButton");
    receive.onClick.AddListener([&sorry] { sorry.GetSorry(); });
    // The language is read once, while building; a later change of the device's language leaves
    // this label as it is.
    text(receive.gameObject(), "Label", {0, 0}, {240, 80}, 32)
        .setText(scene.engine().device().isJapanese() ? "受け取る" : "Receive");
    // The component gets the whole screen and not just the panel, so the dimmed backdrop appears
    // and disappears with the gift.
    sorry.sorryCanvas = &s;
    return sorry;
}

}  // namespace miru
