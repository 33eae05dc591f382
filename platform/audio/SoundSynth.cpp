/*
 * Renders a recipe into samples, one float per frame. renderSamples gives each layer a seed
 * derived from the recipe's name, and renderLayer draws the layer's copies into a buffer of its
 * own through renderTone or VoiceChirp, filters that buffer and adds it to the mix. The mix is
 * then brought to its final length, wrapped or faded, and normalised, in that order. Buffers grow
 * on demand, and the drawing steps add to what is already there.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Biquad.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/VoiceChirp.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

/// Level of `env` at `t` seconds after note-on for a note released at `off`.
double envelopeAt(const Envelope& env, double t, double off) {
    // Level while the note is held: a linear attack, then a decay that falls quadratically.
    // Halfway through a decay to 0.8 the level is 0.8 + 0.2 * 0.25 = 0.85. An attack or decay of 0
    // fails its comparison, so nothing is divided by zero.
    auto held = [&](double x) {
        if (x < env.attack) return x / env.attack;
        const double d = x - env.attack;
        if (d < env.decay) {
            const double k = 1.0 - d / env.decay;
            return env.sustain + (1.0 - env.sustain) * k * k;
        }
        return static_cast<double>(env.sustain);
    };
    if (t < 0) return 0;
    if (t < off) return held(t);
    if (env.release <= 0) return 0;
    // The release starts from the level reached at `off`, so a note let go during its attack does
    // not jump. Halfway through, a quarter of that level remains.
    const double r = 1.0 - (t - off) / env.release;
    return r <= 0 ? 0 : held(off) * r * r;
}

// Adds the chirp's length, which LayerLength cannot know. `nominal` makes no difference for a
// voice.
float layerLength(const SoundLayer& layer, bool nominal) {
    if (layer.kind != SoundLayer::Kind::Voice) return LayerLength(layer, nominal);
    return layer.start + VoiceChirp::Length(layer.voice) + static_cast<float>(layer.repeat - 1) * layer.every;
}

}  // namespace

SoundSynth::SoundSynth(int sampleRate) : sampleRate_(std::max(8000, sampleRate)) {}

// A fixed length wins. Otherwise the latest layer end counts, without release tails for a loop
// because renderSamples wraps those round.
float SoundSynth::length(const SoundRecipe& recipe) const {
    if (recipe.length > 0) return recipe.length;
    float end = 0;
    for (const auto& layer : recipe.layers) end = std::max(end, layerLength(layer, recipe.loop));
    return end;
}

// Adds one note to `out`, starting a fresh oscillator at phase 0. A `frequencyEnd` of 0 means no
// sweep; `duration` is the held part, and the release is rendered after it.
void SoundSynth::renderTone(const SoundLayer& layer, double start, double frequency, double frequencyEnd,
                            double duration, double sweepTime, float level, uint64_t seed,
                            std::vector<float>& out) const {
    const double sr = sampleRate_;
    const auto first = static_cast<std::size_t>(std::max(0.0, std::round(start * sr)));
    const auto count = static_cast<std::size_t>(std::ceil((duration + layer.env.release) * sr));
    if (first + count > out.size()) out.resize(first + count, 0.0f);

    Oscillator osc(layer.wave, layer.duty, seed);
    double modPhase = 0;
    const bool sweep = frequencyEnd > 0 && frequencyEnd != frequency;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sr;
        // Stays at 1 during the release, so the FM index holds its end value there.
        const double u = std::min(1.0, t / duration);
        double f = frequency;
        if (sweep) {
            const double w = std::min(1.0, t / sweepTime);
            // The exponential form divides by the start frequency, so a start of 0 takes the
            // linear one. Halfway from 400 to 100 Hz the exponential sweep is at 200 Hz, the
            // linear one at 250 Hz.
            f = layer.linearSweep || frequency <= 0 || frequencyEnd <= 0
                    ? frequency + (frequencyEnd - frequency) * w
                    : frequency * std::pow(frequencyEnd / frequency, w);
        }
        if (layer.vibratoDepth != 0 && layer.vibratoRate > 0)
            f *= std::pow(2.0, layer.vibratoDepth / 12.0 * std::sin(kTwoPi * layer.vibratoRate * t));
        double phaseMod = 0;
        if (layer.fmRatio > 0 && layer.fmIndex != 0) {
            const double index =
                layer.fmIndexEnd >= 0 ? layer.fmIndex + (layer.fmIndexEnd - layer.fmIndex) * u : layer.fmIndex;
            // The index is in radians but the oscillator takes cycles, hence the division. The
            // modulator's phase is accumulated, not computed from t, so it stays continuous while
            // f changes.
            phaseMod = index * std::sin(kTwoPi * modPhase) / kTwoPi;
            modPhase += f * layer.fmRatio / sr;
            modPhase -= std::floor(modPhase);
        }
        const double e = envelopeAt(layer.env, t, duration);
        out[first + i] += static_cast<float>(osc.next(f, sr, phaseMod) * e * level);
    }
}

void SoundSynth::renderLayer(const SoundLayer& layer, uint64_t seed, std::vector<float>& out) const {
    const double sr = sampleRate_;
    // A separate buffer lets the filter act on this layer alone, over its copies together.
    std::vector<float> own;
    for (int copy = 0; copy < layer.repeat; ++copy) {
        const double offset = layer.start + copy * static_cast<double>(layer.every);
        const double pitch = std::pow(2.0, copy * static_cast<double>(layer.stepSemis) / 12.0);
        // With a decay of 0.5 the third copy has a quarter of the gain. The first copy keeps the
        // full gain even with a decay of 0, since pow(0, 0) is 1.
        const float level = layer.gain * std::pow(layer.repeatDecay, static_cast<float>(copy));
        const uint64_t copySeed = seed + 0x1000193ull * static_cast<uint64_t>(copy + 1);
        switch (layer.kind) {
        case SoundLayer::Kind::Tone:
            renderTone(layer, offset, layer.freq * pitch, layer.freqEnd * pitch, layer.duration, layer.duration, level,
                       copySeed, own);
            break;
        case SoundLayer::Kind::Sequence: {
            const double beat = 60.0 / layer.tempo;
            double t = offset;
            // Runs on across the loops, so a noise note differs from one pass to the next.
            uint64_t noteSeed = copySeed;
            for (int loop = 0; loop < layer.loops; ++loop) {
                for (const auto& note : layer.notes) {
                    const double stepLength = note.beats * beat;
                    for (float f : note.frequencies) {
                        const double from = f * pitch;
                        // Zero tells renderTone not to sweep.
                        const double to = layer.sweep != 1 ? from * layer.sweep : 0.0;
                        renderTone(layer, t, from, to, stepLength * layer.gate, layer.sweepTime, level * note.velocity,
                                   noteSeed++, own);
                    }
                    // Time moves on by the whole step whatever the gate. An eighth at tempo 120
                    // takes 0.25 s and, with a gate of 0.9, is held for 0.225 s; a rest only moves
                    // time.
                    t += stepLength;
                }
            }
            break;
        }
        case SoundLayer::Kind::Voice: {
            VoiceParams v = layer.voice;
            v.pitch = static_cast<float>(v.pitch * pitch);
            const auto chirp = VoiceChirp::Render(v, sampleRate_, copySeed);
            const auto first = static_cast<std::size_t>(std::round(offset * sr));
            if (first + chirp.size() > own.size()) own.resize(first + chirp.size(), 0.0f);
            for (std::size_t i = 0; i < chirp.size(); ++i) own[first + i] += chirp[i] * level;
            break;
        }
        }
    }

    if (layer.filter.type != FilterSpec::Type::None) {
        Biquad filter;
        const double from = layer.filter.cutoff;
        const double to = layer.filter.cutoffEnd > 0 ? layer.filter.cutoffEnd : from;
        const double span = std::max<double>(1.0, static_cast<double>(own.size()));
        for (std::size_t i = 0; i < own.size(); ++i) {
            // The coefficients are renewed every 32 samples to save work, beginning with sample 0
            // so that they are set before the first use. A sweep from 1000 to 4000 Hz passes 2000
            // Hz in the middle of the buffer.
            if (i % 32 == 0) filter.set(layer.filter.type, from * std::pow(to / from, static_cast<double>(i) / span), layer.filter.q, sr);
            own[i] = filter.process(own[i]);
        }
    }
    if (own.size() > out.size()) out.resize(own.size(), 0.0f);
    for (std::size_t i = 0; i < own.size(); ++i) out[i] += own[i];
}

std::vector<float> SoundSynth::renderSamples(const SoundRecipe& recipe) const {
    std::vector<float> out;
    const uint64_t seed = SoundHash(recipe.name);
    for (std::size_t i = 0; i < recipe.layers.size(); ++i)
        renderLayer(recipe.layers[i], seed + 0x9E3779B97F4A7C15ull * (i + 1), out);

    const auto frames = static_cast<std::size_t>(std::ceil(length(recipe) * sampleRate_));
    // Must run before the resize, which would cut the tails off. With 1000 frames, sample 2300 is
    // added to sample 300, so a tail longer than the loop wraps several times.
    if (recipe.loop && frames > 0) {
        // Tails past the loop point belong to the start of the next pass.
        for (std::size_t i = frames; i < out.size(); ++i) out[i % frames] += out[i];
    }
    out.resize(frames, 0.0f);

    if (!recipe.loop) {
        // Short fades at both ends so a clip never starts or stops on a click.
        const std::size_t fade = std::min<std::size_t>(out.size() / 2, static_cast<std::size_t>(0.002 * sampleRate_));
        // The gain starts at 0, so the first and last samples become silent. Loops skip this, as a
        // fade would leave a dip at the seam.
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            out[i] *= g;
            out[out.size() - 1 - i] *= g;
        }
    }
    // Measured last, so that wrapping and fading cannot shift the final peak. Layer gains thus
    // only matter relative to each other, and a silent clip is left as it is.
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    if (peak > 0) {
        const float g = recipe.peak / peak;
        for (float& s : out) s *= g;
    }
    return out;
}

std::shared_ptr<AudioClip> SoundSynth::render(const SoundRecipe& recipe) const {
    return std::make_shared<AudioClip>(recipe.name, renderSamples(recipe), sampleRate_);
}

}  // namespace engine
