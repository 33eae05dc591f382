/*
 * Builds a Bullet cylinder at unit scale along the chosen axis, then turns the object's scale into
 * one that keeps its cross-section circular.
 */
#include "platform/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace engine {

std::unique_ptr<btCollisionShape> CylinderCollider::makeShape() const {
    // Bullet takes half extents: height 1 becomes 0.5, while the radius goes in whole.
    float h = height * 0.5f;
    switch (direction) {
        case Axis::X: return std::make_unique<btCylinderShapeX>(btVector3(h, radius, radius));
        case Axis::Z: return std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, h));
        case Axis::Y: break;
    }
    return std::make_unique<btCylinderShape>(btVector3(radius, h, radius));
}

Vec3 CylinderCollider::shapeScaling(Vec3 s) const {
    // A cylinder stays round: the wider of the two cross axes scales the radius.
    float x = std::fabs(s.x), y = std::fabs(s.y), z = std::fabs(s.z);
    switch (direction) {
        case Axis::X: { float r = std::max(y, z); return {x, r, r}; }
        case Axis::Z: { float r = std::max(x, y); return {r, r, z}; }
        case Axis::Y: break;
    }
    // Scale (2, 1, -3) gives r = 3 and the result (3, 1, 3).
    float r = std::max(x, z);
    return {r, y, r};
}

float CylinderCollider::smallestHalfExtent(Vec3 s) const {
    // Expects `s` as shapeScaling returns it: non-negative, with equal cross axes, so reading one
    // of them is enough.
    float along = direction == Axis::X ? s.x : (direction == Axis::Y ? s.y : s.z);
    float across = direction == Axis::X ? s.y : s.x;
    return std::min(radius * across, height * 0.5f * along);
}

}  // namespace engine
