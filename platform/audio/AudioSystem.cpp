/*
 * Ties the audio engine, the clip library and a back end to the frame loop, turning the callbacks
 * of Subsystem into step, update, pause and cleanup calls.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/core/Logger.h"

#include "platform/scene/Engine.h"

namespace engine {

AudioSystem::AudioSystem() : audio_(std::make_unique<AudioEngine>()) {
    // While the library's workers run, a clip played before they made it waits for them, not the frame.
    audio_->setClipMaker([this](const std::shared_ptr<const AudioClip>& clip) { return clips_.makeSoon(clip); });
}

AudioSystem::~AudioSystem() {
    // Members die in reverse order of declaration, clips_ before audio_. Clearing the callback
    // first keeps the engine from calling into a library that is gone.
    audio_->setClipMaker({});
    audio_->detach();
}

AudioMixer& AudioSystem::mixer() { return audio_->mixer(); }

bool AudioSystem::attach(AudioBackend& backend, std::function<void(double)> step) {
    step_ = std::move(step);
    return audio_->attach(backend);
}

void AudioSystem::setPaused(bool paused) {
    gamePaused_ = paused;
    apply();
}

void AudioSystem::releaseUnused(Engine&) {
    const std::size_t released = clips_.releaseUnused();
    LOG_DEBUG("low memory: released ", released, " unused clips");
}

void AudioSystem::applicationPause(Engine&, bool paused) {
    appPaused_ = paused;
    apply();
}

// Two flags are kept so that the application's resume does not lift a pause the game still wants.
void AudioSystem::apply() { audio_->setPaused(gamePaused_ || appPaused_); }

void AudioSystem::render(Engine& engine) {
    if (step_) step_(engine.time().unscaledDeltaTime);
    audio_->update();
}

}  // namespace engine
