/*
 * Builds a Bullet sphere and keeps its scaling uniform, so it stays a sphere.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::makeShape() const { return std::make_unique<btSphereShape>(radius); }

Vec3 SphereCollider::shapeScaling(Vec3 s) const {
    // A scale of (1, -3, 2) gives 3 on each axis.
    float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return {m, m, m};
}

// shapeScaling makes the axes equal, so x stands for all.
float SphereCollider::smallestHalfExtent(Vec3 s) const { return radius * s.x; }

}  // namespace engine
