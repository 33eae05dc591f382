#pragma once
#include "platform/physics/Collider.h"

namespace engine {

/// A cylinder along one local axis; a coin is a short one. The larger of the
/// two scale axes across it scales the radius, the one along it the height.
class CylinderCollider : public Collider {
public:
    enum class Axis { X, Y, Z };

    float radius = 0.5f;
    float height = 1.0f;
    Axis direction = Axis::Y;

    std::unique_ptr<Component> clone() const override { return std::make_unique<CylinderCollider>(*this); }

protected:
    std::unique_ptr<btCollisionShape> makeShape() const override;
    Vec3 shapeScaling(Vec3 lossyScale) const override;
    float smallestHalfExtent(Vec3 scaling) const override;
};

}  // namespace engine
