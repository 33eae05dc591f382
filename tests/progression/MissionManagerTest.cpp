/*
 * Tests the mission manager: which counter values complete a mission, when daily missions reopen,
 * how completions are stamped on screen, and what survives scene loads and restarts. Most tests
 * use a small table of their own, and the first checks the table shipped with the game. Counters
 * are written through report(), which also raises the flag, and the manager judges them in the
 * next frame, changing the state map and queueing a stamp for each completion. A single manager
 * outlives its scene, so the fixture resets it before and after each test.
 */
#include "progression/MissionManager.h"

#include <gtest/gtest.h>

#include <set>

#include "items/ItemCatalogue.h"
#include "platform/core/PackedDate.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataTable.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "tests/support/TestGame.h"

namespace {

using miru::MissionManager;
using State = MissionManager::MissionState;

// Nine missions in four lists, with IDs whose tens tell the lists apart. Mission 3 depends on the
// daily missions 1 and 2. conditionType2 is text even where it holds a number, such as "1.5".
constexpr const char* kTable = R"({
  "Daily": [
    {"missionID": 1, "description": "d1", "description_En": "coins", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "dailyCoin", "conditionCount": 10},
    {"missionID": 2, "description": "d2", "description_En": "kick", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "dailyKickPower", "conditionType2": "1.5"},
    {"missionID": 3, "description": "d3", "description_En": "all", "rewardType": "stone", "rewardValue": 1,
     "conditionType1": "dailyAll"}
  ],
  "Easy": [
    {"missionID": 10, "description": "e10", "description_En": "rank", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "ranking", "conditionCount": 100},
    {"missionID": 11, "description": "e11", "description_En": "direct", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "direct"},
    {"missionID": 12, "description": "e12", "description_En": "item", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "dailyItemUse", "conditionType2": "any"},
    {"missionID": 13, "description": "e13", "description_En": "onigiri", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "dailyItemUse", "conditionType2": "onigiri"}
  ],
  "Hard": [
    {"missionID": 20, "description": "h20", "description_En": "costumes", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "costume", "conditionCount": 2}
  ],
  "Season": [
    {"missionID": 30, "description": "s30", "description_En": "big kick", "rewardType": "coin", "rewardValue": 5,
     "conditionType1": "kick", "conditionType2": "2"}
  ]
})";

TEST(MissionTable, TheShippedTableHoldsWhatTheGameCompletesAndPays) {
    const engine::DataLoader loader(engine::DataLoader::builtInRoot());
    const miru::Mission table = miru::Mission::load(loader);
    const miru::ItemCatalogue items = miru::ItemCatalogue::load(loader);
    EXPECT_GE(table.Daily.size(), 5u);
    EXPECT_GE(table.Easy.size(), 10u);
    EXPECT_GE(table.Hard.size(), 10u);
    EXPECT_GE(table.Season.size(), 5u);
    int dailyAll = 0;
    // The comparison adds 1 or 0, so the sum counts the missions that wait for all the others of
    // the day.
    for (const auto& m : table.Daily) dailyAll += m.conditionType1 == "dailyAll";
    EXPECT_EQ(dailyAll, 1);
    std::set<int> ids;
    for (const auto* list : {&table.Easy, &table.Daily, &table.Hard, &table.Season})
        for (const auto& m : *list) {
            SCOPED_TRACE(m.missionID);
            ids.insert(m.missionID);
            EXPECT_FALSE(m.description.empty());
            EXPECT_FALSE(m.description_En.empty());
            EXPECT_TRUE(m.rewardType == "coin" || m.rewardType == "stone" || m.rewardType == "item");
            if (m.rewardType == "item") {
                // A reward code unknown to the catalogue would name an item that does not exist
                // there.
                EXPECT_NE(items.find(m.itemType), nullptr) << m.itemType;
            }
            EXPECT_GT(m.rewardValue, 0);
        }
    // The IDs of all four lists are in one set, so a mission completed directly may stand in any
    // of them.
    for (int id = 2; id <= 10; ++id) EXPECT_EQ(ids.count(id), 1u) << "direct completion " << id;
}

class Missions : public ::testing::Test {
protected:
    testing_support::TestGame game;
    // Parsed once for each test and shared as const, so managers from several scenes work with the
    // same table.
    std::shared_ptr<const miru::Mission> table =
        std::make_shared<const miru::Mission>(miru::Mission::parse(engine::DataTable::parse(kTable, "test.json")));
    MissionManager* mm = nullptr;

    Missions() { MissionManager::resetForTests(); }
    ~Missions() override { MissionManager::resetForTests(); }

    // A scene that brings a mission manager with a stamp panel, as the game's scenes do.
    void registerScene(const char* name) {
        // The panel is not assigned to the manager here, yet the tests read it from the manager,
        // which therefore picks it up by itself. stampText() finds its text by the name
        // MissionCompText, so that name has to stay.
        game.registerScene(name, [this](engine::Scene& s) {
            engine::GameObject& root = s.createObject("MissionManager");
            engine::GameObject& canvas = root.createChild("Canvas");
            canvas.addComponent<engine::Canvas>();
            engine::GameObject& panel = canvas.createChild("MissionCompPanel");
            panel.addComponent<engine::UIRect>();
            panel.addComponent<engine::CanvasGroup>();
            panel.createChild("CompImage").addComponent<engine::Image>();
            panel.createChild("MissionCompText").addComponent<engine::Text>();
            auto& m = root.addComponent<MissionManager>();
            m.prefs = &game.store();
            m.missions = table;
        });
    }
    void build() {
        registerScene("S");
        game.load("S");
        mm = MissionManager::Instance();
        game.step();
    }
    // Reports as the table parts do: write, raise the flag; the manager tests next frame.
    void report(const std::function<void(miru::MissionCounter&)>& write) {
        // The daily check comes first because it may clear the daily counters. After a change of
        // day, values written before it would be lost.
        mm->DailyCheck();
        write(mm->missionCounter);
        mm->missionCounter.isStateChanged = true;
        game.step();
    }
    std::string stampText() const {
        return mm->missionCompPanel->find("MissionCompText")->getComponent<engine::Text>()->text();
    }
};

// Each pair lies on either side of a limit. Counts and powers complete on reaching it (9 then 10,
// 1.49 then 1.5), whereas a ranking completes on falling to it (101 then 100). All cases share one
// manager and its counters, so the check before each case also shows that the earlier ones did not
// complete its mission.
TEST_F(Missions, EachConditionKindCompletesAtItsBoundary) {
    struct Case {
        const char* name;
        int id;
        std::function<void(miru::MissionCounter&)> below, at;
    };
    const Case cases[] = {
        {"dailyCoin", 1, [](auto& c) { c.dailyCoinComboCount = 9; }, [](auto& c) { c.dailyCoinComboCount = 10; }},
        {"dailyKickPower", 2, [](auto& c) { c.dailyKickPower = 1.49f; }, [](auto& c) { c.dailyKickPower = 1.5f; }},
        {"ranking: no place yet, then 101, then 100", 10, [](auto& c) { c.ranking = 101; },
         [](auto& c) { c.ranking = 100; }},
        {"dailyItemUse any", 12, [](auto& c) { c.dailyItemName.clear(); }, [](auto& c) { c.dailyItemName = "sai"; }},
        {"dailyItemUse by code", 13, [](auto& c) { c.dailyItemName = "dango"; },
         [](auto& c) { c.dailyItemName = "onigiri"; }},
        {"kick", 30, [](auto& c) { c.kickPower = 1.9f; }, [](auto& c) { c.kickPower = 2.0f; }},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mm->stateOf(c.id), State::NotAchieved) << "the initial counters complete nothing";
        report(c.below);
        EXPECT_EQ(mm->stateOf(c.id), State::NotAchieved);
        report(c.at);
        EXPECT_EQ(mm->stateOf(c.id), State::Achieved);
    }
}

TEST_F(Missions, CostumesAreCountedByTheirNonBlankEntries) {
    build();
    // The list is split at commas and blank parts do not count: this is one costume of the two
    // needed, and the second string below holds two.
    game.store().SetString("COSTUMES", "miruSDwhitechina, ,");
    // Nothing is written to the counters, since costumes are read from the store. The report only
    // raises the flag that starts a test of the missions.
    report([](auto&) {});
    EXPECT_EQ(mm->stateOf(20), State::NotAchieved);
    game.store().SetString("COSTUMES", "miruSDwhitechina, ,SDgamer");
    report([](auto&) {});
    EXPECT_EQ(mm->stateOf(20), State::Achieved);
}

TEST_F(Missions, DailyAllCompletesInThePassThatCompletesTheLastDaily) {
    build();
    report([](auto& c) { c.dailyCoinComboCount = 10; });
    EXPECT_EQ(mm->stateOf(3), State::NotAchieved);
    report([](auto& c) { c.dailyKickPower = 3; });
    EXPECT_EQ(mm->stateOf(2), State::Achieved);
    EXPECT_EQ(mm->stateOf(3), State::Achieved) << "in the same pass";
    // Mission 1 is still queued although its stamp is already showing: an entry leaves the queue
    // when its stamp has gone, not when it appears.
    ASSERT_EQ(mm->missionCompletedQueue.size(), 3u);
    EXPECT_EQ(mm->missionCompletedQueue.back()->missionID, 3);
}

TEST_F(Missions, TheFirstCheckOfANewDayResetsTheDailyMissionsOnly) {
    build();
    report([](auto& c) {
        c.dailyCoinComboCount = 50;
        c.coinComboCount = 50;
        c.dailyItemName = "sai";
    });
    // Marked as received to show that the daily reset reopens even a mission whose reward was
    // taken.
    mm->achievedMissionList[1] = State::Received;
    mm->DirectMissionComplete(11);
    mm->SaveMissionAchievement();

    // The clock starts at noon. 11 hours lead to 23:00 on the same day, and the 2 hours below to
    // 01:00 on the next, so 13 hours are enough: the calendar day decides, not a span of 24 hours.
    game.advanceClock(11 * 3600.0);  // 23:00 the same day
    mm->DailyCheck();
    EXPECT_EQ(mm->stateOf(1), State::Received);
    game.advanceClock(2 * 3600.0);  // past midnight
    mm->DailyCheck();
    EXPECT_EQ(mm->stateOf(1), State::NotAchieved) << "a reward taken yesterday is open again";
    EXPECT_EQ(mm->stateOf(12), State::Achieved) << "Easy missions stay";
    EXPECT_EQ(mm->stateOf(11), State::Achieved);
    EXPECT_EQ(mm->missionCounter.dailyCoinComboCount, 0);
    EXPECT_EQ(mm->missionCounter.dailyItemName, "");
    EXPECT_EQ(mm->missionCounter.coinComboCount, 50) << "the lasting counters stay";
    // Both the states and the check's moment are stored.
    auto stored = miru::PrefsUtility::LoadDict<State>(game.store(), MissionManager::kAchievedKey);
    EXPECT_EQ(stored[1], State::NotAchieved);
    // Compared to the tick, so the check has to store the very moment it ran and not just the day.
    EXPECT_EQ(engine::PackedDate::fromText(game.store().GetString(MissionManager::kLastCheckKey))->ticks,
              game.clock().nowLocal().ticks);
}

// A direct completion only moves a mission from NotAchieved to Achieved. A repeat is ignored, a
// received mission does not fall back to Achieved, and an ID outside the table adds nothing. The
// single queue entry shows that no second stamp is asked for either.
TEST_F(Missions, DirectCompletionsTakeOnlyOpenMissions) {
    build();
    mm->DirectMissionComplete(11);
    mm->DirectMissionComplete(11);
    mm->achievedMissionList[10] = State::Received;
    mm->DirectMissionComplete(10);
    mm->DirectMissionComplete(999);  // not in the table
    EXPECT_EQ(mm->stateOf(11), State::Achieved);
    EXPECT_EQ(mm->stateOf(10), State::Received);
    EXPECT_EQ(mm->missionCompletedQueue.size(), 1u);
}

TEST_F(Missions, CompletionsOfOneFrameAreStampedOneAfterTheOther) {
    // The stamp shows description_En in English, which is what the texts "coins" and "rank" below
    // come from.
    game.setLanguage(engine::SystemLanguage::English);
    build();
    EXPECT_FALSE(mm->missionCompPanel->activeSelf());
    report([](auto& c) {
        c.dailyCoinComboCount = 10;
        c.ranking = 1;
    });
    ASSERT_TRUE(mm->missionCompPanel->activeSelf());
    EXPECT_EQ(stampText(), "coins");
    game.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(mm->missionCompPanelCanvasGroup->alpha, 1.0f);
    EXPECT_EQ(stampText(), "coins");
    // The second stamp begins at about 3.0 s and lasts as long as the first, until about 6.0 s.
    // The further 3.2 s below lead to 6.4 s, when the panel is closed and the queue empty.
    game.stepSeconds(2.2);  // 3.2 s: the first has gone (2.5 s + 0.5 s fade), the second shows
    ASSERT_TRUE(mm->missionCompPanel->activeSelf());
    EXPECT_EQ(stampText(), "rank");
    EXPECT_EQ(mm->missionCompletedQueue.size(), 1u);
    game.stepSeconds(3.2);
    EXPECT_FALSE(mm->missionCompPanel->activeSelf());
    EXPECT_TRUE(mm->missionCompletedQueue.empty());
}

TEST_F(Missions, OneManagerSurvivesSceneLoadsAndKeepsItsCounters) {
    build();
    MissionManager* first = mm;
    mm->missionCounter.coinComboCount = 77;
    // The second scene brings a manager of its own, so the load briefly makes two. The older one
    // has to win, or the counters gathered so far would be lost.
    registerScene("T");
    game.engine().loadScene("T");
    game.step(2);
    EXPECT_EQ(MissionManager::Instance(), first);
    EXPECT_EQ(first->missionCounter.coinComboCount, 77);
    std::vector<MissionManager*> all;
    // The search covers the engine's whole list of scenes, so it finds the surviving manager
    // wherever it is now kept.
    for (auto& s : game.engine().scenes()) s->findComponents(all, true);
    EXPECT_EQ(all.size(), 1u) << "the copy of the new scene destroyed itself";
}

TEST_F(Missions, StoredStatesLoadBackAndAnUnreadableMapStartsAfresh) {
    std::map<int, State> saved{{1, State::Received}, {11, State::Achieved}, {77, State::Received}};
    miru::PrefsUtility::SaveDict(game.store(), MissionManager::kAchievedKey, saved);
    // A check time of today keeps the daily reset from running, which would turn mission 1 back to
    // NotAchieved.
    game.store().SetString(MissionManager::kLastCheckKey, engine::PackedDate::toText(game.clock().nowLocal()));
    build();
    EXPECT_EQ(mm->stateOf(1), State::Received) << "the same day: no daily clear";
    EXPECT_EQ(mm->stateOf(11), State::Achieved);
    EXPECT_EQ(mm->stateOf(20), State::NotAchieved) << "a mission new to the table is added";
    EXPECT_EQ(mm->achievedMissionList.count(77), 1u) << "an ID gone from the table is kept";

    // The manager survives scene loads, so it has to be destroyed before the second build.
    // Otherwise the new copy would give way to it and the changed store would not be read.
    mm->gameObject().setActive(false);
    game.engine().destroyImmediate(mm->gameObject());
    // A value that cannot be read as a map. The manager then starts from the table alone, with all
    // missions open.
    game.store().SetString(MissionManager::kAchievedKey, "bm90IGEgZGljdGlvbmFyeQ==");
    build();
    EXPECT_EQ(mm->stateOf(11), State::NotAchieved);
    // 3 daily, 4 easy, 1 hard and 1 season mission. The ID 77 kept by the first load is gone,
    // because the map was not carried over.
    EXPECT_EQ(mm->achievedMissionList.size(), 9u);
}

}  // namespace
