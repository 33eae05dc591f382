#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/GameObject.h"
#include "tests/support/AllocationCounter.h"
#include "tests/platform/physics/CoinPusherFixture.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;
using pusher_fixture::CoinPusher;
using pusher_fixture::Layout;
using pusher_fixture::Options;

constexpr double kFrame = 1.0 / 60.0;

float lanePosition(int shot) { return -3.0f + static_cast<float>(shot % 13) * 0.5f; }

struct Motion {
    float fastest = 0;
    float drift = 0;        // largest move of a coin over the window
    float medianSpeed = 0;  // at the end
    float shareMoving = 0;  // of coins faster than 0.05 at the end
};

// Runs `seconds` and reports how fast and how far the coins moved meanwhile.
Motion watch(CoinPusher& table, double seconds) {
    std::vector<GameObject*> coins;
    table.coins(coins);
    std::vector<Vec3> before;
    for (GameObject* c : coins) before.push_back(c->transform().position());
    Motion m;
    for (double t = 0; t < seconds; t += kFrame) {
        table.engine.frame(kFrame);
        m.fastest = std::max(m.fastest, table.fastestCoin());
    }
    std::vector<float> speeds;
    for (size_t i = 0; i < coins.size(); ++i) {
        m.drift = std::max(m.drift, engine::distance(before[i], coins[i]->transform().position()));
        speeds.push_back(coins[i]->getComponent<Rigidbody>()->velocity().length());
    }
    std::sort(speeds.begin(), speeds.end());
    if (!speeds.empty()) {
        m.medianSpeed = speeds[speeds.size() / 2];
        m.shareMoving = static_cast<float>(std::count_if(speeds.begin(), speeds.end(), [](float v) { return v > 0.05f; })) /
                        static_cast<float>(speeds.size());
    }
    return m;
}

TEST(CoinPusher, TwoMinutesOfPlayKeepEveryCoinOnTheTable) {
    CoinPusher table;
    table.layStartingGrid();
    int frame = 0, shots = 0, embeddedFrames = 0;
    float lowest = 1e9f;
    for (double t = 0; t < 120; t += kFrame, ++frame) {
        // A coin every half second for 90 s, across the lane.
        if (t < 90 && frame % 30 == 0) table.shoot(lanePosition(shots++));
        table.engine.frame(kFrame);
        ASSERT_EQ(table.coinsThroughTable(), 0) << "at " << t << " s";
        ASSERT_EQ(table.coinsInsidePusher(), 0) << "at " << t << " s";
        const float low = table.lowestCoinOverTable();
        lowest = std::min(lowest, low);
        // A coin whose top face is under the table's surface.
        if (low < Layout::kTableTop - Layout::kCoinThickness / 2) ++embeddedFrames;
        // The last shot (at 89.5 s) slides on over the slippery field, losing
        // about 2 units a second of its 10; once its own speed is spent,
        // nothing may move fast.
        if (t > 93) {
            ASSERT_LT(table.fastestCoin(), 5.0f) << "a coin was thrown about at " << t << " s";
        }
    }
    EXPECT_GT(table.frontDrop->collected, 0);
    EXPECT_EQ(table.pool->spawnedCount() + static_cast<size_t>(table.collected()), 30u + static_cast<size_t>(shots));
    EXPECT_EQ(table.lost->collected, 0);
    RecordProperty("lowestCoinOverTable", std::to_string(lowest));
    // Landing coins that dip into the table are pushed out within a few steps.
    RecordProperty("embeddedFrames", embeddedFrames);
    EXPECT_LT(embeddedFrames, 30) << "of " << frame;

    // With the plate stopped the piles come to rest: most coins still, a few
    // in the piles shimmering slowly, none thrown about.
    table.mover->moving = false;
    watch(table, 3.0);
    Motion still = watch(table, 2.0);
    EXPECT_LT(still.medianSpeed, 0.01f);
    EXPECT_LT(still.shareMoving, 0.1f);
    EXPECT_LT(still.fastest, 1.0f);
}

TEST(CoinPusher, PushedCoinsFallIntoTheFrontDrop) {
    // Two lines of coins from the plate to the front edge: the plate's
    // strokes push the front ones over.
    CoinPusher table;
    for (int i = 0; i < 2 * 9; ++i)
        table.pool->Spawn(*table.coinTemplate, {i < 9 ? -0.55f : 0.55f, Layout::kGridY, Layout::kTableFrontZ + 0.6f + (i % 9) * 1.0f},
                          engine::Quat::euler({90, 0, 0}), table.coinParent);
    table.run(20.0);
    EXPECT_GE(table.frontDrop->collected, 2);
    EXPECT_EQ(table.leftGutter->collected + table.rightGutter->collected, 0);
}

TEST(CoinPusher, RestingStacksComeToRest) {
    // Every place of the starting layout on the table a stack of three, each
    // a little off the one below, and the plate parked: the stacks settle
    // and sleep.
    Options options;
    options.pusherMoves = false;
    CoinPusher table(options);
    for (int i = 0; i < Layout::kGridCoins; ++i)
        for (int level = 0; level < 3; ++level) {
            Vec3 p = Layout::gridPosition(i);
            if (p.y > Layout::kGridY) break;  // a place on a coin below
            p.y += static_cast<float>(level) * (Layout::kCoinThickness + 0.005f);
            p.x += 0.1f * static_cast<float>(level * (i % 3 - 1));
            table.pool->Spawn(*table.coinTemplate, p, engine::Quat::euler({90, 0, 0}), table.coinParent);
        }
    table.run(5.0);
    Motion m = watch(table, 2.0);
    EXPECT_LT(m.medianSpeed, 0.005f);
    EXPECT_LT(m.shareMoving, 0.1f);
    EXPECT_LT(m.drift, 0.05f);
    std::vector<GameObject*> coins;
    table.coins(coins);
    size_t sleeping = static_cast<size_t>(std::count_if(
        coins.begin(), coins.end(), [](GameObject* c) { return c->getComponent<Rigidbody>()->IsSleeping(); }));
    EXPECT_GT(sleeping, coins.size() / 4);
    EXPECT_EQ(table.coinsThroughTable(), 0);
}

TEST(CoinPusher, DeepPileDoesNotSinkThroughTheTable) {
    // Bullet's defaults let flat cylinders under a pile sink (one new contact
    // point per step); the multipoint setting holds them.
    Options options;
    options.closedTable = true;
    CoinPusher table(options);
    table.layPile(100);
    for (double t = 0; t < 20; t += 0.02) {
        table.engine.frame(0.02);
        ASSERT_EQ(table.coinsThroughTable(), 0) << "at " << t << " s";
        ASSERT_EQ(table.coinsInsidePusher(), 0) << "at " << t << " s";
    }
    std::vector<GameObject*> coins;
    table.coins(coins);
    EXPECT_EQ(coins.size(), 100u);
}

TEST(CoinPusher, WideTableHoldsAThousandCoinsAtRest) {
    // On the game's width a thousand coins heap over the walls and jam
    // between the plate and the closed front; the benchmarks' wide table must
    // hold them in a pile that the plate works as on a real table.
    Options options;
    options.closedTable = true;
    options.tableWidth = pusher_fixture::wideTableWidth(1000);
    CoinPusher table(options);
    table.layPile(1000);
    float highest = -1e9f;
    for (double t = 0; t < 8; t += 0.02) {
        table.engine.frame(0.02);
        ASSERT_EQ(table.coinsThroughTable(), 0) << "at " << t << " s";
        ASSERT_EQ(table.coinsInsidePusher(), 0) << "at " << t << " s";
        if (t > 5)
            for (const auto& c : table.coinParent->children())
                highest = std::max(highest, c->transform().position().y);
    }
    EXPECT_EQ(table.collected(), 0);
    EXPECT_LT(highest, Layout::kTableTop + Layout::kPusherHeight);
    EXPECT_GT(table.world->restingCount(), 700u);
}

TEST(CoinPusher, StepsAllocateNothingOnceWarm) {
    // A pile two layers deep, so that the shots stop on the field instead of
    // sliding over it into the front drop, and the table stays loaded.
    CoinPusher table;
    table.layPile(84);
    table.pool->Prewarm(*table.coinTemplate, 40);
    // Warm up: shots, drops into the collectors, touches starting and ending,
    // until the table holds its most coins.
    for (int i = 0; i < 30; ++i) {
        table.shoot(lanePosition(i));
        table.run(0.1);
    }
    table.run(3.0);
    // Steady play: a coin taken off and another shot every quarter second,
    // so that the load stays at what the buffers have seen.
    alloc_test::CountAllocations scope;
    for (int i = 0; i < 10; ++i) {
        table.pool->Despawn(*table.coinParent->child(0));
        table.shoot(lanePosition(i + 3));  // reuses the coin just returned
        table.run(0.25);
    }
    // 150 frames, 125 steps, ten despawns and spawns; no allocation at all.
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(table.world->contactPairCount(), 30u);
}

}  // namespace
