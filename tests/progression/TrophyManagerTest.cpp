/*
 * Checks how trophies are judged from the player's status, announced one after another, and listed
 * on their own screen. The fixture wires a manager to a status, a store and the game's trophy
 * table; a test then changes the status, calls TrophyCheck for one kind, and reads the store for
 * what was won and the panel for what is shown. The same store feeds the list screen, which is
 * built hidden so that showing it triggers the work. The remaining tests take away a reference or
 * template part and expect a report in place of a result.
 */
#include "progression/TrophyManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "home/HanabiEmitter.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/Status.h"
#include "progression/TrophyList.h"
#include "tests/support/CheckReports.h"
#include "tests/support/TestGame.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::Trophy;
using miru::TrophyManager;
using Kind = Trophy::KindOfValue;

// The game's own trophy table, checked once for what the ranking and the tests rely on.
std::shared_ptr<const miru::TrophyTable> gameTable() {
    // Loaded on the first call and then shared by the tests of this program. The table is const,
    // so no test can change it for another.
    static auto table = std::make_shared<const miru::TrophyTable>(
        miru::TrophyTable::load(engine::DataLoader(engine::DataLoader::builtInRoot())));
    return table;
}

// The codes are spelled out in full, so renaming one in the data fails here instead of leaving the
// ranking to look for a trophy that is gone.
TEST(TrophyTable, HoldsTheTrophiesTheRankingReads) {
    for (const char* code : {"TROPHY_TotalCoin_1000000", "TROPHY_MiruTouch_10000", "TROPHY_ItemNum_100"}) {
        bool found = false;
        for (const Trophy& t : gameTable()->trophies) found = found || t.trophyCodeName == code;
        EXPECT_TRUE(found) << code;
    }
}

// The pointers stay null until build() has loaded the scene. The status belongs to the fixture and
// can be filled before that, as the test of the million does.
class Trophies : public ::testing::Test {
protected:
    testing_support::TestGame game;
    miru::Status status;
    TrophyManager* tm = nullptr;
    miru::HanabiEmitter* fireworks = nullptr;
    engine::GameObject* disp = nullptr;
    engine::GameObject* congrats = nullptr;
    engine::Text* title = nullptr;

    void build() {
        game.setLanguage(engine::SystemLanguage::English);
        // Runs while the scene loads, so the manager has its references in place before the first
        // frame is stepped.
        game.registerScene("S", [this](engine::Scene& s) {
            tm = &s.createObject("Trophies").addComponent<TrophyManager>();
            tm->prefs = &game.store();
            tm->status = &status;
            tm->table = gameTable();
            disp = &s.createObject("TrophyDisp");
            title = &disp->createChild("Title").addComponent<engine::Text>();
            tm->trophyDisp = disp;
            tm->tTitle = title;
            tm->tDesc = &disp->createChild("Description").addComponent<engine::Text>();
            congrats = &s.createObject("Congratulation");
            tm->congratulationPanel = congrats;
            fireworks = &s.createObject("Hanabi").addComponent<miru::HanabiEmitter>();
            tm->hEmitter = fireworks;
        });
        game.load("S");
        game.step();
    }
    // Goes by the presence of the key, whatever value is stored under it.
    bool won(const std::string& code) { return game.store().HasKey(code); }
};

TEST_F(Trophies, EachKindIsMeasuredOnItsStatusValue) {
    build();
    // Each value reaches one trophy but not the next. Stones go by the total ever gained, so 10
    // win although none are held. Play time is in seconds against hours: 5 * 3600 - 10 = 17990
    // falls ten seconds short of five hours, so the 1 is won and the 5 is not.
    const struct {
        Kind kind;
        std::function<void(miru::Status&)> set;
        const char* wins;
        const char* notYet;
    } cases[] = {
        {Kind::TotalCoin, [](auto& s) { s.coinCount = 5000; }, "TROPHY_TotalCoin_5000", "TROPHY_TotalCoin_10000"},
        {Kind::Stone, [](auto& s) { s.totalStoneCount = 10; s.stoneCount = 0; }, "TROPHY_Stone_10", "TROPHY_Stone_50"},
        {Kind::PlayTime, [](auto& s) { s.playTime = 5 * 3600 - 10; }, "TROPHY_PlayTime_1", "TROPHY_PlayTime_5"},
        {Kind::ItemNum,
         [](auto& s) {
             for (int i = 0; i < 5; ++i) s.itemNum["i" + std::to_string(i)] = 1;
             // With these the map has 25 entries but still five held items. Counting entries
             // instead of amounts would wrongly win the trophy for 10.
             for (int i = 0; i < 20; ++i) s.itemNum["none" + std::to_string(i)] = 0;  // not held
         },
         "TROPHY_ItemNum_5", "TROPHY_ItemNum_10"},
        {Kind::MiruTouch, [](auto& s) { s.miruTouch = 100; }, "TROPHY_MiruTouch_100", "TROPHY_MiruTouch_1000"},
        {Kind::PlayCount, [](auto& s) { s.playCount = 3; }, "TROPHY_PlayCount_3", "TROPHY_PlayCount_10"},
        {Kind::BuyCount, [](auto& s) { s.buyCount = 1; }, "TROPHY_BuyCount_1", "TROPHY_BuyCount_10"},
    };
    // The status is not reset between cases. That does no harm, because each check is given one
    // kind and each case sets the value of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wins);
        c.set(status);
        tm->TrophyCheck(c.kind);
        EXPECT_TRUE(won(c.wins));
        EXPECT_FALSE(won(c.notYet));
    }
    // A value falling back takes nothing away.
    status.coinCount = 0;
    tm->TrophyCheck(Kind::TotalCoin);
    EXPECT_TRUE(won("TROPHY_TotalCoin_5000"));
}

TEST_F(Trophies, AKickWinsOnlyTheTrophyOfItsWholePower) {
    build();
    // The power is cut to its whole part and must equal the trophy's number: 5.5 wins 5 but not 3,
    // unlike the other kinds, where a higher value also wins the lower ones. The lists add up from
    // case to case because the store keeps what was won, so 3.0 ends with both.
    const struct {
        float power;
        std::vector<const char*> won;
    } cases[] = {
        {1.9f, {}},  // no trophy of 1
        {5.5f, {"TROPHY_KickPower_5"}},
        {3.0f, {"TROPHY_KickPower_5", "TROPHY_KickPower_3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        status.kickPower = c.power;
        tm->TrophyCheck(Kind::KickPower);
        // Goes through the whole kick list, so a trophy won by mistake fails just as a missing one
        // does.
        for (const Trophy* t : tm->tListKickPower) {
            const bool want = std::find(c.won.begin(), c.won.end(), t->trophyCodeName) != c.won.end();
            EXPECT_EQ(won(t->trophyCodeName), want) << t->trophyCodeName;
        }
    }
}

TEST_F(Trophies, TheMillionAreAnnouncedOneByOneWithTwentySecondsOfFireworks) {
    // One coin short of the million, so the first check wins the six lower trophies and leaves the
    // seventh for the second check, which comes while the first announcements are still waiting.
    status.coinCount = 999999;
    build();
    tm->TrophyCheck(Kind::TotalCoin);  // the six lower ones
    status.coinCount = 1000100;
    tm->TrophyCheck(Kind::TotalCoin);
    std::vector<std::string> shown;
    std::vector<double> at;
    // Two trophies never share the panel: each holds it 5 s.
    const double start = game.engine().time().unscaledTime;
    // Seven announcements of 5 s take 35 s; the two seconds on top let the last one close before
    // the panel is checked.
    while (game.engine().time().unscaledTime - start < 37.0) {
        // Notes a title when it differs from the last one noted, so each announcement is recorded
        // once, with the time it appeared, and not once per frame.
        if (disp->activeSelf() && (shown.empty() || title->text() != shown.back())) {
            shown.push_back(title->text());
            at.push_back(game.engine().time().unscaledTime - start);
        }
        game.step();
    }
    // The tolerance allows for a change that falls on the next frame instead of exactly at 5 s.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 5.0, 0.05) << shown[i];
    EXPECT_EQ(shown, (std::vector<std::string>{"1000 coins", "5000 coins", "10000 coins", "50000 coins",
                                                "100000 coins", "500000 coins", "1000000 coins"}));
    EXPECT_FALSE(disp->activeSelf());
    for (const Trophy* t : tm->tListTotalCoin) EXPECT_EQ(game.store().GetInt(t->trophyCodeName), 1);
    // The million came at 30 s: fireworks until 50 s.
    EXPECT_TRUE(fireworks->hanabiPlay);
    EXPECT_TRUE(congrats->activeSelf());
    // 37 s have passed, so 14 more reach 51 s, just after the fireworks end at 50 s.
    game.stepSeconds(14.0);
    EXPECT_FALSE(fireworks->hanabiPlay);
    EXPECT_FALSE(congrats->activeSelf());
}

// A hidden trophy screen with its list wired, the row template holding `parts`.
miru::TrophyList& listScreen(testing_support::TestGame& game, miru::TrophyManager* tm,
                             std::initializer_list<const char*> parts = {"TrophyCondition", "TrophyText", "TrophyDesc"}) {
    engine::GameObject& screen = game.engine().activeScene()->createObject("TrophyScreen");
    // Hidden before the list component is added, so that it does not start working until the test
    // has finished the wiring and shows the screen.
    screen.setActive(false);
    auto& list = screen.addComponent<miru::TrophyList>();
    list.tm = tm;
    list.trophyParent = &screen.createChild("Parent");
    engine::GameObject& row = screen.createChild("Template");
    row.addComponent<engine::UIRect>();
    // Leaving a name out of the parts gives a template that lacks that child, which is how the
    // refusal test breaks it.
    for (const char* part : parts) row.createChild(part).addComponent<engine::Text>();
    row.createChild("TrophyImg").addComponent<engine::Image>();
    list.rowTemplate = &row;
    list.trophyCount = &screen.createChild("Count").addComponent<engine::Text>();
    return list;
}

TEST_F(Trophies, TheListShowsWonAndOpenTrophiesAndTheSameCountsEachTime) {
    build();
    miru::TrophyList& list = listScreen(game, tm);
    engine::GameObject& screen = list.gameObject();

    // Written straight to the store, without the manager: the list has to take its won trophies
    // from there. Winning 1 and 100 but not 10 and 50 leaves open rows between won ones.
    game.store().SetInt("TROPHY_BuyCount_1", 1);
    game.store().SetInt("TROPHY_BuyCount_100", 1);
    // Shown twice, because a count kept from the first time would read 4 instead of 2 on the
    // second.
    for (int open = 0; open < 2; ++open) {
        screen.setActive(true);
        game.step();
        EXPECT_EQ(list.trophyCount->text(), "2/" + std::to_string(tm->allTrophyNum));
        screen.setActive(false);
    }
    std::vector<engine::GameObject*> rows;
    // Rows of an earlier showing may still be waiting for destruction, so they are left out.
    for (auto& c : list.trophyParent->children())
        if (!c->destroyPending()) rows.push_back(c.get());
    ASSERT_EQ(rows.size(), static_cast<size_t>(tm->allTrophyNum));
    // The buy trophies come last: 1, 10, 50, 100.
    auto img = [&](size_t fromEnd) { return rows[rows.size() - fromEnd]->find("TrophyImg")->getComponent<engine::Image>(); };
    // Positions count from the end, starting at 1: the row for 100 is 1, for 50 is 2, for 10 is 3
    // and for 1 is 4.
    auto text = [&](size_t fromEnd, const char* part) {
        return rows[rows.size() - fromEnd]->find(part)->getComponent<engine::Text>();
    };
    // This is a purchase trophy despite the row's name, so the name does not tell the kind.
    EXPECT_EQ(rows.back()->name(), "CoinTrophy3");
    EXPECT_EQ(img(1)->color, (engine::Color{1, 0.8524437f, 0, 1})) << "the last of its kind is gold";
    EXPECT_EQ(img(4)->color, (engine::Color{0.3679245f, 0.43f, 1, 1}));
    EXPECT_EQ(text(4, "TrophyText")->text(), "1 purchases");
    EXPECT_EQ(text(3, "TrophyCondition")->text(), "10 times shoppings");
    // An open trophy keeps its text and image but makes them fully transparent; its condition is
    // what the player reads.
    EXPECT_EQ(text(3, "TrophyText")->color.a, 0.0f);
    EXPECT_EQ(img(3)->color.a, 0.0f);
}

// A list missing a reference or a template part is refused with one report
// naming it each time it is shown, and no row is made.
TEST_F(Trophies, AnUnwiredListIsNamedAndStaysEmpty) {
    struct Case {
        const char* named;
        void (*unset)(miru::TrophyList&);
        std::initializer_list<const char*> parts;
    };
    const Case cases[] = {
        {"TrophyScreen: tm", [](miru::TrophyList& l) { l.tm = nullptr; }, {"TrophyCondition", "TrophyText", "TrophyDesc"}},
        {"TrophyScreen: trophyCount", [](miru::TrophyList& l) { l.trophyCount = nullptr; },
         {"TrophyCondition", "TrophyText", "TrophyDesc"}},
        {"rowTemplate lacks a part", [](miru::TrophyList&) {}, {"TrophyCondition", "TrophyText"}},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        miru::TrophyList& list = listScreen(game, tm, c.parts);
        // Taken away while the screen is still hidden, so the list meets the gap when it is first
        // shown.
        c.unset(list);
        testing_support::CheckReports reports;
        list.gameObject().setActive(true);
        game.step();
        EXPECT_EQ(reports.naming(c.named), 1);
        // Together with the line above, this means the one report is the expected one and nothing
        // else complained.
        EXPECT_EQ(reports.count(), 1);
        EXPECT_TRUE(list.trophyParent->children().empty());
        // The scene is shared by the cases, so each screen is removed, and a frame stepped, before
        // the next one of the same name is made.
        game.engine().destroy(list.gameObject());
        game.step();
    }
}

// The table's trophy manager, left short of a reference: named once at
// start and off; a status change is then refused with a report, and no
// trophy is won unannounced.
TEST(TrophyManager, AMissingReferenceOnTheTableIsNamedOnceAndNothingIsJudged) {
    struct Case {
        const char* field;
        void (*unset)(TrophyManager&);
    };
    const Case cases[] = {
        {"prefs", [](TrophyManager& t) { t.prefs = nullptr; }},
        {"tDesc", [](TrophyManager& t) { t.tDesc = nullptr; }},
        {"hEmitter", [](TrophyManager& t) { t.hEmitter = nullptr; }},
        {"table", [](TrophyManager& t) { t.table = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        table_test::TableTestScene t;
        // Builds the table without stepping it, which leaves room to take the reference away
        // before the manager starts in the first frame.
        t.build();
        auto* tm = t.find<TrophyManager>();
        c.unset(*tm);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.naming(std::string("StatusSystem: ") + c.field), 1);
        EXPECT_FALSE(tm->enabled());
        // Enough for the highest coin trophy, so a check that was not refused would certainly have
        // something to announce.
        t.status().coinCount = TrophyManager::kMillionCoins;
        tm->TrophyCheck(Kind::TotalCoin);
        // One report from the start and one from the refused check.
        EXPECT_EQ(reports.count(), 2);
        EXPECT_FALSE(tm->showing());
    }
}

}  // namespace
