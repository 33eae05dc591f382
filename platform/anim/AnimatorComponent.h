#pragma once
// The animator as a scene component: advances once per frame, after Update,
// on scaled or unscaled time as its update mode says, and sends each
// animation event to the named operation of its object's components.

#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"

namespace engine {

class AnimatorComponent : public Cloneable<AnimatorComponent>, public Animator {
public:
    AnimatorComponent() = default;
    explicit AnimatorComponent(std::shared_ptr<AnimatorController> controller) : Animator(std::move(controller)) {}
    AnimatorComponent(const AnimatorComponent& o) : Cloneable(o), Animator(o) {}

    void Awake() override;
    void LateUpdate() override;

    /// Events that found no operation on the object (for diagnostics and tests).
    int unhandledEvents() const { return unhandled_; }

private:
    int unhandled_ = 0;
};

}  // namespace engine
