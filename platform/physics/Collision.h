#pragma once
// What a body is told when it starts or stops touching another.

#include "platform/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One touch between two solid colliders, as seen from one of them.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    Rigidbody* rigidbody = nullptr;    ///< the other's body; nullptr for a static collider
    GameObject* gameObject = nullptr;  ///< the other's object
    /// This body's velocity minus the other's, taken before the step in which
    /// they met (so an impact shows its full speed, not the speed after it).
    Vec3 relativeVelocity;
    Vec3 point;   ///< world point of the deepest contact
    Vec3 normal;  ///< unit, from the other collider towards this one
    /// Normal impulse the solver applied over the contact points in that step
    /// (0 on exit).
    float impulse = 0;
};

}  // namespace engine
