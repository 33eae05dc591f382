/*
 * Maps tween progress to eased progress with one formula per curve. The short Evaluate() fills in
 * default parameters and calls the long one, which settles both ends before it picks a formula.
 * The Elastic and Bounce families are each built from one Out shape: the In form is that shape
 * turned around, 1 - out(1 - t), and the InOut form joins both at half size at t = 0.5.
 */
#include "platform/tween/Easing.h"

#include <cmath>

#include "platform/core/Math.h"

namespace engine {
namespace {

float outBounce(float t) {
    // Four parabolic arcs of falling heights, the last one landing at t = 1.
    constexpr float n = 7.5625f, d = 2.75f;
    // n is d squared, so the first arc reaches 1 at t = 1 / d. Each later arc is centred on its
    // low point (0.75, 0.9375, 0.984375) and is back at 1 at its edges, which keeps the curve
    // unbroken. At t = 0.5 the second arc applies: t becomes about -0.0455 and the result about
    // 0.7656.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Ringing around the end value; `a` below 1 would not reach the end, so it is raised to 1.
float outElastic(float t, float a, float p) {
    // s shifts the wave so that the curve starts at 0, which needs sin(s * 2 * kPi / p) = 1 / a.
    // With a = 1 that is a quarter period, with a = 2 it is p / 12.
    float s;
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        s = p / (2 * kPi) * std::asin(1 / a);
    }
    // At t = 1 the swing has shrunk by 2^-10 but not to nothing; the exact end comes from the
    // check in Evaluate().
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float inPower(float t, int n) { return power(t, n); }
float outPower(float t, int n) { return 1 - power(1 - t, n); }
// Two half-size copies that meet at 0.5: with n = 2, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t =
// 0.75 gives 0.875.
float inOutPower(float t, int n) {
    return t < 0.5f ? power(2 * t, n) / 2 : 1 - power(2 - 2 * t, n) / 2;
}

}  // namespace

// A period of 0 lets the long form choose the default, which is larger for InOutElastic than for
// the other two Elastic curves.
float Easing::Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack: return Evaluate(ease, t, kBackOvershoot, 0);
        default: return Evaluate(ease, t, kElasticAmplitude, 0);
    }
}

float Easing::Evaluate(Ease ease, float t, float k, float period) {
    // The ends are exact whatever the formula gives there in floating point,
    // so a finished tween lands precisely on its end value.
    if (t <= 0) return 0;
    // Only the input is limited: in between, Back and Elastic curves may go below 0 or above 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
        case Ease::InQuad: return inPower(t, 2);
        case Ease::OutQuad: return outPower(t, 2);
        case Ease::InOutQuad: return inOutPower(t, 2);
        case Ease::InCubic: return inPower(t, 3);
        case Ease::OutCubic: return outPower(t, 3);
        case Ease::InOutCubic: return inOutPower(t, 3);
        case Ease::InQuart: return inPower(t, 4);
        case Ease::OutQuart: return outPower(t, 4);
        case Ease::InOutQuart: return inOutPower(t, 4);
        case Ease::InQuint: return inPower(t, 5);
        case Ease::OutQuint: return outPower(t, 5);
        case Ease::InOutQuint: return inOutPower(t, 5);
        // Just above t = 0 this starts near 0.001, a small step up from the exact 0 returned
        // earlier.
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        // With the default k, t = 0.5 gives about 0.338 - 0.425 = -0.088, a pull back below the
        // start.
        case Ease::InBack: return (k + 1) * t * t * t - k * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (k + 1) * u * u * u + k * u * u;
        }
        case Ease::InOutBack: {
            // Halving the result also halves the dip, and the larger c makes up for it: with the
            // default k, c is about 2.595 and the dip stays near 0.1, as in InBack.
            float c = k * 1.525f;
            float u = 2 * t;
            if (u < 1) return u * u * ((c + 1) * u - c) / 2;
            u -= 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InElastic: return 1 - outElastic(1 - t, k, period > 0 ? period : kElasticPeriod);
        case Ease::OutElastic: return outElastic(t, k, period > 0 ? period : kElasticPeriod);
        case Ease::InOutElastic: {
            float p = period > 0 ? period : kElasticPeriod * 1.5f;
            return t < 0.5f ? (1 - outElastic(1 - 2 * t, k, p)) / 2 : (1 + outElastic(2 * t - 1, k, p)) / 2;
        }
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

// The names are string literals, so the caller may keep the pointer and must not free it.
const char* Easing::Name(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "?";
}

}  // namespace engine
