/*
 * Assembles the controller object of a table scene, with the dialogs, shops and overlays it
 * drives, and joins the table's buttons to it. buildTableControls makes PlayEvents first, because
 * the later steps store their parts in it and capture it by reference in click handlers. The
 * dialogs made here are hidden root canvases; their builders fill the window and hand back the
 * pieces that the controller must write to or show. Escape works through a list of panels and
 * closing calls gathered along the way, and the order of that list decides which panel goes first.
 */
#include "app/TableControls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdInterstitial.h"
#include "ads/AdHost.h"
#include "ads/HouseAdProvider.h"
#include "app/ItemListPanel.h"
#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "calendar/CalendarRulePanel.h"
#include "calendar/RokuyoSystem.h"
#include "audio/VolumePanelBuilder.h"
#include "audio/VolumeSettings.h"
#include "companion/NekoAnimationManager.h"
#include "items/Item.h"
#include "items/ItemCatalogue.h"
#include "items/SellCoinStatus.h"
#include "items/SellItemStatus.h"
#include "items/SellStoneStatus.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "table/KickButtonState.h"
#include "table/PlayEvents.h"
#include "table/PuniScale.h"
#include "table/Shooter.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Above the table's interface; the volume panel (40) above these, the fade
// and the loading screen above everything but the advertisement.
constexpr int kDialogOrder = 30;
constexpr int kFadeOrder = 900;

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kInk{0.35f, 0.2f, 0.1f, 1};
constexpr Color kRed{0.80f, 0.17f, 0.12f, 1};
constexpr Color kGrey{0.45f, 0.42f, 0.40f, 1};
constexpr Color kGreen{0.25f, 0.6f, 0.3f, 1};
constexpr Color kTab{0.85f, 0.55f, 0.15f, 1};
/// The balance before it turns white: the visit is behind.
constexpr Color kBalanceBehind{1.0f, 0.55f, 0.5f, 1};

// The language is fixed when the scene is built: the labels are stored as finished strings, so a
// later change of language does not reach them.
struct Texts {
    bool ja;
    std::string operator()(const char* japanese, const char* english) const { return ja ? japanese : english; }
};

// A hidden full-screen root canvas with a dimming that takes every tap, and a
// window in its middle.
struct Panel {
    // Switching this off hides the dimming and the window together, so it is the object that the
    // closers and shop tabs act on.
    GameObject* root;
    GameObject* window;
};

// The dimming is made before the window and so becomes the root's first child; buildCalendarRule
// finds it by that position. The root is hidden last, and whoever opens the dialog has to activate
// it.
Panel panel(engine::Scene& s, const char* name, Vec2 windowSize, int order = kDialogOrder) {
    GameObject& root = s.createObject(name);
    root.addComponent<engine::Canvas>().sortingOrder = order;
    // The zero size is only a start value: stretchToParent below makes the dimming fill the
    // canvas.
    engine::Image& dim = kit::image(root, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0}, "", kDim);
    dim.gameObject().getComponent<engine::UIRect>()->stretchToParent();
    dim.raycastTarget = true;
    GameObject& window = kit::panel(root, "Window", {0.5f, 0.5f}, {0, 0}, windowSize).gameObject();
    root.setActive(false);
    return {&root, &window};
}

// Colour and outline are replaced after kit::text has made the text. The reference goes back to
// the caller, who may override them again, as resultLines does for the balance.
engine::Text& ink(GameObject& parent, const char* name, Vec2 position, Vec2 size, int fontSize,
                  const std::string& value) {
    engine::Text& t = kit::text(parent, name, {0.5f, 0.5f}, position, size, fontSize, value);
    t.color = kInk;
    t.outlineWidth = 0;
    return t;
}

// The handler is kept by the button for later presses, so anything it captures by reference must
// live as long as the button does. Pointers taken from a loop or a local struct are captured by
// value for this reason.
engine::Button& windowButton(GameObject& window, const char* name, Vec2 position, Vec2 size, Color color,
                             const std::string& label, std::function<void()> onClick) {
    engine::Button& b = kit::labelledButton(window, name, {0.5f, 0.5f}, position, size, color, label, 28);
    b.onClick.AddListener(std::move(onClick));
    return b;
}

// The visit's result: put in, won, balance; the three value texts.
struct ResultLines {
    // These point at texts inside the window, which keeps them; the struct only carries them to
    // the controller's fields and may be dropped afterwards.
    engine::Text* insert;
    engine::Text* benefit;
    engine::Text* total;
};

// Lays three rows of label and value downwards from `top`, 60 apart: the home dialog's 100 gives
// rows at 100, 40 and -20. The values start empty and are filled through the returned pointers.
ResultLines resultLines(GameObject& window, float top, const Texts& tr) {
    const char* labels[3][2] = {{"投入", "Put in"}, {"獲得", "Won"}, {"収支", "Balance"}};
    const char* names[3] = {"Insert", "Benefit", "Total"};
    engine::Text* values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const float y = top - 60.0f * static_cast<float>(i);
        ink(window, (std::string(names[i]) + "Label").c_str(), {-110, y}, {200, 56}, 32, tr(labels[i][0], labels[i][1]));
        values[i] = &ink(window, names[i], {110, y}, {240, 56}, 34, "");
    }
    // The balance alone gets its outline back, which ink() had set to zero. It starts in the
    // colour for a visit that is behind.
    values[2]->color = kBalanceBehind;
    values[2]->outlineWidth = 2;
    values[2]->outlineColor = {0.22f, 0.05f, 0.03f, 0.9f};
    return {values[0], values[1], values[2]};
}

// An empty data root in the context means that the loader searches for the folder itself; a set
// one is taken as given.
engine::DataLoader dataLoader(const GameContext& context) {
    return engine::DataLoader(context.dataRoot.empty() ? engine::DataLoader::findRoot() : context.dataRoot);
}

// --- the exchange shops: three vendor screens, tabs between them, one button an offer

struct Vendors {
    GameObject* coin = nullptr;
    GameObject* skill = nullptr;
    GameObject* stone = nullptr;
};

// For 5 this gives "紫魂石5個" in Japanese and "Stones 5" in English, where the counter word is empty.
std::string stones(int n, const Texts& tr) { return tr("紫魂石", "Stones ") + std::to_string(n) + tr("個", ""); }

// Does the part of an offer that the three vendors share. Offer must have the four fields set here
// and BuyButtonClicked. The caller still has to call SetOffer and set the fields of its own
// vendor, or the button has nothing to sell.
template <typename Offer>
Offer& offerButton(GameObject& window, const std::string& name, float y, const std::string& label,
                   TableParts& parts) {
    engine::Button& b = kit::labelledButton(window, name.c_str(), {0.5f, 0.5f}, {0, y}, {460, 76}, kRed, label, 26);
    auto& offer = b.gameObject().addComponent<Offer>();
    offer.useStatus = parts.use;
    offer.audioSource = parts.sounds->make();
    offer.buySE = parts.sounds->clip("buySE");
    offer.nam = parts.neko;
    // The reference is to a component on the button's own object, so the handler does not depend
    // on anything local to this function.
    b.onClick.AddListener([&offer] { offer.BuyButtonClicked(); });
    return offer;
}

// All three panels are made before any is filled, because the tabs in each window need the roots
// of the other two. The offers are then read list by list, one button for each, with the numbering
// and height starting afresh in each window.
Vendors buildShops(engine::Scene& s, TableParts& parts, miru::PlayEvents& pe, miru::AdInterstitial& ad,
                   const Texts& tr) {
    const engine::DataLoader loader = dataLoader(*parts.context);
    // The scene's catalogue is preferred; the shared one stands in when the parts carry none.
    const miru::ItemCatalogue& catalogue = parts.catalogue ? *parts.catalogue : miru::ItemCatalogue::shared();
    constexpr Vec2 kWindowSize{600, 760};
    // Rows are at 170, 78, -14, -106 and -198. A sixth would be centred at -290 and run into the
    // close button at -320, so a longer list needs a smaller step or a taller window.
    constexpr float kFirstOffer = 170, kOfferStep = 92;

    Panel coin = panel(s, miru::SellCoinStatus::kCanvasName, kWindowSize);
    Panel skill = panel(s, miru::SellItemStatus::kCanvasName, kWindowSize);
    Panel stone = panel(s, "StoneVendorCanvas", kWindowSize);
    Vendors v{coin.root, skill.root, stone.root};

    const Panel* all[] = {&coin, &skill, &stone};
    const char* titles[3][2] = {{"コイン交換", "Coins"}, {"スキル・アイテム", "Skills & items"}, {"紫魂石", "Stones"}};
    const char* tabs[3][2] = {{"コイン", "Coins"}, {"スキル", "Skills"}, {"紫魂石", "Stones"}};
    for (int i = 0; i < 3; ++i) {
        GameObject& w = *all[i]->window;
        ink(w, "Title", {0, 330}, {560, 60}, 38, tr(titles[i][0], titles[i][1]));
        // Tabs: another vendor, the table stays paused.
        for (int j = 0; j < 3; ++j) {
            const std::string name = "Tab" + std::to_string(j);
            // Copied into local pointers so that the handler can hold them by value after the
            // loops have ended.
            GameObject* from = all[i]->root;
            GameObject* to = all[j]->root;
            kit::tabLook(windowButton(w, name.c_str(), {-190.0f + 190.0f * static_cast<float>(j), 255}, {180, 60},
                                      i == j ? kGrey : kTab, tr(tabs[j][0], tabs[j][1]),
                                      [from, to] {
                                          // Off first, then on. On the current tab both pointers
                                          // are the same root, so this order leaves the shop open;
                                          // the reverse would close it.
                                          from->setActive(false);
                                          to->setActive(true);
                                      }),
                         i == j);
        }
        // Closing goes through PlayEvents::ShopOut, unlike a change of tab, which only swaps the
        // visible root and does not tell the controller.
        GameObject* root = all[i]->root;
        windowButton(w, "CloseButton", {0, -320}, {260, 70}, kGrey, tr("閉じる", "Close"),
                     [&pe, root] { pe.ShopOut(root); });
    }

    float y = kFirstOffer;
    int n = 0;
    // Here sellItemNum counts coins while the price is in stones, so an offer of 100 coins for 5
    // reads "100 coins  ―  Stones 5" in English.
    for (const auto& o : miru::SellCoinStatus::LoadOffers(loader)) {
        const std::string label = std::to_string(o.sellItemNum) + tr("枚", " coins") + "  ―  " + stones(o.price, tr);
        auto& offer = offerButton<miru::SellCoinStatus>(*coin.window, "Offer" + std::to_string(n++), y, label, parts);
        offer.SetOffer(o);
        // The offer gets the stone vendor's root as well as its own, since the purchase is paid in
        // stones.
        offer.coinVendorCanvas = coin.root;
        offer.stoneVendorCanvas = stone.root;
        y -= kOfferStep;
    }
    y = kFirstOffer;
    n = 0;
    for (const auto& o : miru::SellItemStatus::LoadOffers(loader, catalogue)) {
        std::string what;
        // There are two skill labels: kBridge gives the bridge, and any other skill name is shown
        // as the push. A new skill would need a branch of its own here.
        if (o.sellItemType == miru::SellItemStatus::SellItemType::Skill) {
            what = o.sellItemName == miru::SellItemStatus::kBridge ? tr("ブリッジ", "Bridge") : tr("プッシュ", "Push");
        } else if (const miru::Item* item = catalogue.find(o.sellItemName)) {
            what = item->GetItemName(tr.ja);
        } else {
            // An item that the catalogue does not know is still listed, under its raw name from
            // the offer data.
            what = o.sellItemName;
        }
        const std::string label = what + " ×" + std::to_string(o.sellItemNum) + "  ―  " + stones(o.price, tr);
        auto& offer = offerButton<miru::SellItemStatus>(*skill.window, "Offer" + std::to_string(n++), y, label, parts);
        offer.SetOffer(o);
        offer.skillVendorCanvas = skill.root;
        offer.stoneVendorCanvas = stone.root;
        y -= kOfferStep;
    }
    y = kFirstOffer;
    n = 0;
    // The reward offer has a fixed label for one stone. The others show only the number of stones,
    // without a price.
    for (const auto& o : miru::SellStoneStatus::LoadOffers(loader)) {
        const std::string label = o.isReward ? tr("広告を見て紫魂石を1個もらう", "Watch an ad for 1 stone")
                                             : stones(o.sellItemNum, tr);
        auto& offer = offerButton<miru::SellStoneStatus>(*stone.window, "Offer" + std::to_string(n++), y, label, parts);
        offer.SetOffer(o);
        // Set on every stone offer, rewarded or not, so the offer itself decides whether to use
        // it.
        offer.adInterstitial = &ad;
        y -= kOfferStep;
    }
    return v;
}

// The keyboard's Escape (a phone's back button) closes the topmost panel or
// dialog, or opens the home dialog while the table plays. It does nothing on
// the way home, and nothing over the help dialog (only feeding Miru or going
// home closes it).
class EscapeToHome : public engine::Component {
public:
    // A panel's root and the call that shuts it. The call goes through the panel's own controller
    // where there is one, so that Escape does more than hide the root.
    struct Closer {
        GameObject* panel;
        std::function<void()> close;
    };
    miru::PlayEvents* pe = nullptr;
    /// Topmost first.
    std::vector<Closer> closers;
    // One press closes at most one panel, since the loop returns at the first visible one. The
    // home dialog is considered only when no listed panel is open.
    void Update() override {
        if (!engine().input().keyDown("escape") || pe == nullptr || pe->leaving()) return;
        // An entry with a null panel is passed over, so a list built from optional parts needs no
        // filtering.
        for (const Closer& c : closers)
            if (c.panel && c.panel->activeInHierarchy()) {
                c.close();
                return;
            }
        // The help dialog is not among the closers, so it is tested by itself here; otherwise the
        // press could go on to the home dialog.
        if (pe->helpDialog && pe->helpDialog->activeSelf()) return;
        // A time scale of zero means the table is paused, and then the press is dropped.
        if (engine().time().timeScale > 0) pe->HomeDialog();
    }
};

// The calendar plate's press area with the day's name under it, and the
// small panel with the day's rule that a press on it opens. Any press on the
// open panel closes it.
miru::CalendarRulePanel& buildCalendarRule(engine::Scene& s, TableParts& parts, const Texts& tr) {
    // The plate's area made earlier is used if there is one. Otherwise a 100 by 100 element is
    // added to the canvas, which must then be set.
    GameObject& area = parts.calendarPlate ? *parts.calendarPlate
                                           : kit::element(*parts.canvas, miru::CalendarRulePanel::objectName,
                                                          {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The image is fully transparent and exists to receive the press for the button on the same
    // object.
    engine::Image& press = area.addComponent<engine::Image>();
    press.color = Color::clear();
    press.raycastTarget = true;
    auto& opener = area.addComponent<engine::Button>();
    // The name under the plate, below the offering box's ledge: the box sways
    // across the plate's foot, and Miru's balloon takes the space beside it.
    engine::Image& nameplate = kit::image(area, "DayName", {0.5f, 0}, {0, -90}, {150, 40}, "", {0.1f, 0.05f, 0.05f, 0.75f});
    engine::Text& name = kit::text(nameplate.gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {144, 38}, 24);
    name.minFontSize = 16;

    Panel rulePanel = panel(s, "CalendarRuleDialog", {560, 300});
    rulePanel.window->getComponent<engine::Image>()->raycastTarget = false;  // the dim under it takes the press
    engine::Text& title = ink(*rulePanel.window, "Title", {0, 80}, {500, 64}, 40, "");
    engine::Text& rule = ink(*rulePanel.window, "Rule", {0, -30}, {500, 140}, 30, "");

    auto& rulePart = area.addComponent<miru::CalendarRulePanel>();
    rulePart.camera = parts.camera;
    // Without the calendar system the plate stays null, while the panel and its press area are
    // still built.
    rulePart.plate = parts.rokuyo ? parts.rokuyo->calendar : nullptr;
    rulePart.pressArea = &area;
    rulePart.plateName = &name;
    rulePart.panel = rulePanel.root;
    rulePart.title = &title;
    rulePart.rule = &rule;
    rulePart.japanese = tr.ja;
    opener.onClick.AddListener([&rulePart] { rulePart.Open(); });
    // The panel's first child is its dimming, under the window.
    auto& closer = rulePanel.root->children().front()->addComponent<engine::Button>();
    // The dimming itself becomes the closing button. Since the window lets presses through, a
    // press on the window and one beside it both end here.
    closer.onClick.AddListener([&rulePart] { rulePart.Close(); });
    return rulePart;
}

}  // namespace

// A host already registered with the engine is used as it is, so a different provider has to be
// added before the first call. The reference belongs to the host and must not be kept beyond the
// engine.
miru::AdProvider& adProvider(engine::Engine& engine) {
    if (auto* host = engine.subsystem<miru::AdHost>()) return host->provider();
    return engine.addSubsystem<miru::AdHost>(std::make_unique<miru::HouseAdProvider>(engine)).provider();
}

// parts.sounds and parts.context are used without a check and must be set. The table's buttons may
// be null, and their sections are then skipped. The item-get popup has to exist already, because
// its pieces are looked up by name.
void buildTableControls(engine::Scene& s, TableParts& parts) {
    const Texts tr{s.engine().device().isJapanese()};
    SoundSources& sounds = *parts.sounds;

    auto& pe = s.createObject("PlayEvents").addComponent<miru::PlayEvents>();
    auto& escape = pe.gameObject().addComponent<EscapeToHome>();
    escape.pe = &pe;
    pe.audioSource = sounds.make();
    pe.audioHomeSE = sounds.clip("audioHomeSE");
    pe.stoneGetSE = sounds.clip("stoneGetSE");
    pe.eatSE = sounds.clip("eatSE");
    pe.energySE = sounds.clip("energySE");
    pe.useStatus = parts.use;
    pe.miruVoiceController = parts.voice;
    pe.pct = parts.talk;
    pe.cmam = parts.cmam;
    pe.nam = parts.neko;
    pe.sc = parts.slot;
    pe.prefs = parts.context->store;
    // Read once at this point, so Miru's controller must already have its animator when the table
    // controls are built.
    pe.nekoAni = parts.neko ? parts.neko->nekoAni : nullptr;
    // Gives null for a missing button as well as for a button without an animator, so the callers
    // need no checks of their own.
    auto animatorOf = [](engine::Button* b) {
        return b ? b->gameObject().getComponent<engine::AnimatorComponent>() : nullptr;
    };
    pe.kickButtonAni = animatorOf(parts.kickButton);
    pe.bridgeButtonAni = animatorOf(parts.bridgeButton);
    pe.pushButtonAni = animatorOf(parts.pushButton);

    // --- the advertisement: the house advertisement on the desktop
    GameObject& adObject = s.createObject("AdInterstitial");
    auto& ad = adObject.addComponent<miru::AdInterstitial>();
    // The provider outlives the scene while this component belongs to it, so every table scene
    // makes a new component around the same provider.
    ad.provider = &adProvider(s.engine());
    ad.pe = &pe;
    // The controller and the advertisement hold each other, because the controller starts it and
    // the advertisement has to report back.
    pe.adInterstitial = &ad;

    // --- the item-get popup is the table's shared one
    if (GameObject* gray = s.findIncludingInactive("GrayPanel")) pe.grayPanel = gray->getComponent<engine::Image>();
    pe.getItem = s.findIncludingInactive("GetItem");
    // A star that is not found is left out rather than stored as null, so the list may hold fewer
    // than four.
    for (const char* star : {"Star1", "Star2", "Star3", "Star4"})
        if (GameObject* o = s.findIncludingInactive(star)) pe.stars.push_back(o);
    if (GameObject* caption = s.findIncludingInactive("ItemText")) pe.itemText = caption->getComponent<engine::Text>();

    // --- the bridge's cool time, over the bridge button
    if (parts.bridgeButton) {
        engine::Text& cool =
            kit::text(parts.bridgeButton->gameObject(), "BridgeCoolTime", {0.5f, 1}, {0, 24}, {150, 44}, 34, "1:00");
        cool.color = miru::PlayEvents::bridgeUpColor;
        cool.outlineColor = miru::PlayEvents::bridgeUpOutline;
        // The object and its text are stored separately: one to show or hide the display, the
        // other to write the remaining time. It stays hidden until the controller shows it.
        pe.bridgeCoolTimeText = &cool.gameObject();
        pe.bridgeCoolTimeTMP = &cool;
        cool.gameObject().setActive(false);
    }

    // --- the home dialog: the visit's result, home or back to the table
    {
        Panel home = panel(s, "HomeDialog", {560, 520});
        pe.homeDialog = home.root;
        pe.homeDialog2 = home.window;
        // kit::panel was given the name "Window"; the new name sets this window apart from those
        // of the other dialogs when searched for by name.
        home.window->setName("HomeDialog2");
        ink(*home.window, "Title", {0, 190}, {520, 60}, 36, tr("ホームに戻るにゃ？", "Back home?"));
        ResultLines r = resultLines(*home.window, 100, tr);
        pe.insert = r.insert;
        pe.benefit = r.benefit;
        pe.total = r.total;
        windowButton(*home.window, "GoHomeButton", {-125, -175}, {220, 76}, kRed, tr("ホームへ", "Go home"),
                     [&pe] { pe.GoHomeScene(); });
        windowButton(*home.window, "CancelButton", {125, -175}, {220, 76}, kGrey, tr("続ける", "Keep playing"),
                     [&pe] { pe.HomeDialogCancel(); });
    }

    // --- the help dialog: Miru is out of HP
    {
        Panel help = panel(s, "HelpDialog", {600, 640});
        pe.helpDialog = help.root;
        ink(*help.window, "Title", {0, 255}, {560, 60}, 34, tr("お腹がすいて動けないにゃ…", "Too hungry to go on..."));
        ResultLines r = resultLines(*help.window, 165, tr);
        // Both dialogs exist at the same time, so the help dialog's result lines have fields of
        // their own beside those of the home dialog.
        pe.insertHelp = r.insert;
        pe.benefitHelp = r.benefit;
        pe.totalHelp = r.total;
        // PlayEvents writes the advertisement button's label when the table starts.
        pe.helpViewAdButton = &windowButton(*help.window, "ViewAdButton", {0, -95}, {480, 80}, kGreen, "",
                                            [&pe] { pe.HelpDialogViewAd(); });
        windowButton(*help.window, "GoHomeButton", {0, -205}, {480, 76}, kRed, tr("ホームに戻る", "Go home"),
                     [&pe] { pe.GoHomeScene(); });
    }

    // --- the item list and the item user
    buildItemUse(s, parts, pe);

    // --- the volume panel, opened with a button of its own
    {
        miru::VolumeParts vp;
        // Without an audio system the mixer is null, and the panel is built all the same.
        vp.mixer = sounds.system() ? &sounds.system()->mixer() : nullptr;
        vp.prefs = parts.context->store;
        vp.miruVoiceController = parts.voice;
        vp.audioSource = sounds.make();
        vp.clips = sounds.clips();
        // Shooter::canShoot is static, so closing the panel allows shooting again without needing
        // a pointer to the shooter.
        vp.onClosed = [] { miru::Shooter::canShoot = true; };
        miru::VolumeSettings& volumeSettings = miru::VolumePanelBuilder::Build(s, vp);
        pe.volumeCanvas = volumeSettings.volumePanel;
        // The first closer added, so an open volume panel is closed before a shop or the home
        // dialog.
        escape.closers.push_back({pe.volumeCanvas, [&volumeSettings] { volumeSettings.ReturnButton(); }});
        // Under the shop button, so that it comes and goes with the indicators.
        if (parts.shopButton) {
            engine::Button& volume =
                kit::labelledButton(parts.shopButton->gameObject(), "VolumeButton", {0.5f, 0}, {0, -45}, {110, 64},
                                    {0.3f, 0.55f, 0.6f, 1}, tr("音量", "Volume"), 24);
            volume.onClick.AddListener([&pe] { pe.VolumePanelOpen(); });
            // The squash of the button that opens the volume panel ("ButtonPuni").
            if (auto* home = animatorOf(parts.homeButton)) {
                // The home button's animator controller is reused. Unscaled time lets the squash
                // play while the table is paused with a time scale of zero. If the home button has
                // no animator, this button works without the squash.
                auto& ani = volume.gameObject().addComponent<engine::AnimatorComponent>(home->controller());
                ani.SetUpdateMode(engine::AnimatorUpdateMode::Unscaled);
                volume.gameObject().addComponent<miru::PuniScale>().motions[0] = {"ButtonPuni",
                                                                                  miru::PuniScale::Curve::Squash};
                pe.musicButtonAni = &ani;
            }
        }
    }

    // --- the shops
    Vendors vendors = buildShops(s, parts, pe, ad, tr);
    pe.stoneVendorCanvas = vendors.stone;
    pe.otherPanels = {vendors.coin, vendors.skill};
    // The item list is closed with ShopOut like the shops. Its canvas is read here, so
    // buildItemUse must have run before this loop.
    for (GameObject* shop : {vendors.coin, vendors.skill, vendors.stone, pe.itemListCanvas})
        escape.closers.push_back({shop, [&pe, shop] { pe.ShopOut(shop); }});
    escape.closers.push_back({pe.homeDialog, [&pe] { pe.HomeDialogCancel(); }});
    // The day's rule: a small panel over the table, closed first.
    miru::CalendarRulePanel& calendarRule = buildCalendarRule(s, parts, tr);
    // Put at the front although it is built last. The order is then the day's rule, volume, the
    // three shops, the item list and the home dialog.
    escape.closers.insert(escape.closers.begin(), {calendarRule.panel, [&calendarRule] { calendarRule.Close(); }});

    // --- the fade and the loading screen on the way home
    {
        GameObject& fadeCanvas = s.createObject("FadeCanvas");
        fadeCanvas.addComponent<engine::Canvas>().sortingOrder = kFadeOrder;
        engine::Image& fade = kit::image(fadeCanvas, "ScreenFade", {0.5f, 0.5f}, {0, 0}, {0, 0}, "", Color::clear());
        fade.gameObject().getComponent<engine::UIRect>()->stretchToParent();
        // Once shown, the fade also takes the taps, so nothing beneath it can be pressed on the
        // way home. While it is inactive it blocks nothing.
        fade.raycastTarget = true;
        fade.gameObject().setActive(false);
        pe.fadePostProcess = &fade;
        // Made after the fade on the same canvas, so that it is drawn over the darkened screen
        // instead of under it.
        engine::Text& loading = kit::text(fadeCanvas, "LoadingUi", {1, 0}, {-170, 70}, {300, 60}, 32,
                                          tr("読み込み中…", "Loading..."));
        loading.gameObject().setActive(false);
        pe.loadingUi = &loading.gameObject();
    }

    // --- the table's buttons
    if (parts.kickButton) {
        parts.kickButton->onClick.AddListener([&pe] { pe.Kick(); });
        // Why a press would be refused, on a plate over the button (over the
        // day's cross mark too, so it stays readable).
        GameObject& kick = parts.kickButton->gameObject();
        engine::Image& plate = kit::image(kick, "KickRefusal", {0.5f, 1}, {0, 30}, {150, 56}, "", {0.1f, 0.05f, 0.05f, 0.8f});
        engine::Text& why = kit::text(plate.gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {144, 52}, 22);
        why.wrap = true;
        why.minFontSize = 14;
        // The state component sits on the kick button's own object. The plate and its text are
        // handed to it so that it can show a refusal there, and it asks the controller for the
        // reason.
        auto& state = kick.addComponent<miru::KickButtonState>();
        state.kickButton = kick.getComponent<engine::Image>();
        state.refusal = &plate.gameObject();
        state.refusalText = &why;
        state.pe = &pe;
        state.japanese = tr.ja;
    }
    if (parts.bridgeButton) parts.bridgeButton->onClick.AddListener([&pe] { pe.Bridge(false); });
    if (parts.pushButton) parts.pushButton->onClick.AddListener([&pe] { pe.Push(false); });
    if (parts.itemButton) parts.itemButton->onClick.AddListener([&pe] { pe.ItemListShow(); });
    if (parts.homeButton) parts.homeButton->onClick.AddListener([&pe] { pe.HomeDialog(); });
    if (parts.shopButton) {
        // Copied out because `vendors` is local to this function. The shop button opens the coin
        // vendor, and the other two are reached by its tabs.
        GameObject* coin = vendors.coin;
        parts.shopButton->onClick.AddListener([&pe, coin] { pe.ShopIn(coin); });
    }
}

}  // namespace app
