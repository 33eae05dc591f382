#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/physics/CoinPusherFixture.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using physics_test::body;
using physics_test::PhysicsScene;

// Two coins stacked on a floor, left until both rest.
struct RestingStack {
    PhysicsScene s;
    GameObject& bottom;
    GameObject& top;
    RestingStack() : bottom(s.coin("Bottom", {0, 0.06f, 0})), top(s.coin("Top", {0.1f, 0.185f, 0})) {
        s.floor();
        s.steps(150);
    }
};

TEST(Rest, StillCoinsRestAndWakeWhenDisturbed) {
    struct Case {
        const char* name;
        std::function<void(RestingStack&)> disturb;
        std::function<void(RestingStack&)> check;  // after two seconds more
    };
    const Case cases[] = {
        {"a fast coin lands on the top one",
         [](RestingStack& t) { body(t.s.coin("Shot", {0.2f, 1.5f, 0})).setVelocity({0, -4, 0}); },
         [](RestingStack& t) {
             EXPECT_GT(t.s.scene->find("Shot")->transform().position().y, 0.2f);  // lies on the stack
         }},
        {"the coin it lies on is taken away", [](RestingStack& t) { t.bottom.setActive(false); },
         [](RestingStack& t) { EXPECT_NEAR(t.top.transform().position().y, 0.06f, 0.01f); }},
        {"the coin it lies on is moved away by the game",
         [](RestingStack& t) { t.bottom.transform().setPosition({3, 0.06f, 0}); },
         [](RestingStack& t) { EXPECT_NEAR(t.top.transform().position().y, 0.06f, 0.01f); }},
        {"a plate pushes the stack",
         [](RestingStack& t) {
             GameObject& plate = t.s.box("Plate", {-1.2f, 0.25f, 0}, {1, 0.5f, 2});
             auto& rb = plate.addComponent<engine::Rigidbody>();
             rb.setIsKinematic(true);
             for (int i = 0; i < 30; ++i) {
                 rb.MovePosition({-1.2f + 0.02f * static_cast<float>(i + 1), 0.25f, 0});
                 t.s.steps(1);
             }
         },
         [](RestingStack& t) { EXPECT_GT(t.bottom.transform().position().x, 0.2f); }},
        {"an impulse", [](RestingStack& t) { body(t.top).AddForceImpulse({0, 0, 2}); },
         [](RestingStack& t) { EXPECT_GT(t.top.transform().position().z, 0.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestingStack t;
        ASSERT_EQ(t.s.world.restingCount(), 2u);
        ASSERT_TRUE(body(t.top).IsSleeping());
        c.disturb(t);
        t.s.steps(100);
        c.check(t);
        // Nothing sank into the floor.
        EXPECT_GT(t.top.transform().position().y, 0.05f);
    }
}

TEST(Rest, SlowNeighboursLeaveARestingCoinAlone) {
    // A coin sliding slowly up to a resting one stops against it without
    // waking it; the resting one stays exactly where it lay.
    PhysicsScene s;
    s.floor();
    GameObject& resting = s.coin("Resting", {0, 0.06f, 0});
    s.steps(100);
    ASSERT_TRUE(body(resting).IsSleeping());
    const Vec3 at = resting.transform().position();
    GameObject& slider = s.coin("Slider", {-1.05f, 0.06f, 0});
    s.steps(1);
    body(slider).setVelocity({0.12f, 0, 0});
    s.steps(50);
    EXPECT_TRUE(body(resting).IsSleeping());
    EXPECT_EQ(resting.transform().position(), at);
}

TEST(Rest, AMovingPileRestsWhereThePlateDoesNotReach) {
    // Bullet's own sleep never comes to a pile the plate keeps moving: the
    // coins rest one by one, and none sinks.
    pusher_fixture::Options options;
    options.closedTable = true;
    pusher_fixture::CoinPusher table(options);
    table.layPile(100);
    for (int i = 0; i < 300; ++i) {
        table.engine.frame(0.02);
        ASSERT_EQ(table.coinsThroughTable(), 0);
        ASSERT_EQ(table.coinsInsidePusher(), 0);
    }
    EXPECT_GT(table.world->restingCount(), 50u);
}

// A plate moves against the first coin of a resting row of three along x;
// a coin lies on the middle one, and another beside the first, off the line
// of the push. Waking ahead, the push runs through the row in one step and
// carries what lies on it; the coin beside is only brushed sideways.
TEST(Rest, APushRunsThroughARestingRow) {
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "waking ahead (the default)" : "each coin judging its own touch");
        engine::PhysicsSettings settings;
        settings.wakeAhead = ahead;
        PhysicsScene s(settings);
        s.floor();
        GameObject& first = s.coin("First", {0, 0.06f, 0});
        GameObject& second = s.coin("Second", {1.002f, 0.06f, 0});
        GameObject& third = s.coin("Third", {2.004f, 0.06f, 0});
        GameObject& onTop = s.coin("OnTop", {1.002f, 0.185f, 0});
        GameObject& beside = s.coin("Beside", {0, 0.06f, 1.002f});
        s.steps(150);
        ASSERT_EQ(s.world.restingCount(), 5u);
        GameObject& plate = s.box("Plate", {-1.03f, 0.25f, 0}, {1, 0.5f, 0.6f});
        auto& rb = plate.addComponent<engine::Rigidbody>();
        rb.setIsKinematic(true);
        s.steps(1);
        rb.MovePosition({-0.99f, 0.25f, 0});
        s.steps(1);
        EXPECT_FALSE(body(first).IsSleeping());
        EXPECT_EQ(!body(second).IsSleeping(), ahead);
        EXPECT_EQ(!body(third).IsSleeping(), ahead);
        EXPECT_EQ(!body(onTop).IsSleeping(), ahead);
        EXPECT_TRUE(body(beside).IsSleeping());
    }
}

}  // namespace
