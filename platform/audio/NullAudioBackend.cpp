/*
 * Takes the place of a sound device: it records each voice start and consumes the engine's sound
 * on request, as samples through pull() or as skipped frames through advance().
 */
#include "platform/audio/NullAudioBackend.h"

#include <cmath>

#include "platform/audio/AudioEngine.h"

namespace engine {

NullAudioBackend::~NullAudioBackend() { close(); }

bool NullAudioBackend::open(AudioEngine& engine) {
    engine_ = &engine;
    carry_ = 0;
    return true;
}

void NullAudioBackend::close() {
    if (engine_ == nullptr) return;
    AudioEngine* engine = engine_;
    // Cleared before the call, so a close() reached from within it returns at once.
    engine_ = nullptr;
    engine->forgetBackend(*this);
}

void NullAudioBackend::voiceStarted(const VoiceStart& start) {
    starts_.push_back({std::string(start.clipName), start.group, std::string(start.groupName), start.volume,
                       start.pitch, start.loop, start.oneShot, start.time});
}

std::vector<std::string> NullAudioBackend::startedClips() const {
    std::vector<std::string> names;
    names.reserve(starts_.size());
    for (const auto& s : starts_) names.push_back(s.clip);
    return names;
}

std::span<const float> NullAudioBackend::pull(int frames) {
    if (engine_ == nullptr || frames <= 0) return {};
    buffer_.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(engine_->channels()));
    engine_->render(buffer_.data(), frames);
    // Points into buffer_, so the next pull() may overwrite or move the samples.
    return buffer_;
}

void NullAudioBackend::advance(double seconds) {
    // Written as a negation so that NaN is turned away too.
    if (engine_ == nullptr || !(seconds > 0)) return;
    // At 48000 Hz, 0.0001 s is 4.8 frames: 4 are skipped and 0.8 is carried, so the next such step
    // skips 5.
    carry_ += seconds * engine_->sampleRate();
    const double whole = std::floor(carry_ + 1e-6);  // 1/3 + 1/3 + 1/3 of a second is a whole second
    carry_ -= whole;
    engine_->skip(static_cast<int>(whole));
}

}  // namespace engine
