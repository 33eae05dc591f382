/*
 * Hangs a body from a spring joint, runs physics steps and checks its place, stretch and spin. The
 * helper attaches the joint away from the body's origin; one test then leaves the body to its
 * weight, the other kicks it and watches the swing before the settling.
 */
#include "platform/physics/SpringJoint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using physics_test::PhysicsScene;

// A heavy lantern hung from the top of its cap, with no collider of its own.
engine::SpringJoint& lantern(PhysicsScene& s, engine::Vec3 at) {
    engine::GameObject& o = s.object("Lantern", at);
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setMass(100);
    rb.setAngularDrag(1);
    auto& joint = o.addComponent<engine::SpringJoint>();
    // The joint holds a point 0.65 above the object's origin, so an object at (0, 5, 0) hangs from
    // (0, 5.65, 0).
    joint.localPoint = {0, 0.65f, 0};
    return joint;
}

TEST(SpringJoint, AHungBodyStaysWhereItHangsUnderItsWeight) {
    PhysicsScene s;
    engine::SpringJoint& joint = lantern(s, {1, 5, 2});
    s.steps(150);
    EXPECT_LT(joint.stretch(), 1e-3f);
    EXPECT_LT(engine::distance(joint.transform().position(), {1, 5, 2}), 1e-2f);
}

TEST(SpringJoint, APushedBodySwingsAndSettlesBackInsteadOfFlyingOff) {
    struct Case {
        const char* what;
        engine::Vec3 impulse;
    };
    const Case cases[] = {
        {"a lantern's kick, sideways and back", {450, 0, 300}},
        {"the rope's kick, up and back", {0, 500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        engine::SpringJoint& joint = lantern(s, {0, 5, 0});
        s.steps(5);
        // With a mass of 100 the first impulse changes the velocity by (4.5, 0, 3), the second by
        // (0, 5, 5).
        joint.gameObject().getComponent<engine::Rigidbody>()->AddForce(c.impulse, engine::ForceMode::Impulse);
        float farthest = 0;
        float turned = 0;
        for (int i = 0; i < 100; ++i) {
            s.steps(1);
            farthest = std::max(farthest, engine::distance(joint.transform().position(), {0, 5, 0}));
            turned = std::max(turned, joint.gameObject().getComponent<engine::Rigidbody>()->angularVelocity().length());
        }
        EXPECT_GT(farthest, 0.1f) << "the push moves it";
        // Even a full swing over the top takes the origin only 2 * 0.65 = 1.3 from its start, so
        // 1.5 leaves 0.2 for stretch.
        EXPECT_LT(farthest, 1.5f) << "and it stays on its cord";
        EXPECT_GT(turned, 0.1f) << "it swings about the point it hangs from";
        s.steps(400);
        EXPECT_LT(joint.stretch(), 0.02f);
        EXPECT_LT(engine::distance(joint.transform().position(), {0, 5, 0}), 0.05f);
    }
}

}  // namespace
