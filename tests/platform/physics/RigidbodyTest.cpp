/*
 * Checks how a rigid body answers to forces, torque, kinematic moves, teleports, scaling, sleep
 * and being disabled. Each test builds its own scene, sets the body up, runs frames of 0.02 and
 * compares positions or velocities with values worked out from the shapes and the step. Several
 * tests make the same change both before the body enters the world and while it is in it, or
 * through both the transform and the body, since either way must lead to the expected state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Vec3;
using physics_test::body;
using physics_test::PhysicsScene;

TEST(Rigidbody, ForceModesChangeTheVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // x speed after one step of (4, 0, 0) on a body of mass 2
    };
    // Mass counts only for Force and Impulse, the step length only for Force and Acceleration: the
    // four speeds are 0.04, 0.08, 2 and 4.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2},
        {ForceMode::VelocityChange, 4.0f},
    };
    // A force given before the body has entered the world must be kept and applied in its first
    // step, with the same result.
    for (bool inWorld : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << (inWorld ? ", in the world" : ", before"));
            PhysicsScene s;
            auto& rb = body(s.ball("Ball", {0, 0, 0}));
            rb.setUseGravity(false);
            rb.setMass(2);
            rb.setAngularDrag(0);
            if (inWorld) s.steps(1);
            ASSERT_EQ(rb.inWorld(), inWorld);
            rb.AddForce({4, 0, 0}, c.mode);
            s.steps(1);
            EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
            // A continuous force lasts one step only.
            s.steps(1);
            EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        }
    }
}

TEST(Rigidbody, TorqueSpinsAboutItsAxis) {
    PhysicsScene s;
    auto& rb = body(s.coin("Coin", {0, 0, 0}));
    rb.setUseGravity(false);
    // The coin lies flat, so y is its axis of symmetry and the spin should not spill over into x
    // or z.
    rb.AddTorque({0, 5, 0});
    s.steps(2);
    EXPECT_GT(rb.angularVelocity().y, 0.1f);
    EXPECT_NEAR(rb.angularVelocity().x, 0, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, 0, 1e-4f);
}

TEST(Rigidbody, KinematicPlatePushesAndCarriesCoins) {
    // A plate moved 0.03 a frame towards -z, a coin riding on it and one lying
    // in front of it on the floor.
    PhysicsScene s;
    s.floor();
    // The plate's underside is at 0.505 - 0.5 = 0.005, just clear of the floor, and its top at
    // 1.005. Its front is at z = 2, a gap of 0.1 from the coin ahead, whose edge is at 1.9.
    GameObject& plate = s.box("Plate", {0, 0.505f, 3}, {4, 1, 2}, false, "Pusher");
    auto& plateBody = plate.addComponent<engine::Rigidbody>();
    plateBody.setIsKinematic(true);
    GameObject& rider = s.coin("Rider", {0, 1.07f, 3});
    GameObject& ahead = s.coin("Ahead", {0, 0.06f, 1.4f});
    s.steps(20);  // settle
    const Vec3 riderStart = rider.transform().position();
    const float plateStart = plateBody.position().z;
    // 60 frames of 0.03 make 1.8 in all. The 0.06 of overlap allowed in the loop is two frames of
    // plate travel.
    for (int frame = 0; frame < 60; ++frame) {
        plateBody.MovePosition(plateBody.position() + Vec3{0, 0, -0.03f});
        s.engine.frame(0.02);
        // The plate's front never passes into the coin ahead of it.
        ASSERT_LT(ahead.transform().position().z + 0.5f, plateBody.position().z - 1.0f + 0.06f);
    }
    const float moved = plateStart - plateBody.position().z;
    EXPECT_NEAR(moved, 1.8f, 1e-3f);
    // Friction carries the rider most of the way (it slips while it speeds up).
    const float carried = riderStart.z - rider.transform().position().z;
    // With 1.8 moved, the rider must have come between 1.08 and 1.85 along.
    EXPECT_GT(carried, 0.6f * moved);
    EXPECT_LT(carried, moved + 0.05f);
    EXPECT_GT(rider.transform().position().y, 1.0f);  // still on top
    // The front ends at 2 - 1.8 = 0.2, which puts the coin's centre near -0.3, well past the 0.9
    // asked for.
    EXPECT_LT(ahead.transform().position().z, 1.4f - 0.5f);
}

TEST(Rigidbody, MovingTheTransformTeleportsADynamicBody) {
    PhysicsScene s;
    s.floor();
    GameObject& ball = s.ball("Ball", {0, 0.25f, 0});
    s.steps(10);
    // A write to the transform reaches the body with the next step.
    ball.transform().setPosition({3, 2, 1});
    s.steps(1);
    Vec3 p = body(ball).position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.z, 1, 1e-4f);
    EXPECT_LT(p.y, 2.0f);  // and falls from there
    // One step of falling from rest is only about 0.004, so a larger drop would mean the ball kept
    // old speed or was placed wrongly.
    EXPECT_GT(p.y, 1.9f);
    // The other direction needs no step: the transform shows the body's new place at once.
    body(ball).setPosition({-3, 0.25f, 0});
    EXPECT_EQ(ball.transform().position(), (Vec3{-3, 0.25f, 0}));
    s.steps(30);
    EXPECT_NEAR(ball.transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.01f);
}

TEST(Rigidbody, ShapeFollowsTheObjectScale) {
    // A coin shrunk to 0.7 lies lower: its centre at half of 0.7 × 0.12.
    PhysicsScene s;
    s.floor();
    GameObject& small = s.coin("Small", {-2, 0.3f, 0});
    small.transform().setLocalScale(Vec3::one() * 0.7f);
    GameObject& grown = s.coin("Grown", {2, 0.3f, 0});
    s.steps(60);
    EXPECT_NEAR(small.transform().position().y, 0.042f, 0.004f);
    EXPECT_NEAR(grown.transform().position().y, 0.06f, 0.004f);
    // Doubled about its centre at 0.06, the coin reaches 0.06 below the floor's top and has to be
    // pushed up until the centre is at 0.12.
    grown.transform().setLocalScale(Vec3::one() * 2.0f);  // while in the world
    s.steps(60);
    EXPECT_NEAR(grown.transform().position().y, 0.12f, 0.006f);
}

TEST(Rigidbody, SleepsAtRestAndWakesWhenPushed) {
    PhysicsScene s;
    s.floor();
    auto& rb = body(s.coin("Coin", {0, 0.07f, 0}));
    s.steps(150);
    EXPECT_TRUE(rb.IsSleeping());
    rb.AddForceImpulse({1, 0, 0});
    // Checked before any step, because the impulse itself must wake the body.
    EXPECT_FALSE(rb.IsSleeping());
    s.steps(1);
    EXPECT_GT(rb.velocity().x, 0.1f);
}

TEST(Rigidbody, DisabledBodyLeavesItsColliderBehindAsStatic) {
    PhysicsScene s;
    s.floor();
    GameObject& box = s.box("Box", {0, 2, 0}, {1, 1, 1});
    auto& rb = box.addComponent<engine::Rigidbody>();
    s.steps(5);
    ASSERT_TRUE(rb.inWorld());
    const float y = box.transform().position().y;
    // Only the body is switched off; the collider stays enabled and must go on holding other
    // things up.
    rb.setEnabled(false);
    s.steps(20);
    EXPECT_FALSE(rb.inWorld());
    EXPECT_TRUE(box.getComponent<engine::BoxCollider>()->inWorld());
    EXPECT_FLOAT_EQ(box.transform().position().y, y);  // no longer falls
    GameObject& ball = s.ball("Ball", {0, 3.5f, 0});
    s.steps(60);
    // Half the box's height plus the ball's radius puts the ball's centre 0.75 above the box's.
    EXPECT_NEAR(ball.transform().position().y, y + 0.5f + 0.25f, 0.02f);  // rests on it
}

}  // namespace
