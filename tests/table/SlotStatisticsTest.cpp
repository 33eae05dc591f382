// Seeded runs of many spins on the slot without a table: the frequencies the
// draws and the strip promise.

#include <gtest/gtest.h>

#include <array>

#include "platform/core/Random.h"
#include "tests/table/SlotTestScene.h"

namespace {

using miru::ItemFromGate;
using miru::SlotController;
using Effect = SlotController::SpecialReelEffect;
using State = SlotController::State;
using slot_test::SlotTestScene;

struct Spin {
    bool reachGet, hitGet;
    int result;  // the shared symbol of a triple, else −1
};

// One spin through the real reels, stopped 0.1 s apart; a big win is not
// entered (the next spin starts from Stay).
Spin spin(SlotTestScene& t) {
    SlotController& sc = *t.slot;
    sc.state = State::Stay;
    sc.Play();
    Spin s{sc.reachGet, sc.hitGet, -1};
    for (int i = 0; i < 6000; ++i) {
        t.game.step();
        if (sc.stopline_len >= 3 && sc.state != State::Playing && sc.state != State::PlayingReach) break;
    }
    EXPECT_EQ(sc.stopline_len, 3);
    if (sc.lineL == sc.lineC && sc.lineC == sc.lineR) s.result = sc.lineL;
    sc.CancelInvoke("ReStart");
    return s;
}

TEST(SlotController, ReachAndHitFrequenciesFollowTheVisitRates) {
    SlotTestScene t(777);
    t.game.step();
    t.slot->reelStopTime = 0.1f;
    const int n = 2000;
    int reaches = 0, hits = 0;
    for (int i = 0; i < n; ++i) {
        const Spin s = spin(t);
        reaches += s.reachGet;
        hits += s.result != -1;
        // A triple shows exactly when both draws said so.
        ASSERT_EQ(s.result != -1, s.reachGet && s.hitGet) << "spin " << i;
    }
    const double reach = static_cast<double>(reaches) / n;
    const double hit = static_cast<double>(hits) / n;
    EXPECT_NEAR(reach, t.slot->nowReachRate, 0.035);
    EXPECT_NEAR(hit, t.slot->nowReachRate * t.slot->nowHitRate, 0.03);
}

TEST(SlotController, HitSymbolsFallAsTheStripHoldsThem) {
    // The normal 2 s between stops: which position the first reel meets
    // first depends on where each reel was left and which one stops first.
    SlotTestScene t(99);
    t.game.step();
    t.slot->specialReelEffect = Effect::HIT_ALWAYS;
    const int n = 1700;
    std::array<int, 4> bySymbol{};
    for (int i = 0; i < n; ++i) {
        t.slot->specialReelEffectRemaining = 1000;
        const Spin s = spin(t);
        ASSERT_NE(s.result, -1);
        ++bySymbol[static_cast<size_t>(s.result)];
    }
    // The strip holds 7 coins, 5 capsules, 1 seven and 4 stones, but a
    // turning reel never meets position 0 as a candidate: it is the rest
    // position, and the strip jumps back onto it from position 16 (a coin
    // too). So the first reel stops on 16 positions: 6 coins, 5 capsules,
    // 1 seven, 4 stones.
    const std::array<double, 4> share = {6.0 / 16, 5.0 / 16, 1.0 / 16, 4.0 / 16};
    for (size_t sym = 0; sym < 4; ++sym) {
        SCOPED_TRACE(sym);
        EXPECT_NEAR(static_cast<double>(bySymbol[sym]) / n, share[sym], 0.04);
    }
}

TEST(SlotController, ThrownCapsulesAreNormalRareAndSuperRareSixThreeTwo) {
    SlotTestScene t(5);
    t.game.step();
    const int n = 2200;
    for (int i = 0; i < n; ++i) t.gate->OnItemFromGate(ItemFromGate::ItemType::Capsule);
    const double normal = static_cast<double>(t.pool->spawnedCount("Capsule")) / n;
    const double rare = static_cast<double>(t.pool->spawnedCount("CapsuleRare")) / n;
    const double superRare = static_cast<double>(t.pool->spawnedCount("CapsuleSuperRare")) / n;
    EXPECT_NEAR(normal, 6.0 / 11, 0.035);
    EXPECT_NEAR(rare, 3.0 / 11, 0.03);
    EXPECT_NEAR(superRare, 2.0 / 11, 0.025);
    EXPECT_EQ(t.spawned(), static_cast<size_t>(n));
}

// A random walk of the stock (a coin in the pocket or a restart), stretch by
// stretch: a stretch that climbs above 6 lights exactly one chance lamp, and
// the restart that brings the stock to the lamp's index is a reach.
TEST(SlotController, ChanceLampIsDrawnOncePerStretchOfStock) {
    SlotTestScene t(31);
    t.game.step();
    SlotController& sc = *t.slot;
    sc.nowReachRate = 0;
    std::array<int, 6> byIndex{};
    int stretches = 0, surelyReached = 0;
    for (int stretch = 0; stretch < 300; ++stretch) {
        int draws = 0, lastIdx = -1;
        bool above6 = false;
        sc.stock = 1;
        sc.UpdateStock();
        while (sc.stock > 0) {
            if (engine::Random::Range(0, 100) < 55 && sc.stock < SlotController::maxStock) {
                ++sc.stock;
                sc.UpdateStock();
            } else {
                const int lamp = sc.chanceTyotinIdx;
                sc.state = State::Stay;
                sc.ReStart();
                if (lamp != -1 && sc.stock == lamp) {
                    EXPECT_TRUE(sc.reachGet);
                    ++surelyReached;
                } else {
                    EXPECT_FALSE(sc.reachGet);
                }
            }
            above6 = above6 || sc.stock > 6;
            if (sc.chanceTyotinIdx != -1 && sc.chanceTyotinIdx != lastIdx) {
                ++draws;
                ++byIndex[static_cast<size_t>(sc.chanceTyotinIdx)];
            }
            lastIdx = sc.chanceTyotinIdx;
        }
        EXPECT_EQ(draws, above6 ? 1 : 0) << "stretch " << stretch;
        stretches += above6;
    }
    EXPECT_GT(stretches, 50);
    EXPECT_GT(surelyReached, 0);
    for (int count : byIndex) EXPECT_GT(count, 0);
}

}  // namespace
