/*
 * Overwrites the world pose its object inherits from the parent; an object without a parent is
 * left where it is.
 */
#include "platform/render/ContactShadow.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace engine {

void ContactShadow::LateUpdate() {
    Transform& t = transform();
    const Transform* parent = t.parent();
    if (!parent) return;
    t.setPosition(parent->position() - Vec3{0, drop, 0});
    t.setRotation(Quat::identity());
}

}  // namespace engine
