#pragma once
#include "platform/physics/Collider.h"

namespace engine {

/// A box of `size` (full extents, before the object's scale).
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    std::unique_ptr<Component> clone() const override { return std::make_unique<BoxCollider>(*this); }

protected:
    std::unique_ptr<btCollisionShape> makeShape() const override;
    float smallestHalfExtent(Vec3 scaling) const override;
};

}  // namespace engine
