/*
 * Scales and clamps the source's loudness to [0, 1], then closes 1 - exp(-dt / smoothing) of the
 * remaining gap, so the speed does not depend on frame rate.
 */
#include "platform/model2d/AudioMouthInput.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"

namespace engine {

float AudioMouthInput::mouthOpening(float dt) {
    const float target = source ? std::clamp(source->loudness() * gain, 0.0f, 1.0f) : 0.0f;
    if (smoothing <= 0)
        value_ = target;
    else
        value_ += (target - value_) * (1.0f - std::exp(-std::max(dt, 0.0f) / smoothing));
    return value_;
}

}  // namespace engine
