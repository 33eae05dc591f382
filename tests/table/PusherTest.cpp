#include <gtest/gtest.h>

#include <algorithm>

#include "table/TableLayout.h"
#include "tests/table/TableTestScene.h"

namespace {

using table_test::TableTestScene;

TEST(Pusher, SlidesOneStepPerFrameBetweenItsTurns) {
    constexpr float step = miru::Pusher::step, range = miru::Pusher::range;
    TableTestScene t;
    t.build();
    t.game.step();
    miru::Pusher* p = t.find<miru::Pusher>();
    ASSERT_NE(p, nullptr);
    const float start = p->startPosition.z;
    EXPECT_NEAR(p->transform().position().z, start - step, 1e-5f) << "towards the player first";

    // Per frame, whatever the frame's length.
    float z = p->transform().position().z;
    t.game.step(1, 1.0 / 30);
    EXPECT_NEAR(p->transform().position().z, z - step, 1e-5f);

    float lowest = z, highest = z;
    bool turnedBack = false;
    for (int i = 0; i < 400; ++i) {
        const bool towardsPlayer = p->flontOrBack;
        t.game.step();
        turnedBack = turnedBack || (towardsPlayer && !p->flontOrBack);
        lowest = std::min(lowest, p->transform().position().z);
        highest = std::max(highest, p->transform().position().z);
    }
    EXPECT_TRUE(turnedBack);
    // It turns once it has passed its range from the start, one step at most beyond.
    EXPECT_LT(lowest, start - range);
    EXPECT_GT(lowest, start - range - step - 0.001f);
    EXPECT_GT(highest, start + range);
    EXPECT_LT(highest, start + range + step + 0.001f);
}

TEST(Pusher, PushesTheCoinsInFrontOfIt) {
    using namespace miru::table_layout;
    TableTestScene t;
    t.build();
    t.game.step();
    // A coin in the plate's way, which the plate's first stroke (towards the
    // player) meets.
    const float before = kPusherFrontZ - miru::Pusher::range / 2;
    engine::GameObject& coin =
        t.pool->Spawn(t.templateNamed("Coin"), {0, kStartingCoinY, before}, engine::Quat::euler({90, 0, 0}));
    t.game.stepSeconds(1.5);
    EXPECT_LT(coin.transform().position().z, before - 0.3f) << "pushed towards the player";
}

}  // namespace
