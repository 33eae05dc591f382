#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/CylinderBoxAlgorithm.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using engine::CylinderBoxAlgorithm;
using Pose = CylinderBoxAlgorithm::Pose;

// A game coin (radius 0.5, 0.12 thick, its axis along its own z) and a box
// 4 by 1 by 4 whose top face lies at y = 0.5.
constexpr btScalar kR = 0.5f, kH = 0.06f, kThreshold = 0.04f;
const btScalar kTilt = btScalar(SIMD_PI / 6);  // 30 degrees

btTransform coinAt(btVector3 position, btVector3 tiltAxis = {1, 0, 0}, btScalar tilt = 0) {
    // Flat: the coin's axis turned from z to y, then tilted.
    btQuaternion flat(btVector3(1, 0, 0), -SIMD_HALF_PI);
    return btTransform(btQuaternion(tiltAxis, tilt) * flat, position);
}

TEST(CylinderBoxAlgorithm, ContactsFollowThePose) {
    struct Case {
        std::string name;
        btTransform coin;
        btTransform box;
        Pose pose;
        btVector3 normal;   // for Face
        btScalar deepest;   // smallest gap, for Face
        int points;         // for Face
    };
    const btTransform origin = btTransform::getIdentity();
    const btScalar tiltedLow = kR * std::sin(kTilt) + kH * std::cos(kTilt);  // centre over the lowest rim point
    btTransform turned(btQuaternion(btVector3(0, 0, 1), btScalar(0.35)), {1, 2, 3});
    const Case cases[] = {
        {"flat, resting", coinAt({0.3f, 0.5f + kH, 0.2f}), origin, Pose::Face, {0, 1, 0}, 0, 4},
        {"flat, sunk 0.02", coinAt({0, 0.5f + kH - 0.02f, 0}), origin, Pose::Face, {0, 1, 0}, -0.02f, 4},
        {"flat, 0.1 over the face", coinAt({0, 0.6f + kH, 0}), origin, Pose::Apart, {}, 0, 0},
        {"tilted 30 degrees, one rim point in", coinAt({0, 0.5f + tiltedLow - 0.01f, 0}, {1, 0, 0}, kTilt), origin,
         Pose::Face, {0, 1, 0}, -0.01f, 1},
        {"on its edge, both rims touch", coinAt({0, 0.5f + kR - 0.005f, 0}, {0, 0, 1}, SIMD_HALF_PI), origin,
         Pose::Face, {0, 1, 0}, -0.005f, 2},
        {"flat, half over the edge", coinAt({2.0f, 0.5f + kH - 0.01f, 0}), origin, Pose::Face, {0, 1, 0}, -0.01f, 4},
        {"flat, on the corner", coinAt({2.0f, 0.5f + kH, 2.0f}), origin, Pose::Face, {0, 1, 0}, 0, 4},
        // Tilted outwards, its centre beyond the edge, its underside resting
        // 0.01 deep on the edge (x 2, y 0.5): the box edge, not a face, holds it.
        {"tipping over the edge", coinAt({2.198f, 0.443f, 0}, {0, 0, 1}, -kTilt), origin, Pose::Edge, {}, 0, 0},
        {"flat beside the box, against its side", coinAt({2.0f + kR - 0.01f, 0, 0}), origin, Pose::Face, {1, 0, 0},
         -0.01f, 2},
        // A coin on the table touching the plate, which floats 0.005 over it.
        {"flat against the side, reaching below it", coinAt({0, -0.505f + kH, 2.0f + kR - 0.01f}), origin, Pose::Face,
         {0, 0, 1}, -0.01f, 2},
        {"pressed against the underside", coinAt({0, -0.5f - kH + 0.01f, 0}), origin, Pose::Face, {0, -1, 0}, -0.01f,
         4},
        {"flat on a turned box", turned * coinAt({0, 0.5f + kH - 0.01f, 0}), turned, Pose::Face,
         turned.getBasis() * btVector3(0, 1, 0), -0.01f, 4},
    };
    const btCylinderShapeZ coin(btVector3(kR, kR, kH));
    const btBoxShape box(btVector3(2, 0.5f, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CylinderBoxAlgorithm::Contact found[4];
        int count = -1;
        ASSERT_EQ(CylinderBoxAlgorithm::contacts(coin, c.coin, box, c.box, kThreshold, found, count), c.pose);
        if (c.pose != Pose::Face) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_EQ(count, c.points);
        btScalar deepest = BT_LARGE_FLOAT;
        const btTransform toBox = c.box.inverse();
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(found[k].normal.dot(c.normal), 1, 1e-5);
            deepest = std::fmin(deepest, found[k].gap);
            // Every point lies on the coin, within its face region of the box.
            const btVector3 p = toBox * found[k].point;
            EXPECT_LE(std::fabs(p.x()), 2 + 0.011f);
            EXPECT_LE(std::fabs(p.z()), 2 + 0.011f);
            const btVector3 inCoin = c.coin.inverse() * found[k].point;
            EXPECT_LE(std::hypot(inCoin.x(), inCoin.y()), kR + 1e-4);
            EXPECT_LE(std::fabs(inCoin.z()), kH + 1e-4);
        }
        EXPECT_NEAR(deepest, c.deepest, 1e-4);
    }
}

// Through a whole world: coins dropped on a tilted plank in every pose come to
// lie on it, none sinking into it or falling through.
TEST(CylinderBoxAlgorithm, DroppedCoinsLieOnATiltedPlank) {
    physics_test::PhysicsScene s;
    s.floor();
    engine::GameObject& plank = s.box("Plank", {0, 0.5f, 0}, {6, 0.2f, 6});
    const engine::Quat tilt = engine::Quat::euler({0, 0, 8});
    plank.transform().setRotation(tilt);
    const engine::Vec3 up = tilt.rotate({0, 1, 0});
    const engine::Vec3 poses[] = {{90, 0, 0}, {60, 0, 0}, {0, 0, 0}, {90, 45, 20}, {20, 0, 70}};
    for (int k = 0; k < 5; ++k)
        s.coin("Coin" + std::to_string(k), {-2.0f + static_cast<float>(k), 1.6f, 0})
            .transform()
            .setRotation(engine::Quat::euler(poses[k]));
    s.steps(300);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const engine::Vec3 p = s.scene->find("Coin" + std::to_string(k))->transform().position();
        const float over = engine::dot(p - engine::Vec3{0, 0.5f, 0}, up) - 0.1f;  // over the plank's top
        EXPECT_GT(over, 0.05f);  // at least half a coin's thickness: not sunk
        EXPECT_LT(over, 0.55f);  // at most a coin's radius: lying on it, not fallen off or through
    }
}

}  // namespace
