#include "table/Pusher.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace miru {

void Pusher::Start() {
    if (rb == nullptr) rb = gameObject().getComponent<engine::Rigidbody>();
    startPosition = transform().position();
}

void Pusher::Update() {
    // The transform, not the body's pose: frames without a physics step in
    // between still add up, and the body takes the transform at the next step.
    engine::Vec3 p = transform().position();
    if (p.z > startPosition.z + range) flontOrBack = true;
    else if (p.z < startPosition.z - range) flontOrBack = false;
    p.z += flontOrBack ? -step : step;
    transform().setPosition(p);
}

}  // namespace miru
