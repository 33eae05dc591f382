/*
 * Each fixed step turns the held point's offset from its anchor, and its speed, into a force on
 * the body. Awake first fills in a missing body or anchor. The force lasts one step, so it is
 * added anew each time.
 */
#include "platform/physics/SpringJoint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace engine {

Vec3 SpringJoint::point() const { return transform().transformPoint(localPoint); }

float SpringJoint::stretch() const { return distance(point(), anchor); }

void SpringJoint::Awake() {
    if (body == nullptr) body = gameObject().getComponent<Rigidbody>();
    if (!anchorSet) anchor = point();
    anchorSet = true;
}

void SpringJoint::FixedUpdate() {
    if (body == nullptr || body->isKinematic()) return;
    const Vec3 p = point();
    // The point's own speed: the body's plus its turning about the centre.
    const Vec3 pointVelocity = body->velocity() + cross(body->angularVelocity(), p - body->position());
    // An acceleration until the mass is applied below: at stiffness 40, a resting point 0.1 under
    // its anchor is pulled up at 4.
    Vec3 perMass = (anchor - p) * stiffness - pointVelocity * damping;
    if (body->useGravity()) {
        if (const PhysicsWorld* world = PhysicsWorld::of(engine())) perMass = perMass - world->gravity() * weightShare;
    }
    body->AddForceAtPosition(perMass * body->mass(), p);
}

void SpringJoint::requiredReferences(std::vector<RequiredReference>& out) const { out.push_back(REQUIRED_REF(body)); }

}  // namespace engine
