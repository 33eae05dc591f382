/*
 * Connects a table's item-use manager to the rest of the scene and builds the item list dialog it
 * works with. buildItemUse copies the table's parts into the manager, gives it sounds, particles,
 * the throw picture, the badges and the gourd, and then calls buildList. That step makes the
 * dialog on its own canvas and hands the canvas and the use button back to the manager. Several
 * objects take their names from constants of ProcessingSlot and SpecialItemEffect, so those names
 * must stay in step with the classes. The dialog and the templates start inactive.
 */
#include "app/ItemListPanel.h"

#include <string>

#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "bonus/CandyDestroer.h"
#include "companion/NekoAnimationManager.h"
#include "items/CreateSlot.h"
#include "items/HyotanTouch.h"
#include "items/ItemUseManager.h"
#include "items/ProcessingSlot.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "table/PlayEvents.h"
#include "table/SlotController.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Above the table's interface, with the other dialogs.
constexpr int kListOrder = 30;
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kInk{0.35f, 0.2f, 0.1f, 1};
constexpr Color kUse{0.80f, 0.17f, 0.12f, 1};
constexpr Color kGrey{0.45f, 0.42f, 0.40f, 1};
constexpr Color kSort{0.85f, 0.55f, 0.15f, 1};
constexpr Color kStar{1.0f, 0.85f, 0.2f, 1};
constexpr Color kBadgeBG{0.1f, 0.08f, 0.06f, 0.75f};

// Positions inside the window count from its middle, so its contents must stay within 340 to each
// side and 540 up and down.
constexpr Vec2 kWindowSize{680, 1080};
constexpr float kSlotSize = 64;
constexpr int kColumns = 8;
// The pitch from one slot to the next: 72 less the slot's 64 leaves a gap of 8, and eight columns
// take 576 of the window's 680.
constexpr float kCell = 72;

struct Tr {
    bool ja;
    std::string operator()(const char* japanese, const char* english) const { return ja ? japanese : english; }
};

// Dark text without an outline, placed from the middle of its parent; the empty default suits
// captions filled in later.
engine::Text& ink(GameObject& parent, const char* name, Vec2 position, Vec2 size, int fontSize,
                  const std::string& value = "") {
    engine::Text& t = kit::text(parent, name, {0.5f, 0.5f}, position, size, fontSize, value);
    t.color = kInk;
    t.outlineWidth = 0;
    return t;
}

// One slot: the kind colour behind the icon, the stars over it, the count and
// the power in the lower corners. Copied for every held item.
GameObject& slotTemplate(GameObject& window) {
    GameObject& slot = kit::element(window, "SlotTemplate", {0.5f, 0.5f}, {0, 0}, {kSlotSize, kSlotSize});
    // The slot's own image is what receives the press for the button added next.
    slot.addComponent<engine::Image>().raycastTarget = true;
    slot.addComponent<engine::Button>();
    kit::image(slot, "ItemImage", {0.5f, 0.5f}, {0, 2}, {48, 48}, "");
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        // Counted from the upper left corner, the stars stand at 8, 20, 32 and 44. At 11 wide they
        // are 1 apart, and the row fits in the 64 of the slot.
        kit::image(slot, name.c_str(), {0, 1}, {8.0f + 12.0f * static_cast<float>(i), -7}, {11, 11}, "star", kStar);
    }
    // The offsets are half the box's 26 by 18, which sets it flush into the lower right corner;
    // the power box mirrors this on the left.
    GameObject& num = kit::image(slot, "NumBG", {1, 0}, {-13, 9}, {26, 18}, "", {0, 0, 0, 0.6f}).gameObject();
    kit::text(num, "ItemNum", {0.5f, 0.5f}, {0, 0}, {26, 18}, 14, "0");
    GameObject& pow = kit::image(slot, "PowBG", {0, 0}, {13, 9}, {26, 18}, "", {0.2f, 0.1f, 0.4f, 0.7f}).gameObject();
    kit::text(pow, "PowText", {0.5f, 0.5f}, {0, 0}, {26, 18}, 14, "0");
    // The template itself is not meant to be seen.
    slot.setActive(false);
    return slot;
}

// Makes a one-shot sparkle that waits to be played. A caller wanting a continuous one changes the
// settings on the returned system, as the item emitter does.
engine::ParticleSystem& burst(engine::Scene& s, const char* name, GameObject* at, Color color) {
    GameObject& o = kit::object(s, at, name, {0, 0, 0});
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.duration = 1.0f;
    // 40 a second for one second gives about 40 particles. Looping stays near 40 alive as well,
    // since none lives longer than a second, so the limit of 60 below is not reached.
    ps.rateOverTime = 40;
    ps.startLifetime = {0.5f, 1.0f};
    ps.startSpeed = {1.0f, 2.5f};
    ps.startSize = {0.15f, 0.3f};
    ps.startColor = engine::MinMaxColor{color, Color{1, 1, 1, 1}};
    // Alpha falls to 0 over each particle's life, so particles fade out instead of vanishing.
    ps.colorOverLifetimeEnd = {1, 1, 1, 0};
    ps.setMaxParticles(60);
    ps.setSharedMaterial(std::make_shared<engine::Material>("ItemSparkle", "Particles/Additive"));
    return ps;
}

// Expects the items and sounds in parts to be set. It fills the list fields of both pe and iu.
void buildList(engine::Scene& s, TableParts& parts, miru::PlayEvents& pe, miru::ItemUseManager& iu, const Tr& tr) {
    GameObject& root = s.createObject("ItemListCanvas");
    root.addComponent<engine::Canvas>().sortingOrder = kListOrder;
    engine::Image& dim = kit::image(root, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0}, "", kDim);
    dim.gameObject().getComponent<engine::UIRect>()->stretchToParent();
    // Stops presses beside the window from reaching the table's interface, which lies on a lower
    // canvas.
    dim.raycastTarget = true;
    GameObject& window = kit::panel(root, "Window", {0.5f, 0.5f}, {0, 0}, kWindowSize).gameObject();

    ink(window, "Title", {0, 500}, {600, 60}, 38, tr("アイテム", "Items"));
    // The slots' container, 680 high around y 60, reaches from 400 down to -280, between the sort
    // buttons and the item's name.
    GameObject& main = kit::element(window, miru::ProcessingSlot::containerName, {0.5f, 0.5f}, {0, 60},
                                    {kCell * kColumns, 680});
    auto& list = root.addComponent<miru::CreateSlot>();
    list.slot = &slotTemplate(window);
    list.container = &main;
    list.itemManager = parts.items;
    list.clickSE = parts.sounds->clip("clickSE");
    list.columns = kColumns;
    list.cell = {kCell, kCell};
    // The middle of the first cell, counted from the container's middle: -72 * 7 / 2 = -252 across
    // and 340 - 36 = 304 up, where 340 is half the container's height. The eighth column then lies
    // at 252, so the grid is centred.
    list.first = {-kCell * (kColumns - 1) / 2.0f, 340 - kCell / 2};

    // The four sort buttons share one direction.
    struct Sort {
        const char* name;
        const char* ja;
        const char* en;
        // The sort method as a pointer to member, so one loop can wire the four buttons.
        void (miru::CreateSlot::*op)();
    };
    const Sort sorts[] = {{"SortStar", "レア度", "Stars", &miru::CreateSlot::ListSortStar},
                          {"SortType", "種類", "Kind", &miru::CreateSlot::ListSortType},
                          {"SortPower", "効果量", "Power", &miru::CreateSlot::ListSortPower},
                          {"SortAmount", "所持数", "Count", &miru::CreateSlot::ListSortAmount}};
    for (int i = 0; i < 4; ++i) {
        const Sort& sort = sorts[i];
        // The buttons stand at -240, -80, 80 and 240; at 150 wide they are 10 apart.
        engine::Button& b = kit::labelledButton(window, sort.name, {0.5f, 0.5f},
                                                {-240.0f + 160.0f * static_cast<float>(i), 430}, {150, 54}, kSort,
                                                tr(sort.ja, sort.en), 24);
        // The array is local and gone when the button is pressed, so the listener takes its own
        // copy of the method pointer. The list is a component of the scene and is captured by
        // reference.
        auto op = sort.op;
        b.onClick.AddListener([&list, op] { (list.*op)(); });
    }

    ink(window, miru::ProcessingSlot::nameTextName, {0, -320}, {620, 50}, 32);
    ink(window, miru::ProcessingSlot::informationTextName, {0, -380}, {620, 70}, 22);
    engine::Text& effect = ink(window, miru::ProcessingSlot::effectTextName, {0, -435}, {620, 40}, 22);
    effect.color = {0.75f, 0.2f, 0.1f, 1};

    engine::Button& use = kit::labelledButton(window, miru::ProcessingSlot::useButtonName, {0.5f, 0.5f}, {-150, -495},
                                              {280, 70}, kUse, tr("使う", "Use"), 26);
    // Nothing is chosen when the dialog is built, so the button starts out refusing presses.
    use.interactable = false;
    // Refused states read at a glance: the button greys out.
    use.colors.disabledColor = {0.55f, 0.55f, 0.55f, 0.6f};
    // The helper names the caption "Label"; it is renamed to the name ProcessingSlot defines for
    // the use button's text.
    use.gameObject().find("Label")->setName(miru::ProcessingSlot::useTextName);
    use.onClick.AddListener([&iu] { iu.OnUseButton(); });
    engine::Button& close = kit::labelledButton(window, "CloseButton", {0.5f, 0.5f}, {150, -495}, {280, 70}, kGrey,
                                                tr("閉じる", "Close"), 26);
    close.onClick.AddListener([&iu] { iu.OnClickReturnButton(); });

    // Hidden as a whole through its root. PlayEvents and the manager get the same object, so both
    // act on one dialog.
    root.setActive(false);
    pe.itemListCanvas = &root;
    iu.itemListCanvas = &root;
    iu.useButton = &use;
}

}  // namespace

// Call this once the table's parts are filled in and its item-get panel and front drop exist:
// pointers are copied and objects looked up here, and later changes are not picked up.
miru::ItemUseManager& buildItemUse(engine::Scene& s, TableParts& parts, miru::PlayEvents& pe) {
    const Tr tr{s.engine().device().isJapanese()};
    SoundSources& sounds = *parts.sounds;
    GameObject& canvas = *parts.canvas;

    auto& iu = s.createObject("ItemUseManager").addComponent<miru::ItemUseManager>();
    iu.useStatus = parts.use;
    iu.itemManager = parts.items;
    iu.nam = parts.neko;
    // A table may come without Miru, so the pointer is tested before her animation is taken from
    // it.
    iu.nekoAni = parts.neko ? parts.neko->nekoAni : nullptr;
    iu.pct = parts.talk;
    iu.cpm = parts.cpm;
    iu.sc = parts.slot;
    iu.st = parts.shooter;
    iu.pe = &pe;
    iu.spawnPool = parts.spawnPool;
    iu.aSource = sounds.make();
    iu.aSource2 = sounds.make();
    iu.getItemAudioSource = sounds.make();
    // The source can be null, in which case there is nothing to give the clip to.
    if (iu.getItemAudioSource) iu.getItemAudioSource->setClip(sounds.clip("fanfareSE"));
    iu.foodSE = sounds.clip("foodSE");
    iu.drinkSE = sounds.clip("drinkSE");
    iu.energySE = sounds.clip("energySE");
    iu.goldSE = sounds.clip("goldSE");
    iu.weaponSE = sounds.clip("weaponSE");
    iu.normalSE = sounds.clip("normalSE");
    iu.stockSE = sounds.clip("stockSE");
    iu.selectSE = sounds.clip("selectSE");
    iu.itemGetSE = sounds.clip("itemGetSE");

    // The lucky bag shows its item on the table's item-get panel.
    if (GameObject* gray = s.findIncludingInactive("GrayPanel")) {
        // The panel is searched for among inactive objects too, as it may be hidden while the
        // table is built. If there is none, these fields keep their defaults.
        iu.grayPanel = gray->getComponent<engine::Image>();
        iu.GetItem = gray->find("GetItem");
        if (GameObject* caption = gray->find("ItemText")) iu.itemText = caption->getComponent<engine::Text>();
        // Pushed in order, so index 0 is Star1 and index 3 is Star4.
        for (const char* star : {"Star1", "Star2", "Star3", "Star4"}) iu.stars.push_back(gray->find(star));
    }

    // Miru's particles, over her seat.
    iu.kickEngergyEffect = &burst(s, "KickEnergyEffect", parts.seat, {0.4f, 0.8f, 1.0f, 1});
    iu.kickPowerEffect = &burst(s, "KickPowerEffect", parts.seat, {1.0f, 0.35f, 0.2f, 1});
    engine::ParticleSystem& emitter = burst(s, "ItemEmitter", parts.seat, {1.0f, 0.9f, 0.4f, 1});
    // Unlike the two kick effects, this one loops and starts by itself, so it can be switched
    // through its object, which is what the manager receives.
    emitter.playOnAwake = true;
    emitter.looping = true;
    emitter.gameObject().setActive(false);
    iu.emitter = &emitter.gameObject();

    // The throw picture flies from the bottom of the screen up to Miru.
    engine::Image& thrown = kit::image(canvas, "ThrowItemImage", {0.5f, 0.5f}, {0, -380}, {90, 90}, "");
    // Invisible through alpha while the object stays active; with raycasts off, it does not take
    // presses from the table even in flight.
    thrown.gameObject().addComponent<engine::CanvasGroup>().alpha = 0;
    thrown.gameObject().getComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    iu.itemImage = &thrown;
    iu.throwItemCanvasGroup = &thrown.gameObject();
    // From its place at -380 up to 330, the picture climbs 710 canvas units.
    iu.throwTo = {0, 330, 0};
    iu.throwJumpHeight = 300;
    // The curve overshoots to 1.1 at 70 percent of its run and settles back to 1 at the end.
    iu.ac = engine::EaseCurve::Smooth({{0, 0}, {0.7f, 1.1f}, {1, 1}});

    // The badges: one at a time below the stone count, and their template.
    GameObject& holder = kit::element(canvas, miru::ProcessingSlot::badgeHolderName, {0, 1}, {70, -440}, {100, 100});
    iu.itemNowWorkPanel = &holder;
    // Shares the holder's anchor and position. Like the throw picture, it lets presses through to
    // what lies below.
    GameObject& badgeTemplate = kit::element(canvas, "ItemNowWorkPref", {0, 1}, {70, -440}, {90, 90});
    badgeTemplate.addComponent<engine::Image>().color = Color::white();
    badgeTemplate.addComponent<engine::CanvasGroup>().blocksRaycasts = false;
    kit::image(badgeTemplate, "Band", {0.5f, 0}, {0, -6}, {120, 30}, "", kBadgeBG);
    kit::text(badgeTemplate, miru::SpecialItemEffect::durationTextName, {0.5f, 0}, {0, -6}, {120, 30}, 20, "");
    badgeTemplate.setActive(false);
    iu.itemNowWorkPref = &badgeTemplate;
    // The slot calls back through this function and need not know the manager. The manager is
    // captured by reference, so it must live as long as the slot may call.
    if (parts.slot) parts.slot->removeHitItemEffects = [&iu] { return iu.RemoveHitItemEffects(); };

    // The gourd hands what it picks to the front drop.
    auto& gourd = s.createObject("HyotanTouch").addComponent<miru::HyotanTouch>();
    gourd.se = sounds.clip("HyotanTouch.se");
    gourd.seSource = sounds.make();
    // Found even while inactive; if the table has no front drop, the gourd's link to it is left
    // unset.
    if (GameObject* front = s.findIncludingInactive("FrontDrop")) gourd.cd = front->getComponent<miru::CandyDestroer>();
    iu.ht = &gourd;

    // Comes last and completes the manager with the list canvas and use button, so the reference
    // returned is fully wired.
    buildList(s, parts, pe, iu, tr);
    return iu;
}

}  // namespace app
