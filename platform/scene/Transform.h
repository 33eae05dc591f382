/*
 * Stores an object's placement relative to its parent and derives world values on request. The
 * parent is found through the owning object, so the hierarchy is kept in one place and reparenting
 * needs no update here. Local setters write a field directly, while world setters go through the
 * parent chain first.
 */
#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include "platform/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat r) { localRotation_ = r; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }

    Vec3 position() const;
    Quat rotation() const;
    /// World scale as the product of the scales up the chain (no shear).
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

    // Moves along the parent's axes; this object's own rotation does not turn delta.
    void translate(Vec3 delta) { localPosition_ += delta; }
    // Multiplying on the right turns about the object's own axes, after its present rotation.
    void rotate(Vec3 eulerDegrees) { localRotation_ = localRotation_ * Quat::euler(eulerDegrees); }

    Mat4 localToWorldMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Uses rotation alone, so scale changes neither the length nor the sign of these axes.
    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }

private:
    // Not owned; it must stay valid as long as the transform is used.
    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
