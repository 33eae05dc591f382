#include <gtest/gtest.h>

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
// climbing onto it or passing into it.
TEST(CylinderPairAlgorithm, CoinsSideBySideTouchOnTheirRims) {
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
        PhysicsScene s;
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
    PhysicsScene s;
    s.floor();
    for (int k = 0; k < 3; ++k) s.coin("Row" + std::to_string(k), {static_cast<float>(k), 0.06f, 0});
    engine::GameObject& slid = s.coin("Slid", {-1.6f, 0.06f, 0});
    physics_test::body(slid).setVelocity({2, 0, 0});
    s.steps(150);
    const Vec3 p = slid.transform().position();
    EXPECT_LE(p.x, -0.99f);
    EXPECT_NEAR(p.y, 0.06f, 0.01f);
}

}  // namespace
