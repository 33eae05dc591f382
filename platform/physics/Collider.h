#pragma once
// Base of the collision shapes attached to scene objects.
//
// A solid collider on an object that has an enabled Rigidbody is part of that
// body. Any other collider, and every trigger, is an object of its own in the
// world that follows its scene object's transform (a static collider can be
// moved; it then teleports). Shapes take the object's world scale.
//
// Settings (shape size, centre, friction, restitution, isTrigger) are read
// when the collider enters the world, on enable; change them while it is
// disabled, or disable and enable it again.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    /// Reports overlaps instead of colliding.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vec3 center{};
    /// Friction and restitution of a contact are the products of both sides'
    /// values. A body made of several colliders uses its first one's.
    float friction = 0.6f;
    float restitution = 0.0f;
    /// Resistance to rolling (a coin rolling on its rim), 0 for none.
    float rollingFriction = 0.0f;

    /// The body this collider is part of, or nullptr.
    Rigidbody* attachedRigidbody() const { return body_; }
    /// True while it takes part in the simulation (also as part of a body).
    bool inWorld() const { return slot_ >= 0; }
    /// The size or centre changed: the shape is remade when the collider next
    /// enters the world (disable and enable it to apply the change now).
    void markShapeChanged() { shapeStale_ = true; }
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    Collider(const Collider& other);

    /// The shape at unit scale, made once.
    virtual std::unique_ptr<btCollisionShape> makeShape() const = 0;
    /// The scaling to give the shape for the object's world scale.
    virtual Vec3 shapeScaling(Vec3 lossyScale) const;
    /// Half of the smallest extent of the shape at `scaling` (the margin and
    /// the sweeps of fast bodies are sized by it).
    virtual float smallestHalfExtent(Vec3 scaling) const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    btCollisionShape& shape();
    /// Gives the shape the object's current world scale; true if it changed.
    bool applyScale(Vec3 lossyScale);
    Vec3 scaledCenter() const { return center.scaled(objectScale_); }

    std::unique_ptr<btCollisionShape> shape_;
    bool shapeStale_ = false;
    std::unique_ptr<btCollisionObject> object_;  // own world object (static collider or trigger)
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;  // body that holds this collider's shape
    int slot_ = -1;              // world's slot while in the world
    int childIndex_ = 0;         // index in the body's compound shape
    bool wantsWorld_ = false;    // between OnEnable and OnDisable
    bool ownInWorld_ = false;    // object_ is in the Bullet world
    bool pending_ = false;       // waits to enter as an own object
    Vec3 appliedScale_{1, 1, 1};  // scaling given to the shape
    Vec3 objectScale_{1, 1, 1};   // the object's world scale it came from
    bool trigger_ = false;        // isTrigger as it entered the world
    int ownIndex_ = -1;           // in the world's list of own objects
    Vec3 ownPosition_{};  // pose last given to object_
    Quat ownRotation_{};
};

}  // namespace engine
