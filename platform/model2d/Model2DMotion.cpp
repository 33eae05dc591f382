#include "platform/model2d/Model2DMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/model2d/Model2D.h"

namespace engine {

float Model2DMotionCurve::sample(float seconds) const {
    if (keys.empty()) return 0;
    if (seconds <= keys.front().time) return keys.front().value;
    if (seconds >= keys.back().time) return keys.back().value;
    // Curves have a handful of keys: a linear walk beats a search.
    // keys[i - 1].time <= seconds < keys[i].time, so a step takes a key's value at its own time.
    size_t i = 1;
    while (keys[i].time <= seconds) ++i;
    const Model2DMotionKey& a = keys[i - 1];
    const Model2DMotionKey& b = keys[i];
    float t = (seconds - a.time) / (b.time - a.time);
    switch (interpolation) {
        case Model2DInterpolation::Step:
            return a.value;
        case Model2DInterpolation::Smooth:
            t = t * t * (3.0f - 2.0f * t);
            break;
        case Model2DInterpolation::Linear:
            break;
    }
    return lerp(a.value, b.value, t);
}

void Model2DMotion::apply(Model2D& model, float seconds, float weight) const {
    if (weight <= 0) return;
    for (const Model2DMotionCurve& c : curves) model.blendParameterValue(c.parameter, c.sample(seconds), weight);
}

float Model2DMotion::secondsAt(float normalizedTime, bool looping) const {
    float t = looping ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
    return t * length;
}

}  // namespace engine
