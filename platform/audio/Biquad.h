/*
 * Filters a stream one sample at a time: set() turns type, cutoff and q into coefficients, and
 * process() applies them, carrying z1_ and z2_ over to the next call. set() leaves those two
 * alone, so the settings can change in mid-stream without restarting the filter; a separate stream
 * needs its own object.
 */
#pragma once
// Second-order filter (RBJ cookbook forms), transposed direct form II in
// double precision. The band-pass has a peak gain of 1, so it can serve as a
// resonance without changing the overall level.

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundRecipe.h"

namespace engine {

class Biquad {
public:
    void set(FilterSpec::Type type, double cutoff, double q, double sampleRate) {
        type_ = type;
        if (type == FilterSpec::Type::None) return;
        const double nyquist = sampleRate * 0.5;
        // Stays below Nyquist, where sin(w) and with it alpha would reach 0: at 48000 Hz a cutoff
        // of 30000 becomes 22800.
        const double f = std::clamp(cutoff, 10.0, nyquist * 0.95);
        const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
        const double cw = std::cos(w);
        // The floor on q keeps the division finite when q is 0.
        const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
        case FilterSpec::Type::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            break;
        case FilterSpec::Type::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            break;
        case FilterSpec::Type::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        case FilterSpec::Type::None:
            break;
        }
        const double a0 = 1 + alpha;
        // Dividing by a0 here spares process() a division per sample; alpha is positive, so a0 is
        // above 1.
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }

    float process(float x) {
        if (type_ == FilterSpec::Type::None) return x;
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

private:
    FilterSpec::Type type_ = FilterSpec::Type::None;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

}  // namespace engine
