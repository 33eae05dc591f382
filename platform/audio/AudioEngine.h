#pragma once
// Owns every voice that sources start and mixes them into the device's frames.
//
// Threads: the main thread owns the API (sources, the mixer, pause). The back
// end's device thread calls render(). Voice state is shared under one mutex,
// held briefly by the main thread and for one block by render(); render()
// allocates nothing and never releases a clip (finished voices keep their clip
// until the main thread reuses the slot or calls update()), so no clip is freed
// on the device thread.
//
// Playback advances only as frames are pulled: a voice's position is the
// back end's time, not the game's clock.
//
// A voice may start with a clip whose samples are still to be made (see
// AudioClip). With a clip maker that takes it, the voice waits, silent and
// at its start, until they are made and then plays; the mixing thread only
// asks whether they are made. Without one the starting thread makes them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace engine {

class AudioEngine {
public:
    struct Config {
        int sampleRate = AudioClip::kDefaultSampleRate;
        /// 1 (mono) or 2 (stereo, the mono clips centred).
        int channels = 2;
        /// Size of the voice pool; starting a voice never allocates.
        int maxVoices = 64;
    };

    /// Identifies one started voice; stale once the voice ends or its slot is reused.
    struct VoiceHandle {
        int index = -1;
        uint32_t serial = 0;
        bool valid() const { return index >= 0; }
    };

    /// Parameters of a voice that its source can change while it plays.
    struct VoiceSettings {
        int group = AudioMixer::Master;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
    };

    struct VoiceState {
        bool alive = false;
        bool paused = false;
        /// Position in the clip, in the clip's frames.
        double position = 0;
    };

    /// Takes a clip that a voice starts with before its samples are made:
    /// true when they will be made on another thread (the voice then waits
    /// for them), false to leave them to the starting thread.
    using ClipMaker = std::function<bool(const std::shared_ptr<const AudioClip>&)>;

    AudioEngine();
    explicit AudioEngine(Config config);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    int sampleRate() const { return config_.sampleRate; }
    int channels() const { return config_.channels; }
    int maxVoices() const { return config_.maxVoices; }

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

    /// Opens `backend` and lets it pull frames; returns false when it found no
    /// device (the engine then stays silent). Detaches any previous back end.
    bool attach(AudioBackend& backend);
    /// Closes the attached back end, if any.
    void detach();
    /// Who makes the clips that voices start with unmade (none: the starting thread).
    void setClipMaker(ClipMaker maker) { clipMaker_ = std::move(maker); }
    /// Called by a back end that closes on its own.
    void forgetBackend(const AudioBackend& backend);
    AudioBackend* backend() const { return backend_; }

    /// Global pause: every voice stops advancing and the output is silent; on
    /// resume each voice continues where it was. Voices may start while paused.
    void setPaused(bool paused);
    bool paused() const;

    /// Mixes `frames` interleaved frames into `out` (overwriting it). Any thread.
    void render(float* out, int frames);
    /// Advances every voice by `frames` without producing output, for back ends
    /// with no device that follow the game's clock instead. Any thread.
    void skip(int frames);
    /// Seconds of frames pulled so far (render and skip, paused or not).
    double streamTime() const;

    /// Releases the clips of voices that have ended. Call once per frame.
    void update();

    // Voice operations used by AudioSource (main thread). `owner` is a source id.
    int registerSource();
    void unregisterSource(int owner);
    VoiceHandle startVoice(int owner, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings,
                           bool oneShot, float volumeScale = 1.0f);
    void stopVoice(VoiceHandle handle);
    void stopOwner(int owner);
    void pauseOwner(int owner, bool paused);
    /// Applies group, volume and pitch to every voice of `owner`; one-shots keep their own scale.
    void updateOwner(int owner, int group, float volume, float pitch);
    void setVoiceLoop(VoiceHandle handle, bool loop);
    VoiceState voiceState(VoiceHandle handle) const;
    /// Voices of `owner` that have not ended (paused ones included).
    int ownerVoiceCount(int owner) const;
    /// Loudness (RMS, times the source volume) of what `owner` sounds right now.
    float ownerLoudness(int owner) const;
    /// Voices that have not ended, over all sources.
    int activeVoiceCount() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // assigned and released on the main thread only
        uint32_t serial = 0;
        int owner = 0;
        int group = 0;
        float volume = 1;
        float scale = 1;
        float pitch = 1;
        double position = 0;
        bool loop = false;
        bool oneShot = false;
        bool active = false;  // started and not ended
        bool paused = false;
    };

    Voice* find(VoiceHandle handle);
    const Voice* find(VoiceHandle handle) const;
    int pickSlot() const;
    void mixVoice(Voice& voice, float* out, int frames);
    static void advance(Voice& voice, double frames, double outRate);

    Config config_;
    AudioMixer mixer_;
    AudioBackend* backend_ = nullptr;
    ClipMaker clipMaker_;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    uint32_t nextSerial_ = 1;
    int nextOwner_ = 1;
    std::atomic<uint64_t> framesPulled_{0};
};

}  // namespace engine
