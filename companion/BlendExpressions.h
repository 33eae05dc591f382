#pragma once
// Drives the expression layer of Miru's animator: every frame writes `Blending`
// to the float "Blend" (0 the sweat face, 1 the smile) and `ExpressionWeight`
// to the weight of the layer "Expression". The reactions only set the two fields.

#include "platform/scene/Component.h"

namespace engine {
class AnimatorComponent;
}

namespace miru {

class BlendExpressions : public engine::Component {
public:
    /// The model's animator, taken from the object when the scene starts unless set.
    engine::AnimatorComponent* _blendTree = nullptr;
    /// Index of the layer "Expression"; -1 when the animator has none.
    int _expressionIndex = -1;

    float Blending = 0.0f;
    float ExpressionWeight = 1.0f;

    void Start() override;
    void Update() override;
};

}  // namespace miru
