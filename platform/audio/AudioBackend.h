#pragma once
// The device side of the audio engine. A back end pulls mixed frames from the
// engine (usually from a device thread) and hears about every voice started,
// which lets a recording back end check what a scene played.

#include <string_view>

namespace engine {

class AudioEngine;

/// What the engine tells its back end when a voice starts (main thread).
struct VoiceStart {
    std::string_view clipName;
    int group = 0;
    std::string_view groupName;
    /// The source's volume times the one-shot scale, before the mixer's gains.
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    /// The engine's stream time (seconds of frames pulled so far).
    double time = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts pulling frames from `engine`. False means no device: the engine
    /// stays usable and silent. Called by AudioEngine::attach.
    virtual bool open(AudioEngine& engine) = 0;
    /// Stops pulling and lets go of the engine. Safe to call twice.
    virtual void close() = 0;
    /// A voice started; called on the main thread.
    virtual void voiceStarted(const VoiceStart& /*start*/) {}
};

}  // namespace engine
