/*
 * Scales the target by a factor read from the animator's layer 0 each frame: Start records the
 * resting scale, LateUpdate picks the curve of the playing state, and ScaleAt turns its normalized
 * time into the factor.
 */
#include "table/PuniScale.h"

#include <algorithm>

#include "platform/anim/AnimatorComponent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace miru {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

float PuniScale::ScaleAt(Curve curve, float t) {
    if (t < 0 || t >= 1) return 1;
    // PopIn at t = 0.3 is halfway through its first leg and gives 0.55.
    if (curve == Curve::PopIn) return t < 0.6f ? lerp(0.0f, 1.1f, t / 0.6f) : lerp(1.1f, 1.0f, (t - 0.6f) / 0.4f);
    if (t < 0.35f) return lerp(1.0f, 0.85f, t / 0.35f);
    if (t < 0.7f) return lerp(0.85f, 1.05f, (t - 0.35f) / 0.35f);
    return lerp(1.05f, 1.0f, (t - 0.7f) / 0.3f);
}

void PuniScale::Start() {
    if (animator == nullptr) animator = gameObject().getComponent<engine::AnimatorComponent>();
    if (target == nullptr) target = &transform();
    rest_ = target->localScale();
}

// Added after its animator, so that it reads the state the animator has just
// advanced to in this pass.
void PuniScale::LateUpdate() {
    if (animator == nullptr || target == nullptr) return;
    const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    float k = 1;
    for (const Motion& m : motions)
        if (m.state != nullptr && info.name == m.state) k = ScaleAt(m.curve, info.normalizedTime);
    // Multiplies the resting scale, not the current one, so the factors never build up from frame
    // to frame.
    target->setLocalScale({rest_.x * k, rest_.y * k, rest_.z});
}

}  // namespace miru
