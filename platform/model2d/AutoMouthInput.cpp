#include "platform/model2d/AutoMouthInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace engine {

float AutoMouthInput::mouthOpening(float dt) {
    time_ += std::max(dt, 0.0f);
    // Two waves a little out of step, so the flapping is not a metronome.
    const double phase = 2.0 * kPi * frequency * time_;
    const double wave = 0.5 - 0.5 * std::cos(phase) * (0.8 + 0.2 * std::cos(phase * 0.37));
    return std::clamp(static_cast<float>(wave) * amplitude, 0.0f, 1.0f);
}

}  // namespace engine
