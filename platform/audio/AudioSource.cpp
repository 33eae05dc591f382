/*
 * Keeps one source's settings and passes its commands to the engine, which owns the voices. The
 * voice begun by Play() is tracked in main_, while one-shots are reached only through id_, along
 * with all the source's other voices. The engine is held by reference and must outlive the source,
 * whose destructor still calls it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::AudioSource(AudioEngine& engine) : engine_(engine), id_(engine.registerSource()) {}

AudioSource::~AudioSource() { engine_.unregisterSource(id_); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // Stops only the voice of Play(); one-shots play on.
    engine_.stopVoice(main_);
    main_ = {};
    clip_ = std::move(clip);
}

void AudioSource::setOutputGroup(int group) {
    group_ = std::clamp(group, 0, AudioMixer::kMaxGroups - 1);
    engine_.updateOwner(id_, group_, volume_, pitch_);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    engine_.updateOwner(id_, group_, volume_, pitch_);
}

void AudioSource::setPitch(float pitch) {
    // NaN is replaced first because std::clamp would pass it on. Pitch 0 holds a voice in place,
    // still alive.
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 4.0f);
    engine_.updateOwner(id_, group_, volume_, pitch_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    engine_.setVoiceLoop(main_, loop);
}

void AudioSource::Play() {
    // Without this stop the earlier voice would play on beside the new one, with no handle left to
    // it.
    engine_.stopVoice(main_);
    main_ = engine_.startVoice(id_, clip_, {group_, volume_, pitch_, loop_}, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    // std::max with 0 first also turns a NaN scale into 0.
    engine_.startVoice(id_, std::move(clip), {group_, volume_, pitch_, false}, true, std::max(0.0f, volumeScale));
}

void AudioSource::Stop() {
    engine_.stopOwner(id_);
    main_ = {};
}

void AudioSource::Pause() { engine_.pauseOwner(id_, true); }

void AudioSource::UnPause() { engine_.pauseOwner(id_, false); }

bool AudioSource::isPlaying() const {
    const auto state = engine_.voiceState(main_);
    return state.alive && !state.paused;
}

bool AudioSource::isPaused() const {
    const auto state = engine_.voiceState(main_);
    return state.alive && state.paused;
}

float AudioSource::time() const {
    const auto state = engine_.voiceState(main_);
    if (!state.alive || !clip_) return 0.0f;
    // The position counts clip frames, so frame 22050 of a 44100 Hz clip is 0.5 s at any pitch.
    return static_cast<float>(state.position / clip_->sampleRate());
}

int AudioSource::voiceCount() const { return engine_.ownerVoiceCount(id_); }

float AudioSource::loudness() const { return engine_.ownerLoudness(id_); }

}  // namespace engine
