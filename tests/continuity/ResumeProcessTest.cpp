/*
 * Checks what the player receives on opening the table and on coming back from the background:
 * first a bonus by calendar date, then one for the time away, then leave to shoot. A test usually
 * writes the saved login and save time, calls open and then check, and compares screens, holdings,
 * time scale, sounds and recorded calls. Saved values go in before open, and the daily screen has
 * to be closed before the elapsed-time screen can appear. Tables of cases cover the limits of both
 * bonuses.
 */
#include "continuity/ResumeProcess.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/continuity/WelcomeTable.h"

namespace {

using continuity_test::WelcomeTable;
using engine::DateTime;
using miru::BonusKeys::lastLoginDateTime;
using miru::BonusKeys::loginCount;
using Type = miru::DailyBonusItem::ItemType;

// What the player holds of every kind the daily bonus gives.
struct Holdings {
    int coins, stones, bridge, push;
    std::map<std::string, int> items;
    // Copies the values, so a snapshot taken before a check does not move with the status.
    static Holdings of(const miru::Status& s) { return {s.coinCount, s.stoneCount, s.bridgeStock, s.pushStock, s.itemNum}; }
};

// The reward of `entry` is exactly what changed between the two holdings.
void expectGranted(const Holdings& before, const Holdings& after, const miru::DailyBonusItem& entry) {
    // Only the entry's own kind is raised, and then all five holdings are compared, so a reward
    // paid in the wrong kind or paid twice fails as well.
    Holdings want = before;
    switch (entry.itemType) {
        case Type::Coin: want.coins += entry.itemNum; break;
        case Type::Stone: want.stones += entry.itemNum; break;
        case Type::Bridge: want.bridge += entry.itemNum; break;
        case Type::Push: want.push += entry.itemNum; break;
        // Indexing adds a missing code with 0, so the first piece of an item is expected to go
        // from nothing to itemNum.
        case Type::Item: want.items[entry.itemCode] += entry.itemNum; break;
    }
    EXPECT_EQ(after.coins, want.coins);
    EXPECT_EQ(after.stones, want.stones);
    EXPECT_EQ(after.bridge, want.bridge);
    EXPECT_EQ(after.push, want.push);
    EXPECT_EQ(after.items, want.items);
}

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::fromCivil(y, mo, d, h, mi, s); }

// Holds no shared state; the tests create their own WelcomeTable, and those that loop over cases
// make a fresh one per case.
class ResumeProcessTest : public ::testing::Test {};

// ---------------------------------------------------------------- daily bonus rules

struct RuleCase {
    const char* name;
    DateTime now;
    // When false, the key is left out of the store altogether, which is not the same as a stored
    // 0.
    bool hasCount;
    int count;
    bool hasLast;
    DateTime last;
    int rewardedDay;  // 0: no reward
    // The stored count after the check. It equals rewardedDay when there is a reward and the old
    // count when there is none.
    int countAfter;
};

// Must stay above kRules, which copies it: objects in one file are initialised in the order of
// their definitions.
const DateTime kNoon = at(2026, 4, 1, 12);

// Calendar dates decide, not spans of 24 hours: from 23:59 to 00:01 is already the next date. The
// next date raises the count, so 6 becomes 7, while a gap of two dates starts again at 1. A count
// of 30 or more, or below zero, starts again on a later date but is left alone on the same one.
const RuleCase kRules[] = {
    {"no keys: first login", kNoon, false, 0, false, {}, 1, 1},
    {"count without date", kNoon, true, 12, false, {}, 1, 1},
    {"date without count", kNoon, false, 0, true, at(2026, 3, 31, 9), 1, 1},
    {"cycle over, same date", kNoon, true, 30, true, at(2026, 4, 1, 8), 0, 30},
    {"negative count, same date", kNoon, true, -1, true, at(2026, 4, 1, 8), 0, -1},
    {"cycle over, next date", kNoon, true, 30, true, at(2026, 3, 31, 23, 59, 59), 1, 1},
    {"cycle over, days later", kNoon, true, 31, true, at(2026, 3, 20), 1, 1},
    {"negative count, next date", kNoon, true, -3, true, at(2026, 3, 31), 1, 1},
    {"count 0, next date", kNoon, true, 0, true, at(2026, 3, 31), 1, 1},
    {"count 6, next date", kNoon, true, 6, true, at(2026, 3, 31, 23, 59, 59), 7, 7},
    {"count 29, next date", kNoon, true, 29, true, at(2026, 3, 31, 7), 30, 30},
    {"count 5, same date from midnight", kNoon, true, 5, true, at(2026, 4, 1, 0, 0, 0), 0, 5},
    {"count 5, two dates back", kNoon, true, 5, true, at(2026, 3, 30, 23, 59, 59), 1, 1},
    // A clock behind the last check grants nothing and keeps the later date.
    {"count 5, a date after today", kNoon, true, 5, true, at(2026, 4, 2, 0, 0, 1), 0, 5},
    {"cycle over, a date after today", kNoon, true, 30, true, at(2026, 5, 1), 0, 30},
    {"count 0, a year after today", kNoon, true, 0, true, at(2027, 4, 1), 0, 0},
    {"a minute after midnight", at(2026, 4, 1, 0, 1), true, 8, true, at(2026, 3, 31, 23, 59), 9, 9},
    {"over a month end", at(2026, 3, 1, 0, 0, 30), true, 10, true, at(2026, 2, 28, 23, 59), 11, 11},
    {"over a year end", at(2027, 1, 1, 9), true, 13, true, at(2026, 12, 31, 22), 14, 14},
    {"leap day in between", at(2028, 3, 1, 9), true, 13, true, at(2028, 2, 28, 22), 1, 1},
    {"from a leap day", at(2028, 3, 1, 9), true, 13, true, at(2028, 2, 29, 22), 14, 14},
};

TEST_F(ResumeProcessTest, ADateBeyondThePackedMaximumCountsAsMissing) {
    WelcomeTable t(kNoon);
    t.store().SetInt(loginCount, 12);
    // One tick above the maximum, with the flag in place, so only the tick value is out of range.
    // The count must then go from 12 to 1, as it does with no date at all, and not to 13.
    const uint64_t beyond = engine::PackedDate::kLocalFlag | static_cast<uint64_t>(DateTime::kMaxTicks + 1);
    t.store().SetString(lastLoginDateTime, std::to_string(static_cast<int64_t>(beyond)));
    t.open();
    t.check();
    EXPECT_TRUE(t.dailyShown());
    // No case expects -99, so a key that was never written cannot pass for a real count.
    EXPECT_EQ(t.store().GetInt(loginCount, -99), 1);
    EXPECT_EQ(t.store().GetString(lastLoginDateTime), engine::PackedDate::toText(t.now()));
}

TEST_F(ResumeProcessTest, DailyBonusRulesDecideRewardAndCount) {
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(c.name);
        WelcomeTable t(c.now);
        if (c.hasCount) t.store().SetInt(loginCount, c.count);
        if (c.hasLast) t.store().SetString(lastLoginDateTime, engine::PackedDate::toText(c.last));
        t.open();
        // Taken after open and right before the check, so only what the check gives is measured.
        const Holdings before = Holdings::of(t.status());
        t.check();

        EXPECT_EQ(t.dailyShown(), c.rewardedDay > 0);
        EXPECT_EQ(t.store().GetInt(loginCount, -99), c.countAfter);
        // Every check refreshes the date, rewarded or not, unless the clock is behind it.
        const bool behind = c.hasLast && c.last.date().ticks > c.now.date().ticks;
        EXPECT_EQ(t.store().GetString(lastLoginDateTime), engine::PackedDate::toText(behind ? c.last : t.now()));
        if (c.rewardedDay > 0) {
            EXPECT_EQ(t.timeScale(), 0.0f);
            EXPECT_FALSE(t.canShoot);
            // Days count from 1 and the entries from 0, so day 7 is entry 6.
            expectGranted(before, Holdings::of(t.status()), t.days->dailyBonusItems[static_cast<size_t>(c.rewardedDay - 1)]);
        } else {
            // Nothing saved before this visit's start: no elapsed-time screen either.
            EXPECT_FALSE(t.elapsedShown());
            EXPECT_EQ(t.timeScale(), 1.0f);
            EXPECT_TRUE(t.canShoot);
            // An entry of zero coins turns the comparison into a check that nothing changed.
            expectGranted(before, Holdings::of(t.status()), {Type::Coin, {}, "", 0});
        }
    }
}

TEST_F(ResumeProcessTest, ThirtyDaysGiveTheTableInOrderThenTheCycleRestarts) {
    // From mid-December over the year end, one visit a day by returning from the background.
    WelcomeTable t(at(2026, 12, 15, 9));
    t.open();
    // Day 1 is 15 December, so day 30 falls on 13 January and the cycle has to run on over the new
    // year.
    for (int day = 1; day <= 30; ++day) {
        SCOPED_TRACE(testing::Message() << "day " << day);
        const Holdings before = Holdings::of(t.status());
        // The first visit needs an explicit check. Later ones move the clock by 86400 s, to the
        // same hour on the next date, and the return itself runs the check.
        if (day == 1) t.check();
        else t.background(86400);
        ASSERT_TRUE(t.dailyShown());
        EXPECT_EQ(t.store().GetInt(loginCount), day);
        expectGranted(before, Holdings::of(t.status()), t.days->dailyBonusItems[static_cast<size_t>(day - 1)]);
        // A day away can bring up the elapsed-time screen after the daily one. Everything is
        // closed so that the next day starts from normal play.
        t.closeAll();
        ASSERT_TRUE(t.canShoot);
    }
    // Day 30's date again: nothing.
    t.background(3600);
    // An hour after nine in the morning is still the same date, so the full count stays at 30 and
    // does not restart yet.
    EXPECT_FALSE(t.dailyShown());
    EXPECT_EQ(t.store().GetInt(loginCount), 30);
    t.closeAll();
    // The next date starts a new cycle with day 1's 30 coins.
    const Holdings before = Holdings::of(t.status());
    t.background(86400);
    ASSERT_TRUE(t.dailyShown());
    EXPECT_EQ(t.store().GetInt(loginCount), 1);
    // Written out here instead of taken from the table, so the restart is tied to day 1's actual
    // reward.
    expectGranted(before, Holdings::of(t.status()), {Type::Coin, {}, "", 30});
    EXPECT_EQ(t.now().year(), 2027);
}

TEST_F(ResumeProcessTest, TheShippedCycleIsTheDesignedOne) {
    WelcomeTable t;
    t.open();
    // Entry 0 is day 1, so d[17] is day 18 and d[29] the last day of the cycle.
    const auto& d = t.days->dailyBonusItems;
    EXPECT_EQ(d[0].itemNum, 30);
    EXPECT_EQ(d[3].itemType, Type::Bridge);
    EXPECT_EQ(d[4].itemType, Type::Push);
    EXPECT_EQ(d[10].itemType, Type::Stone);
    EXPECT_EQ(d[13].itemNum, 100);
    EXPECT_EQ(d[17].itemCode, "fukubukuro");
    EXPECT_EQ(d[17].itemBGColor, miru::DailyBonusItem::ItemBGColor::Gold);
    EXPECT_EQ(d[22].itemNum, 150);
    EXPECT_EQ(d[29].itemCode, "kadomatsu");
    // Every item of the cycle is in the catalogue.
    for (const auto& e : d) {
        if (e.itemType == Type::Item) {
            // The screen test below reads the icon through this lookup, so an unknown code would
            // give it a null pointer.
            EXPECT_NE(t.items->GetItemByCodeName(e.itemCode), nullptr) << e.itemCode;
        }
    }
}

// ---------------------------------------------------------------- the daily bonus screen

struct RowCase {
    int count;
    int firstDay;
};

TEST_F(ResumeProcessTest, ScreenShowsTheRowOfSixHoldingTodayAndHighlightsIt) {
    // The count and the first day of its row. Rows start at 1, 7, 13, 19 and 25: for 12, (12 - 1)
    // / 6 is 1 in whole numbers, and 1 * 6 + 1 gives 7.
    const RowCase rows[] = {{1, 1}, {6, 1}, {7, 7}, {12, 7}, {13, 13}, {24, 19}, {25, 25}, {30, 25}};
    for (const RowCase& r : rows) {
        for (bool japanese : {true, false}) {
            SCOPED_TRACE(testing::Message() << "count " << r.count << (japanese ? " ja" : " en"));
            WelcomeTable t;
            t.game.setLanguage(japanese ? engine::SystemLanguage::Japanese : engine::SystemLanguage::English);
            // One less than the wanted count, dated yesterday, so the check itself brings it to
            // r.count. For day 1 this stores 0.
            t.storeLogin(r.count - 1, t.now().addDays(-1));
            t.open();
            t.check();
            const auto& tiles = t.days->tiles();
            ASSERT_EQ(tiles.size(), 6u);
            for (int i = 0; i < 6; ++i) {
                const int d = r.firstDay + i;
                const engine::GameObject& tile = *tiles[static_cast<size_t>(i)];
                const miru::DailyBonusItem& entry = t.days->dailyBonusItems[static_cast<size_t>(d - 1)];
                EXPECT_EQ(tile.name(), std::to_string(d) + "day");
                EXPECT_EQ(tile.require("Title").getComponent<engine::Text>()->text(),
                          japanese ? std::to_string(d) + "日目" : "Day " + std::to_string(d));
                EXPECT_EQ(tile.require("Num").getComponent<engine::Text>()->text(), std::to_string(entry.itemNum));
                // One tile of the six is lit. With a count of 12 the row is days 7 to 12 and the
                // last tile has the highlight.
                EXPECT_EQ(tile.require("Pikaa").activeSelf(), d == r.count) << d;
                const std::string& sprite = tile.require("item").getComponent<engine::Image>()->sprite;
                if (entry.itemType == Type::Item) {
                    EXPECT_EQ(sprite, t.items->GetItemByCodeName(entry.itemCode)->icon);
                } else {
                    // Coins, stones, bridges and pushes have no catalogue entry to compare with
                    // here, so it is enough that some picture is set.
                    EXPECT_FALSE(sprite.empty());
                }
            }
        }
    }
}

TEST_F(ResumeProcessTest, HidingTheScreenRemovesItsTiles) {
    WelcomeTable t;
    t.open();
    t.check();
    engine::GameObject& row = *t.days->tileRoot;
    EXPECT_EQ(row.childCount(), 6u);
    t.close(*t.rp->dailyBonusCanvas);
    // The list and the row are emptied together, since the list points at the tiles and must not
    // outlast them.
    EXPECT_TRUE(t.days->tiles().empty());
    EXPECT_EQ(row.childCount(), 0u);
}

TEST_F(ResumeProcessTest, FirstLaunchGivesDayOneAndNoElapsedBonus) {
    WelcomeTable t;
    t.open();
    // Taking the sounds also clears them, so the next call returns only those played since.
    t.takeSounds();
    t.check();
    EXPECT_TRUE(t.dailyShown());
    // The coins are there while the screen is still open; closing it is not what pays them.
    EXPECT_EQ(t.status().coinCount, miru::Status::defaults().coinCount + 30);
    EXPECT_EQ(t.store().GetInt(loginCount), 1);
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"ResumeProcess.se"});
    // The opening motion waits until the last screen is closed, and StartMove appears only further
    // down.
    EXPECT_TRUE(t.neko->calls.empty());

    t.close(*t.rp->dailyBonusCanvas);
    EXPECT_FALSE(t.dailyShown());
    EXPECT_FALSE(t.elapsedShown());
    EXPECT_EQ(t.timeScale(), 1.0f);
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"seCoin"});
    // Every switch is recorded in order: off when the screen comes up, on once when play begins.
    EXPECT_EQ(t.shootSwitches, (std::vector<bool>{false, true}));
    EXPECT_EQ(t.neko->calls, std::vector<std::string>{"StartMove"});
}

TEST_F(ResumeProcessTest, SecondTableOfTheDayGivesOnlyTheElapsedBonus) {
    WelcomeTable t(at(2026, 4, 1, 9));
    t.open();
    t.check();
    t.closeAll();
    const int countAfterFirst = t.store().GetInt(loginCount);

    t.game.advanceClock(2 * 3600);
    t.game.load("GameMain");  // the table again, two hours later
    t.game.step();
    // Read after the reload, so the difference below comes from the check alone.
    const int coins = t.status().coinCount;
    t.check();
    EXPECT_FALSE(t.dailyShown());
    EXPECT_EQ(t.store().GetInt(loginCount), countAfterFirst);
    EXPECT_EQ(t.store().GetString(lastLoginDateTime), engine::PackedDate::toText(t.now()));
    ASSERT_TRUE(t.elapsedShown());
    // Two hours are 7200 s, and at one coin per 600 s that makes 12.
    EXPECT_EQ(t.status().coinCount, coins + 12);
    EXPECT_EQ(t.rp->addCoinText->text(), "×12");
}

// ---------------------------------------------------------------- elapsed-time bonus

struct AwayCase {
    // Time between the last save and now. A negative value puts the save in the future.
    double seconds;
    int coins;  // -1: no screen
    const char* japanese;
    const char* english;
    // The entry expected in neko->calls while the screen is up; empty when no screen is due.
    const char* reaction;
};

constexpr double kH = 3600, kD = 86400;

// One coin for each full 600 s, up to 30: 1199 s give 1, 1200 s give 2, and from 5 h (18000 s) on
// it stays at 30. The title changes at 1, 2, 3 and 7 days, with rows one second before and exactly
// at each limit. The reaction changes with it except at 7 days, where it stays the same.
const AwayCase kAway[] = {
    {599, -1, "", "", ""},
    {-3 * kH, -1, "", "", ""},  // the clock went back
    {600, 1, "ミルが稼いでおいたにゃ！", "I've earned for you!", "Dondon"},
    {1199, 1, "ミルが稼いでおいたにゃ！", "I've earned for you!", "Dondon"},
    {1200, 2, "ミルが稼いでおいたにゃ！", "I've earned for you!", "Dondon"},
    {5 * kH - 1, 29, "ミルが稼いでおいたにゃ！", "I've earned for you!", "Dondon"},
    {5 * kH, 30, "ミルが稼いでおいたにゃ！", "I've earned for you!", "Dondon"},
    {kD - 1, 30, "ミルが稼いでおいたにゃ！", "I've earned for you!", "Dondon"},
    {kD, 30, "どこ行ってたにゃ！", "Where were you!", "Okori"},
    {2 * kD - 1, 30, "どこ行ってたにゃ！", "Where were you!", "Okori"},
    {2 * kD, 30, "ちょっと退屈してたにゃ", "I was boring...", "Madamada(false)"},
    {3 * kD - 1, 30, "ちょっと退屈してたにゃ", "I was boring...", "Madamada(false)"},
    {3 * kD, 30, "さ、寂しくなんてなかったにゃ", "I can't say I'm lonely...", "Onakasuita(false)"},
    {7 * kD - 1, 30, "さ、寂しくなんてなかったにゃ", "I can't say I'm lonely...", "Onakasuita(false)"},
    {7 * kD, 30, "あんまり心配かけさせるなにゃ～…", "Don't make me worry!", "Onakasuita(false)"},
    {400 * kD, 30, "あんまり心配かけさせるなにゃ～…", "Don't make me worry!", "Onakasuita(false)"},
};

TEST_F(ResumeProcessTest, ElapsedBonusByTimeAway) {
    for (const AwayCase& c : kAway) {
        for (bool japanese : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.seconds << " s away" << (japanese ? " ja" : " en"));
            WelcomeTable t;
            t.game.setLanguage(japanese ? engine::SystemLanguage::Japanese : engine::SystemLanguage::English);
            t.storeLogin(3, t.now());  // already rewarded today
            t.storeSavedAgo(c.seconds);
            t.open();
            const int coins = t.status().coinCount;
            t.takeSounds();
            t.check();
            EXPECT_FALSE(t.dailyShown());
            if (c.coins < 0) {
                EXPECT_FALSE(t.elapsedShown());
                EXPECT_EQ(t.status().coinCount, coins);
                EXPECT_TRUE(t.canShoot);  // at once
                // With no screen to wait for, the opening motion starts straight from the check.
                EXPECT_EQ(t.neko->calls, std::vector<std::string>{"StartMove"});
                EXPECT_TRUE(t.takeSounds().empty());
                continue;
            }
            ASSERT_TRUE(t.elapsedShown());
            EXPECT_EQ(t.status().coinCount, coins + c.coins);  // before the screen is closed
            EXPECT_EQ(t.rp->addCoinText->text(), "×" + std::to_string(c.coins));
            EXPECT_EQ(t.rp->elapsedTimeTitle->text(), japanese ? c.japanese : c.english);
            EXPECT_EQ(t.neko->calls, std::vector<std::string>{c.reaction});
            EXPECT_EQ(t.timeScale(), 0.0f);
            EXPECT_FALSE(t.canShoot);
            EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"ResumeProcess.se"});

            t.close(*t.rp->elapsedTimeBonusCanvas);
            EXPECT_FALSE(t.elapsedShown());
            EXPECT_EQ(t.timeScale(), 1.0f);
            EXPECT_TRUE(t.canShoot);
            // The order counts: the reaction comes with the screen, and StartMove only after it is
            // closed.
            EXPECT_EQ(t.neko->calls, (std::vector<std::string>{c.reaction, "StartMove"}));
            EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"seCoin"});
        }
    }
}

TEST_F(ResumeProcessTest, ElapsedTimeCountsRealTimeOverAClockChange) {
    // In Berlin the clocks go from 02:00 to 03:00 on 2026-03-29: from 01:30
    // to 03:30 on the wall is one hour away, six coins.
    testing_support::ScopedTimeZone berlin("Europe/Berlin");
    WelcomeTable t(at(2026, 3, 29, 3, 30));
    // A login dated today keeps the daily screen away, so the elapsed-time screen is the first to
    // appear.
    t.storeLogin(3, t.now());
    t.store().SetInt(miru::StatusKeys::coinCount, 100);
    t.store().SetString(miru::StatusKeys::nowTime, engine::PackedDate::toText(at(2026, 3, 29, 1, 30)));
    t.open();
    t.check();
    ASSERT_TRUE(t.elapsedShown());
    // Subtracting the wall times would give two hours and twelve coins.
    EXPECT_EQ(t.rp->addCoinText->text(), "×6");
}

TEST_F(ResumeProcessTest, DailyThenElapsedThenShooting) {
    WelcomeTable t(at(2026, 4, 1, 9));
    // Both bonuses are due: the last login was yesterday, and 13 hours away is more than ten
    // minutes.
    t.storeLogin(4, at(2026, 3, 31, 20));
    t.storeSavedAgo(13 * kH);
    t.open();
    t.check();
    ASSERT_TRUE(t.dailyShown());
    EXPECT_FALSE(t.elapsedShown());
    t.close(*t.rp->dailyBonusCanvas);
    ASSERT_TRUE(t.elapsedShown());
    EXPECT_EQ(t.timeScale(), 0.0f);
    // Shooting is switched off once for both screens; a brief switch on between them would show up
    // here as extra entries.
    EXPECT_EQ(t.shootSwitches, std::vector<bool>{false});
    t.close(*t.rp->elapsedTimeBonusCanvas);
    EXPECT_EQ(t.shootSwitches, (std::vector<bool>{false, true}));
    EXPECT_EQ(t.neko->calls, (std::vector<std::string>{"Dondon", "StartMove"}));
}

// ---------------------------------------------------------------- scene start and the background

TEST_F(ResumeProcessTest, NothingRunsBeforeStartCheckOrOnResumesBeforeTheFirstPause) {
    WelcomeTable t;
    t.open();
    // Gaining focus and resuming with no pause before them, as can happen while an app starts,
    // must not set off a check.
    t.game.engine().applicationFocus(true);
    t.game.engine().applicationPause(false);
    t.game.step(3);
    // Not even a switch to off is recorded, so the check has not begun.
    EXPECT_TRUE(t.shootSwitches.empty());
    EXPECT_FALSE(t.store().HasKey(loginCount));
    EXPECT_TRUE(t.rp->isStart);
}

TEST_F(ResumeProcessTest, ReturnFromTheBackgroundMeasuresFromTheSaveBeforeThePause) {
    WelcomeTable t;
    t.storeLogin(3, t.now());
    t.open();
    t.check();  // under ten minutes since the start's save: straight to play
    ASSERT_TRUE(t.canShoot);
    t.game.advanceClock(2 * kH);  // two hours of play
    t.use->CoinChange(5);  // the last save before the pause
    const int coins = t.status().coinCount;

    t.background(30 * 60);
    ASSERT_TRUE(t.elapsedShown());
    // Thirty minutes give 3 coins. Measured from the start's save it would be two and a half
    // hours, or 15.
    EXPECT_EQ(t.status().coinCount, coins + 3);
    EXPECT_FALSE(t.canShoot);
    t.close(*t.rp->elapsedTimeBonusCanvas);
    EXPECT_TRUE(t.canShoot);
    // The opening motion belongs to the scene's first pass only.
    EXPECT_EQ(t.neko->calls, (std::vector<std::string>{"StartMove", "Dondon"}));
}

TEST_F(ResumeProcessTest, PauseCancelsAPendingCheckAndTheResumeRunsItAgain) {
    WelcomeTable t;
    t.open();
    // This only requests the check, which runs in a later step, so the pause below arrives while
    // it is still waiting.
    t.rp->StartCheck();
    t.game.engine().applicationPause(true);
    t.game.step();
    // The step would have run the waiting check; no switch and no login count show that the pause
    // dropped it.
    EXPECT_TRUE(t.shootSwitches.empty());
    EXPECT_FALSE(t.store().HasKey(loginCount));
    t.game.engine().applicationPause(false);
    // The resume needs a step of its own before the check has run and the screen is up.
    t.game.step();
    EXPECT_TRUE(t.dailyShown());
}

TEST_F(ResumeProcessTest, FocusLossAndGainWorkAsPauseAndResume) {
    WelcomeTable t;
    t.storeLogin(3, t.now());
    t.open();
    t.check();
    // Changing the coins saves the time, which makes this the moment the hour away is measured
    // from.
    t.use->CoinChange(1);
    t.game.engine().applicationFocus(false);
    t.game.advanceClock(kH);
    t.game.engine().applicationFocus(true);
    t.game.step();
    ASSERT_TRUE(t.elapsedShown());
    // One hour is 3600 s, so six coins at 600 s each, the same as for a pause of that length.
    EXPECT_EQ(t.rp->addCoinText->text(), "×6");
}

}  // namespace
