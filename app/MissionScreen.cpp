/*
 * Builds the mission interface out of scene objects: the completion banner that goes with the
 * process-wide mission manager, and the home scene's mission list with its tabs, row templates and
 * panel of received rewards. buildMissionScreen creates the objects, hands their pointers to the
 * MissionListManager it puts on the list panel, and connects the buttons to that component. The
 * screen is built hidden, and openMissionScreen shows it with the daily missions loaded.
 * addHomeProgression joins this to the trophies and relies on creation order, since what is added
 * later to the canvas lies over what came before.
 */
#include "app/MissionScreen.h"

#include <string>

#include "app/ArtLookup.h"
#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "app/TrophyScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "progression/Mission.h"
#include "progression/MissionListManager.h"
#include "progression/MissionManager.h"
#include "progression/Trophy.h"
#include "progression/TrophyList.h"
#include "progression/TrophyManager.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

// Pictures of the mission screens (SVG files under data/art/ by these names).
constexpr const char* kStampSprite = "mission_stamp";
constexpr const char* kPanelSprite = "mission_panel";

// Turns a null from artPicture into an empty name, so the result can be passed straight to
// kit::image as a string.
const char* panelSprite() {
    const char* p = artPicture(kPanelSprite);
    return p ? p : "";
}

// Over every scene's own interface and dialogs, under the screen fades.
constexpr int kStampOrder = 800;
// Also used to turn a banner's top edge into its centre, so a new height moves the centre and
// leaves the top edge where the scene asked for it.
constexpr engine::Vec2 kBannerSize{640, 150};
// The home screen's stamp: under the coin and stone counters.
constexpr float kHomeBannerTop = -610;

}  // namespace

// The file is read anew on each call and nothing is cached here; share the returned pointer
// instead of calling again.
std::shared_ptr<const miru::Mission> loadMissions(const GameContext& context) {
    engine::DataLoader loader(context.dataRoot.empty() ? engine::DataLoader::findRoot() : context.dataRoot);
    return std::make_shared<const miru::Mission>(miru::Mission::load(loader));
}

// The position is that of the banner's centre, measured from the top of the screen: with the home
// screen's top edge at -610 and a height of 150, the centre is at -610 - 75 = -685 and the banner
// reaches down to -760.
void addMissionManager(engine::Scene& s, const GameContext& context, std::shared_ptr<const miru::Mission> missions,
                       float bannerTop) {
    // The stamp's place is the scene's, whichever scene brought the manager.
    const engine::Vec2 bannerAt{0, bannerTop - kBannerSize.y / 2};
    // This looks for a manager that lived before this call, so it has to stay ahead of the
    // addComponent below. Without the move, a surviving banner would keep the place chosen for the
    // earlier scene.
    if (miru::MissionManager* live = miru::MissionManager::Instance(); live && live->missionCompPanel)
        if (auto* rect = live->missionCompPanel->getComponent<engine::UIRect>()) rect->setAnchoredPosition(bannerAt);
    GameObject& root = s.createObject("MissionManager");
    GameObject& canvas = root.createChild("Canvas");
    canvas.addComponent<engine::Canvas>().sortingOrder = kStampOrder;
    engine::Image& bg = artFrame(kit::image(canvas, "MissionCompPanel", {0.5f, 1}, bannerAt, kBannerSize,
                                            panelSprite(), {0.12f, 0.06f, 0.16f, 0.9f}));
    GameObject& panel = bg.gameObject();
    // The banner is sorted above the scene's own interface, so it must let presses through or it
    // would cover the controls beneath it.
    panel.addComponent<engine::CanvasGroup>().blocksRaycasts = false;
    // The stamp is a picture or nothing; without it the text takes the whole panel.
    const char* stamp = artPicture(kStampSprite);
    if (stamp) kit::image(panel, "CompImage", {0, 0.5f}, {80, 0}, {120, 120}, stamp);
    // With a stamp, which covers 20 to 140 of the panel's 640 units, the text is 480 wide and
    // centred at 320 + 60 = 380, so it runs from 140 to 620. Without one it is 600 wide and
    // centred, from 20 to 620. The right margin is the same in both cases.
    kit::text(panel, "MissionCompText", {0.5f, 0.5f}, {stamp ? 60.0f : 0.0f, 0}, {stamp ? 480.0f : 600.0f, 120}, 30);
    auto& mm = root.addComponent<miru::MissionManager>();
    mm.prefs = context.store;
    mm.missions = std::move(missions);
}

miru::MissionListManager& buildMissionScreen(GameObject& canvas, miru::StatusManager& status, SoundSources& sounds) {
    const bool ja = canvas.engine().device().isJapanese();
    // The background dims the home screen and takes its touches.
    engine::Image& dim = kit::image(canvas, "MissionListBGPanel", {0.5f, 0.5f}, {0, 0}, {720, 1280}, "", {0, 0, 0, 0.6f});
    dim.raycastTarget = true;
    GameObject& bgPanel = dim.gameObject();
    GameObject& list = artFrame(kit::image(canvas, "MissionListPanel", {0.5f, 0.5f}, {0, 0}, {680, 1100},
                                           panelSprite(), {0.98f, 0.93f, 0.82f, 1}))
                           .gameObject();
    // The list stops presses as well, so one that lands between its buttons goes no further.
    list.getComponent<engine::Image>()->raycastTarget = true;
    engine::Text& title = kit::text(list, "Title", {0.5f, 1}, {0, -50}, {600, 70}, 44, ja ? "ミッション" : "Missions");
    title.color = {0.35f, 0.2f, 0.1f, 1};  // dark ink on the panel's paper
    title.outlineWidth = 0;

    auto& screen = list.addComponent<miru::MissionListManager>();
    screen.status = &status;
    screen.missionListPanel = &list;
    screen.missionListBGPanel = &bgPanel;
    screen.audioSource = sounds.make();
    screen.receiveSE = sounds.clip("receiveSE");

    struct Tab {
        const char* name;
        const char* ja;
        const char* en;
        // A pointer to a member function lets one loop connect all the tabs, each with its own
        // loader.
        void (miru::MissionListManager::*load)();
    };
    static constexpr Tab kTabs[] = {
        {"ToggleDaily", "デイリー", "Daily", &miru::MissionListManager::DailyLoad},
        {"ToggleEasy", "かんたん", "Easy", &miru::MissionListManager::EasyLoad},
        {"ToggleHard", "むずかしい", "Hard", &miru::MissionListManager::HardLoad},
        {"ToggleSeason", "シーズン", "Season", &miru::MissionListManager::SeasonLoad},
    };
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        const Tab& t = kTabs[i];
        // The centres fall at -240, -80, 80 and 240. With a width of 150 that leaves gaps of 10,
        // and the outer edges at 315 stay inside the panel's half width of 340. A fifth tab would
        // need a smaller step.
        engine::Button& b = kit::labelledButton(list, t.name, {0.5f, 1}, {-240.0f + 160.0f * static_cast<float>(i), -130},
                                                {150, 70}, {0.55f, 0.3f, 0.75f, 1}, ja ? t.ja : t.en, 26);
        auto load = t.load;
        // The listener refers to the screen component, which sits on the list panel that is also
        // the parent of these buttons.
        b.onClick.AddListener([&screen, load] { (screen.*load)(); });
    }

    GameObject& content = kit::element(list, "Content", {0.5f, 1}, {0, -180}, {640, 1});
    screen.listContent = &content;
    // Eleven rows take 11 * 72 = 792 units, from 180 down to 972 below the panel's top, and the
    // bottom buttons begin at 990. The row picture is 66 high, which leaves 6 between rows.
    screen.rowHeight = 72;  // eleven rows fit between the tabs and the bottom buttons

    // The row template: kept inactive outside the list; rows are copies of it.
    GameObject& templates = kit::element(list, "Templates", {0.5f, 0.5f}, {0, 0}, {1, 1});
    GameObject& row = kit::image(templates, "MissionRow", {0.5f, 1}, {0, 0}, {640, 66}, "", {1, 1, 1, 0.85f}).gameObject();
    // The mission's text ends before its reward, on two lines if it must.
    engine::Text& missionText = kit::text(row, "MissionText", {0, 0.5f}, {190, 0}, {340, 62}, 21);
    missionText.color = {0.2f, 0.1f, 0.1f, 1};
    missionText.wrap = true;
    missionText.minFontSize = 14;
    GameObject& rewardBg = kit::image(row, "MissionRewardBg", {0.5f, 0.5f}, {110, 0}, {130, 56}, "", {0.9f, 0.8f, 0.6f, 1}).gameObject();
    kit::image(rewardBg, "MissionRewardImg", {0, 0.5f}, {28, 0}, {44, 44}, "");
    kit::text(rewardBg, "MissionRewardNum", {0.5f, 0.5f}, {25, 0}, {80, 50}, 22);
    engine::Button& receive = kit::labelledButton(row, "Button", {1, 0.5f}, {-70, 0}, {120, 56}, {0.8f, 0.17f, 0.12f, 1}, "", 20);
    // This depends on labelledButton giving the button a child named "Label"; if that name changes
    // there, it must change here too.
    receive.gameObject().find("Label")->setName("ReceiveText");
    row.setActive(false);
    screen.rowTemplate = &row;

    engine::Button& all = kit::labelledButton(list, "AllReceiveButton", {0.5f, 0}, {-150, 70}, {260, 80},
                                              {0.8f, 0.17f, 0.12f, 1}, ja ? "一括受け取り" : "Receive all", 28);
    all.onClick.AddListener([&screen] { screen.OnClickAllReceiveButton(); });
    engine::Button& close = kit::labelledButton(list, "CloseButton", {0.5f, 0}, {150, 70}, {260, 80},
                                                {0.3f, 0.3f, 0.35f, 1}, ja ? "とじる" : "Close", 28);
    // Both objects have to be hidden together: a background left active would go on dimming the
    // home screen and taking its touches.
    close.onClick.AddListener([&list, &bgPanel] {
        list.setActive(false);
        bgPanel.setActive(false);
    });

    // What was just received.
    engine::Image& rewardPanelImage = artFrame(kit::image(canvas, "GetRewardListPanel", {0.5f, 0.5f}, {0, 0},
                                                          {560, 620}, panelSprite(), {1, 0.97f, 0.88f, 1}));
    rewardPanelImage.raycastTarget = true;
    GameObject& rewardPanel = rewardPanelImage.gameObject();
    kit::text(rewardPanel, "Title", {0.5f, 1}, {0, -50}, {500, 60}, 36, ja ? "受け取ったにゃ！" : "Received!");
    GameObject& rewardContent = kit::element(rewardPanel, "Content", {0.5f, 1}, {0, -100}, {500, 1});
    GameObject& rewardRow = kit::element(templates, "RewardRow", {0.5f, 1}, {0, 0}, {500, 80});
    GameObject& rewardRowBg = kit::image(rewardRow, "GetRewardBg", {0, 0.5f}, {50, 0}, {70, 70}, "", {0.9f, 0.8f, 0.6f, 1}).gameObject();
    kit::image(rewardRowBg, "GetRewardImg", {0.5f, 0.5f}, {0, 0}, {56, 56}, "");
    kit::text(rewardRow, "GetRewardItem", {0.5f, 0.5f}, {-10, 0}, {260, 60}, 28);
    kit::text(rewardRow, "GetRewardNum", {1, 0.5f}, {-70, 0}, {120, 60}, 28);
    rewardRow.setActive(false);
    engine::Button& ok = kit::labelledButton(rewardPanel, "CloseButton", {0.5f, 0}, {0, 60}, {220, 76},
                                             {0.8f, 0.17f, 0.12f, 1}, "OK", 30);
    ok.onClick.AddListener([&screen] { screen.OnClickCloseGetRewardList(); });
    screen.rewardRowTemplate = &rewardRow;
    screen.rewardContent = &rewardContent;
    screen.getRewardListPanel = &rewardPanel;

    rewardPanel.setActive(false);
    list.setActive(false);
    bgPanel.setActive(false);
    return screen;
}

// The reward panel is hidden first because closing the list does not touch it. Each opening goes
// back to the daily missions, whichever tab was used last.
void openMissionScreen(miru::MissionListManager& screen) {
    if (screen.getRewardListPanel) screen.getRewardListPanel->setActive(false);
    if (screen.missionListBGPanel) screen.missionListBGPanel->setActive(true);
    if (screen.missionListPanel) screen.missionListPanel->setActive(true);
    screen.DailyLoad();
}

namespace {

// Completes the home screen's mission once the process-wide manager is known.
class HomeMission : public engine::Component {
public:
    // The manager is looked up here and not passed in from addMissionManager, because the one made
    // there destroys itself when an older one lives, and a stored pointer to it would dangle. With
    // no manager, nothing is completed.
    void Start() override {
        if (miru::MissionManager* mm = miru::MissionManager::Instance()) mm->DirectMissionComplete(kHomeMission);
    }
    static constexpr int kHomeMission = 5;
};

}  // namespace

void addHomeProgression(engine::Scene& s, GameObject& canvas, const GameContext& context, miru::StatusManager& status,
                        SoundSources& sounds, std::shared_ptr<const miru::Mission> missions,
                        std::shared_ptr<const miru::TrophyTable> trophies) {
    const bool ja = s.engine().device().isJapanese();
    // Under the counters, over Miru.
    addMissionManager(s, context, std::move(missions), kHomeBannerTop);
    auto& tm = s.createObject("TrophyManager").addComponent<miru::TrophyManager>();
    wireTrophyManager(s, tm, context, std::move(trophies), sounds);
    s.createObject("HomeMission").addComponent<HomeMission>();

    // The buttons first: the screens they open lie over them.
    engine::Button& m = kit::labelledButton(canvas, "MissionButton", {0.5f, 0}, {-115, 130}, {210, 90},
                                            {0.2f, 0.55f, 0.45f, 1}, ja ? "ミッション" : "Missions", 32);
    engine::Button& t = kit::labelledButton(canvas, "TrophyButton", {0.5f, 0}, {115, 130}, {210, 90},
                                            {0.75f, 0.55f, 0.15f, 1}, ja ? "トロフィー" : "Trophies", 32);
    miru::MissionListManager& missionScreen = buildMissionScreen(canvas, status, sounds);
    miru::TrophyList& trophyScreen = buildTrophyScreen(canvas, tm);
    engine::AudioSource* se = sounds.make();
    auto buttonSE = sounds.clip("buttonSE");
    // The source and the clip are captured by value because the listeners run long after this
    // function's locals are gone. If either is null the press is silent, but the screen still
    // opens.
    auto press = [se, buttonSE] {
        if (se && buttonSE) se->PlayOneShot(buttonSE);
    };
    m.onClick.AddListener([&missionScreen, press] {
        press();
        // The mission screen is opened through its function because two objects must be shown and
        // a tab loaded; for the trophies, activating the one object is enough.
        openMissionScreen(missionScreen);
    });
    t.onClick.AddListener([&trophyScreen, press] {
        press();
        trophyScreen.gameObject().setActive(true);
    });
}

}  // namespace app
