#pragma once
// Physics events for components. A component that wants them derives from
// PhysicsListener as well as from Component; the world calls every enabled
// listener on both objects of a pair, once per event, after the step that
// produced it and after the bodies' transforms were written back.
//
// Order within a step: exits, then enters, then stays, each in a fixed pair
// order. A listener may despawn, deactivate or destroy either object: events
// of this step that involve it are then dropped, and no exit follows later.

#include "platform/physics/Collision.h"

namespace engine {

class Collider;

class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;

    /// `other` started to overlap one of this object's trigger colliders, or
    /// this object's collider entered the trigger `other`.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    /// Every step while the overlap lasts, from the step after the enter.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    /// The overlap ended. Not sent when either side left the world
    /// (despawned, deactivated, disabled or destroyed).
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// Two solid colliders started to touch.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// They stopped touching (not sent when either side left the world).
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace engine
