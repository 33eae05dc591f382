#pragma once
// Holds a point of a body to an anchor in the world with a damped spring,
// the way a lantern hangs from its cord: pushed, the body swings and settles
// back where it hung instead of flying off. The spring pulls at the point, so
// a push also turns the body about it; the body's weight is carried at the
// point, so at rest the point sits on the anchor. Applied in every fixed
// step, before the world steps; allocates nothing.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class Rigidbody;

class SpringJoint : public Component {
public:
    /// The body held; this object's when not set.
    Rigidbody* body = nullptr;
    /// The point of the body held, in its object's space.
    Vec3 localPoint{};
    /// The world point it is held to; where `localPoint` lies when the
    /// component wakes, unless set before.
    Vec3 anchor{};
    bool anchorSet = false;
    /// Per unit of the body's mass, so one setting suits light and heavy
    /// bodies: the swing's angular frequency is about sqrt(stiffness).
    float stiffness = 40.0f;
    /// Per unit of mass, against the point's speed.
    float damping = 4.0f;
    /// The share of the body's weight carried at this point: 1 for a body
    /// hung from one point, 0.5 each for one held at both ends.
    float weightShare = 1.0f;

    /// Where the held point is now, in the world.
    Vec3 point() const;
    /// How far the held point is from the anchor.
    float stretch() const;

    void Awake() override;
    void FixedUpdate() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
};

}  // namespace engine
