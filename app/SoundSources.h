#pragma once
// Owns a scene's sound sources, which are plain objects, for the scene's life,
// and hands out the application's clips by name. Without an audio system it
// makes no sources and finds no clips, so a scene built for a headless run is
// silent.

#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Component.h"

namespace app {

class SoundSources : public engine::Component {
public:
    explicit SoundSources(engine::AudioSystem* audio) : audio_(audio) {}

    /// A new source on a mixer group (effects unless told); null when silent.
    engine::AudioSource* make(int group = engine::AudioMixer::Effects) {
        if (audio_ == nullptr) return nullptr;
        sources_.push_back(std::make_unique<engine::AudioSource>(audio_->audio()));
        sources_.back()->setOutputGroup(group);
        return sources_.back().get();
    }
    std::shared_ptr<const engine::AudioClip> clip(const char* name) {
        return audio_ ? audio_->clips().get(name) : nullptr;
    }
    engine::ClipLibrary* clips() { return audio_ ? &audio_->clips() : nullptr; }
    engine::AudioEngine* engineOf() { return audio_ ? &audio_->audio() : nullptr; }
    engine::AudioSystem* system() { return audio_; }

private:
    engine::AudioSystem* audio_;
    std::vector<std::unique_ptr<engine::AudioSource>> sources_;
};

}  // namespace app
