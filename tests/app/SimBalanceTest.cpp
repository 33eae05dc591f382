/*
 * Checks the tool that judges the game's balance over many seeds: reading a seed range, running
 * the simulator once per seed, and summing up the reports. The summary is tested on reports made
 * by hand, while the last test starts the real program.
 */
#include "app/SimBalance.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Every report covers 1800 seconds with the same spins, so only the figures passed in differ
// between runs.
SeedRun run(uint64_t seed, int insert, int benefit, int coins, int bodies, int rate = 1) {
    SeedRun r;
    r.seed = seed;
    r.report = {{"seconds", 1800}, {"insert", insert},  {"benefit", benefit}, {"coinCount", coins},
                {"coinRate", rate}, {"bodiesMax", bodies}, {"slotSpins", 30},  {"reaches", 3},
                {"bigWins", 1},      {"itemsGained", 2}};
    return r;
}

TEST(SimBalance, SummaryGivesQuartilesAndCountsPlayersWhoCanShoot) {
    std::vector<SeedRun> runs = {run(1, 100, 90, 50, 200), run(2, 100, 100, 1, 220), run(3, 200, 190, 10, 180, 10),
                                 run(4, 0, 0, 0, 100)};
    SeedRun broken;
    // A failed run counts in runs and failed, but its empty report must stay out of the quartiles.
    broken.seed = 5;
    broken.error = "seed 5 failed";
    runs.push_back(broken);

    const auto s = summarizeRuns(runs);
    EXPECT_EQ(s["runs"], 5);
    EXPECT_EQ(s["failed"], 1);
    // Returns 0 (nothing put in), 0.9, 0.95, 1.0: the median lies between the middle two.
    EXPECT_DOUBLE_EQ(s["return"]["median"].get<double>(), 0.925);
    // A quarter of the way along four sorted values is position 0.75, between 0 and 0.9: 0.75 *
    // 0.9 = 0.675.
    EXPECT_DOUBLE_EQ(s["return"]["q1"].get<double>(), 0.675);
    EXPECT_DOUBLE_EQ(s["return"]["max"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(s["bodiesMax"]["max"].get<double>(), 220);
    // Half an hour each: the rates are doubled.
    EXPECT_DOUBLE_EQ(s["perHour"]["spins"]["median"].get<double>(), 60);
    // More coins than the coin rate: seed 1 only (seed 2 holds 1 at rate 1, seed 3 holds 10 at rate 10).
    EXPECT_EQ(s["playersWithCoins"], 1);
}

TEST(SimBalance, SeedRanges) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t first, last;
    } cases[] = {{"1-16", true, 1, 16}, {"7", true, 7, 7}, {"0-0", true, 0, 0}, {"5-3", false, 0, 0},
                 {"-3", false, 0, 0},   {"1-", false, 0, 0}, {"a-b", false, 0, 0}, {"", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint64_t first = 99, last = 99;
        ASSERT_EQ(parseSeedRange(c.text, first, last), c.ok);
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

// A seed's report does not depend on the runs beside it.
TEST(SimBalance, ASeedPlaysTheSameAloneAndAmongOthers) {
    BalanceOptions o;
    o.executable = MIRU_PUSHER_EXE;
    // The fixed --now keeps the real clock from making two runs differ.
    o.simArgs = {"--table", "normal", "--seconds", "4", "--now", "2026-04-01T12:00"};
    o.firstSeed = 3;
    o.lastSeed = 5;
    o.jobs = 3;
    const auto together = runSeeds(o);
    o.firstSeed = o.lastSeed = 4;
    o.jobs = 1;
    const auto alone = runSeeds(o);

    ASSERT_EQ(together.size(), 3u);
    ASSERT_EQ(alone.size(), 1u);
    for (const SeedRun& r : together) ASSERT_EQ(r.error, "") << r.seed;
    ASSERT_EQ(alone[0].error, "");
    // Results stand in seed order, whichever job ends first, so index 1 is seed 4.
    auto a = alone[0].report, b = together[1].report;
    // Real time taken differs from run to run, so it is left out of the comparison.
    a.erase("wallSeconds");
    b.erase("wallSeconds");
    EXPECT_EQ(a, b);
    // Two runs in which nothing happened would also be equal; this shows that the seed was really
    // played.
    EXPECT_GT(a["shots"].get<int>(), 0);
}

}  // namespace
}  // namespace app
