#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsScene;


// Coins lying side by side meet on their rims: they part when laid into each
// other and stay flat, and a coin slid against a row stops at its rim without
// climbing onto it or passing into it. Alike when the rims are left to
// Bullet's convex test (`coinRimContacts` off, the guard's reference).
TEST(CylinderPairAlgorithm, CoinsSideBySideTouchOnTheirRims) {
    engine::PhysicsSettings bulletRims;
    bulletRims.coinRimContacts = false;
    for (const engine::PhysicsSettings& settings : {engine::PhysicsSettings{}, bulletRims}) {
        SCOPED_TRACE(settings.coinRimContacts ? "own rim contacts" : "Bullet's rim contacts");
        struct Case {
            const char* name;
            float apart;   // centre to centre, two radii: touching
            float height;  // of the second coin's centre over the first's
        };
        const Case cases[] = {
            {"laid 0.02 into each other", 0.98f, 0},
            {"touching", 1.0f, 0},
            {"one a little higher, still sharing some thickness", 0.99f, 0.05f},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PhysicsScene s(settings);
            s.floor();
            // The second coin lies on a thin slab clear of the first, so that it can be higher.
            if (c.height > 0) s.box("Slab", {c.apart, c.height / 2, 0}, {0.9f, c.height, 0.9f});
            engine::GameObject& a = s.coin("A", {0, 0.06f, 0});
            engine::GameObject& b = s.coin("B", {c.apart, 0.06f + c.height, 0});
            s.steps(100);
            const Vec3 pa = a.transform().position(), pb = b.transform().position();
            EXPECT_GE(engine::distance({pa.x, 0, pa.z}, {pb.x, 0, pb.z}), 0.995f);
            EXPECT_LT(engine::distance(pa, pb), 1.1f);  // parted, not thrown
            EXPECT_NEAR(pa.y, 0.06f, 0.01f);
            EXPECT_NEAR(pb.y, 0.06f + c.height, 0.01f);
            for (engine::GameObject* o : {&a, &b})  // still flat: the axis points up
                EXPECT_GT(std::fabs(o->transform().rotation().rotate({0, 0, 1}).y), 0.99f);
        }

        // A coin slid at a row stops against it.
        PhysicsScene s(settings);
        s.floor();
        for (int k = 0; k < 3; ++k) s.coin("Row" + std::to_string(k), {static_cast<float>(k), 0.06f, 0});
        engine::GameObject& slid = s.coin("Slid", {-1.6f, 0.06f, 0});
        physics_test::body(slid).setVelocity({2, 0, 0});
        s.steps(150);
        const Vec3 p = slid.transform().position();
        EXPECT_LE(p.x, -0.99f);
        EXPECT_NEAR(p.y, 0.06f, 0.01f);
    }
}

// A tilted coin let go just above a flat one lands on it, rim first, and
// stays out of it, whether it comes to lie on it or slides off to the floor:
// no point of its rims sinks into the coin below, which stays flat on the floor.
TEST(CylinderPairAlgorithm, ATiltedCoinLandsOnAFlatOneAndStaysOutOfIt) {
    struct Case {
        float tilt;    // degrees off flat
        float offset;  // of its centre from the lower coin's, across
    };
    const Case cases[] = {{15, 0}, {30, 0.2f}, {50, 0.3f}, {75, 0}, {30, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tilt << " degrees, " << c.offset << " across");
        PhysicsScene s;
        s.floor();
        engine::GameObject& below = s.coin("Below", {0, 0.06f, 0});
        // Its lowest rim point 2 cm over the coin below.
        const float lift = 0.5f * std::sin(c.tilt * 0.0174533f) + 0.06f * std::cos(c.tilt * 0.0174533f);
        engine::GameObject& tilted = s.coin("Tilted", {c.offset, 0.14f + lift, 0.1f});
        tilted.transform().setRotation(engine::Quat::euler({90 + c.tilt, 0, 0}));
        for (int step = 0; step < 150; ++step) {
            s.steps(1);
            const Vec3 pb = below.transform().position();
            const engine::Quat q = tilted.transform().rotation();
            const Vec3 centre = tilted.transform().position(), axis = q.rotate({0, 0, 1});
            const Vec3 u = q.rotate({1, 0, 0}), v = q.rotate({0, 1, 0});
            float deepest = 0;
            for (float face : {-0.06f, 0.06f})
                for (int k = 0; k < 8; ++k) {
                    const float a = static_cast<float>(k) * 0.785398f;
                    const Vec3 p = centre + axis * face + (u * std::cos(a) + v * std::sin(a)) * 0.5f;
                    if (engine::distance({p.x, 0, p.z}, {pb.x, 0, pb.z}) < 0.49f)
                        deepest = std::max(deepest, 0.06f - std::fabs(p.y - pb.y));
                }
            // A rim slapping down may sink for a step or two; then it is pushed out.
            ASSERT_LT(deepest, step < 40 ? 0.045f : 0.01f) << "step " << step;
        }
        EXPECT_NEAR(below.transform().position().y, 0.06f, 0.01f);
        EXPECT_GT(std::fabs(below.transform().rotation().rotate({0, 0, 1}).y), 0.99f);
    }
}

}  // namespace
