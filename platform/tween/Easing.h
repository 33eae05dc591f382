#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) turns
// into the share of the change applied.

#include <cstdint>

namespace engine {

/// The built-in curves. "In" curves start slowly, "Out" curves end slowly,
/// "InOut" curves do both. Back overshoots, Elastic rings, Bounce bounces.
enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

class Easing {
public:
    /// Default overshoot of the Back curves (about 10 % past the end).
    static constexpr float kBackOvershoot = 1.70158f;
    /// Default amplitude of the Elastic curves (1: no extra swing).
    static constexpr float kElasticAmplitude = 1.0f;
    /// Default period of InElastic and OutElastic; InOutElastic uses 1.5 times it.
    static constexpr float kElasticPeriod = 0.3f;

    /// The curve at `t` in [0, 1], with the default parameters. Every curve
    /// gives exactly 0 at 0 and exactly 1 at 1.
    static float Evaluate(Ease ease, float t);
    /// `overshootOrAmplitude` is the Back overshoot or the Elastic amplitude;
    /// `period` is the Elastic period (0 or less: the default). Other curves
    /// ignore both.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);
    /// "InOutSine" and so on, for logs and test traces.
    static const char* Name(Ease ease);
};

}  // namespace engine
