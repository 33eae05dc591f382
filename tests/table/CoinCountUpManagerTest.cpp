/*
 * Checks a coin win: the balance is credited at once while the shown number climbs over time, and
 * Miru reacts according to the size of the win. Each test gets a freshly opened table holding 100
 * coins, with the recording neko in place of the manager's own.
 */
#include <gtest/gtest.h>

#include <string>

#include "companion/PlayMiruTalk.h"
#include "platform/ui/Text.h"
#include "table/CoinCountUpManager.h"
#include "tests/table/TableTestScene.h"

namespace {

using table_test::TableTestScene;

class CoinCountUpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.open();
        countUp = t.find<miru::CoinCountUpManager>();
        countUp->nam = t.neko;
        t.status().coinCount = 100;
    }
    TableTestScene t;
    miru::CoinCountUpManager* countUp = nullptr;
};

TEST_F(CoinCountUpManagerTest, CreditsAtOnceAndCountsTheDisplayUpOverTenSeconds) {
    countUp->StartCoinCount(600);
    EXPECT_EQ(t.status().coinCount, 700) << "credited at once";
    EXPECT_EQ(t.slot->benefit, 600);
    EXPECT_NEAR(countUp->coinNumPerFrame, 1.0f, 1e-3f) << "600 over 600 frames";
    t.game.stepSeconds(5.0);
    const int shown = std::stoi(countUp->coinText->text());
    // Halfway through, about 300 of the 600 have been added to the starting 100, so the display
    // should stand near 400.
    EXPECT_GT(shown, 350);
    EXPECT_LT(shown, 450);
    // 10.2 seconds in all, just past the end of the count.
    t.game.stepSeconds(5.2);
    EXPECT_FALSE(countUp->isCoinCount);
    EXPECT_EQ(countUp->coinText->text(), "700");
}

TEST_F(CoinCountUpManagerTest, MiruIsDelightedOnlyAbove500) {
    struct Case {
        int add;
        const char* reaction;
        bool counts;
    };
    // 501 and 500 sit on either side of the limit; 0 still gets a reaction but starts no count.
    const Case cases[] = {{501, "Kakeyoru", true}, {500, "Onakasuita(false)", true}, {0, "Onakasuita(false)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add);
        t.quiet();
        t.neko->calls.clear();
        // Ends the count left running by the previous case.
        countUp->isCoinCount = false;
        const int before = t.status().coinCount;
        countUp->StartCoinCount(c.add);
        EXPECT_EQ(t.neko->calls, std::vector<std::string>{c.reaction});
        EXPECT_EQ(countUp->isCoinCount, c.counts);
        EXPECT_EQ(t.status().coinCount, before + c.add);
        // Above 500 the jackpot line, otherwise the disappointed one.
        EXPECT_TRUE(t.said(c.add > 500 ? miru::PlayMiruTalk::TalkIndex::Jackpot
                                       : miru::PlayMiruTalk::TalkIndex::JackpotHazure));
    }
}

}  // namespace
