/*
 * Credits coins on a freshly opened table and checks how the running payout total reacts: the
 * caption, the record ribbon, the mission counters and Miru's reaction when the streak ends.
 * Credits come straight through CoinAdd or from a piece handed to a collector. The simulated clock
 * is then stepped, because a streak ends by time passing without a credit. Where the ending
 * matters, the stored best streak is set first, since it decides whether the total counts as a
 * record.
 */
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/table/TableTestScene.h"

namespace {

using table_test::TableTestScene;

constexpr engine::Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

class TotalCoinGetTest : public ::testing::Test {
protected:
    // The table must be open first, because opening it creates the scene objects and the recording
    // neko wired in here. A failed assertion in SetUp keeps the test body from running with a null
    // mission manager.
    void SetUp() override {
        t.open();
        total = t.total;
        total->nekoAniMa = t.neko;
        missions = miru::MissionManager::Instance();  // the one the table brought
        ASSERT_NE(missions, nullptr);
        total->mm = missions;
    }
    // Owns the scene; the two pointers below only borrow from it and are set once it is open.
    TableTestScene t;
    miru::TotalCoinGet* total = nullptr;
    miru::MissionManager* missions = nullptr;
};

TEST_F(TotalCoinGetTest, CreditsWithinThreeSecondsMakeOneStreak) {
    t.status().maxCombo = 1000;  // no record in this test
    total->CoinAdd(60);
    // Two seconds is inside the three-second window, so the next credit joins the first: 60 + 50 =
    // 110, which also crosses the 100 step of the caption.
    t.game.stepSeconds(2.0);
    total->CoinAdd(50);
    EXPECT_EQ(total->totalCoin, 110);
    EXPECT_EQ(total->text->text(), "+110");
    EXPECT_EQ(total->text->fontSize, 60);
    EXPECT_EQ(total->text->color, rgb(255, 78, 70));
    t.game.step();
    EXPECT_FLOAT_EQ(total->cg->alpha, 1.0f);

    t.game.stepSeconds(3.1);
    EXPECT_FALSE(total->isDisp) << "3 s after the last credit the streak is over";
    EXPECT_FLOAT_EQ(total->cg->alpha, 0.0f);
    EXPECT_EQ(total->text->fontSize, miru::TotalCoinGet::restFontSize);
    EXPECT_EQ(missions->missionCounter.coinComboCount, 110);
    EXPECT_EQ(missions->missionCounter.dailyCoinComboCount, 110);
    // The report was tested in the manager's next frame: the shipped "100 coins in one payout" is done.
    EXPECT_FALSE(missions->missionCounter.isStateChanged);
    EXPECT_EQ(missions->stateOf(201), miru::MissionManager::MissionState::Achieved);
    EXPECT_EQ(t.neko->count("Yatta"), 1) << "100 coins or more in a streak";

    total->CoinAdd(7);
    EXPECT_EQ(total->totalCoin, 7) << "a credit 4 s later starts a new streak";
}

TEST_F(TotalCoinGetTest, TheCaptionGrowsAndRecoloursWithTheTotal) {
    struct Case {
        int total;
        int fontSize;
        engine::Color color;
    };
    // Neighbouring totals sit on both sides of each step: 99 and 100, 499 and 500, 999 and 1000.
    const Case cases[] = {
        {99, miru::TotalCoinGet::restFontSize, miru::TotalCoinGet::restColor},
        {100, 60, rgb(255, 78, 70)},
        {499, 60, rgb(255, 78, 70)},
        {500, 70, rgb(228, 70, 255)},
        {999, 70, rgb(228, 70, 255)},
        {1000, 80, rgb(70, 221, 255)},
        {25000, 80, rgb(70, 221, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Without the reset the totals would add up across cases, 99 + 100 giving 199. Size and
        // colour go back to rest by hand so that no case passes on the look left by the one
        // before.
        total->CoinReset();
        total->text->fontSize = miru::TotalCoinGet::restFontSize;
        total->text->color = miru::TotalCoinGet::restColor;
        total->CoinAdd(c.total);
        EXPECT_EQ(total->text->fontSize, c.fontSize);
        EXPECT_EQ(total->text->color, c.color);
    }
}

TEST_F(TotalCoinGetTest, BeatingTheBestStreakIsAnnouncedAndStored) {
    t.status().maxCombo = 20;
    total->CoinAdd(15);
    EXPECT_FALSE(total->isNewRecord);
    total->CoinAdd(10);  // 25: above the old best
    EXPECT_TRUE(total->isNewRecord);
    EXPECT_EQ(t.status().maxCombo, 25);
    EXPECT_EQ(t.store().GetInt("maxCombo"), 25) << "stored at once";
    t.game.stepSeconds(0.4);
    EXPECT_FLOAT_EQ(total->newRecord->color.a, 1.0f) << "the record image faded in";
    EXPECT_TRUE(total->newRecord->gameObject().activeInHierarchy()) << "with its label";
    // The stored best keeps following a streak that already holds the record: 25 + 5 = 30.
    total->CoinAdd(5);
    EXPECT_EQ(t.status().maxCombo, 30);

    t.game.stepSeconds(3.1);
    EXPECT_EQ(t.neko->count("Yatta"), 1) << "the record line, with joy, though under 100";
    EXPECT_FLOAT_EQ(total->newRecord->color.a, 0.0f);
    EXPECT_FALSE(total->newRecord->gameObject().activeSelf()) << "the label goes with the ribbon";
    EXPECT_FALSE(total->isNewRecord);
}

TEST_F(TotalCoinGetTest, ASmallStreakEndsQuietly) {
    t.status().maxCombo = 500;
    total->CoinAdd(40);
    t.game.stepSeconds(1.0);
    EXPECT_TRUE(total->text->gameObject().activeInHierarchy());
    EXPECT_FALSE(total->newRecord->gameObject().activeInHierarchy()) << "no \"New record!\" without a record";
    // Together with the second above this makes 3.1 s since the credit, just past the end of the
    // streak.
    t.game.stepSeconds(2.1);
    EXPECT_EQ(t.neko->count("Yatta"), 0);
    EXPECT_EQ(missions->missionCounter.coinComboCount, 40);
}

TEST_F(TotalCoinGetTest, TheFrontDropFeedsTheStreak) {
    t.status().maxCombo = 1000;
    miru::CandyDestroer& front = t.collector("FrontDrop");
    // Three pieces worth 5 each give 15. No frame runs between the drops, so neither physics nor
    // the streak's time limit interferes.
    for (int i = 0; i < 3; ++i) t.drop(t.spawn("Coin5"), front);
    EXPECT_EQ(total->totalCoin, 15);
    t.drop(t.spawn("Coin"), t.collector("LeftGutter"));
    EXPECT_EQ(total->totalCoin, 15) << "a gutter credits nothing";
}

using Talk = miru::PlayMiruTalk::TalkIndex;

// The line a streak ends with: a new best streak, else a streak of 100 or
// more, else nothing.
TEST_F(TotalCoinGetTest, AStreakEndsWithTheLineItEarned) {
    struct Case {
        const char* name;
        int best, streak;
        Talk line;  // Talk::Reach: none expected
    };
    const Case cases[] = {
        {"a new best streak", 10, 50, Talk::Record},
        {"100 without a record", 1000, 100, Talk::CoinManyGet},
        {"99 without a record", 1000, 99, Talk::Reach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because a record raises it: the first case leaves 50 behind,
        // which the next streak of 100 would beat.
        t.status().maxCombo = c.best;
        t.quiet();
        total->CoinAdd(c.streak);
        t.game.stepSeconds(3.2);
        // An empty balloon is checked here because a failed match against one talk index would not
        // rule out a line from another.
        if (c.line == Talk::Reach) {
            EXPECT_TRUE(t.saidNothing());
        } else {
            EXPECT_TRUE(t.said(c.line));
        }
    }
}

}  // namespace
