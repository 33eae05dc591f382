/*
 * Turns points or ready-made keys into a sorted key list and evaluates it as cubic segments.
 * Linear() and Smooth() differ only in the tangents they compute; both sort the points first,
 * because a tangent depends on the neighbours in time.
 */
#include "platform/tween/EaseCurve.h"

#include <algorithm>

namespace engine {

// The stable sort keeps keys of equal time in the order given. Such a pair between the ends makes
// a jump, and at that exact time Evaluate() returns the value of the later one.
EaseCurve::EaseCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

EaseCurve EaseCurve::Linear(std::initializer_list<Point> points) {
    std::vector<Point> p(points);
    std::stable_sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.time < b.time; });
    std::vector<Key> keys;
    keys.reserve(p.size());
    auto slope = [&](size_t a, size_t b) {
        float dt = p[b].time - p[a].time;
        // Two points at the same time would divide by zero, so their slope is 0.
        return dt > 0 ? (p[b].value - p[a].value) / dt : 0.0f;
    };
    for (size_t i = 0; i < p.size(); ++i) {
        Key k{p[i].time, p[i].value, 0, 0};
        if (i > 0) k.inTangent = slope(i - 1, i);
        if (i + 1 < p.size()) k.outTangent = slope(i, i + 1);
        keys.push_back(k);
    }
    return EaseCurve(std::move(keys));
}

EaseCurve EaseCurve::Smooth(std::initializer_list<Point> points) {
    std::vector<Point> p(points);
    std::stable_sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.time < b.time; });
    std::vector<Key> keys;
    keys.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        float m = 0;
        if (i > 0 && i + 1 < p.size()) {
            float dt = p[i + 1].time - p[i - 1].time;
            // For points (0, 0), (1, 3), (2, 4) the middle slope is (4 - 0) / 2 = 2.
            m = dt > 0 ? (p[i + 1].value - p[i - 1].value) / dt : 0.0f;
        }
        keys.push_back({p[i].time, p[i].value, m, m});
    }
    return EaseCurve(std::move(keys));
}

float EaseCurve::Evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The first key after t; keys are few, a binary search keeps long curves cheap too.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // The weights work on s from 0 to 1, so slopes per unit of time are scaled by dt. Linear
    // points (0, 0) and (2, 4) at t = 1 give 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
