/*
 * Works out world-space values by climbing the parent chain on each call. Nothing is cached, so a
 * moved ancestor shows in the very next read, at a cost that grows with depth. Setters taking
 * world values convert them into the parent's space and store only local fields; without a parent,
 * local and world are the same.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale().scaled(localScale_) : localScale_;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

// Scale, then rotate, then translate: with scale 2, no rotation and position (5, 0, 0), the point
// (1, 0, 0) becomes (7, 0, 0) in the parent.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 inParent = localRotation_.rotate(local.scaled(localScale_)) + localPosition_;
    Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Transform* p = parent();
    Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    Vec3 v = localRotation_.conjugate().rotate(inParent - localPosition_);
    // An axis scaled to 0 cannot be inverted; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quat world) {
    Transform* p = parent();
    // Solves parent * local = world; the conjugate is the inverse only for a unit quaternion.
    localRotation_ = p ? (p->rotation().conjugate() * world).normalized() : world;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

}  // namespace engine
