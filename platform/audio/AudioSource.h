#pragma once
// A player of clips routed to one mixer group. Play() plays the source's own
// clip (restarting it if it already plays); PlayOneShot() adds a voice that
// overlaps whatever the source already sounds. Volume, pitch and the group
// apply to every voice of the source, also while they play.

#include <memory>

#include "platform/audio/AudioEngine.h"

namespace engine {

class AudioSource {
public:
    explicit AudioSource(AudioEngine& engine);
    /// Stops every voice of the source.
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    /// Sets the clip of Play(). A different clip stops the one playing.
    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    /// Mixer group index (AudioMixer::Voice, Effects, Music or an added group).
    void setOutputGroup(int group);
    int outputGroup() const { return group_; }
    /// Clamped to [0, 1].
    void setVolume(float volume);
    float volume() const { return volume_; }
    /// Playback rate (1 = as recorded), clamped to [0, 4].
    void setPitch(float pitch);
    float pitch() const { return pitch_; }
    /// Whether Play() loops the clip; takes effect on a voice already playing.
    void setLoop(bool loop);
    bool loop() const { return loop_; }

    /// Plays the clip from its start; a voice already started by Play() restarts.
    void Play();
    /// Plays `clip` once at volume x `volumeScale`, overlapping the other voices.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Stops every voice of the source, one-shots included.
    void Stop();
    /// Freezes every voice the source has now; UnPause() resumes them.
    void Pause();
    void UnPause();

    /// The clip started by Play() sounds (not paused, not ended). Stays true
    /// while the whole engine is paused.
    bool isPlaying() const;
    /// The clip started by Play() is paused by Pause().
    bool isPaused() const;
    /// Seconds into the clip started by Play(); 0 when it is not playing.
    float time() const;
    /// Voices of the source that have not ended, one-shots included.
    int voiceCount() const;
    /// RMS level of what the source sounds now, times its volume (before the
    /// mixer's gains); drives a mouth that follows the voice.
    float loudness() const;

private:
    AudioEngine& engine_;
    int id_;
    std::shared_ptr<const AudioClip> clip_;
    AudioEngine::VoiceHandle main_;
    int group_ = AudioMixer::Master;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
};

}  // namespace engine
