#pragma once
// Renders a SoundRecipe into an AudioClip: every layer is rendered on its own,
// filtered, scaled and added; the sum is normalised to the recipe's peak.
// Rendering is deterministic: the same recipe gives the same samples.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipe.h"

namespace engine {

class SoundSynth {
public:
    explicit SoundSynth(int sampleRate = AudioClip::kDefaultSampleRate);

    int sampleRate() const { return sampleRate_; }

    /// The clip named after the recipe.
    std::shared_ptr<AudioClip> render(const SoundRecipe& recipe) const;
    /// The samples alone, normalised.
    std::vector<float> renderSamples(const SoundRecipe& recipe) const;
    /// Length in seconds of what render() produces.
    float length(const SoundRecipe& recipe) const;

private:
    void renderLayer(const SoundLayer& layer, uint64_t seed, std::vector<float>& out) const;
    void renderTone(const SoundLayer& layer, double start, double frequency, double frequencyEnd, double duration,
                    double sweepTime, float level, uint64_t seed, std::vector<float>& out) const;

    int sampleRate_;
};

}  // namespace engine
