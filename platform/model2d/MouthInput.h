#pragma once
// A source of mouth opening for MouthController: components that implement it
// (alongside Component) on the controller's object feed it while enabled.

namespace engine {

class MouthInput {
public:
    virtual ~MouthInput() = default;
    /// The opening in [0, 1] for this frame, after advancing by `dt` seconds.
    virtual float mouthOpening(float dt) = 0;
};

}  // namespace engine
