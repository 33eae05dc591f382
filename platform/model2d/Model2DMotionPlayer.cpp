/*
 * Matches clip names to the model's motions, expressions and blends when the model data or the
 * controller is replaced, and keeps the result as indices. Each frame then picks what to show by
 * layer and state index, after checking that the table belongs to the current pair. Layers run
 * from 0 upwards on the same model, so a later layer works on the values an earlier one left.
 */
#include "platform/model2d/Model2DMotionPlayer.h"

#include <algorithm>

#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Logger.h"
#include "platform/model2d/Model2D.h"
#include "platform/scene/GameObject.h"

namespace engine {

void Model2DMotionPlayer::resolve(const Model2D& model, const AnimatorController& controller) {
    resolvedData_ = &model.data();
    resolvedController_ = &controller;
    const Model2DData& data = model.data();
    const auto& layers = controller.layers();
    shown_.assign(layers.size(), {});
    for (size_t l = 0; l < layers.size(); ++l) {
        for (const AnimatorState& s : layers[l].states) {
            // A state without a clip is looked up by its own name.
            const std::string& clip = s.clip.empty() ? s.name : s.clip;
            Shown shown;
            if (int m = data.motionIndex(clip); m >= 0) {
                shown = {Kind::Motion, m, -1};
            } else if (int e = data.expressionIndex(clip); e >= 0) {
                shown = {Kind::Expression, e, -1};
            } else if (int b = data.blendIndex(clip); b >= 0) {
                // A blend whose float is missing stays Kind::None, so it warns once per resolve
                // instead of every frame.
                const int p = controller.parameterIndex(data.blends[b].parameter);
                if (p < 0 || controller.parameters()[p].type != AnimatorParameterType::Float)
                    LOG_WARN("Model2DMotionPlayer: blend ", clip, " needs the float parameter ",
                             data.blends[b].parameter, " in the animator");
                else
                    shown = {Kind::Blend, b, p};
            }
            // Pushed even when nothing matched, so that a state's index is also its position in
            // the row.
            shown_[l].push_back(shown);
        }
    }
}

void Model2DMotionPlayer::show(Model2D& model, const Animator& anim, int layer, const AnimatorStateInfo& state,
                               float weight) const {
    if (state.stateIndex < 0 || weight <= 0) return;
    const Shown& s = shown_[layer][state.stateIndex];
    const Model2DData& data = model.data();
    switch (s.kind) {
        case Kind::None:
            return;
        case Kind::Motion: {
            const Model2DMotion& m = data.motions[s.index];
            m.apply(model, m.secondsAt(state.normalizedTime, state.loop), weight);
            return;
        }
        case Kind::Expression:
            model.applyExpression(s.index, weight);
            return;
        case Kind::Blend: {
            const Model2DExpressionBlend& b = data.blends[s.index];
            const float v = anim.GetFloat(b.parameter);
            const auto& pts = b.points;
            if (v <= pts.front().at || pts.size() == 1) {
                model.applyExpression(pts.front().expression, weight);
            } else if (v >= pts.back().at) {
                model.applyExpression(pts.back().expression, weight);
            } else {
                // v lies strictly between the first and last point here, so the walk stops inside
                // the list. With points at 0 and 1, v = 0.25 and weight 0.8, the first expression
                // gets 0.6 and the second 0.2.
                size_t i = 1;
                while (pts[i].at < v) ++i;
                const float t = (v - pts[i - 1].at) / (pts[i].at - pts[i - 1].at);
                model.applyExpression(pts[i - 1].expression, weight * (1.0f - t));
                model.applyExpression(pts[i].expression, weight * t);
            }
            return;
        }
    }
}

void Model2DMotionPlayer::drive(Model2D& model, float) {
    Animator* anim = animator ? animator : static_cast<Animator*>(gameObject().getComponent<AnimatorComponent>());
    if (!anim || !anim->controller()) return;
    const AnimatorController& controller = *anim->controller();
    if (resolvedData_ != &model.data() || resolvedController_ != &controller) resolve(model, controller);
    for (int layer = 0; layer < anim->GetLayerCount(); ++layer) {
        // The base layer counts fully, whatever weight the animator holds for it.
        const float weight = layer == 0 ? 1.0f : anim->GetLayerWeight(layer);
        if (weight <= 0) continue;
        // The current state must go first, because the next one is blended over its result: on
        // layer 0, a value of 10 followed by 20 at progress 0.25 gives 12.5.
        show(model, *anim, layer, anim->GetCurrentStateInfo(layer), weight);
        if (anim->IsInTransition(layer))
            show(model, *anim, layer, anim->GetNextStateInfo(layer), weight * anim->GetTransitionProgress(layer));
    }
}

}  // namespace engine
