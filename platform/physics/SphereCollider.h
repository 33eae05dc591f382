#pragma once
#include "platform/physics/Collider.h"

namespace engine {

/// A sphere; the object's largest scale axis scales its radius.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    std::unique_ptr<Component> clone() const override { return std::make_unique<SphereCollider>(*this); }

protected:
    std::unique_ptr<btCollisionShape> makeShape() const override;
    Vec3 shapeScaling(Vec3 lossyScale) const override;
    float smallestHalfExtent(Vec3 scaling) const override;
};

}  // namespace engine
