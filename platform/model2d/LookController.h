#pragma once
// Turns the head and eyes towards a target: adds factor x the look direction
// to each of its parameters. The direction is the target's position seen from
// the centre part's pivot, in the model object's own axes, divided by
// max(distance, `range`): full strength beyond `range`, weaker close in.
// It follows the target with a smoothing time; with no target it eases back
// to looking straight ahead.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/model2d/Model2DDriver.h"
#include "platform/scene/Component.h"

namespace engine {

class GameObject;

enum class LookAxis { Horizontal, Vertical };

class LookController : public Cloneable<LookController>, public Model2DDriver {
public:
    struct Target {
        std::string parameter;
        LookAxis axis = LookAxis::Horizontal;
        float factor = 1;
    };

    LookController() = default;
    LookController(const LookController& o);

    GameObject* target = nullptr;
    /// The part whose pivot the look starts from.
    std::string centrePart = "Part5";
    std::vector<Target> parameters{{"ParamAngleX", LookAxis::Horizontal, 30.0f},
                                   {"ParamAngleY", LookAxis::Vertical, 30.0f},
                                   {"ParamEyeBallX", LookAxis::Horizontal, 1.0f},
                                   {"ParamEyeBallY", LookAxis::Vertical, 1.0f}};
    /// World distance at which the look reaches full strength.
    float range = 1.0f;
    /// Seconds to close most of the way to a new direction (0: at once).
    float smoothing = 0.15f;

    Model2DStage stage() const override { return Model2DStage::Look; }
    void drive(Model2D& model, float dt) override;
    void remapReferences(const std::function<GameObject*(GameObject*)>& map) override {
        if (target) target = map(target);
    }

    /// The direction applied last frame, each component in [-1, 1].
    Vec2 look() const { return look_; }

private:
    Vec2 look_;
    const void* resolvedFor_ = nullptr;
    int centre_ = -1;
    std::vector<int> indices_;
};

}  // namespace engine
