#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include "platform/physics/CylinderBoxAlgorithm.h"
#include "platform/physics/CylinderPairAlgorithm.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using physics_test::body;
using physics_test::EventLog;
using physics_test::PhysicsScene;

TEST(PhysicsWorld, TriggerReportsEnterStayAndExitToBothSides) {
    PhysicsScene s;
    GameObject& zone = s.box("Zone", {0, 5, 0}, {2, 1, 2}, true, "Drop");
    auto& zoneLog = zone.addComponent<EventLog>();
    GameObject& ball = s.ball("Ball", {0, 7, 0});
    auto& ballLog = ball.addComponent<EventLog>();
    s.steps(100);  // falls through the zone and on

    ASSERT_FALSE(ballLog.events.empty());
    EXPECT_EQ(ballLog.events.front(), "enter Drop");
    EXPECT_EQ(ballLog.events.back(), "exit Drop");
    EXPECT_EQ(ballLog.count("enter Drop"), 1);
    EXPECT_EQ(ballLog.count("exit Drop"), 1);
    EXPECT_GE(ballLog.count("stay Drop"), 2);
    EXPECT_EQ(static_cast<int>(ballLog.events.size()), 2 + ballLog.count("stay Drop"));
    EXPECT_EQ(zoneLog.count("enter Ball"), 1);
    EXPECT_EQ(zoneLog.count("stay Ball"), ballLog.count("stay Drop"));
    EXPECT_EQ(zoneLog.count("exit Ball"), 1);
}

TEST(PhysicsWorld, CollisionEnterCarriesTheImpactSpeed) {
    // A coin dropped flat onto the floor: the relative vertical speed at the
    // first touch is the fall speed (the coin's clink needs it above 1).
    struct Case {
        float height;  // of the coin's underside above the floor
        float speed;   // expected |relative vy|, give or take one step of gravity
    };
    for (const Case& c : {Case{0.02f, 0.6f}, Case{1.0f, 4.43f}, Case{2.0f, 6.26f}}) {
        SCOPED_TRACE(c.height);
        PhysicsScene s;
        GameObject& floor = s.floor();
        auto& floorLog = floor.addComponent<EventLog>();
        GameObject& coin = s.coin("Coin", {0, 0.06f + c.height, 0});
        auto& coinLog = coin.addComponent<EventLog>();
        s.steps(60);
        ASSERT_FALSE(coinLog.hits.empty());
        const engine::Collision& hit = coinLog.hits.front();
        EXPECT_EQ(hit.gameObject, &floor);
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_LT(hit.relativeVelocity.y, 0);
        EXPECT_NEAR(std::fabs(hit.relativeVelocity.y), c.speed, 0.25f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 0.01f);  // from the floor towards the coin
        EXPECT_NEAR(hit.point.y, 0.0f, c.speed * 0.02f);  // within a step's fall of the surface
        ASSERT_FALSE(floorLog.hits.empty());
        EXPECT_EQ(floorLog.hits.front().gameObject, &coin);
        EXPECT_EQ(floorLog.hits.front().rigidbody, &body(coin));
        EXPECT_FLOAT_EQ(floorLog.hits.front().relativeVelocity.y, -hit.relativeVelocity.y);
        // Resting on the floor it stays one touch: no further enters.
        EXPECT_EQ(coinLog.count("hit Floor"), 1);
    }
}

// The algorithms the world's dispatcher makes for a coin pair and a coin on
// a box: the coins' own, or Bullet's convex test when the settings say so.
TEST(PhysicsWorld, CoinContactSettingsChooseTheAlgorithms) {
    struct Case {
        const char* name;
        engine::PhysicsSettings settings;
        bool ownPairs, ownBoxes;
    };
    engine::PhysicsSettings noBoxes;
    noBoxes.coinBoxContacts = false;
    const Case cases[] = {
        {"defaults", {}, true, true},
        {"coin on box left to Bullet", noBoxes, true, false},
        {"plain Bullet", engine::plainBulletSettings(), false, false},
    };
    btCylinderShapeZ coinShape(btVector3(0.5f, 0.5f, 0.06f));
    btBoxShape boxShape(btVector3(2, 0.5f, 2));
    btCollisionObject coinA, coinB, box;
    coinA.setCollisionShape(&coinShape);
    coinB.setCollisionShape(&coinShape);
    box.setCollisionShape(&boxShape);
    const btCollisionObjectWrapper a(nullptr, &coinShape, &coinA, coinA.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper b(nullptr, &coinShape, &coinB, coinB.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper floor(nullptr, &boxShape, &box, box.getWorldTransform(), -1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PhysicsWorld world(c.settings);
        btCollisionDispatcher& dispatcher = world.collisionDispatcher();
        // Which kind of algorithm tests the pair: 'p' pair, 'b' box, 'c' Bullet's convex.
        auto kind = [&](const btCollisionObjectWrapper& x, const btCollisionObjectWrapper& y) {
            btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&x, &y, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            const char k = dynamic_cast<engine::CylinderPairAlgorithm*>(algorithm)  ? 'p'
                           : dynamic_cast<engine::CylinderBoxAlgorithm*>(algorithm) ? 'b'
                           : dynamic_cast<btConvexConvexAlgorithm*>(algorithm)      ? 'c'
                                                                                     : '?';
            algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(algorithm);
            return k;
        };
        EXPECT_EQ(kind(a, b), c.ownPairs ? 'p' : 'c');
        EXPECT_EQ(kind(a, floor), c.ownBoxes ? 'b' : 'c');
        EXPECT_EQ(kind(floor, a), c.ownBoxes ? 'b' : 'c');
    }
}

TEST(PhysicsWorld, TimeScaleZeroFreezesTheWorld) {
    PhysicsScene s;
    GameObject& ball = s.ball("Ball", {0, 10, 0});
    s.steps(10);
    const Vec3 before = ball.transform().position();
    const uint64_t steps = s.world.stepCount();
    s.engine.time().timeScale = 0;
    s.steps(50);
    EXPECT_EQ(ball.transform().position(), before);
    EXPECT_EQ(s.world.stepCount(), steps);
    s.engine.time().timeScale = 1;
    s.steps(5);
    EXPECT_LT(ball.transform().position().y, before.y);
}

TEST(PhysicsWorld, DestroyedAndDeactivatedObjectsLeaveTheWorldSilently) {
    PhysicsScene s;
    GameObject& zone = s.box("Zone", {0, 0, 0}, {10, 2, 10}, true, "Zone");
    auto& zoneLog = zone.addComponent<EventLog>();
    s.world.setGravity({0, 0, 0});
    GameObject& a = s.ball("A", {-2, 0, 0});
    GameObject& b = s.ball("B", {2, 0, 0});
    s.steps(3);
    ASSERT_EQ(s.world.bodyCount(), 2u);
    ASSERT_EQ(zoneLog.count("enter Ball"), 2);

    b.setActive(false);  // leaves at once
    EXPECT_EQ(s.world.bodyCount(), 1u);
    s.engine.destroy(a);  // inactive from now, freed at the end of the frame
    s.steps(1);
    EXPECT_EQ(s.world.bodyCount(), 0u);
    EXPECT_EQ(s.world.colliderCount(), 1u);  // the zone
    s.steps(5);
    EXPECT_EQ(zoneLog.count("exit Ball"), 0);

    // Back at its transform's place, and a fresh enter.
    b.transform().setPosition({3, 0, 1});
    b.setActive(true);
    s.steps(1);
    EXPECT_EQ(s.world.bodyCount(), 1u);
    EXPECT_NEAR(body(b).position().x, 3.0f, 1e-4f);
    EXPECT_EQ(zoneLog.count("enter Ball"), 3);
}

TEST(PhysicsWorld, ListenerMayDespawnItsVisitorMidDispatch) {
    // Two zones overlap: the first one a ball meets deactivates it, so the
    // second hears of it never, and nothing is left over to exit later.
    struct Taker : engine::Component, engine::PhysicsListener {
        void OnTriggerEnter(engine::Collider& other) override {
            ++taken;
            other.gameObject().setActive(false);
        }
        int taken = 0;
    };
    PhysicsScene s;
    auto& first = s.box("First", {0, 0, 0}, {4, 4, 4}, true).addComponent<Taker>();
    auto& second = s.box("Second", {0, 0, 0}, {4, 4, 4}, true).addComponent<Taker>();
    GameObject& ball = s.ball("Ball", {0, 0, 0});
    auto& log = ball.addComponent<EventLog>();
    s.steps(5);
    EXPECT_EQ(first.taken + second.taken, 1);
    EXPECT_EQ(log.count("exit Untagged"), 0);
    EXPECT_FALSE(ball.activeSelf());
}

class Raycast : public ::testing::Test {
protected:
    void SetUp() override {
        s.engine.setScreenSize(720, 1280);
        GameObject& cam = s.object("Camera", {0, 6, -6}, "MainCamera");
        cam.transform().setEulerAngles({45, 0, 0});  // looking forward and down at the table
        camera = &cam.addComponent<engine::Camera>();
        table = &s.box("Table", {0, -0.5f, 3}, {8, 1, 12}, false, "Table");
        coin = &s.coin("Coin", {1.0f, 0.06f, 2.0f});
        body(*coin).setIsKinematic(true);  // keep it where it is
        s.steps(1);
    }
    engine::Vec2 screenOf(Vec3 world) const {
        Vec3 p = camera->worldToScreenPoint(world, s.engine.screenWidth(), s.engine.screenHeight());
        return {p.x, p.y};
    }
    PhysicsScene s;
    engine::Camera* camera = nullptr;
    GameObject* table = nullptr;
    GameObject* coin = nullptr;
};

TEST_F(Raycast, ScreenPointFindsWhatIsUnderIt) {
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::RaycastFromScreen(s.engine, screenOf({1.0f, 0.12f, 2.0f}), 100, hit));
    EXPECT_EQ(&hit.collider->gameObject(), coin);
    EXPECT_EQ(hit.collider->tag(), "Coin");
    EXPECT_EQ(hit.rigidbody, &body(*coin));
    EXPECT_NEAR(hit.point.y, 0.12f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 0.05f);
    // The screen-to-world projection at the hit's depth lands on the hit.
    const Vec3 eye = camera->transform().position();
    const float depth = engine::dot(hit.point - eye, camera->transform().forward());
    Vec3 projected = camera->screenToWorldPoint(screenOf(hit.point), depth, s.engine.screenWidth(),
                                                s.engine.screenHeight());
    EXPECT_NEAR(engine::distance(projected, hit.point), 0.0f, 0.01f);
    EXPECT_NEAR(hit.distance, engine::distance(eye, hit.point), 1e-3f);

    ASSERT_TRUE(engine::Physics::RaycastFromScreen(s.engine, screenOf({-2.0f, 0.0f, 5.0f}), 100, hit));
    EXPECT_EQ(&hit.collider->gameObject(), table);
    EXPECT_FALSE(engine::Physics::RaycastFromScreen(s.engine, {360, 1270}, 100, hit));  // above the table
    EXPECT_FALSE(engine::Physics::RaycastFromScreen(s.engine, screenOf({1.0f, 0.12f, 2.0f}), 1.0f, hit));  // too short
}

TEST_F(Raycast, TriggersAreSeenOnlyWhenAsked) {
    s.box("Cover", {1.0f, 0.5f, 2.0f}, {2, 0.2f, 2}, true, "Cover");
    s.steps(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::RaycastFromScreen(s.engine, screenOf({1.0f, 0.12f, 2.0f}), 100, hit));
    EXPECT_EQ(hit.collider->tag(), "Coin");
    ASSERT_TRUE(engine::Physics::RaycastFromScreen(s.engine, screenOf({1.0f, 0.12f, 2.0f}), 100, hit,
                                                   engine::QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->tag(), "Cover");
}

TEST_F(Raycast, FindsTheColliderOfABodyMadeOfSeveral) {
    GameObject& dumbbell = s.object("Dumbbell", {-2, 1, 3});
    auto& rb = dumbbell.addComponent<engine::Rigidbody>();
    rb.setIsKinematic(true);
    auto& left = dumbbell.addComponent<engine::SphereCollider>();
    left.center = {-0.6f, 0, 0};
    left.radius = 0.3f;
    auto& right = dumbbell.addComponent<engine::BoxCollider>();
    right.center = {0.6f, 0, 0};
    right.size = {0.5f, 0.5f, 0.5f};
    s.steps(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::RaycastFromScreen(s.engine, screenOf({-1.4f, 1.0f, 3.0f}), 100, hit));
    EXPECT_EQ(hit.collider, &right);
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(engine::Physics::RaycastFromScreen(s.engine, screenOf({-2.6f, 1.0f, 3.0f}), 100, hit));
    EXPECT_EQ(hit.collider, &left);
}

}  // namespace

// The offering box widens its collider by changing the size and re-entering
// the world; the new size must be the one that collides.
TEST(Collider, SizeChangedWhileOutOfTheWorldTakesEffectOnReentry) {
    physics_test::PhysicsScene s;
    engine::GameObject& wall = s.box("Wall", {0, 0, 0}, {1, 1, 1});
    s.steps(1);
    auto hitsAt = [&](float x) {
        engine::RaycastHit hit;
        return s.world.raycast({{x, 5, 0}, {0, -1, 0}}, 10, hit);
    };
    EXPECT_FALSE(hitsAt(1.5f));
    auto* c = wall.getComponent<engine::BoxCollider>();
    c->size = {4, 1, 1};
    c->markShapeChanged();
    c->setEnabled(false);
    c->setEnabled(true);
    s.steps(1);
    EXPECT_TRUE(hitsAt(1.5f));
}
