#pragma once
// Gives an animator's squash states their pose: while the animator on this
// object plays one of them, the target's scale follows that state's curve
// over its normalized time; otherwise the target keeps its resting scale.
// The table's animators hold no pose of their own (as the machine's do not).

#include <array>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AnimatorComponent;
class Transform;
}  // namespace engine

namespace miru {

class PuniScale : public engine::Component {
public:
    enum class Curve {
        Squash,  ///< 1, down to 0.85, over to 1.05, back to 1
        PopIn,   ///< 0, over to 1.1, back to 1
    };
    struct Motion {
        const char* state = nullptr;
        Curve curve = Curve::Squash;
    };

    /// The animator whose states drive the pose; this object's when not set.
    engine::AnimatorComponent* animator = nullptr;
    /// What is scaled; this object when not set.
    engine::Transform* target = nullptr;
    std::array<Motion, 2> motions{};

    /// The scale factor of `curve` at normalized time `t` (1 outside [0, 1)).
    static float ScaleAt(Curve curve, float t);

    void Start() override;
    void LateUpdate() override;

private:
    engine::Vec3 rest_{1, 1, 1};
};

}  // namespace miru
