#include "app/DemoScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UISystem.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// The demo headlessly, as the window runs it: the interface system, a
// 720 x 1280 screen, 60 frames a second.
class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override { start(30); }
    void start(int coins) {
        engine::Random::InitState(7);
        if (!engine.subsystem<engine::UISystem>()) engine.addSubsystem<engine::UISystem>();
        options.coins = coins;
        app::registerDemoScene(engine, options);
        engine.loadSceneNow(app::kDemoSceneName);
        step(60);  // the interface has faded in, the coins have settled
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    }
    void tap(Vec2 screen) {
        engine.input().pointerPress(screen);
        step();
        engine.input().pointerRelease(screen);
        step();
    }
    Vec2 onScreen(Vec3 world) {
        Vec3 s = engine::Camera::main(engine)->worldToScreenPoint(world, engine.screenWidth(), engine.screenHeight());
        return {s.x, s.y};
    }

    app::DemoOptions options;
    engine::Engine engine;
};

}  // namespace

TEST_F(DemoSceneTest, TappingTheTableDropsACoinButTappingTheInterfaceDoesNot) {
    const int before = app::demoStats(engine).dropped;
    tap(onScreen({1.0f, -5.68f, 5.0f}));
    EXPECT_EQ(app::demoStats(engine).dropped, before + 1);
    tap({360, 1280 - 125});  // the title's band
    tap(onScreen({0, -5.68f, -6.0f}));  // in front of the table
    EXPECT_EQ(app::demoStats(engine).dropped, before + 1);
}

TEST_F(DemoSceneTest, TheButtonDropsTenCoinsAndSpaceOne) {
    const int before = app::demoStats(engine).dropped;
    tap({360, 95});
    step(70);
    EXPECT_EQ(app::demoStats(engine).dropped, before + 10);
    engine.input().keyPress("space");
    step();
    engine.input().keyRelease("space");
    step();
    EXPECT_EQ(app::demoStats(engine).dropped, before + 11);
}

// The plate's target moves every frame; its body follows at the physics
// steps, so over many frames it covers 0.03 a frame.
TEST_F(DemoSceneTest, ThePlateMovesThreeHundredthsAFrameBetweenOnePointFourEitherSide) {
    engine::GameObject* plate = engine.find("Pusher");
    ASSERT_NE(plate, nullptr);
    const float start = 9.4f + 2.5f;
    float last = plate->transform().position().z, lo = last, hi = last, travelled = 0;
    for (int i = 0; i < 400; ++i) {
        step();
        float z = plate->transform().position().z;
        EXPECT_LE(std::fabs(z - last), 0.06f + 1e-4f);  // at most two frames' worth in one step
        travelled += std::fabs(z - last);
        lo = std::min(lo, z), hi = std::max(hi, z);
        last = z;
    }
    EXPECT_NEAR(travelled, 400 * 0.03f, 0.07f);
    EXPECT_NEAR(lo, start - 1.4f, 0.031f);
    EXPECT_NEAR(hi, start + 1.4f, 0.031f);
}

// A crowded table: the plate pushes coins off the front and into the
// gutters, every coin is accounted for, and the pool gives collected coins
// out again instead of making new ones.
TEST_F(DemoSceneTest, CoinsFallIntoTheDropsAndThePoolReusesThem) {
    engine.unloadScene(app::kDemoSceneName);
    step();
    start(300);
    step(60 * 12);
    app::DemoStats s = app::demoStats(engine);
    EXPECT_GT(s.won, 0);
    EXPECT_EQ(s.onTable + s.won + s.lost, 300 + s.dropped);
    engine::SpawnPool* pool = engine::PoolManager::find(engine, "CoinPool");
    ASSERT_NE(pool, nullptr);
    const size_t made = pool->spawnedCount() + pool->availableCount();
    ASSERT_GT(pool->availableCount(), 0u);
    tap(onScreen({0, -5.68f, 5.0f}));
    EXPECT_EQ(pool->spawnedCount() + pool->availableCount(), made);
    EXPECT_EQ(app::demoStats(engine).dropped, s.dropped + 1);
}

TEST_F(DemoSceneTest, EscapeQuits) {
    engine.input().keyPress("escape");
    step();
    EXPECT_TRUE(engine.quitRequested());
}
