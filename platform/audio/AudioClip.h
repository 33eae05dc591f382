#pragma once
// A sound held in memory: mono float samples at a fixed rate. Clips are
// immutable once made, so the mixing thread can read one while the main
// thread hands it to more sources.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;
    /// Frames per block of the loudness envelope (about 11.6 ms at 44100 Hz).
    static constexpr int kEnvelopeBlock = 512;

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    /// Always 1: clips are mono; the mixer spreads them over the output channels.
    int channels() const { return 1; }
    std::size_t frames() const { return samples_.size(); }
    /// Length in seconds.
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    std::span<const float> samples() const { return samples_; }
    const float* data() const { return samples_.data(); }

    /// Largest absolute sample value.
    float peak() const { return peak_; }
    /// Root mean square over the whole clip.
    float rms() const { return rms_; }
    /// Root mean square of the envelope block holding `frame` (0 past the end).
    float loudnessAt(double frame) const;

private:
    std::string name_;
    std::vector<float> samples_;
    std::vector<float> envelope_;
    int sampleRate_;
    float peak_ = 0;
    float rms_ = 0;
};

}  // namespace engine
