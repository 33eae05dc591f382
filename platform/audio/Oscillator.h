#pragma once
// One oscillator of the synthesizer. Square and saw use polyBLEP corrections
// so high notes do not alias harshly. Noise is a hash of a sample counter and
// a seed: a clip renders to the same samples every time, and rendering draws
// nothing from the game's random source (which would shift a seeded run by
// whatever happened to be rendered first).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/SoundRecipe.h"

namespace engine {

class Oscillator {
public:
    Oscillator(Waveform wave, float duty, uint64_t seed) : wave_(wave), duty_(duty), seed_(seed) {}

    /// Next sample for `frequency` (Hz) with phase offset `phaseMod` (cycles), advancing one sample.
    float next(double frequency, double sampleRate, double phaseMod = 0) {
        const double dt = std::clamp(frequency / sampleRate, 0.0, 0.5);
        double p = phase_ + phaseMod;
        p -= std::floor(p);
        float out = 0;
        switch (wave_) {
        case Waveform::Sine:
            out = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * p));
            break;
        case Waveform::Square: {
            double v = p < duty_ ? 1.0 : -1.0;
            v += blep(p, dt);
            double q = p - duty_;
            q -= std::floor(q);
            v -= blep(q, dt);
            out = static_cast<float>(v);
            break;
        }
        case Waveform::Saw:
            out = static_cast<float>(2.0 * p - 1.0 - blep(p, dt));
            break;
        case Waveform::Triangle:
            out = static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0);
            break;
        case Waveform::Noise:
            // White noise at frequency 0; otherwise a new value every period (stepped noise).
            if (frequency <= 0 || phase_ + dt >= 1.0 || counter_ == 0) held_ = White(seed_, counter_);
            out = held_;
            ++counter_;
            break;
        }
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return out;
    }

    /// Uniform value in [-1, 1] for (`seed`, `index`).
    static float White(uint64_t seed, uint64_t index) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }

private:
    static double blep(double t, double dt) {
        if (dt <= 0) return 0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0;
    }

    Waveform wave_;
    double duty_;
    uint64_t seed_;
    double phase_ = 0;
    uint64_t counter_ = 0;
    float held_ = 0;
};

}  // namespace engine
