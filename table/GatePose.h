#pragma once
// Gives a side gate's animator its pose: while the animator on this object
// plays one of its open-and-close states, the gate's leaf turns about its
// hinge, open at the state's middle and shut again at its end; otherwise the
// leaf rests shut. The gates' animators hold no pose of their own.

#include <string_view>

#include "platform/scene/Component.h"

namespace engine {
class AnimatorComponent;
class Transform;
}  // namespace engine

namespace miru {

class GatePose : public engine::Component {
public:
    /// The gate's animator; this object's when not set.
    engine::AnimatorComponent* animator = nullptr;
    /// The hinge the leaf turns with, about its local y axis.
    engine::Transform* leaf = nullptr;
    /// How far the leaf turns at the widest, in degrees (its sign opens it
    /// away from the slot).
    float openAngle = 75.0f;

    /// Whether `state` opens the gate ("GateOpenClose_L", "GateItemOpenClose_R", ...).
    static bool Opens(std::string_view state);
    /// The fraction of `openAngle` at normalized time `t` of an opening state.
    static float OpenAt(float t);

    void Start() override;
    void LateUpdate() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
};

}  // namespace miru
