/*
 * Halves the full size for Bullet, which measures boxes by half extents.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::makeShape() const {
    return std::make_unique<btBoxShape>(toBullet(size * 0.5f));
}

// Absolute values keep the extent from going negative under a mirrored scale.
float BoxCollider::smallestHalfExtent(Vec3 s) const {
    return 0.5f * std::min({std::fabs(size.x * s.x), std::fabs(size.y * s.y), std::fabs(size.z * s.z)});
}

}  // namespace engine
