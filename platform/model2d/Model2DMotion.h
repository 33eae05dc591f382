#pragma once
// A motion of a 2D model: keyframe curves on model parameters over a length in
// seconds. The animator's states name the motion they show by their clip name;
// Model2DMotionPlayer samples the motion at the state's normalized time.

#include <string>
#include <vector>

namespace engine {

class Model2D;

/// How a curve goes from one key to the next.
enum class Model2DInterpolation {
    Linear,  ///< straight line
    Step,    ///< holds the earlier key's value until the next key
    Smooth,  ///< eases out of one key and into the next (zero slope at the keys)
};

struct Model2DMotionKey {
    float time = 0;  ///< seconds into the motion
    float value = 0;
};

/// One parameter's curve. Before the first key it holds the first value, after
/// the last key the last value.
struct Model2DMotionCurve {
    int parameter = -1;  ///< index into the model's parameters
    Model2DInterpolation interpolation = Model2DInterpolation::Linear;
    std::vector<Model2DMotionKey> keys;  ///< by increasing time, at least one

    float sample(float seconds) const;
};

class Model2DMotion {
public:
    std::string name;
    float length = 1;  ///< seconds
    bool loop = false;
    std::vector<Model2DMotionCurve> curves;

    /// Moves every curved parameter towards its curve's value at `seconds`:
    /// weight 1 replaces the value, 0.5 goes half way. Other parameters stay.
    void apply(Model2D& model, float seconds, float weight = 1.0f) const;
    /// `seconds` for a normalized time of a state: the fraction of it when the
    /// motion loops, otherwise clamped to [0, 1]; times the length.
    float secondsAt(float normalizedTime, bool looping) const;
};

}  // namespace engine
