// Missions and trophies through the game's own scenes: the home screen's
// mission and trophy screens, the table's announcements and costume power.

#include <gtest/gtest.h>

#include "app/HomeScene.h"
#include "platform/core/PackedDate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/PrefsUtility.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionListManager.h"
#include "progression/MissionManager.h"
#include "progression/TrophyList.h"
#include "progression/TrophyManager.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::MissionManager;
using State = MissionManager::MissionState;
using table_test::TableTestScene;

// The path runs from the given object and may step through children with slashes. It must lead to
// an object that carries a Text, since neither lookup is checked before use.
std::string textOf(const engine::GameObject& o, const char* path) {
    return o.find(path)->getComponent<engine::Text>()->text();
}

// Follows rewards from saved mission states through the screen to the status and back into the
// store. Three missions are waiting when the button is pressed: 12 and 105 come from the saved
// dictionary, and 5 is completed by opening the home screen.
TEST(ProgressionScenes, HomeOpensTheMissionScreenAndReceiveAllSumsOneItemCode) {
    TableTestScene t;  // the home screen needs the tables registered
    t.game.setLanguage(engine::SystemLanguage::English);
    auto& store = t.store();
    // Two onigiri rewards waiting (the daily item use and the easy kick), stored today.
    miru::PrefsUtility::SaveDict(store, MissionManager::kAchievedKey,
                                 std::map<int, State>{{105, State::Achieved}, {12, State::Achieved}});
    // Written before the scene loads and read from the game's own clock rather than the machine's,
    // so that the saved states count as today's when the manager takes them up.
    store.SetString(MissionManager::kLastCheckKey, engine::PackedDate::toText(t.game.clock().nowLocal()));
    app::GameContext context;
    context.store = &store;
    app::registerHomeScene(t.engine(), context);
    engine::Scene& home = t.game.load(app::kHomeScene);
    t.game.step();
    MissionManager* mm = MissionManager::Instance();
    ASSERT_NE(mm, nullptr);
    // Mission 5 was not in the saved dictionary, so its state can only come from the opening of
    // the screen.
    EXPECT_EQ(mm->stateOf(5), State::Achieved) << "opening home completes mission 5";

    // The panel starts hidden, so it has to be looked up with inactive objects included.
    engine::GameObject& list = *home.findIncludingInactive("MissionListPanel");
    EXPECT_FALSE(list.activeInHierarchy());
    home.find("MissionButton")->getComponent<engine::Button>()->onClick.Invoke();
    t.game.step();
    ASSERT_TRUE(list.activeInHierarchy());
    engine::GameObject& content = *list.find("Content");
    // The screen opens on the daily tab, with one row for each daily mission; rows are named by
    // mission id, which is how they are found below.
    ASSERT_EQ(content.childCount(), mm->missions->Daily.size());
    engine::GameObject& row = *content.find("105");
    EXPECT_FALSE(textOf(row, "MissionText").empty());
    EXPECT_EQ(textOf(row, "MissionRewardBg/MissionRewardNum"), "×1");
    EXPECT_TRUE(row.find("Button")->getComponent<engine::Button>()->interactable);
    // Mission 101 was not saved as achieved, so it stands for the rows that cannot be received
    // yet.
    EXPECT_EQ(textOf(*content.find("101"), "Button/ReceiveText"), "Not Achieved");

    // Both amounts are read just before the press, so the checks below measure what the press pays
    // and not what the status held at the start.
    const int coins = t.status().coinCount;
    const int onigiri = t.status().itemNum["onigiri"];
    list.find("AllReceiveButton")->getComponent<engine::Button>()->onClick.Invoke();
    t.game.step();
    // Row 105 shows ×1, so the other two onigiri come from mission 12: 1 + 2 = 3. Mission 5 pays
    // the coins.
    EXPECT_EQ(t.status().itemNum["onigiri"], onigiri + 3);
    EXPECT_EQ(t.status().coinCount, coins + mm->find(5)->rewardValue);
    for (int id : {5, 12, 105}) EXPECT_EQ(mm->stateOf(id), State::Received) << id;
    engine::GameObject& rewards = *home.find("GetRewardListPanel");
    std::vector<std::string> rows;
    // Children already marked for destruction can still hang under the parent, so they are skipped
    // to count just the rows on show.
    for (auto& r : rewards.find("Content")->children())
        if (!r->destroyPending()) rows.push_back(textOf(*r, "GetRewardItem") + " " + textOf(*r, "GetRewardNum"));
    // Two missions that pay the same item share one row with their sum, while the coins keep a row
    // of their own. A row per mission would give three entries here.
    EXPECT_EQ(rows, (std::vector<std::string>{"Coins ×10", "Rice Ball ×3"}));
    // Read back from the store, because a state changed in memory alone would be lost at the next
    // start.
    EXPECT_EQ(miru::PrefsUtility::LoadDict<State>(store, MissionManager::kAchievedKey)[105], State::Received);
    EXPECT_EQ(textOf(*content.find("105"), "Button/ReceiveText"), "Received") << "the tab was rebuilt";

    home.find("TrophyButton")->getComponent<engine::Button>()->onClick.Invoke();
    t.game.step();
    auto* trophies = home.find("TrophyBG")->getComponent<miru::TrophyList>();
    // No trophy key was written in this test, so the count starts at 0 of the manager's total.
    EXPECT_EQ(trophies->trophyCount->text(), "0/" + std::to_string(trophies->tm->allTrophyNum));
}

engine::Rect bounds(const engine::GameObject& o) { return engine::UIRect::layoutOf(o).screenBounds(); }
// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 100 and one starting at x = 100 pass.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
// Edges may coincide here, so a row flush with the border of its screen still counts as inside.
bool inside(const engine::Rect& in, const engine::Rect& out) {
    return in.xMin() >= out.xMin() && in.xMax() <= out.xMax() && in.yMin() >= out.yMin() && in.yMax() <= out.yMax();
}

// Measures the laid-out rectangles of both list screens, so a change to row height, spacing or
// button position that makes them collide shows up here.
TEST(ProgressionScenes, EveryListFitsItsScreenWithoutCoveringTheButtons) {
    TableTestScene t;
    app::GameContext context;
    context.store = &t.store();
    app::registerHomeScene(t.engine(), context);
    engine::Scene& home = t.game.load(app::kHomeScene);
    t.game.step();
    home.find("MissionButton")->getComponent<engine::Button>()->onClick.Invoke();
    t.game.step();
    engine::GameObject& list = *home.find("MissionListPanel");
    auto& screen = *list.getComponent<miru::MissionListManager>();
    const char* buttons[] = {"AllReceiveButton", "CloseButton", "ToggleDaily", "ToggleSeason", "Title"};
    // Pointers to the four tab loaders let the same layout checks run on each tab without pressing
    // the toggles.
    for (auto load : {&miru::MissionListManager::DailyLoad, &miru::MissionListManager::EasyLoad,
                      &miru::MissionListManager::HardLoad, &miru::MissionListManager::SeasonLoad}) {
        (screen.*load)();
        // A frame passes between loading a tab and measuring its rows.
        t.game.step();
        for (auto& row : list.find("Content")->children()) {
            SCOPED_TRACE(row->name());
            EXPECT_TRUE(inside(bounds(*row), bounds(list)));
            for (const char* b : buttons) EXPECT_FALSE(overlap(bounds(*row), bounds(*list.find(b)))) << b;
            EXPECT_FALSE(overlap(bounds(*row->find("MissionText")), bounds(*row->find("MissionRewardBg"))));
        }
    }
    // The open screen lies over the home's own buttons: a press on its
    // buttons is theirs, and the home's buttons draw under it.
    const auto& ui = *t.engine().subsystem<engine::UISystem>();
    for (const char* b : {"AllReceiveButton", "CloseButton"}) {
        SCOPED_TRACE(b);
        const engine::GameObject& button = *list.find(b);
        // Casting at the button's centre asks the UI what a real press there would reach, which
        // the direct Invoke calls in these tests do not.
        const engine::GameObject* hit = ui.raycast(bounds(button).center());
        ASSERT_NE(hit, nullptr);
        // The hit may be a child lying on the button, such as its label, so descendants are
        // accepted too.
        EXPECT_TRUE(hit == &button || hit->isDescendantOf(button)) << hit->name();
    }
    // The mission screen is still open at this point. Invoke runs the handler directly, so it does
    // not matter what lies over the trophy button.
    home.find("TrophyButton")->getComponent<engine::Button>()->onClick.Invoke();
    t.game.step();
    engine::GameObject& trophies = *home.find("TrophyBG");
    const engine::Rect close = bounds(*trophies.find("CloseButton"));
    const engine::Rect count = bounds(*trophies.find("TrophyCount"));
    for (auto& row : trophies.find("TrophyParent")->children()) {
        SCOPED_TRACE(row->name());
        EXPECT_TRUE(inside(bounds(*row), bounds(trophies)));
        EXPECT_FALSE(overlap(bounds(*row), close));
        EXPECT_FALSE(overlap(bounds(*row), count));
    }
}

TEST(ProgressionScenes, TheTableAnnouncesTrophiesAndStampsMissions) {
    TableTestScene t;
    t.game.setLanguage(engine::SystemLanguage::English);
    t.open();
    // Set just below the limit, so that CoinChange(20) takes it across: 990 + 20 = 1010, past the
    // trophy at 1000 and far from the next at 5000.
    t.status().coinCount = 990;
    t.use->CoinChange(20);
    engine::GameObject& disp = *t.scene->findIncludingInactive("TrophyDisp");
    ASSERT_TRUE(disp.activeSelf());
    EXPECT_EQ(textOf(disp, "TrophyTitle"), "1000 coins");
    // The default of -1 tells a key that was never written from one stored with another value.
    EXPECT_EQ(t.store().GetInt("TROPHY_TotalCoin_1000", -1), 1);
    // An announcement holds the panel for 5 s; the extra 0.1 s takes the clock past its end.
    t.game.stepSeconds(5.1);
    EXPECT_FALSE(disp.activeSelf());

    MissionManager* mm = MissionManager::Instance();
    ASSERT_NE(mm, nullptr);
    mm->DirectMissionComplete(8);  // the slot's big win
    t.game.step();
    ASSERT_TRUE(mm->missionCompPanel->activeSelf());
    // The language was set to English before the table opened, so the stamp must carry the English
    // description.
    EXPECT_EQ(textOf(*mm->missionCompPanel, "MissionCompText"), mm->find(8)->description_En);
}

// The stamp never covers the coin and stone counters: on the home screen
// (whose own mission stamps as it opens) and on the table after it, where the
// manager that came from home moves its stamp to the table's place.
TEST(ProgressionScenes, TheMissionStampLeavesTheCountersInSight) {
    // Compares heights alone: the stamp must lie wholly above or wholly below each counter. One
    // standing beside a counter at the same height fails as well, while touching edges pass.
    auto expectClear = [](engine::Scene& scene, const engine::GameObject& stamp, const char* where) {
        SCOPED_TRACE(where);
        const engine::Rect s = stamp.getComponent<engine::UIRect>()->screenRect();
        for (const char* counter : {"CoinCountBG", "StoneBG"}) {
            const engine::Rect c = scene.findIncludingInactive(counter)->getComponent<engine::UIRect>()->screenRect();
            EXPECT_TRUE(s.yMax() <= c.yMin() || c.yMax() <= s.yMin()) << counter;
        }
    };
    // Goes through Instance() at each call, so it reads the stamp of whichever manager is current,
    // in the first game or in the second.
    auto stampRect = [] { return MissionManager::Instance()->missionCompPanel->getComponent<engine::UIRect>()->screenRect(); };
    // Declared outside the block so that the rectangle outlives the first game, which is torn down
    // before the second one is built.
    engine::Rect fromHome;
    {
        TableTestScene t;
        t.game.setLanguage(engine::SystemLanguage::English);
        app::GameContext context;
        context.store = &t.store();
        app::registerHomeScene(t.engine(), context);
        engine::Scene& home = t.game.load(app::kHomeScene);
        t.game.step();
        MissionManager* mm = MissionManager::Instance();
        ASSERT_TRUE(mm && mm->missionCompPanel);
        EXPECT_TRUE(mm->missionCompPanel->activeSelf()) << "opening home completes mission 5";
        expectClear(home, *mm->missionCompPanel, "home");

        t.open();
        // The same pointer shows that the table did not replace the manager; otherwise the next
        // check would measure a fresh stamp instead of a moved one.
        ASSERT_EQ(MissionManager::Instance(), mm) << "the manager from home lives on";
        expectClear(*t.scene, *mm->missionCompPanel, "table");
        fromHome = stampRect();
    }
    // Where a table opened first puts its own stamp.
    TableTestScene alone;
    alone.open();
    // Both ways to the table must end at exactly the same place, so the position cannot depend on
    // where the manager was created.
    EXPECT_EQ(stampRect(), fromHome);
}

TEST(ProgressionScenes, TheWhiteChinaDressAddsKickPowerOnTheTable) {
    // The null case leaves the costume key unwritten. The last case wears a costume without a
    // bonus, which shows that the power belongs to the one dress and not to wearing something.
    const struct {
        const char* costume;
        float plus;
        bool shown;
    } cases[] = {{nullptr, 0, false}, {"miruSDwhitechina", 0.3f, true}, {"SDgamer", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.costume ? c.costume : "none");
        TableTestScene t;
        // Has to be stored before the table opens, as the checks read what the manager holds right
        // after opening.
        if (c.costume) t.store().SetString(miru::CosPowerManager::kCostumeKey, c.costume);
        t.open();
        EXPECT_EQ(t.cpm->nowCostume, c.costume ? c.costume : "");
        EXPECT_FLOAT_EQ(t.cpm->kickPowPlus, c.plus);
        // Looked up with inactive objects included, because two of the three cases expect the
        // label to be hidden.
        engine::GameObject& enchant = *t.scene->findIncludingInactive("KickPowerEnchant");
        EXPECT_EQ(enchant.activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(enchant.getComponent<engine::Text>()->text(), "+0.3");
        }
    }
}

// The home screen's mission list missing a reference or a row template part
// names it once when first shown (the tab it opens on is refused) and turns off: no row is made, and a press
// of "receive all" is refused with a report and pays nothing.
TEST(ProgressionScenes, AnUnwiredMissionListIsNamedAndRefusesItsButtons) {
    // Pairs the text expected in the report with a function that breaks one thing. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* named;
        void (*unset)(miru::MissionListManager&);
    };
    const Case cases[] = {
        {"MissionListPanel: status", [](miru::MissionListManager& m) { m.status = nullptr; }},
        {"MissionListPanel: listContent", [](miru::MissionListManager& m) { m.listContent = nullptr; }},
        {"rowTemplate or rewardRowTemplate lacks a part",
         [](miru::MissionListManager& m) { m.rowTemplate->find("MissionText")->setName("Text"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        TableTestScene t;
        miru::PrefsUtility::SaveDict(t.store(), MissionManager::kAchievedKey,
                                     std::map<int, State>{{105, State::Achieved}});
        t.store().SetString(MissionManager::kLastCheckKey, engine::PackedDate::toText(t.game.clock().nowLocal()));
        app::GameContext context;
        context.store = &t.store();
        app::registerHomeScene(t.engine(), context);
        engine::Scene& home = t.game.load(app::kHomeScene);
        t.game.step();
        engine::GameObject& list = *home.findIncludingInactive("MissionListPanel");
        auto& screen = *list.getComponent<miru::MissionListManager>();
        // Breaks the screen after home has loaded but before the list is first shown, since that
        // is when its references are checked.
        c.unset(screen);
        // Created after the setup, so the counts below start with what pressing the mission button
        // brings.
        testing_support::CheckReports reports;
        home.find("MissionButton")->getComponent<engine::Button>()->onClick.Invoke();
        t.game.step();
        EXPECT_EQ(reports.naming(c.named), 1);
        EXPECT_FALSE(screen.enabled());
        EXPECT_EQ(list.find("Content")->childCount(), 0u);
        const int coins = t.status().coinCount;
        const int before = reports.count();  // the start report and the refused load of the opening tab
        list.find("AllReceiveButton")->getComponent<engine::Button>()->onClick.Invoke();
        // No frame is stepped after the press: the refusal must come from the handler itself, with
        // exactly one more report.
        EXPECT_EQ(reports.count(), before + 1);
        EXPECT_EQ(t.status().coinCount, coins);
        // The mission stays achieved rather than received, so the refused press does not use up
        // the reward.
        EXPECT_EQ(MissionManager::Instance()->stateOf(105), State::Achieved);
    }
}

}  // namespace
