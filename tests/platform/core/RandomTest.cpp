/*
 * Draws from the engine's static random source and checks the bounds, spread and repeatability of
 * the results. The generator's state is shared by the whole process, so tests seed it with
 * InitState before drawing, which makes the statistical checks give the same outcome on every run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using engine::Random;

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
    Random::InitState(7);
    std::map<int, int> seen;
    for (int i = 0; i < 20000; ++i) ++seen[Random::Range(0, 3)];
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, 0);
    EXPECT_EQ(seen.rbegin()->first, 2);
    // An even spread gives 6666 draws per value; the seed is fixed, so the margin of 400 cannot
    // fail by chance.
    for (auto& [v, n] : seen) EXPECT_NEAR(n, 20000 / 3, 400) << "value " << v;
}

TEST(Random, EmptyAndNegativeIntegerRanges) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(-3, -1);
        EXPECT_TRUE(v == -3 || v == -2);
    }
}

TEST(Random, FloatDrawsIncludeBothEnds) {
    Random::InitState(3);
    // Both start at the opposite end, so the first draw replaces them. Of 200000 even draws about
    // 20 fall within 1e-4 of either end.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
    // A degenerate range returns its single value.
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    Random::InitState(99);
    auto a = draw();
    Random::InitState(99);
    auto b = draw();
    Random::InitState(100);
    auto c = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}
