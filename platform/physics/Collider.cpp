#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {
namespace {

// Bullet keeps a shell of this thickness inside a box or cylinder for its
// fast contact search. A coin is only 0.12 thick: a shell of a third of the
// smallest half extent keeps its rim round enough for stable contacts, and
// 0.04 (Bullet's usual) is enough for anything larger.
float marginFor(float smallestHalfExtent) { return std::min(0.04f, std::max(0.001f, smallestHalfExtent * 0.33f)); }

bool warnedNoWorld = false;

}  // namespace

Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      center(other.center),
      friction(other.friction),
      restitution(other.restitution),
      rollingFriction(other.rollingFriction) {}

Collider::Collider() = default;
Collider::~Collider() = default;

const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::compareTag(std::string_view t) const { return gameObject().compareTag(t); }

Vec3 Collider::shapeScaling(Vec3 lossyScale) const {
    return {std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
}

btCollisionShape& Collider::shape() {
    if (!shape_) {
        shape_ = makeShape();
        shape_->setMargin(marginFor(smallestHalfExtent({1, 1, 1})));
        appliedScale_ = {1, 1, 1};
    }
    return *shape_;
}

bool Collider::applyScale(Vec3 lossyScale) {
    objectScale_ = lossyScale;
    Vec3 s = shapeScaling(lossyScale);
    btCollisionShape& sh = shape();
    if (s == appliedScale_) return false;
    sh.setLocalScaling(toBullet(s));
    sh.setMargin(marginFor(smallestHalfExtent(s)));
    appliedScale_ = s;
    return true;
}

void Collider::OnEnable() {
    wantsWorld_ = true;
    // A shape marked stale is remade as the collider re-enters the world, so
    // a changed size takes effect; otherwise it is reused (pooled bodies
    // re-enter without allocating).
    if (shapeStale_ && !pending_ && !inWorld() && !body_) {
        shape_.reset();
        shapeStale_ = false;
    }
    if (!world_) world_ = PhysicsWorld::of(engine());
    if (world_) {
        world_->colliderEnabled(*this);
    } else if (!warnedNoWorld) {
        warnedNoWorld = true;
        LOG_WARN("collider on ", gameObject().path(), " has no physics world to join");
    }
}

void Collider::OnDisable() {
    wantsWorld_ = false;
    if (world_) world_->colliderDisabled(*this);
}

void Collider::OnDestroy() {
    wantsWorld_ = false;
    if (world_ && (pending_ || inWorld())) world_->colliderDisabled(*this);
}

}  // namespace engine
