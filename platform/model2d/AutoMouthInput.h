#pragma once
// Opens and closes the mouth by itself, as if talking: a wave of `frequency`
// flaps a second between 0 and `amplitude`, starting closed whenever the
// component is enabled. No randomness, so a replay moves the same way.

#include "platform/model2d/MouthInput.h"
#include "platform/scene/Component.h"

namespace engine {

class AutoMouthInput : public Cloneable<AutoMouthInput>, public MouthInput {
public:
    AutoMouthInput() = default;
    AutoMouthInput(const AutoMouthInput& o) : Cloneable(o), frequency(o.frequency), amplitude(o.amplitude) {}

    float frequency = 4.0f;  ///< openings per second
    float amplitude = 1.0f;  ///< widest opening

    float mouthOpening(float dt) override;
    void OnEnable() override { time_ = 0; }

private:
    double time_ = 0;
};

}  // namespace engine
