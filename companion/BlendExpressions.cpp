/*
 * Finds the animator and its layer index once at start, then copies both fields to the animator on
 * later updates.
 */
#include "companion/BlendExpressions.h"

#include "platform/anim/AnimatorComponent.h"
#include "platform/scene/GameObject.h"

namespace miru {

void BlendExpressions::Start() {
    if (_blendTree == nullptr) _blendTree = gameObject().getComponent<engine::AnimatorComponent>();
    _expressionIndex = _blendTree ? _blendTree->GetLayerIndex("Expression") : -1;
}

void BlendExpressions::Update() {
    if (_blendTree == nullptr) return;
    static constexpr int kBlend = engine::Animator::StringToHash("Blend");
    _blendTree->SetFloat(kBlend, Blending);
    // Without the layer only the weight is skipped.
    if (_expressionIndex != -1) _blendTree->SetLayerWeight(_expressionIndex, ExpressionWeight);
}

}  // namespace miru
