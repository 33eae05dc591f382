/*
 * Checks that the effect copies a pooled piece into the piece's own parent after a short wait. The
 * fixture pools two children of the same name; each test starts the effect, directly or by
 * operation name, and judges it by the pool's child count.
 */
#include "calendar/RokuyoEffect.h"

#include <gtest/gtest.h>

#include "tests/support/TestGame.h"

namespace {

class RokuyoEffectTest : public ::testing::Test {
protected:
    RokuyoEffectTest() {
        game.registerScene("GameMain", [](engine::Scene&) {});
        scene = &game.load("GameMain");
        pool = &scene->createObject("CoinPool");
        coin = &pool->createChild("Coin");
        coin->transform().setLocalPosition({1, 2, 3});
        pool->createChild("Coin");  // pooled pieces share a name
        effect = &scene->createObject("RokuyoEffect").addComponent<miru::RokuyoEffect>();
        game.step();
    }

    testing_support::TestGame game;
    engine::Scene* scene = nullptr;
    engine::GameObject* pool = nullptr;
    engine::GameObject* coin = nullptr;
    miru::RokuyoEffect* effect = nullptr;
};

TEST_F(RokuyoEffectTest, CopiesThePieceWhereItLiesAfterPointThreeSeconds) {
    effect->TomobikiEffect(*coin);
    game.stepSeconds(0.25);
    EXPECT_EQ(pool->childCount(), 2u);
    // The first 0.25 s falls short of the 0.3 s wait; 0.1 s more makes 0.35 s, past it.
    game.stepSeconds(0.1);
    ASSERT_EQ(pool->childCount(), 3u);
    engine::GameObject& copy = *pool->child(2);
    EXPECT_EQ(copy.name(), "Coin");
    EXPECT_EQ(copy.transform().localPosition(), (engine::Vec3{1, 2, 3}));
}

TEST_F(RokuyoEffectTest, APieceGoneBeforeTheCopyIsNotCopied) {
    effect->TomobikiEffect(*coin);
    game.engine().destroy(*coin);
    game.stepSeconds(0.5);
    // One of the two pieces was destroyed, so a count of one means that no copy was added.
    EXPECT_EQ(pool->childCount(), 1u);
}

TEST_F(RokuyoEffectTest, AnimationEventNamesThePieceByPath) {
    effect->callOperation("TomobikiEffect", {"CoinPool/Coin"});
    game.stepSeconds(0.5);
    EXPECT_EQ(pool->childCount(), 3u);
}

}  // namespace
