#pragma once
// A simulated body: the solid colliders on its object give its shape.
//
// A dynamic body is moved by the simulation, which writes its pose back to
// the object's transform after every step; setting the transform (or
// setPosition) teleports it. A kinematic body follows its transform, or the
// target of MovePosition/MoveRotation taken at the next step, and what it
// touches is pushed and carried by that motion (a pusher plate).
//
// The settings and the velocities can be set before the body enters the
// world (in a scene builder, or right after a spawn); they are applied when
// it does, at its object's next physics step or query.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

/// How AddForce and AddTorque use their argument.
enum class ForceMode {
    Force,           ///< over the next step, scaled by the step and the mass
    Acceleration,    ///< over the next step, scaled by the step only
    Impulse,         ///< at once, scaled by the mass
    VelocityChange,  ///< at once, added to the velocity
};

/// Axes a body may not move along or turn about (a bit set).
namespace RigidbodyConstraints {
constexpr uint8_t None = 0;
constexpr uint8_t FreezePositionX = 1, FreezePositionY = 2, FreezePositionZ = 4;
constexpr uint8_t FreezeRotationX = 8, FreezeRotationY = 16, FreezeRotationZ = 32;
constexpr uint8_t FreezePosition = 7, FreezeRotation = 56, FreezeAll = 63;
}  // namespace RigidbodyConstraints

class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody();
    ~Rigidbody() override;
    Rigidbody(const Rigidbody& other);

    float mass() const { return mass_; }
    void setMass(float mass);
    /// Fraction of the linear velocity lost per second (0..1).
    float drag() const { return drag_; }
    void setDrag(float drag);
    /// Fraction of the angular velocity lost per second (0..1).
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    uint8_t constraints() const { return constraints_; }
    void setConstraints(uint8_t constraints);
    /// Fast thin bodies sweep their moves so that they stop at what they
    /// would pass into, instead of sinking into it for a step or two. Off by
    /// default: Bullet allocates in every step in which a sweep hits, and the
    /// penetration recovery already pushes a sunk coin out within a step or two.
    bool continuousCollision() const { return continuousCollision_; }
    void setContinuousCollision(bool on);
    bool freezeRotation() const { return (constraints_ & RigidbodyConstraints::FreezeRotation) != 0; }
    void setFreezeRotation(bool freeze);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    /// World pose of the body (for a kinematic body with a pending move, the
    /// pose before the move).
    Vec3 position() const;
    Quat rotation() const;
    /// Teleports the body and its object.
    void setPosition(Vec3 p);
    void setRotation(Quat r);
    /// Moves a kinematic body there during the next step (a dynamic one teleports).
    void MovePosition(Vec3 p);
    void MoveRotation(Quat r);

    /// Forces and torques of the Force and Acceleration modes act during the
    /// next step only; call them every step for a lasting push.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceImpulse(Vec3 impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: also turns the body.
    void AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);
    /// A push away from `position`, falling off linearly to nothing at
    /// `radius`, applied at the body's centre; `upwardsModifier` moves the
    /// blast point down by that much, lifting what it throws.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    /// Stops the body: velocities and pending forces and moves cleared.
    void resetMotion();

    /// True while the body is in the world.
    bool inWorld() const { return inWorld_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    btRigidBody* live() const { return inWorld_ ? body_.get() : nullptr; }
    void applyConstraints();
    void applyContinuousCollision();
    /// Wakes the body after a change the game made to it (from a rest too).
    void awaken();

    // Settings; also the state while the body is out of the world.
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuousCollision_ = false;
    uint8_t constraints_ = RigidbodyConstraints::None;
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    Vec3 pendingForce_{};   // Force/Acceleration before entering the world
    Vec3 pendingTorque_{};
    Vec3 pendingTorqueImpulse_{};
    Vec3 pendingAngularAcceleration_{};

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;  // solid colliders in the shape, in compound order
    PhysicsWorld* world_ = nullptr;
    int index_ = -1;          // in the world's body list
    bool wantsWorld_ = false;  // between OnEnable and OnDisable
    bool inWorld_ = false;
    bool pending_ = false;     // waits to be (re)built
    // At rest in the world: held in place with no mass until something wakes
    // it (PhysicsWorld's rest rules).
    bool resting_ = false;
    float stillFor_ = 0;   // seconds slow near restAnchor_
    Vec3 restAnchor_{};
    // Woken in this step (stepCount) by something moving at `wakeDrive_` at
    // the touch: what it then presses against wakes in the same step.
    uint64_t wokenInStep_ = ~uint64_t{0};
    Vec3 wakeDrive_{};
    bool hasMoveTarget_ = false;
    bool hasRotateTarget_ = false;
    Vec3 moveTarget_{};
    Quat rotateTarget_{};
    Vec3 appliedScale_{1, 1, 1};
    // The local pose last written to (or read from) the transform: a change
    // means the game moved the object.
    Vec3 syncedPosition_{};
    Quat syncedRotation_{};
    Vec3 preStepVelocity_{};
};

}  // namespace engine
