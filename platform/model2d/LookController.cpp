/*
 * Turns the offset from a pivot to the target into a smoothed look vector and adds it, times a
 * factor, to the model's parameters. Part and parameter indices are looked up again when the model
 * data changes.
 */
#include "platform/model2d/LookController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/model2d/Model2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace engine {

LookController::LookController(const LookController& o)
    : Cloneable(o),
      target(o.target),
      centrePart(o.centrePart),
      parameters(o.parameters),
      range(o.range),
      smoothing(o.smoothing) {}

void LookController::drive(Model2D& model, float dt) {
    if (resolvedFor_ != &model.data()) {
        resolvedFor_ = &model.data();
        centre_ = model.data().partIndex(centrePart);
        if (centre_ < 0 && !centrePart.empty()) LOG_WARN("LookController: the model has no part ", centrePart);
        indices_.clear();
        for (const Target& t : parameters) {
            const int i = model.parameterIndex(t.parameter);
            if (i < 0) LOG_WARN("LookController: the model has no parameter ", t.parameter);
            // A missing parameter is stored as -1 too, so that indices_ stays in step with
            // `parameters`.
            indices_.push_back(i);
        }
    }
    Vec2 goal;
    if (target) {
        // The rest pivot, so the head's own turn does not feed back into the look.
        const Vec2 pivot = centre_ >= 0 ? model.data().parts[centre_].pivot : Vec2{};
        const Transform& own = transform();
        const Vec3 from = own.transformPoint({pivot.x, pivot.y, 0});
        // Undoes the object's rotation but not its scale, so the lengths below stay in world
        // units.
        const Vec3 local = own.rotation().conjugate().rotate(target->transform().position() - from);
        const float length = std::sqrt(local.x * local.x + local.y * local.y);
        // With range 2, a target 1 away gives a look of 0.5 and one 4 away gives 1. The 1e-6 floor
        // avoids dividing by zero when the target sits on the pivot and range is 0.
        const float divisor = std::max(length, std::max(range, 1e-6f));
        goal = {local.x / divisor, local.y / divisor};
    }
    if (smoothing <= 0)
        look_ = goal;
    else
        look_ = look_ + (goal - look_) * (1.0f - std::exp(-std::max(dt, 0.0f) / smoothing));
    for (size_t k = 0; k < parameters.size() && k < indices_.size(); ++k) {
        if (indices_[k] < 0) continue;
        const float v = parameters[k].axis == LookAxis::Horizontal ? look_.x : look_.y;
        model.addParameterValue(indices_[k], v * parameters[k].factor);
    }
}

}  // namespace engine
