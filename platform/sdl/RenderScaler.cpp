/*
 * Picks the 3D pass's scale from a fixed setting or from averaged frame times; changing either
 * setting restarts the running average.
 */
#include "platform/sdl/RenderScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderScaler::setSetting(float setting) {
    fixed_ = std::isfinite(setting) && setting > 0 ? std::clamp(setting, 0.25f, 1.0f) : 0.0f;
    frames_ = 0;
    sum_ = 0;
}

void RenderScaler::setAdaptive(bool adaptive) {
    adaptive_ = adaptive;
    if (!adaptive_) step_ = 0;
    frames_ = 0;
    sum_ = 0;
}

bool RenderScaler::observe(double frameSeconds) {
    // Written as a negated comparison so that NaN is turned away too.
    if (fixed_ > 0 || !adaptive_ || !(frameSeconds >= 0)) return false;
    sum_ += frameSeconds;
    if (++frames_ < kStretch) return false;
    const double average = sum_ / frames_;
    frames_ = 0;
    sum_ = 0;
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (average > budget_ * kOver && step_ < last) {
        ++step_;
        return true;
    }
    if (step_ > 0) {
        // Pixels grow with the square of the scale: from 0.75 to 1 the time is expected to grow
        // 1.78 times.
        const double grow = static_cast<double>(kSteps[step_ - 1]) / kSteps[step_];
        if (average * grow * grow < budget_ * kUnder) {
            --step_;
            return true;
        }
    }
    return false;
}

}  // namespace engine
