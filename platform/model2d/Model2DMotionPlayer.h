#pragma once
// Shows on a 2D model what the object's animator plays. Each layer's current
// state names by its clip a motion of the model, an expression, or an
// expression blend:
//   layer 0: the state's motion replaces the parameters it curves, sampled at
//            the state's normalized time; during a cross-fade the destination's
//            motion blends in by the fade's progress.
//   layers 1 and up, at the layer's weight: a motion is blended in, an
//            expression applied, a blend shows the two expressions around the
//            value of its animator float (e.g. "Blend" between a sweat face at
//            0 and a smile at 1).
// A clip that names nothing of the model leaves the parameters alone.

#include <vector>

#include "platform/model2d/Model2DDriver.h"
#include "platform/scene/Component.h"

namespace engine {

class Animator;
class AnimatorController;
class AnimatorComponent;
struct AnimatorStateInfo;

class Model2DMotionPlayer : public Cloneable<Model2DMotionPlayer>, public Model2DDriver {
public:
    Model2DMotionPlayer() = default;
    Model2DMotionPlayer(const Model2DMotionPlayer& o) : Cloneable(o), animator(o.animator) {}

    /// The animator to follow; the object's own AnimatorComponent when null.
    Animator* animator = nullptr;

    Model2DStage stage() const override { return Model2DStage::Motion; }
    void drive(Model2D& model, float dt) override;

private:
    enum class Kind { None, Motion, Expression, Blend };
    struct Shown {
        Kind kind = Kind::None;
        int index = -1;
        int blendParameter = -1;  // the animator's float, for a blend
    };
    void resolve(const Model2D& model, const AnimatorController& controller);
    void show(Model2D& model, const Animator& anim, int layer, const AnimatorStateInfo& state, float weight) const;

    const void* resolvedData_ = nullptr;
    const void* resolvedController_ = nullptr;
    std::vector<std::vector<Shown>> shown_;  // [layer][state]
};

}  // namespace engine
