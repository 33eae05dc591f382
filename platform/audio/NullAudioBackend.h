#pragma once
// A back end without a device. It records every voice started, and frames are
// pulled only when asked: pull() mixes a block so tests can measure levels,
// advance() moves playback on by a span of (simulated) time.

#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    /// One voice start as the engine reported it.
    struct Start {
        std::string clip;
        int group = 0;
        std::string groupName;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool oneShot = false;
        double time = 0;
    };

    NullAudioBackend() = default;
    ~NullAudioBackend() override;

    bool open(AudioEngine& engine) override;
    void close() override;
    void voiceStarted(const VoiceStart& start) override;
    bool isOpen() const { return engine_ != nullptr; }

    const std::vector<Start>& starts() const { return starts_; }
    void clearStarts() { starts_.clear(); }
    /// Clip names of the recorded starts, in order.
    std::vector<std::string> startedClips() const;

    /// Mixes `frames` frames and returns them interleaved (valid until the next pull).
    std::span<const float> pull(int frames);
    /// Advances playback by `seconds` without mixing (whole frames; the
    /// remainder carries over to the next call).
    void advance(double seconds);

private:
    AudioEngine* engine_ = nullptr;
    std::vector<Start> starts_;
    std::vector<float> buffer_;
    double carry_ = 0;
};

}  // namespace engine
