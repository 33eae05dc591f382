#pragma once
// A sound held in memory: mono float samples at a fixed rate. Clips are
// immutable once made, so the mixing thread can read one while the main
// thread hands it to more sources.
//
// A clip may also be made when first needed: it is handed out at once, and
// its samples are made, once, by the first thread that asks for them or for
// anything that depends on them (a worker rendering ahead, or the thread that
// plays it); another thread asking meanwhile waits for them.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;
    /// Frames per block of the loudness envelope (about 11.6 ms at 44100 Hz).
    static constexpr int kEnvelopeBlock = 512;

    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);
    /// A clip whose samples `make` makes when they are first needed; it must be safe on any thread.
    AudioClip(std::string name, Maker make, int sampleRate = kDefaultSampleRate);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    /// Always 1: clips are mono; the mixer spreads them over the output channels.
    int channels() const { return 1; }
    std::size_t frames() const { return settle().size(); }
    /// Length in seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    std::span<const float> samples() const { return settle(); }
    const float* data() const { return settle().data(); }

    /// Largest absolute sample value.
    float peak() const {
        settle();
        return peak_;
    }
    /// Root mean square over the whole clip.
    float rms() const {
        settle();
        return rms_;
    }
    /// Root mean square of the envelope block holding `frame` (0 past the end).
    float loudnessAt(double frame) const;

    /// Makes the samples now if they are still to be made (waiting when another thread is making them).
    const std::vector<float>& settle() const;
    /// Whether the samples are made.
    bool settled() const { return settled_.load(std::memory_order_acquire); }

private:
    void take(std::vector<float> samples) const;

    std::string name_;
    int sampleRate_;
    // Written once, under once_, before settled_; read only after it.
    mutable Maker make_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> settled_{false};
    mutable std::vector<float> samples_;
    mutable std::vector<float> envelope_;
    mutable float peak_ = 0;
    mutable float rms_ = 0;
};

}  // namespace engine
