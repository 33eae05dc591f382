/*
 * Polls every enabled input each frame, even after one reports fully open, so that all of them
 * advance by dt before the largest opening is written.
 */
#include "platform/model2d/MouthController.h"

#include <algorithm>

#include "platform/model2d/Model2D.h"
#include "platform/scene/GameObject.h"

namespace engine {

void MouthController::drive(Model2D& model, float dt) {
    inputs_.clear();
    gameObject().getComponents<MouthInput>(inputs_);
    // Below the clamped range, so having no input stays distinct from a closed mouth at 0.
    float opening = -1;
    for (MouthInput* in : inputs_) {
        const auto* c = dynamic_cast<const Component*>(in);
        if (!c || !c->isActiveAndEnabled()) continue;
        opening = std::max(opening, std::clamp(in->mouthOpening(dt), 0.0f, 1.0f));
    }
    last_ = opening;
    if (opening < 0) return;
    const int index = model.parameterIndex(parameter);
    if (index < 0) return;
    const Model2DParameter& p = model.data().parameters[index];
    model.setParameterValue(index, lerp(p.min, p.max, opening));
}

}  // namespace engine
