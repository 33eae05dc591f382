/*
 * Drives the coin purse of an opened table: spending through ConsumeCoin and the timed refill
 * through stepped game time. The coin count lives in the table's status, so the tests write it
 * there directly and then check what the purse, the status and the store make of it.
 */
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "tests/table/TableTestScene.h"

namespace {

using table_test::TableTestScene;

TEST(CandyHolder, TakesCoinsOnlyWhenMoreAreHeld) {
    TableTestScene t;
    t.open();
    struct Case {
        int coins, take, after;
    };
    // The comparison is strict: a take equal to the holding is refused whole, so 5 - 5 leaves 5,
    // not 0.
    const Case cases[] = {{5, 4, 1}, {5, 5, 5}, {5, 6, 5}, {100, 10, 90}};
    for (const Case& c : cases) {
        t.status().coinCount = c.coins;
        t.purse->ConsumeCoin(c.take);
        EXPECT_EQ(t.purse->GetCoinAmount(), c.after) << c.coins << " - " << c.take;
    }
}

TEST(CandyHolder, RefillsOneCoinPerPeriodUpToTheDefaultAmount) {
    TableTestScene t;
    t.open();
    t.purse->RecoverySecounds = 2;
    t.status().coinCount = 28;
    // The time to the next coin shows under the coin counter while it refills.
    engine::Text* next = t.purse->nextCoinText;
    ASSERT_NE(next, nullptr);
    t.game.stepSeconds(0.5);
    EXPECT_TRUE(next->gameObject().activeInHierarchy());
    // The time left is rounded up: 1.5 s after half a second reads 0:02, and 0.1 s after 1.9 s
    // reads 0:01.
    EXPECT_EQ(next->text(), "0:02");
    t.game.stepSeconds(1.4);
    EXPECT_EQ(t.status().coinCount, 28);
    EXPECT_EQ(next->text(), "0:01");
    t.game.stepSeconds(0.2);
    EXPECT_EQ(t.status().coinCount, 29);
    EXPECT_EQ(t.store().GetInt("coinCount"), 29) << "saved";
    t.game.stepSeconds(2.0);
    EXPECT_EQ(t.status().coinCount, 30);
    t.game.stepSeconds(5.0);
    EXPECT_EQ(t.status().coinCount, 30) << "nothing at the default amount";
    EXPECT_EQ(t.purse->counter, 0);
    EXPECT_FALSE(next->gameObject().activeSelf()) << "no time shown with a full purse";
}

TEST(CandyHolder, TheRefillStandsStillWhileTheGameDoes) {
    TableTestScene t;
    t.open();
    t.purse->RecoverySecounds = 2;
    t.status().coinCount = 10;
    t.engine().time().timeScale = 0;
    t.game.stepSeconds(5.0);
    EXPECT_EQ(t.status().coinCount, 10);
    t.engine().time().timeScale = 1;
    // One coin, not three: the five seconds stepped at scale 0 are not caught up afterwards.
    t.game.stepSeconds(2.1);
    EXPECT_EQ(t.status().coinCount, 11);
}

}  // namespace
