#include <gtest/gtest.h>

#include <algorithm>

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
    TableTestScene t;
    t.build();
    t.game.step();
    // The row nearest the plate starts at z 8.12; the plate comes to 8.0.
    float before = 0;
    for (const auto& c : t.scene->find("spawnPool")->children())
        if (c->activeSelf() && c->tag().find("Coin") == 0) before = std::max(before, c->transform().position().z);
    t.game.stepSeconds(1.5);
    float after = 0;
    for (const auto& c : t.scene->find("spawnPool")->children())
        if (c->activeSelf() && c->tag().find("Coin") == 0) after = std::max(after, c->transform().position().z);
    EXPECT_LT(after, before - 0.3f) << "the back row was pushed towards the player";
}

}  // namespace
