#pragma once
// The pusher plate: it slides 0.04 units per frame towards the player until it
// is 2.5 before its start, then back until it is 2.5 behind it. The step is
// per frame, not per second. The plate is a kinematic body that follows its
// transform, so whatever lies in front of it is pushed by its motion.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Rigidbody;
}

namespace miru {

class Pusher : public engine::Component {
public:
    static constexpr float step = 0.04f;
    static constexpr float range = 2.5f;

    /// The plate's position when the scene starts.
    engine::Vec3 startPosition{};
    /// The plate's body, taken from its object when the scene starts.
    engine::Rigidbody* rb = nullptr;
    /// true: the plate moves towards -z (the player), false: towards +z.
    bool flontOrBack = true;

    void Start() override;
    void Update() override;
};

}  // namespace miru
