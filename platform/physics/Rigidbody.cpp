/*
 * Keeps a body's settings and motion in fields of its own and mirrors them to a Bullet body
 * whenever live() returns one. Setters write the field first and then push the value to Bullet,
 * while getters prefer Bullet's value and fall back on the field or the transform. Forces added
 * without a Bullet body are gathered in the pending fields or go straight into the velocities. A
 * resting body has no mass in Bullet, so its rest must end before anything pushes it. Kinematic
 * bodies ignore forces and set velocities and take move targets instead.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {
namespace {
// Shared by all bodies, so a scene without a physics world logs one warning and not one per body.
bool warnedNoWorld = false;
// Mass must stay above zero: Bullet takes a body of zero mass for a fixed one, and AddForce
// divides by mass_.
constexpr float kMinMass = 1e-6f;
}  // namespace

Rigidbody::Rigidbody() { colliders_.reserve(4); }

// Copies the settings only. Velocities, pending forces, the collider list and the link to the
// world start fresh, so the copy has to join a world through its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable<Rigidbody>(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      continuousCollision_(other.continuousCollision_),
      constraints_(other.constraints_) {
    colliders_.reserve(4);
}

Rigidbody::~Rigidbody() = default;

// ---------------------------------------------------------------- lifecycle

void Rigidbody::OnEnable() {
    wantsWorld_ = true;
    if (!world_) world_ = PhysicsWorld::of(engine());
    if (world_) {
        world_->bodyEnabled(*this);
    } else if (!warnedNoWorld) {
        warnedNoWorld = true;
        LOG_WARN("rigid body on ", gameObject().path(), " has no physics world to join");
    }
}

void Rigidbody::OnDisable() {
    wantsWorld_ = false;
    if (world_) world_->bodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
    wantsWorld_ = false;
    // Tells the world only while it still holds or awaits this body, so one that has already left
    // is not taken out twice.
    if (world_ && (pending_ || inWorld_)) world_->bodyDisabled(*this);
}

// ---------------------------------------------------------------- settings

void Rigidbody::setMass(float mass) {
    mass_ = std::max(mass, kMinMass);
    // Rest ends before the new mass is set, or the body would have mass in Bullet while still
    // marked as resting.
    if (resting_) world_->endRest(*this);
    if (btRigidBody* b = live(); b && !isKinematic_) {
        btVector3 inertia(0, 0, 0);
        // Without colliders there is no real shape to derive inertia from, so each axis gets a
        // tenth of the mass: 10 gives 1, which keeps the body able to turn by finite amounts.
        if (!colliders_.empty()) b->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass_);
        b->setMassProps(mass_, inertia);
        b->updateInertiaTensor();
        // Bullet's setMassProps works out the gravity force again from the stored acceleration, so
        // a body without gravity has it zeroed afterwards.
        if (!useGravity_) b->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::setDrag(float drag) {
    // Bullet's damping is the share of speed lost per second: 0.5 leaves half after one second,
    // and 1 stops the body at once. Its setter takes both values, so the angular one is passed
    // along unchanged.
    drag_ = std::clamp(drag, 0.0f, 1.0f);
    if (btRigidBody* b = live()) b->setDamping(drag_, angularDrag_);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::clamp(drag, 0.0f, 1.0f);
    if (btRigidBody* b = live()) b->setDamping(drag_, angularDrag_);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    btRigidBody* b = live();
    if (!b) return;
    if (use) {
        // While this flag is set, Bullet's world does not overwrite the body's gravity with its
        // own, so flag and gravity value have to change together.
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(toBullet(world_->gravity()));
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would otherwise hang where it is after gravity is turned on.
    awaken();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    if (btRigidBody* b = live(); b && kinematic) {
        // Keep what the body was doing in the fields, for a later switch back.
        velocity_ = fromBullet(b->getLinearVelocity());
        angularVelocity_ = fromBullet(b->getAngularVelocity());
    }
    if (kinematic) velocity_ = angularVelocity_ = Vec3{};
    isKinematic_ = kinematic;
    // Bullet sorts bodies into kinematic and dynamic when they are added, so a body in the world
    // is added anew rather than altered in place.
    if (world_ && inWorld_) world_->bodyChanged(*this);
}

void Rigidbody::setContinuousCollision(bool on) {
    continuousCollision_ = on;
    applyContinuousCollision();
}

void Rigidbody::applyContinuousCollision() {
    btRigidBody* b = live();
    if (!b) return;
    float thinnest = 0;
    for (Collider* c : colliders_) {
        float h = c->smallestHalfExtent(c->appliedScale_);
        // Zero means that no collider has been measured yet. Half extents of 0.5 and 0.2 end at
        // 0.2, giving a threshold of 0.2 and a ball radius of 0.16.
        thinnest = thinnest == 0 ? h : std::min(thinnest, h);
    }
    // A motion threshold of zero turns Bullet's sweep off; a body without colliders ends here too.
    if (!continuousCollision_ || thinnest <= 0) {
        b->setCcdMotionThreshold(0);
        b->setCcdSweptSphereRadius(0);
        return;
    }
    // A move longer than half the thinnest extent is swept with a ball a
    // little smaller than that half extent, around the centre.
    b->setCcdMotionThreshold(thinnest);
    b->setCcdSweptSphereRadius(0.8f * thinnest);
}

void Rigidbody::setConstraints(uint8_t constraints) {
    constraints_ = constraints;
    applyConstraints();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    // The rotation bits are cleared first and set again only when asked for; other bits in
    // constraints_ pass through.
    uint8_t c = constraints_ & ~RigidbodyConstraints::FreezeRotation;
    setConstraints(freeze ? c | RigidbodyConstraints::FreezeRotation : c);
}

void Rigidbody::applyConstraints() {
    btRigidBody* b = live();
    if (!b) return;
    // A factor of 0 cancels pushes along that axis: with only FreezePositionY set, the linear
    // factor is (1, 0, 1). Speed the body already has on a frozen axis is not removed here.
    auto factor = [&](uint8_t bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    b->setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                 factor(RigidbodyConstraints::FreezePositionY),
                                 factor(RigidbodyConstraints::FreezePositionZ)));
    b->setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                  factor(RigidbodyConstraints::FreezeRotationY),
                                  factor(RigidbodyConstraints::FreezeRotationZ)));
}

// ---------------------------------------------------------------- motion

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = live()) return fromBullet(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (isKinematic_) return;  // a kinematic body's velocity comes from its moves
    if (resting_) world_->endRest(*this);  // a resting body has no mass to push
    velocity_ = v;
    if (btRigidBody* b = live()) {
        b->setLinearVelocity(toBullet(v));
        awaken();
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = live()) return fromBullet(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (isKinematic_) return;
    if (resting_) world_->endRest(*this);  // a resting body has no mass to push
    angularVelocity_ = w;
    if (btRigidBody* b = live()) {
        b->setAngularVelocity(toBullet(w));
        awaken();
    }
}

Vec3 Rigidbody::position() const {
    // This is Bullet's pose, so a change the game made directly on the transform does not show
    // here until a step has carried it over.
    if (btRigidBody* b = live()) return fromBullet(b->getWorldTransform().getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (btRigidBody* b = live()) return fromBullet(b->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::setPosition(Vec3 p) {
    // Drops a kinematic target set earlier, which would otherwise pull the body away from the new
    // place.
    hasMoveTarget_ = false;
    transform().setPosition(p);
    // Records this place as already synced, so the next step need not take it for a move made by
    // the game.
    syncedPosition_ = transform().localPosition();
    if (btRigidBody* b = live()) {
        world_->wakeTouching(*b);  // what lay on it falls
        btTransform t = b->getWorldTransform();
        t.setOrigin(toBullet(p));
        b->setWorldTransform(t);
        // Bullet derives a kinematic body's speed from the gap between these two transforms;
        // setting both makes this a jump that leaves no gap to be read as speed.
        b->setInterpolationWorldTransform(t);
        awaken();
    }
}

void Rigidbody::setRotation(Quat r) {
    hasRotateTarget_ = false;
    transform().setRotation(r);
    syncedRotation_ = transform().localRotation();
    if (btRigidBody* b = live()) {
        world_->wakeTouching(*b);  // what lay on it falls
        btTransform t = b->getWorldTransform();
        t.setRotation(toBullet(r));
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        awaken();
    }
}

void Rigidbody::MovePosition(Vec3 p) {
    if (!isKinematic_) {
        setPosition(p);
        return;
    }
    // Only stores the target, so the pose stays as it is until the world uses it, and a later call
    // before then replaces it.
    moveTarget_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(Quat r) {
    if (!isKinematic_) {
        setRotation(r);
        return;
    }
    rotateTarget_ = r;
    hasRotateTarget_ = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic_) return;
    if (resting_) world_->endRest(*this);  // a resting body has no mass to push
    btRigidBody* b = live();
    switch (mode) {
        // Scaling by mass turns an acceleration into a force: 3 on a mass of 2 becomes 6, which
        // Bullet divides by 2 again.
        case ForceMode::Acceleration: force *= mass_; [[fallthrough]];
        case ForceMode::Force:
            if (b) b->applyCentralForce(toBullet(force));
            else pendingForce_ += force;
            break;
        case ForceMode::VelocityChange: force *= mass_; [[fallthrough]];
        case ForceMode::Impulse:
            if (b) b->applyCentralImpulse(toBullet(force));
            else velocity_ += force / mass_;
            break;
    }
    if (b) awaken();
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic_) return;
    if (resting_) world_->endRest(*this);  // a resting body has no mass to push
    btRigidBody* b = live();
    // Acceleration and VelocityChange ignore the inertia: turn them into a
    // torque or impulse through the world inertia tensor.
    auto throughInertia = [&](Vec3 t) {
        if (!b) return t;
        const btMatrix3x3& r = b->getWorldTransform().getBasis();
        // Local inertia is a diagonal, so scaling the columns of r by it and multiplying by the
        // transpose gives the world tensor. For an unrotated body with inertia (2, 4, 5), a wanted
        // (0, 3, 0) becomes a torque of (0, 12, 0).
        btMatrix3x3 inertia = r.scaled(b->getLocalInertia()) * r.transpose();
        return fromBullet(inertia * toBullet(t));
    };
    switch (mode) {
        case ForceMode::Acceleration:
            if (b) b->applyTorque(toBullet(throughInertia(torque)));
            else pendingAngularAcceleration_ += torque;
            break;
        case ForceMode::Force:
            if (b) b->applyTorque(toBullet(torque));
            else pendingTorque_ += torque;
            break;
        case ForceMode::VelocityChange:
            if (b) b->applyTorqueImpulse(toBullet(throughInertia(torque)));
            else angularVelocity_ += torque;
            break;
        case ForceMode::Impulse:
            if (b) b->applyTorqueImpulse(toBullet(torque));
            else pendingTorqueImpulse_ += torque;
            break;
    }
    if (b) awaken();
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    if (isKinematic_) return;
    if (resting_) world_->endRest(*this);  // a resting body has no mass to push
    const bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) force *= mass_;
    Vec3 arm = point - position();
    btRigidBody* b = live();
    if (!b) {
        // The mass is already in the force, so only Force or Impulse is passed on; the original
        // mode would multiply by it twice.
        AddForce(force, continuous ? ForceMode::Force : ForceMode::Impulse);
        // An arm of (1, 0, 0) and a force of (0, 0, 10) give a torque of (0, -10, 0).
        AddTorque(cross(arm, force), continuous ? ForceMode::Force : ForceMode::Impulse);
        return;
    }
    if (continuous) b->applyForce(toBullet(force), toBullet(arm));
    else b->applyImpulse(toBullet(force), toBullet(arm));
    awaken();
}

void Rigidbody::AddExplosionForce(float force, Vec3 at, float radius, float upwardsModifier, ForceMode mode) {
    Vec3 p = position();
    float d = distance(p, at);
    // Also keeps a zero radius out of the division below.
    if (radius <= 0 || d >= radius) return;
    // Lowering the centre tilts the push upwards but leaves d alone, so the strength still follows
    // the true distance: force 100 at distance 4 of radius 10 gives 60.
    Vec3 from = at - Vec3::up() * upwardsModifier;
    Vec3 dir = (p - from).normalized();
    if (dir == Vec3{}) dir = Vec3::up();
    AddForce(dir * (force * (1.0f - d / radius)), mode);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = live();
    // Looks at Bullet's own sleep state and not at resting_; without a Bullet body the answer is
    // false.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = live()) {
        if (resting_) world_->endRest(*this);
        // Forcing also activates a kinematic body, which the plain activate() in awaken() leaves
        // as it is.
        b->activate(true);
    }
}

void Rigidbody::awaken() {
    if (resting_) world_->endRest(*this);
    else if (btRigidBody* b = live()) b->activate();
}

void Rigidbody::Sleep() {
    btRigidBody* b = live();
    if (!b || isKinematic_) return;
    // Speeds are cleared so that the body does not resume its old motion on waking.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::resetMotion() {
    velocity_ = angularVelocity_ = Vec3{};
    pendingForce_ = pendingTorque_ = pendingTorqueImpulse_ = pendingAngularAcceleration_ = Vec3{};
    hasMoveTarget_ = hasRotateTarget_ = false;
    preStepVelocity_ = Vec3{};
    if (btRigidBody* b = live()) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        // Forces added since the last step would otherwise still act in the next one. Pose,
        // settings and rest are left alone.
        b->clearForces();
    }
}

}  // namespace engine
