// The coin-pusher table of PhysicsBench.cpp stepped with Bullet alone: the
// same bodies, shapes, materials and world settings, built by hand, with no
// scene objects, no transform sync and no contact events. The ratio of the
// two benchmarks is the cost of our layer.
//
// BM_PlainBulletStep uses the face-on-face contacts for coin pairs that our
// layer registers (CylinderPairAlgorithm), as it is part of the settings;
// BM_PlainBulletStepConvexContacts leaves coin pairs to Bullet's own convex
// algorithm, to show what that choice costs or saves.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/CylinderPairAlgorithm.h"
#include "platform/physics/PhysicsSettings.h"
#include "tests/platform/physics/CoinPusherFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;
using pusher_fixture::Layout;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }

// As the layer sizes margins: a third of the smallest half extent, at most 0.04.
float marginFor(float smallestHalfExtent) { return std::min(0.04f, std::max(0.001f, smallestHalfExtent * 0.33f)); }

// Owns a whole Bullet world: the constructor builds it, step() advances it by one frame, and the
// counting methods read the coins between steps. Bullet keeps plain pointers to shapes and bodies,
// so the vectors here must hold them while the world knows them.
class PlainTable {
public:
    PlainTable(int coins, bool cylinderPairs) {
        const engine::PhysicsSettings s;
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = s.contactPoolSize;
        info.m_defaultMaxCollisionAlgorithmPoolSize = s.contactPoolSize;
        configuration_ = std::make_unique<btDefaultCollisionConfiguration>(info);
        configuration_->setConvexConvexMultipointIterations(s.multipointIterations, s.multipointThreshold);
        dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
        // Made in both variants, but put to use only when registered below. Coins against boxes
        // keep Bullet's algorithm either way, so the two benchmarks differ in coin pairs alone.
        cylinderPairs_ = std::make_unique<engine::CylinderPairAlgorithm::CreateFunc>(
            *configuration_->getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE));
        // Must come before the first step: Bullet picks the algorithm when it first handles a pair
        // and keeps it while the pair lasts.
        if (cylinderPairs)
            dispatcher_->registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                                     cylinderPairs_.get());
        // The number of handles is fixed, so maxObjects must cover the coins, the plate, the
        // solids and the triggers together. Null lets the sweep make its own pair cache; true
        // leaves out the ray cast accelerator.
        broadphase_ = std::make_unique<bt32BitAxisSweep3>(bt(s.worldMin), bt(s.worldMax),
                                                          static_cast<unsigned>(s.maxObjects), nullptr, true);
        solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
        world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                           configuration_.get());
        world_->setGravity(bt(s.gravity));
        world_->getSolverInfo().m_numIterations = s.solverIterations;
        world_->getSolverInfo().m_splitImpulse = s.splitImpulse;
        world_->getSolverInfo().m_erp2 = s.penetrationRecovery;
        // A global of Bullet: it holds for every world in the process, not just this one.
        gDeactivationTime = s.sleepTime;
        // Bullet keeps these limits per body, not per world, so they are stored for addCoin and
        // must be set before the loop that calls it.
        sleepLinear_ = s.sleepLinearSpeed;
        sleepAngular_ = s.sleepAngularSpeed;

        // In the order in which the layer adds them (its bodies at their
        // first step, then its static colliders), so that both runs start
        // alike: the plate, the coins, then the table and the triggers.
        const float top = Layout::kTableTop;
        pusherZ_ = Layout::kPusherFrontZ + Layout::kPusherDepth / 2;
        pusherY_ = top + Layout::kPusherGap + Layout::kPusherHeight / 2;
        // 0.04 narrower than the table, which leaves 0.02 on each side, as the inner faces of the
        // walls stand at half the table width.
        btBoxShape* plate = box({Layout::kTableWidth - 0.04f, Layout::kPusherHeight, Layout::kPusherDepth});
        btRigidBody::btRigidBodyConstructionInfo pi(0, nullptr, plate);
        pi.m_startWorldTransform.setOrigin(btVector3(0, pusherY_, pusherZ_));
        pi.m_friction = Layout::kPusherFriction;
        pi.m_restitution = Layout::kRestitution;
        pusher_ = std::make_unique<btRigidBody>(pi);
        pusher_->setCollisionFlags(pusher_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // An awake kinematic body wakes the bodies it touches, so coins on or against the plate
        // cannot sleep through its moves.
        pusher_->forceActivationState(DISABLE_DEACTIVATION);
        // The xor clears the two bits from the mask: the plate makes no pairs with the table or
        // the walls, but still pairs with coins and triggers.
        world_->addRigidBody(pusher_.get(), btBroadphaseProxy::KinematicFilter,
                             btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
        startZ_ = pusherZ_;
        for (int i = 0; i < coins; ++i) addCoin(Layout::pilePosition(i));

        // These walls run from kSideWallStartZ to 2 beyond the table's far end; the second pair
        // below covers z from 0 to kSideWallStartZ, so the sides have no gap.
        const float wallLength = Layout::kTableLength + 2 - Layout::kSideWallStartZ;
        const float wallX = Layout::kTableWidth / 2 + Layout::kWallThickness / 2;
        const float plateTop = top + Layout::kPusherGap + Layout::kPusherHeight;
        solid({0, top - Layout::kTableThickness / 2, Layout::kTableLength / 2},
              {Layout::kTableWidth, Layout::kTableThickness, Layout::kTableLength}, Layout::kTableFriction);
        for (float side : {-1.0f, 1.0f})
            solid({side * wallX, top + Layout::kWallHeight / 2, Layout::kSideWallStartZ + wallLength / 2},
                  {Layout::kWallThickness, Layout::kWallHeight, wallLength}, Layout::kTableFriction);
        // The centre lies half of the height of 2 above plateTop + 0.02, so the lower edge clears
        // the plate by 0.02 and the plate can slide beneath it.
        solid({0, plateTop + 0.02f + 1.0f, 12.5f}, {Layout::kTableWidth, 2.0f, 0.2f}, Layout::kTableFriction);
        solid({0, top + 1.0f, -0.1f}, {Layout::kTableWidth + 0.4f, 2.0f, 0.2f}, Layout::kTableFriction);
        for (float side : {-1.0f, 1.0f})
            solid({side * wallX, top + Layout::kWallHeight / 2, Layout::kSideWallStartZ / 2},
                  {Layout::kWallThickness, Layout::kWallHeight, Layout::kSideWallStartZ}, Layout::kTableFriction);
        // The first three boxes reach from 2.25 to 0.75 below the table top (centre 1.5 below,
        // half height 0.75), the last one from 9 to 7 below. Nothing here reads their overlaps;
        // they are part of the load.
        trigger({0, top - 1.5f, -1.2f}, {Layout::kTableWidth + 1, 1.5f, 2.0f});
        trigger({-5.2f, top - 1.5f, 1.5f}, {2.0f, 1.5f, 6.0f});
        trigger({5.2f, top - 1.5f, 1.5f}, {2.0f, 1.5f, 6.0f});
        trigger({0, top - 8, 6}, {60, 2, 60});
    }

    ~PlainTable() {
        // The bodies are declared after world_ and so destroyed before it. They must leave the
        // world first, or its own destructor would reach freed objects.
        for (auto& b : coins_) world_->removeRigidBody(b.get());
        for (auto& o : statics_) world_->removeCollisionObject(o.get());
        world_->removeRigidBody(pusher_.get());
    }

    /// One frame of the fixture: one step, then the plate's move for the
    /// next step (the layer's frame runs the physics before the updates).
    void step() {
        // With zero substeps Bullet advances by just the time given, without accumulator or
        // interpolation, so one call is one step of 0.02 s.
        world_->stepSimulation(0.02f, 0, 0.02f);
        // Towards the player means falling z. The direction turns only once the plate is past a
        // limit, so it overshoots by at most one kPusherStep; between the limits neither branch
        // runs and the direction stays.
        if (pusherZ_ > startZ_ + Layout::kPusherRange) towardsPlayer_ = true;
        else if (pusherZ_ < startZ_ - Layout::kPusherRange) towardsPlayer_ = false;
        pusherZ_ += towardsPlayer_ ? -Layout::kPusherStep : Layout::kPusherStep;
        btTransform t = pusher_->getWorldTransform();
        t.setOrigin(btVector3(0, pusherY_, pusherZ_));
        // At the next step Bullet derives the plate's velocity from this change of pose, and that
        // velocity is what pushes and drags the coins.
        pusher_->setWorldTransform(t);
    }

    int awake() const {
        return static_cast<int>(std::count_if(coins_.begin(), coins_.end(), [](const auto& c) { return c->isActive(); }));
    }
    float firstCoinX() const { return coins_.empty() ? 0 : coins_[0]->getWorldTransform().getOrigin().x(); }

    // Counts coins whose centre is more than a thickness below the table top and over a radius
    // inside its edges. A coin lying on the table has its centre half a thickness above the top;
    // the radius leaves out coins that tip over an edge.
    int coinsThroughTable() const {
        int n = 0;
        for (const auto& c : coins_) {
            const btVector3& p = c->getWorldTransform().getOrigin();
            if (std::fabs(p.x()) < Layout::kTableWidth / 2 - Layout::kCoinRadius && p.z() > Layout::kCoinRadius &&
                p.z() < Layout::kTableLength - Layout::kCoinRadius &&
                p.y() < Layout::kTableTop - Layout::kCoinThickness)
                ++n;
        }
        return n;
    }

private:
    btBoxShape* box(Vec3 size) {
        auto shape = std::make_unique<btBoxShape>(bt(size * 0.5f));
        // A wall 0.2 deep has a smallest half extent of 0.1 and gets a margin of 0.033; a side
        // trigger 1.5 high would get 0.2475 and is capped at 0.04.
        shape->setMargin(marginFor(0.5f * std::min({size.x, size.y, size.z})));
        btBoxShape* raw = shape.get();
        shapes_.push_back(std::move(shape));
        return raw;
    }

    // The object is not in the world yet on return: solid() and trigger() first set its material
    // and flags, then add it with their own filters.
    btCollisionObject& placeStatic(Vec3 position, Vec3 size) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(box(size));
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(position)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        statics_.push_back(std::move(o));
        return *statics_.back();
    }

    void solid(Vec3 position, Vec3 size, float friction) {
        btCollisionObject& o = placeStatic(position, size);
        o.setFriction(friction);
        o.setRestitution(Layout::kRestitution);
        // Bullet makes a pair only if each mask admits the other's group. With these three groups
        // cleared, a solid meets the coins alone.
        world_->addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                                   btBroadphaseProxy::KinematicFilter |
                                                                   btBroadphaseProxy::SensorTrigger));
    }

    void trigger(Vec3 position, Vec3 size) {
        btCollisionObject& o = placeStatic(position, size);
        // Added to the static flag from placeStatic. Bullet still finds these contacts and spends
        // time on them, but they push nothing.
        o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setFriction(0);
        o.setRestitution(Layout::kRestitution);
        world_->addCollisionObject(&o, btBroadphaseProxy::SensorTrigger,
                                   btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::SensorTrigger));
    }

    void addCoin(Vec3 position) {
        const float half = Layout::kCoinThickness / 2;
        auto shape = std::make_unique<btCylinderShapeZ>(btVector3(Layout::kCoinRadius, Layout::kCoinRadius, half));
        shape->setMargin(marginFor(half));
        btVector3 inertia;
        // Bullet does not work this out by itself: with the default zero inertia the coin could
        // not be turned by its contacts.
        shape->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, shape.get(), inertia);
        // The cylinder's axis is its local z; the quarter turn about x makes it vertical, so the
        // coin starts lying flat.
        Quat q = Quat::euler({90, 0, 0});
        ci.m_startWorldTransform = btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(position));
        ci.m_friction = Layout::kCoinFriction;
        ci.m_restitution = Layout::kRestitution;
        ci.m_linearDamping = Layout::kCoinDrag;
        ci.m_angularDamping = Layout::kCoinAngularDrag;
        auto body = std::make_unique<btRigidBody>(ci);
        body->setSleepingThresholds(sleepLinear_, sleepAngular_);
        world_->addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        body->setGravity(world_->getGravity());
        shapes_.push_back(std::move(shape));
        coins_.push_back(std::move(body));
    }

    // Members are destroyed from the bottom up: bodies before their shapes, then the world, then
    // the solver, broadphase and dispatcher it points to. Keep this order when adding one.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderPairs_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> coins_;
    std::unique_ptr<btRigidBody> pusher_;
    float sleepLinear_ = 0, sleepAngular_ = 0;
    float pusherY_ = 0, pusherZ_ = 0, startZ_ = 0;
    bool towardsPlayer_ = true;
};

void run(benchmark::State& state, bool cylinderPairs) {
    PlainTable table(static_cast<int>(state.range(0)), cylinderPairs);
    for (int i = 0; i < 250; ++i) table.step();  // 5 s to settle
    std::vector<double> ms;
    // Room for 65536 samples up front, so push_back never allocates inside the loop; samples
    // beyond that are dropped.
    ms.reserve(1 << 16);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        table.step();
        if (ms.size() < ms.capacity())
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        // From 1000 sorted samples these take index 500 and index 950; a single sample serves as
        // both.
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
    // Read after the loop, so they describe the last step and add nothing to the measured time.
    state.counters["through_table"] = table.coinsThroughTable();
    state.counters["first_coin_x"] = table.firstCoinX();
    state.counters["awake"] = table.awake();
}

void BM_PlainBulletStep(benchmark::State& state) { run(state, true); }
void BM_PlainBulletStepConvexContacts(benchmark::State& state) { run(state, false); }

}  // namespace

// The same 1000 steps after settling in every run, so that the two tables
// are compared over the same stretch of play.
BENCHMARK(BM_PlainBulletStep)->Arg(30)->Arg(100)->Arg(300)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBulletStepConvexContacts)->Arg(30)->Arg(100)->Arg(300)->Iterations(1000)->Unit(benchmark::kMillisecond);
