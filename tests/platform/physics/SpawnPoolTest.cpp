/*
 * Checks that a pool hands out objects, takes them back and reuses them together with their
 * physics bodies. Each test starts from a scene with a pool and an inactive coin as template,
 * spawns and despawns, and steps the engine in between so that bodies enter the world and triggers
 * fire. The pool's spawned and available counts are compared with the world's body count, since a
 * returned object must be gone from the simulation as well.
 */
#include <gtest/gtest.h>

#include "platform/physics/SpawnPool.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::SpawnPool;
using engine::Vec3;
using physics_test::body;
using physics_test::EventLog;
using physics_test::PhysicsScene;

struct PoolScene : PhysicsScene {
    PoolScene() {
        pool = &engine::PoolManager::create(*scene, "CoinPool");
        templ = &coin("CoinTemplate", {0, 0, 0});
        // An inactive template keeps its own body out of the world, so the body counts below cover
        // spawned objects only.
        templ->setActive(false);
        parent = &object("spawnPool", {0, 0, 0});
        steps(1);
    }
    SpawnPool* pool = nullptr;
    GameObject* templ = nullptr;
    GameObject* parent = nullptr;
};

TEST(SpawnPool, ReusesReturnedObjectsAndTheirBodies) {
    PoolScene s;
    s.pool->Prewarm(*s.templ, 2);
    EXPECT_EQ(s.pool->availableCount(), 2u);
    EXPECT_EQ(s.pool->spawnedCount(), 0u);

    GameObject& a = s.pool->Spawn(*s.templ, {1, 2, 3}, Quat::euler({90, 0, 0}), s.parent);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.parent(), s.parent);
    EXPECT_EQ(a.tag(), "Coin");
    EXPECT_EQ(a.transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(s.pool->spawnedCount("CoinTemplate"), 1u);
    EXPECT_EQ(s.pool->availableCount("CoinTemplate"), 1u);
    // Kept to show later that reuse brings back the very same component, not a new one.
    engine::Rigidbody* rb = &body(a);
    // Leaves a speed of 10 on the body, which must not survive the return to the pool.
    rb->setVelocity({0, 0, -10});
    s.steps(3);
    ASSERT_TRUE(rb->inWorld());

    EXPECT_TRUE(s.pool->Despawn(a));
    EXPECT_FALSE(a.activeInHierarchy());
    EXPECT_FALSE(rb->inWorld());
    EXPECT_EQ(s.world.bodyCount(), 0u);
    EXPECT_FALSE(s.pool->IsSpawned(a));
    // A second return must be refused; an object listed twice could be handed to two callers.
    EXPECT_FALSE(s.pool->Despawn(a));  // already back

    // The last returned comes out first, standing still, at its new place and scale.
    GameObject& again = s.pool->Spawn(*s.templ, {-1, 1, 0}, Quat::euler({90, 0, 0}), Vec3::one() * 0.7f, s.parent);
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(&body(again), rb);
    EXPECT_EQ(rb->velocity(), Vec3{});
    EXPECT_EQ(again.transform().localScale(), Vec3::one() * 0.7f);
    s.steps(1);
    EXPECT_NEAR(rb->position().x, -1, 1e-4f);
    // Gravity adds about 0.2 in one step, so 0.3 lets that through but not the old speed of 10.
    EXPECT_LT(rb->velocity().length(), 0.3f);  // one step of falling

    // Past what was made, it makes more; without a scale, the template's.
    GameObject& b = s.pool->Spawn(*s.templ, {}, Quat{}, s.parent);
    // One object is out and one is available: b takes that one, and c has to be newly made, which
    // gives 3 spawned and 0 available.
    GameObject& c = s.pool->Spawn(*s.templ, {}, Quat{}, s.parent);
    EXPECT_NE(&b, &c);
    EXPECT_EQ(c.transform().localScale(), Vec3::one());
    EXPECT_EQ(s.pool->spawnedCount(), 3u);
    EXPECT_EQ(s.pool->availableCount(), 0u);
    s.pool->DespawnAll();
    EXPECT_EQ(s.pool->availableCount(), 3u);
}

TEST(SpawnPool, DespawnForgetsTriggersWithoutAnExit) {
    PoolScene s;
    // Without gravity the coin stays in the zone until the pool takes it.
    s.world.setGravity({0, 0, 0});
    GameObject& zone = s.box("Zone", {0, 0, 0}, {4, 4, 4}, true, "Zone");
    auto& zoneLog = zone.addComponent<EventLog>();
    GameObject& coin = s.pool->Spawn(*s.templ, {0, 0, 0}, Quat{}, s.parent);
    s.steps(3);
    ASSERT_EQ(zoneLog.count("enter Coin"), 1);
    ASSERT_GE(zoneLog.count("stay Coin"), 1);

    s.pool->Despawn(coin);
    s.steps(3);
    // The only coin made so far comes out again, so coin still refers to it. Had the zone
    // remembered the earlier touch, its exit would be reported during these steps.
    s.pool->Spawn(*s.templ, {10, 0, 0}, Quat{}, s.parent);  // outside
    s.steps(3);
    EXPECT_EQ(zoneLog.count("exit Coin"), 0);
    s.pool->Despawn(coin);
    s.pool->Spawn(*s.templ, {0.5f, 0, 0}, Quat{}, s.parent);  // inside again
    s.steps(2);
    // The second entry counts as new because the despawn wiped the first.
    EXPECT_EQ(zoneLog.count("enter Coin"), 2);
    EXPECT_EQ(zoneLog.count("exit Coin"), 0);
}

TEST(SpawnPool, BuildersNamesAndTheManager) {
    PoolScene s;
    // A builder sets up an object from code and is found by name, with no template object in the
    // scene.
    s.pool->addTemplate("Ball", [](GameObject& o) {
        o.setTag("LuckyBall");
        o.addComponent<engine::Rigidbody>();
        o.addComponent<engine::SphereCollider>().radius = 0.2f;
    });
    EXPECT_EQ(engine::PoolManager::find(s.engine, "CoinPool"), s.pool);
    EXPECT_EQ(engine::PoolManager::find(s.engine, "Other"), nullptr);
    EXPECT_TRUE(s.pool->hasTemplate("Ball"));
    // Spawning by name can fail, so it returns a pointer, null for an unknown name.
    EXPECT_EQ(s.pool->Spawn("Nothing", {}, Quat{}), nullptr);

    GameObject* ball = s.pool->Spawn("Ball", {0, 5, 0}, Quat{});
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->tag(), "LuckyBall");
    // With no parent given, the object goes under the pool's own.
    EXPECT_EQ(ball->parent(), &s.pool->gameObject());
    s.steps(10);
    EXPECT_LT(ball->transform().position().y, 5.0f);  // simulated
    EXPECT_TRUE(s.pool->Despawn(*ball));
    EXPECT_EQ(s.pool->Spawn("Ball", {0, 5, 0}, Quat{}), ball);

    // An object the pool did not make is refused.
    GameObject& stranger = s.ball("Stranger", {0, 0, 0});
    EXPECT_FALSE(s.pool->Despawn(stranger));
}

TEST(SpawnPool, ForgetsObjectsDestroyedElsewhere) {
    PoolScene s;
    GameObject& a = s.pool->Spawn(*s.templ, {}, Quat{}, s.parent);
    s.pool->Spawn(*s.templ, {2, 0, 0}, Quat{}, s.parent);
    s.steps(1);
    // Destroys a spawned object behind the pool's back; the step after it lets the engine free the
    // object.
    s.engine.destroy(a);
    s.steps(1);
    EXPECT_EQ(s.pool->spawnedCount(), 1u);
    EXPECT_EQ(s.world.bodyCount(), 1u);
    s.pool->DespawnAll();
    // Only the survivor comes back. If the pool still listed the destroyed coin, DespawnAll would
    // reach for an object that is gone.
    EXPECT_EQ(s.pool->availableCount(), 1u);
}

}  // namespace
