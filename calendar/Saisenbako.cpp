#include "calendar/Saisenbako.h"

#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace miru {

void Saisenbako::Start() {
    startPosition = transform().localPosition();
    body_ = gameObject().getComponent<engine::MeshRenderer>();
}

void Saisenbako::Update() {
    // Game time: the box stands still while the table is paused.
    const float t = static_cast<float>(engine().time().time);
    transform().setLocalPosition(
        {startPosition.x + amplitude * std::sin(t * speed), startPosition.y, startPosition.z});
}

// Late, after the frame's updates: a colour the calendar sets shows on the
// front in the same frame or the next.
void Saisenbako::LateUpdate() {
    if (front == nullptr || body_ == nullptr) return;
    const engine::Color c = body_->color();
    auto towards = [this](float v) { return 1.0f + (v - 1.0f) * frontTint; };
    front->setColor({towards(c.r), towards(c.g), towards(c.b), c.a});
}

}  // namespace miru
