#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include "platform/physics/CylinderBoxAlgorithm.h"
#include "platform/physics/CylinderPairAlgorithm.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {
namespace {

// What the user pointer of a Bullet object points at.
constexpr int kOwnerCollider = 1;
constexpr int kOwnerBody = 2;

// Broadphase groups: static colliders meet neither each other, kinematic
// bodies nor triggers; triggers meet no trigger.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kMaskDynamic = kAll;
constexpr int kMaskStatic = kAll & ~(kGroupStatic | kGroupKinematic | kGroupTrigger);
constexpr int kMaskKinematic = kAll & ~(kGroupStatic | kGroupKinematic);
constexpr int kMaskTrigger = kAll & ~(kGroupStatic | kGroupTrigger);

uint64_t pairKey(int lo, int hi) { return (static_cast<uint64_t>(lo) << 32) | static_cast<uint32_t>(hi); }

btVector3 inertiaOf(const btCollisionShape& shape, float mass, bool empty) {
    btVector3 inertia(0, 0, 0);
    // An empty compound has no bounds to take an inertia from: use a small ball's.
    if (empty) return btVector3(1, 1, 1) * (0.1f * mass);
    shape.calculateLocalInertia(mass, inertia);
    return inertia;
}

}  // namespace

// Bullet's world with this layer's wake rules run after its contact tests.
class PhysicsWorld::BulletWorld : public btDiscreteDynamicsWorld {
public:
    BulletWorld(PhysicsWorld& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}

protected:
    void calculateSimulationIslands() override {
        owner_.wakeTouchedBodies();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }

private:
    PhysicsWorld& owner_;
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : settings_(settings), gravity_(settings.gravity) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = settings.contactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = settings.contactPoolSize;
    auto configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
    if (settings.multipointIterations > 0)
        configuration->setConvexConvexMultipointIterations(settings.multipointIterations,
                                                           settings.multipointThreshold);
    configuration_ = std::move(configuration);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    // Coins lying on coins get their whole face overlap as contacts. Coins
    // meet in other poses on points of their rims, which the convex test
    // finds without probing turned copies: the manifold gathers them.
    depthSolver_ = std::make_unique<btGjkEpaPenetrationDepthSolver>();
    auto convex = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(depthSolver_.get());
    convex->m_numPerturbationIterations = 0;
    convex->m_minimumPointsPerturbationThreshold = 0;
    convexWithoutProbing_ = std::move(convex);
    cylinderPairs_ = std::make_unique<CylinderPairAlgorithm::CreateFunc>(
        settings.coinRimContacts
            ? *convexWithoutProbing_
            : *configuration_->getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE),
        settings.coinRimContacts);
    if (settings.coinPairContacts)
        dispatcher_->registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                                 cylinderPairs_.get());
    // Coins on the table, the pusher and the walls; a coin tipping over an
    // edge goes to the convex test with probing.
    cylinderBoxes_ = std::make_unique<CylinderBoxAlgorithm::CreateFunc>(
        *configuration_->getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    if (settings.coinBoxContacts) {
        dispatcher_->registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, cylinderBoxes_.get());
        dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, cylinderBoxes_.get());
    }
    // Sweep and prune over a fixed box: its entries are reserved up front, and
    // with its ray-cast tree turned off, adding and removing bodies (spawns
    // and despawns) allocates nothing. Ray casts then test every entry, which
    // is cheap for the few a frame needs.
    broadphase_ = std::make_unique<bt32BitAxisSweep3>(toBullet(settings.worldMin), toBullet(settings.worldMax),
                                                      static_cast<unsigned>(std::max(16, settings.maxObjects)),
                                                      nullptr, true);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<BulletWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           configuration_.get());
    world_->setGravity(toBullet(gravity_));
    btContactSolverInfo& solver = world_->getSolverInfo();
    solver.m_numIterations = settings.solverIterations;
    solver.m_splitImpulse = settings.splitImpulse ? 1 : 0;
    solver.m_erp2 = settings.penetrationRecovery;
    gDeactivationTime = settings.sleepTime;

    bodies_.reserve(512);
    ownColliders_.reserve(64);
    slots_.reserve(1024);
    freeSlots_.reserve(1024);
    pendingBodies_.reserve(256);
    pendingColliders_.reserve(256);
    pairs_.reserve(4096);
    current_.reserve(4096);
    events_.reserve(1024);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine frees the scenes first, so normally nothing is left; cut any
    // remaining component loose so that it does not reach a dead world.
    for (Rigidbody* rb : bodies_) {
        world_->removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->world_ = nullptr;
        for (Collider* c : rb->colliders_) c->body_ = nullptr, c->slot_ = -1, c->world_ = nullptr;
        rb->colliders_.clear();
    }
    for (Collider* c : ownColliders_) {
        world_->removeCollisionObject(c->object_.get());
        c->ownInWorld_ = false;
    }
    for (Collider* c : slots_)
        if (c) c->slot_ = -1, c->world_ = nullptr;
    for (Rigidbody* rb : pendingBodies_) rb->pending_ = false, rb->world_ = nullptr;
    for (Collider* c : pendingColliders_) c->pending_ = false, c->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::of(const Engine& engine) { return engine.subsystem<PhysicsWorld>(); }

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(toBullet(g));
    for (Rigidbody* rb : bodies_)
        if (rb->useGravity_ && !rb->isKinematic_) rb->awaken();
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::colliderEnabled(Collider& c) {
    if (c.pending_ || c.inWorld()) return;
    Rigidbody* rb = c.isTrigger ? nullptr : c.gameObject().getComponent<Rigidbody>();
    if (rb && rb->wantsWorld_) {
        // Part of that body: it is rebuilt with this collider at the next flush.
        if (!rb->pending_) rb->pending_ = true, pendingBodies_.push_back(rb);
        return;
    }
    c.pending_ = true;
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::colliderDisabled(Collider& c) {
    if (c.pending_) {
        c.pending_ = false;
        std::erase(pendingColliders_, &c);
    }
    if (c.ownInWorld_) {
        detachOwn(c);
    } else if (Rigidbody* rb = c.body_) {
        // The collider alone leaves a body that stays: rebuild the body now,
        // as its shape still points at this collider's. When the whole object
        // goes, the body leaves with its own OnDisable.
        if (rb->inWorld_ && rb->wantsWorld_ && rb->gameObject().activeInHierarchy()) buildBody(*rb);
    }
    if (c.slot_ >= 0 && !c.body_ && !c.ownInWorld_) releaseSlot(c);
}

void PhysicsWorld::bodyEnabled(Rigidbody& rb) {
    if (!rb.pending_) rb.pending_ = true, pendingBodies_.push_back(&rb);
}

void PhysicsWorld::bodyDisabled(Rigidbody& rb) {
    if (rb.pending_) {
        rb.pending_ = false;
        std::erase(pendingBodies_, &rb);
    }
    if (rb.inWorld_) removeBody(rb);
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (rb.inWorld_) buildBody(rb);
}

void PhysicsWorld::flush() {
    // Index loops: building a body can queue colliders it no longer holds.
    for (size_t i = 0; i < pendingBodies_.size(); ++i) {
        Rigidbody& rb = *pendingBodies_[i];
        rb.pending_ = false;
        if (rb.wantsWorld_ && rb.gameObject().activeInHierarchy()) buildBody(rb);
    }
    pendingBodies_.clear();
    for (size_t i = 0; i < pendingColliders_.size(); ++i) {
        Collider& c = *pendingColliders_[i];
        c.pending_ = false;
        if (c.wantsWorld_ && !c.body_ && !c.ownInWorld_ && c.gameObject().activeInHierarchy()) attachOwn(c);
    }
    pendingColliders_.clear();
}

void PhysicsWorld::buildBody(Rigidbody& rb) {
    // 1. The solid colliders of the object, in component order.
    const auto& components = rb.gameObject().components();
    size_t kept = 0;
    for (Collider* c : rb.colliders_) c->childIndex_ = -1;
    std::vector<Collider*>& list = rb.colliders_;
    size_t oldCount = list.size();
    for (const auto& comp : components) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->wantsWorld_ || c->isTrigger || c->destroyed()) continue;
        if (c->ownInWorld_) detachOwn(*c);
        if (c->body_ != &rb) {
            c->body_ = &rb;
            list.push_back(c);  // appended after the old ones; sorted below
        }
        c->childIndex_ = static_cast<int>(kept++);
    }
    // Those that are no longer part of it (childIndex_ still -1) leave the body.
    for (size_t i = 0; i < oldCount; ++i) {
        Collider* c = list[i];
        if (c->childIndex_ >= 0) continue;
        c->body_ = nullptr;
        releaseSlot(*c);
        if (c->wantsWorld_ && !c->pending_ && c->gameObject().activeInHierarchy())
            c->pending_ = true, pendingColliders_.push_back(c);
    }
    std::erase_if(list, [](Collider* c) { return c->childIndex_ < 0; });
    std::sort(list.begin(), list.end(), [](Collider* a, Collider* b) { return a->childIndex_ < b->childIndex_; });
    for (Collider* c : list) {
        assignSlot(*c);
        c->trigger_ = false;
    }

    // 2. The shape, at the object's world scale.
    Transform& t = rb.transform();
    Vec3 scale = t.lossyScale();
    rb.appliedScale_ = scale;
    for (Collider* c : list) c->applyScale(scale);
    btCollisionShape* shape;
    if (list.size() == 1 && list[0]->center == Vec3{}) {
        shape = &list[0]->shape();
    } else {
        if (!rb.compound_) rb.compound_ = std::make_unique<btCompoundShape>(false, 4);
        while (rb.compound_->getNumChildShapes() > 0)
            rb.compound_->removeChildShapeByIndex(rb.compound_->getNumChildShapes() - 1);
        for (Collider* c : list)
            rb.compound_->addChildShape(btTransform(btQuaternion::getIdentity(), toBullet(c->scaledCenter())),
                                        &c->shape());
        shape = rb.compound_.get();
    }

    // 3. Mass and the body itself (a resting body wakes as it is rebuilt).
    if (rb.resting_) rb.resting_ = false, --restingCount_;
    const bool kinematic = rb.isKinematic_;
    const float mass = kinematic ? 0.0f : rb.mass_;
    btVector3 inertia = kinematic ? btVector3(0, 0, 0) : inertiaOf(*shape, mass, list.empty());
    if (!rb.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        rb.body_.reset(new btRigidBody(info));
        rb.body_->setUserPointer(&rb);
        rb.body_->setUserIndex(kOwnerBody);
    } else {
        if (rb.inWorld_) world_->removeRigidBody(rb.body_.get());
        rb.body_->setCollisionShape(shape);
        rb.body_->setMassProps(mass, inertia);
    }
    btRigidBody& b = *rb.body_;
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    const Collider* material = list.empty() ? nullptr : list[0];
    b.setFriction(material ? material->friction : 0.6f);
    b.setRestitution(material ? material->restitution : 0.0f);
    b.setRollingFriction(material ? material->rollingFriction : 0.0f);
    b.setDamping(rb.drag_, rb.angularDrag_);
    b.setSleepingThresholds(settings_.sleepLinearSpeed, settings_.sleepAngularSpeed);

    // 4. Pose and motion. A rebuilt body keeps its pose and velocities.
    btTransform pose = rb.inWorld_ ? b.getWorldTransform() : toBullet(t.position(), t.rotation());
    if (!rb.inWorld_) {
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        b.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : toBullet(rb.velocity_));
        b.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : toBullet(rb.angularVelocity_));
        b.setInterpolationLinearVelocity(b.getLinearVelocity());
        b.setInterpolationAngularVelocity(b.getAngularVelocity());
        b.clearForces();
        rb.syncedPosition_ = t.localPosition();
        rb.syncedRotation_ = t.localRotation();
    } else if (kinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.updateInertiaTensor();

    // 5. Into the world. A kinematic body never sleeps: Bullet takes its
    // velocity from its moves only while it is awake.
    b.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.setDeactivationTime(0);
    world_->addRigidBody(&b, kinematic ? kGroupKinematic : kGroupDynamic, kinematic ? kMaskKinematic : kMaskDynamic);
    if (rb.useGravity_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(toBullet(gravity_));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    if (!rb.inWorld_) {
        rb.inWorld_ = true;
        rb.index_ = static_cast<int>(bodies_.size());
        bodies_.push_back(&rb);
    }
    rb.applyConstraints();
    rb.applyContinuousCollision();
    if (!kinematic) {
        // What was asked for before the body existed.
        if (rb.pendingForce_ != Vec3{}) b.applyCentralForce(toBullet(rb.pendingForce_));
        if (rb.pendingTorque_ != Vec3{}) b.applyTorque(toBullet(rb.pendingTorque_));
        if (rb.pendingTorqueImpulse_ != Vec3{}) b.applyTorqueImpulse(toBullet(rb.pendingTorqueImpulse_));
        if (rb.pendingAngularAcceleration_ != Vec3{}) rb.AddTorque(rb.pendingAngularAcceleration_, ForceMode::Acceleration);
    }
    rb.pendingForce_ = rb.pendingTorque_ = rb.pendingTorqueImpulse_ = rb.pendingAngularAcceleration_ = Vec3{};
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    if (rb.resting_) rb.resting_ = false, --restingCount_;
    wakeTouching(b);  // what lay on it falls
    world_->removeRigidBody(&b);
    if (!rb.isKinematic_) {
        rb.velocity_ = fromBullet(b.getLinearVelocity());
        rb.angularVelocity_ = fromBullet(b.getAngularVelocity());
    }
    rb.inWorld_ = false;
    Rigidbody* last = bodies_.back();
    bodies_[rb.index_] = last;
    last->index_ = rb.index_;
    bodies_.pop_back();
    rb.index_ = -1;
    // Its colliders leave with it; those that stay enabled on an active
    // object (the body alone was disabled) come back as static ones.
    for (Collider* c : rb.colliders_) {
        c->body_ = nullptr;
        releaseSlot(*c);
        if (c->wantsWorld_ && !c->pending_ && c->gameObject().activeInHierarchy())
            c->pending_ = true, pendingColliders_.push_back(c);
    }
    rb.colliders_.clear();
}

void PhysicsWorld::attachOwn(Collider& c) {
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(kOwnerCollider);
    }
    btCollisionObject& o = *c.object_;
    Transform& t = c.transform();
    c.applyScale(t.lossyScale());
    o.setCollisionShape(&c.shape());
    c.trigger_ = c.isTrigger;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction);
    o.setRestitution(c.restitution);
    o.setRollingFriction(c.rollingFriction);
    c.ownPosition_ = t.position();
    c.ownRotation_ = t.rotation();
    o.setWorldTransform(toBullet(c.ownPosition_ + c.ownRotation_.rotate(c.scaledCenter()), c.ownRotation_));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    world_->addCollisionObject(&o, c.trigger_ ? kGroupTrigger : kGroupStatic, c.trigger_ ? kMaskTrigger : kMaskStatic);
    // Still, as far as Bullet's pair tests go: it tests a static collider
    // against awake bodies only, never against resting ones.
    o.forceActivationState(ISLAND_SLEEPING);
    wakeOverlapping(o);
    c.ownInWorld_ = true;
    c.ownIndex_ = static_cast<int>(ownColliders_.size());
    ownColliders_.push_back(&c);
    assignSlot(c);
}

void PhysicsWorld::detachOwn(Collider& c) {
    wakeTouching(*c.object_);
    world_->removeCollisionObject(c.object_.get());
    c.ownInWorld_ = false;
    Collider* last = ownColliders_.back();
    ownColliders_[c.ownIndex_] = last;
    last->ownIndex_ = c.ownIndex_;
    ownColliders_.pop_back();
    c.ownIndex_ = -1;
}

void PhysicsWorld::assignSlot(Collider& c) {
    if (c.slot_ >= 0) return;
    if (!freeSlots_.empty()) {
        c.slot_ = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[c.slot_] = &c;
    } else {
        c.slot_ = static_cast<int>(slots_.size());
        slots_.push_back(&c);
    }
    ++colliderCount_;
}

void PhysicsWorld::releaseSlot(Collider& c) {
    if (c.slot_ < 0) return;
    forget(c);
    slots_[c.slot_] = nullptr;
    freeSlots_.push_back(c.slot_);
    c.slot_ = -1;
    --colliderCount_;
}

void PhysicsWorld::forget(Collider& c) {
    // A collider that leaves the world ends its touches silently.
    std::erase_if(pairs_, [&](const ContactPair& p) { return p.a == &c || p.b == &c; });
    if (dispatching_)
        for (ContactEvent& e : events_)
            if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
}

void PhysicsWorld::objectDestroyed(GameObject& object) {
    // Components leave in OnDisable; this only catches what slipped past.
    for (size_t i = bodies_.size(); i-- > 0;)
        if (&bodies_[i]->gameObject() == &object) removeBody(*bodies_[i]);
    for (size_t i = ownColliders_.size(); i-- > 0;) {
        Collider& c = *ownColliders_[i];
        if (&c.gameObject() != &object) continue;
        detachOwn(c);
        releaseSlot(c);
    }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::fixedStep(Engine&, double dt) { step(dt); }

void PhysicsWorld::step(double dt) {
    if (dt <= 0) return;
    syncBeforeStep();
    // No sub-steps: the engine already steps in fixed steps of `dt`.
    inStep_ = true;
    world_->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    inStep_ = false;
    ++stepCount_;
    syncAfterStep();
    restStillBodies(dt);
    findContacts();
    dispatchEvents();
}

void PhysicsWorld::syncBeforeStep() {
    flush();
    // Backwards, so that a removal (swapping the last in) skips nothing.
    for (size_t i = bodies_.size(); i-- > 0;) {
        Rigidbody& rb = *bodies_[i];
        GameObject& o = rb.gameObject();
        if (!o.activeInHierarchy()) {  // destroyed this frame: freed at its end
            removeBody(rb);
            continue;
        }
        btRigidBody& b = *rb.body_;
        Transform& t = o.transform();
        if (Vec3 scale = t.lossyScale(); scale != rb.appliedScale_) {
            rb.appliedScale_ = scale;
            bool changed = false;
            for (Collider* c : rb.colliders_) changed = c->applyScale(scale) || changed;
            if (rb.compound_ && b.getCollisionShape() == rb.compound_.get()) {
                for (Collider* c : rb.colliders_)
                    rb.compound_->updateChildTransform(
                        c->childIndex_, btTransform(btQuaternion::getIdentity(), toBullet(c->scaledCenter())), false);
                rb.compound_->recalculateLocalAabb();
                changed = true;
            }
            rb.applyContinuousCollision();
            if (changed && !rb.isKinematic_) {
                if (rb.resting_) endRest(rb);
                b.setMassProps(rb.mass_, inertiaOf(*b.getCollisionShape(), rb.mass_, rb.colliders_.empty()));
                b.updateInertiaTensor();
                if (!rb.useGravity_) b.setGravity(btVector3(0, 0, 0));
                b.activate();
                wakeTouching(b);
            }
        }
        if (rb.isKinematic_) {
            if (rb.hasMoveTarget_) t.setPosition(rb.moveTarget_), rb.hasMoveTarget_ = false;
            if (rb.hasRotateTarget_) t.setRotation(rb.rotateTarget_), rb.hasRotateTarget_ = false;
            // Bullet derives the body's velocity from this move.
            b.setWorldTransform(toBullet(t.position(), t.rotation()));
            rb.syncedPosition_ = t.localPosition();
            rb.syncedRotation_ = t.localRotation();
        } else if (t.localPosition() != rb.syncedPosition_ || t.localRotation() != rb.syncedRotation_) {
            btTransform pose = toBullet(t.position(), t.rotation());
            // Teleported: it wakes, and so does what lay on it.
            wakeTouching(b);
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            rb.awaken();
            rb.syncedPosition_ = t.localPosition();
            rb.syncedRotation_ = t.localRotation();
        }
        rb.preStepVelocity_ = fromBullet(b.getLinearVelocity());
    }
    for (size_t i = ownColliders_.size(); i-- > 0;) {
        Collider& c = *ownColliders_[i];
        if (!c.gameObject().activeInHierarchy()) {
            detachOwn(c);
            releaseSlot(c);
            continue;
        }
        Transform& t = c.transform();
        bool rescaled = false;
        if (Vec3 scale = t.lossyScale(); scale != c.objectScale_) {
            c.applyScale(scale);  // the centre moves with the scale even when the shape does not change
            rescaled = true;
        }
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (rescaled || p != c.ownPosition_ || q != c.ownRotation_) {
            c.ownPosition_ = p;
            c.ownRotation_ = q;
            // Resting bodies it left or now reaches wake.
            wakeOverlapping(*c.object_);
            c.object_->setWorldTransform(toBullet(p + q.rotate(c.scaledCenter()), q));
            wakeOverlapping(*c.object_);
        }
    }
}

void PhysicsWorld::syncAfterStep() {
    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic_) continue;
        const btRigidBody& b = *rb->body_;
        if (!b.isActive()) continue;  // asleep: it did not move
        const btTransform& pose = b.getWorldTransform();
        Transform& t = rb->transform();
        t.setPosition(fromBullet(pose.getOrigin()));
        t.setRotation(fromBullet(pose.getRotation()));
        rb->syncedPosition_ = t.localPosition();
        rb->syncedRotation_ = t.localRotation();
    }
}

// ---------------------------------------------------------------- rest

void PhysicsWorld::beginRest(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.setMassProps(0, btVector3(0, 0, 0));  // also flags it static for Bullet
    b.updateInertiaTensor();
    b.forceActivationState(ISLAND_SLEEPING);
    rb.resting_ = true;
    ++restingCount_;
}


void PhysicsWorld::endRest(Rigidbody& rb) {
    if (!rb.resting_) return;
    rb.resting_ = false;
    --restingCount_;
    btRigidBody& b = *rb.body_;
    b.setMassProps(rb.mass_, inertiaOf(*b.getCollisionShape(), rb.mass_, rb.colliders_.empty()));
    b.updateInertiaTensor();
    if (!rb.useGravity_) b.setGravity(btVector3(0, 0, 0));
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
    rb.stillFor_ = 0;
    rb.restAnchor_ = fromBullet(b.getWorldTransform().getOrigin());
    // Woken inside a step, after Bullet handed out the gravity of the step.
    if (inStep_ && rb.useGravity_) b.applyGravity();
}

void PhysicsWorld::restStillBodies(double dt) {
    if (!(settings_.restTime > 0)) return;
    // Still: slow, and within `restDrift` of where it was when it became
    // slow. Coins in a pile that the pusher shakes tremble faster than the
    // sleep speeds now and then without going anywhere.
    const btScalar slowLinear = 2 * settings_.sleepLinearSpeed, slowAngular = 2 * settings_.sleepAngularSpeed;
    const btScalar drift2 = settings_.restDrift * settings_.restDrift;
    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic_ || rb->resting_) continue;
        btRigidBody& b = *rb->body_;
        if (!b.isActive()) continue;  // asleep in Bullet's own way
        const btVector3& at = b.getWorldTransform().getOrigin();
        const bool slow = b.getLinearVelocity().length2() < slowLinear * slowLinear &&
                          b.getAngularVelocity().length2() < slowAngular * slowAngular;
        if (!slow || (at - toBullet(rb->restAnchor_)).length2() > drift2) {
            rb->restAnchor_ = fromBullet(at);
            rb->stillFor_ = 0;
            continue;
        }
        rb->stillFor_ += static_cast<float>(dt);
        if (rb->stillFor_ >= settings_.restTime) beginRest(*rb);
    }
}

Rigidbody* PhysicsWorld::restingBody(const btCollisionObject* o) {
    if (o->getUserIndex() != kOwnerBody) return nullptr;
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    return rb->resting_ ? rb : nullptr;
}

namespace {

// Velocity of `o` at the contact points of `m`, the fastest of them.
btVector3 contactVelocity(const btRigidBody& o, const btPersistentManifold& m, bool isBody0) {
    btVector3 fastest(0, 0, 0);
    const btVector3 centre = o.getCenterOfMassPosition();
    for (int k = 0; k < m.getNumContacts(); ++k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        const btVector3 at = isBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
        const btVector3 v = o.getVelocityInLocalPoint(at - centre);
        if (v.length2() > fastest.length2()) fastest = v;
    }
    return fastest;
}

}  // namespace

void PhysicsWorld::wakeTouchedBodies() {
    if (restingCount_ == 0) return;
    const btScalar wake = settings_.wakeSpeed;
    const btScalar still = settings_.supportWakeSpeed;
    const btVector3 up = toBullet(-gravity_).normalized();
    const int n = dispatcher_->getNumManifolds();
    // A body woken by a push presses on what lies ahead of it in the same
    // step, before it has any speed of its own: it passes on the push that
    // woke it, pass after pass until none wakes. Without that, the first coin
    // of a resting row is squeezed against a held one, and the push moves on
    // one coin a step.
    const int passes = settings_.wakeAhead ? 64 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        bool woke = false;
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            Rigidbody* r0 = restingBody(m->getBody0());
            Rigidbody* r1 = restingBody(m->getBody1());
            if (!r0 == !r1) continue;  // neither, or both at rest
            const bool restingIs0 = r0 != nullptr;
            const btRigidBody* other = btRigidBody::upcast(restingIs0 ? m->getBody1() : m->getBody0());
            if (!other || !other->isActive()) continue;  // a static collider, or asleep
            // Bullet's normal points from body 1 to body 0.
            const btVector3 towardsResting =
                restingIs0 ? m->getContactPoint(0).m_normalWorldOnB : -m->getContactPoint(0).m_normalWorldOnB;
            const bool liesOnIt = towardsResting.dot(up) > btScalar(0.3);
            const auto* driver = other->getUserIndex() == kOwnerBody
                                     ? static_cast<const Rigidbody*>(other->getUserPointer())
                                     : nullptr;
            const bool passesOn = settings_.wakeAhead && driver && driver->wokenInStep_ == stepCount_;
            // Touches of bodies that were awake before this step judged the
            // same speeds in the first pass: later passes only pass pushes on.
            if (pass > 0 && !passesOn) continue;
            const btVector3 drive = passesOn ? toBullet(driver->wakeDrive_) : contactVelocity(*other, *m, !restingIs0);
            const btScalar speed = drive.length();
            bool wakes;
            if (other->isKinematicObject()) {
                wakes = speed > btScalar(1e-4);  // a moving plate pushes it
            } else {
                // A passed-on push wakes what it is pushed against, not what it brushes sideways.
                const btScalar push = passesOn ? drive.dot(towardsResting) : speed;
                wakes = push > wake || (liesOnIt && speed > still);
            }
            if (!wakes) continue;
            Rigidbody& r = restingIs0 ? *r0 : *r1;
            endRest(r);
            r.wokenInStep_ = stepCount_;
            // What it passes on: the push along the touch, when it is pressed.
            const btScalar along = drive.dot(towardsResting);
            r.wakeDrive_ = along > 0 ? fromBullet(towardsResting * along) : Vec3{};
            woke = true;
        }
        if (!woke) break;
    }
}

void PhysicsWorld::wakeTouching(const btCollisionObject& object) {
    if (restingCount_ == 0) return;
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* other;
        if (m->getBody0() == &object) other = m->getBody1();
        else if (m->getBody1() == &object) other = m->getBody0();
        else continue;
        if (Rigidbody* r = restingBody(other)) endRest(*r);
    }
}

void PhysicsWorld::wakeOverlapping(const btCollisionObject& object) {
    if (restingCount_ == 0) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btScalar reach = btScalar(0.05);  // touching, or nearly
    lo -= btVector3(reach, reach, reach);
    hi += btVector3(reach, reach, reach);
    for (Rigidbody* rb : bodies_) {
        if (!rb->resting_) continue;
        btVector3 blo, bhi;
        rb->body_->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) endRest(*rb);
    }
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    switch (object->getUserIndex()) {
        case kOwnerCollider: return static_cast<Collider*>(object->getUserPointer());
        case kOwnerBody: {
            const auto& list = static_cast<Rigidbody*>(object->getUserPointer())->colliders_;
            if (list.empty()) return nullptr;
            if (childIndex > 0 && childIndex < static_cast<int>(list.size())) return list[childIndex];
            return list[0];
        }
        default: return nullptr;
    }
}

void PhysicsWorld::findContacts() {
    // 1. Every manifold with points is a touching pair.
    current_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& point = m->getContactPoint(0);
        Collider* a = colliderOf(m->getBody0(), point.m_index0);
        Collider* b = colliderOf(m->getBody1(), point.m_index1);
        if (!a || !b || a->slot_ < 0 || b->slot_ < 0) continue;
        if (&a->gameObject() == &b->gameObject()) continue;  // a trigger on a body's own object
        if (a->trigger_ && b->trigger_) continue;
        if (a->slot_ > b->slot_) std::swap(a, b);
        current_.push_back({pairKey(a->slot_, b->slot_), a, b, m, a->trigger_ || b->trigger_});
    }
    std::sort(current_.begin(), current_.end(),
              [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
    // Compound bodies can bring several manifolds for one pair.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; }),
                   current_.end());

    // 2. Compare with the last step's pairs.
    events_.clear();
    auto velocityOf = [](const Collider* c) { return c->body_ ? c->body_->preStepVelocity_ : Vec3{}; };
    auto ended = [&](const ContactPair& p) {
        events_.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p.a, p.b, {}, {}, {}, 0});
    };
    auto began = [&](const ContactPair& p) {
        ContactEvent e{p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p.a, p.b, {}, {}, {}, 0};
        if (!p.trigger) {
            // The deepest point; Bullet's normal points from body 1 to body 0.
            const btPersistentManifold& m = *p.manifold;
            int deepest = 0;
            for (int k = 0; k < m.getNumContacts(); ++k) {
                e.impulse += m.getContactPoint(k).getAppliedImpulse();
                if (m.getContactPoint(k).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = k;
            }
            const btManifoldPoint& pt = m.getContactPoint(deepest);
            e.point = fromBullet((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            bool aIsBody0 = colliderOf(m.getBody0(), pt.m_index0) == p.a;
            e.normalOnB = fromBullet(aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
            e.relativeVelocity = velocityOf(p.a) - velocityOf(p.b);
        }
        events_.push_back(e);
    };
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) {
            ended(pairs_[i++]);
        } else if (i == pairs_.size() || current_[j].key < pairs_[i].key) {
            began(current_[j++]);
        } else {
            if (current_[j].trigger)
                events_.push_back({EventKind::TriggerStay, current_[j].a, current_[j].b, {}, {}, {}, 0});
            ++i, ++j;
        }
    }
    pairs_.swap(current_);
}

void PhysicsWorld::dispatchEvents() {
    if (events_.empty()) return;
    dispatching_ = true;
    // Calls every enabled listener of one side; false once the event is void
    // (a listener took one of the two out of the world).
    auto deliver = [&](size_t k, GameObject& self, Collider& other, bool flip) {
        const ContactEvent& e = events_[k];
        Collision collision;
        if (e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit) {
            collision.collider = &other;
            collision.rigidbody = other.attachedRigidbody();
            collision.gameObject = &other.gameObject();
            collision.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
            collision.point = e.point;
            collision.normal = flip ? -e.normalOnB : e.normalOnB;
            collision.impulse = e.impulse;
        }
        const auto& components = self.components();
        for (size_t i = 0; i < components.size(); ++i) {  // a listener may add components
            Component* comp = components[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            auto* listener = dynamic_cast<PhysicsListener*>(comp);
            if (!listener) continue;
            switch (e.kind) {
                case EventKind::TriggerEnter: listener->OnTriggerEnter(other); break;
                case EventKind::TriggerStay: listener->OnTriggerStay(other); break;
                case EventKind::TriggerExit: listener->OnTriggerExit(other); break;
                case EventKind::CollisionEnter: listener->OnCollisionEnter(collision); break;
                case EventKind::CollisionExit: listener->OnCollisionExit(collision); break;
            }
            if (!events_[k].a) return false;
        }
        return true;
    };
    auto passOf = [](EventKind kind) {
        switch (kind) {
            case EventKind::TriggerExit:
            case EventKind::CollisionExit: return 0;
            case EventKind::TriggerEnter:
            case EventKind::CollisionEnter: return 1;
            case EventKind::TriggerStay: return 2;
        }
        return 2;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t k = 0; k < events_.size(); ++k) {
            if (!events_[k].a || passOf(events_[k].kind) != pass) continue;
            Collider* a = events_[k].a;
            Collider* b = events_[k].b;
            if (!a->gameObject().activeInHierarchy() || !b->gameObject().activeInHierarchy()) continue;
            if (!deliver(k, a->gameObject(), *b, false)) continue;
            if (!a->gameObject().activeInHierarchy() || !b->gameObject().activeInHierarchy()) continue;
            deliver(k, b->gameObject(), *a, true);
        }
    }
    dispatching_ = false;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, QueryTriggers triggers) {
    flush();
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, const PhysicsWorld& w, bool withTriggers)
            : ClosestRayResultCallback(from, to), world(w), triggers(withTriggers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!triggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
            const Collider* c = world.colliderOf(object, 0);
            return c && c->gameObject().activeInHierarchy();
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        const PhysicsWorld& world;
        bool triggers;
        int childIndex = 0;
    };
    float reach = 2.0f * distance(settings_.worldMin, settings_.worldMax);
    float length = std::min(maxDistance, reach);
    if (!(length > 0)) return false;
    btVector3 from = toBullet(ray.origin), to = toBullet(ray.at(length));
    Callback callback(from, to, *this, triggers == QueryTriggers::Collide);
    world_->rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    Collider* c = colliderOf(callback.m_collisionObject, callback.childIndex);
    if (!c) return false;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.point = fromBullet(callback.m_hitPointWorld);
    hit.normal = fromBullet(callback.m_hitNormalWorld).normalized();
    hit.distance = length * callback.m_closestHitFraction;
    return true;
}

}  // namespace engine
