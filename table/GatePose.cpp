#include "table/GatePose.h"

#include <cmath>

#include "platform/anim/AnimatorComponent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace miru {

bool GatePose::Opens(std::string_view state) {
    return state.starts_with("Gate") && state.find("OpenClose") != std::string_view::npos;
}

float GatePose::OpenAt(float t) {
    if (t <= 0 || t >= 1) return 0;
    // Swings open quickly, holds a moment, swings shut.
    const float s = std::sin(t * 3.14159265f);
    return std::sqrt(s);
}

void GatePose::Start() {
    if (animator == nullptr) animator = gameObject().getComponent<engine::AnimatorComponent>();
}

// Added after its animator, so that it reads the state the animator has just
// advanced to in this pass.
void GatePose::LateUpdate() {
    if (animator == nullptr || leaf == nullptr) return;
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    const float k = Opens(info.name) ? OpenAt(info.normalizedTime) : 0.0f;
    leaf->setLocalEulerAngles({0, openAngle * k, 0});
}

void GatePose::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(animator), REQUIRED_REF(leaf)});
}

}  // namespace miru
