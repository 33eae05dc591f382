#pragma once
// A custom easing curve drawn through key points, for tweens whose motion no
// built-in curve describes (a grow that overshoots twice, a hesitating fade).

#include <initializer_list>
#include <vector>

namespace engine {

class EaseCurve {
public:
    /// A point of the curve. Between two keys the curve is a cubic Hermite
    /// segment leaving the first with its `outTangent` and arriving at the
    /// second with its `inTangent` (slopes in value per unit of time).
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };
    struct Point {
        float time = 0;
        float value = 0;
    };

    /// No keys: the curve is the identity (linear).
    EaseCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit EaseCurve(std::vector<Key> keys);
    /// Straight segments through the points.
    static EaseCurve Linear(std::initializer_list<Point> points);
    /// A smooth curve through the points: inner tangents follow the neighbours
    /// (Catmull-Rom), the two ends are flat.
    static EaseCurve Smooth(std::initializer_list<Point> points);

    /// The value at `t`; before the first key and after the last the curve
    /// holds the end values.
    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

}  // namespace engine
