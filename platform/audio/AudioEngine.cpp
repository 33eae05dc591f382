/*
 * Runs a fixed pool of voices: startVoice() fills a slot, render() or skip() moves its position as
 * frames are pulled, and the end of the clip or a stop call clears its active flag. An ended voice
 * keeps its clip until update() or the next start in that slot takes it away. Callers refer to
 * voices by slot and serial, or by owner id for all voices of one source. Everything in voices_ is
 * read and written under mutex_, and the private helpers find(), pickSlot(), mixVoice() and
 * advance() expect their caller to hold it.
 */
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"

namespace engine {

AudioEngine::AudioEngine() : AudioEngine(Config{}) {}

// The lower bound on the sample rate keeps it usable as a divisor. The pool is sized here and
// never resized, so a slot index in a handle stays in range.
AudioEngine::AudioEngine(Config config) : config_(config) {
    config_.sampleRate = std::max(1, config_.sampleRate);
    config_.channels = std::clamp(config_.channels, 1, 2);
    config_.maxVoices = std::max(1, config_.maxVoices);
    voices_.resize(static_cast<std::size_t>(config_.maxVoices));
}

AudioEngine::~AudioEngine() { detach(); }

bool AudioEngine::attach(AudioBackend& backend) {
    if (backend_ == &backend) return true;
    detach();
    // Set before open(), and not cleared here when opening fails, so startVoice() still reports
    // voices to a back end without a device.
    backend_ = &backend;
    const bool opened = backend.open(*this);
    if (!opened) LOG_WARN("AudioEngine: no audio device, sound is muted");
    return opened;
}

void AudioEngine::detach() {
    if (backend_ == nullptr) return;
    AudioBackend* backend = backend_;
    // Cleared before close(), so a back end that calls forgetBackend() or detach() while closing
    // finds nothing left to do.
    backend_ = nullptr;
    backend->close();
}

void AudioEngine::forgetBackend(const AudioBackend& backend) {
    // The comparison keeps a late call from a former back end from dropping the one attached now.
    if (backend_ == &backend) backend_ = nullptr;
}

void AudioEngine::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool AudioEngine::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

double AudioEngine::streamTime() const {
    return static_cast<double>(framesPulled_.load(std::memory_order_relaxed)) / config_.sampleRate;
}

// ---- mixing (any thread) ----

void AudioEngine::advance(Voice& voice, double frames, double outRate) {
    const auto length = static_cast<double>(voice.clip->frames());
    // Converts output frames to clip frames: 512 frames at 44100 Hz move a 22050 Hz clip at pitch
    // 1 by 256.
    voice.position += frames * voice.pitch * voice.clip->sampleRate() / outRate;
    if (voice.position < length) return;
    // The length test keeps fmod from dividing by zero; an empty clip ends even when it loops.
    if (voice.loop && length > 0)
        voice.position = std::fmod(voice.position, length);
    else
        voice.active = false;
}

// Resamples the clip by linear interpolation and adds it to out, which render() has zeroed. The
// clip must have at least one frame, or last would wrap around. The pitch must not be negative,
// since pos is used as an index; AudioSource keeps it within 0 to 4.
void AudioEngine::mixVoice(Voice& voice, float* out, int frames) {
    const AudioClip& clip = *voice.clip;
    const float* samples = clip.data();
    const auto length = static_cast<double>(clip.frames());
    const std::size_t last = clip.frames() - 1;
    const double step = static_cast<double>(voice.pitch) * clip.sampleRate() / config_.sampleRate;
    // Read once per call, so a change of volume or mixer gain is heard from the next block on.
    const float gain = voice.volume * voice.scale * mixer_.effectiveGain(voice.group);
    const int channels = config_.channels;
    double pos = voice.position;

    for (int f = 0; f < frames; ++f) {
        if (pos >= length) {
            if (!voice.loop) {
                voice.active = false;
                break;
            }
            // fmod rather than a reset to 0 keeps the fraction, and copes with a step longer than
            // the whole clip: position 10.5 in a 4-frame clip becomes 2.5.
            pos = std::fmod(pos, length);
        }
        const auto i = static_cast<std::size_t>(pos);
        const auto frac = static_cast<float>(pos - static_cast<double>(i));
        const float a = samples[i];
        // Past the last frame a looping voice blends into its first sample, so the seam is smooth,
        // and any other voice fades towards silence.
        const float b = i < last ? samples[i + 1] : (voice.loop ? samples[0] : 0.0f);
        // At position 2.25 with samples 0.4 and 0.8 around it, this gives 0.5 before the gain.
        const float s = (a + (b - a) * frac) * gain;
        for (int c = 0; c < channels; ++c) out[f * channels + c] += s;
        pos += step;
    }
    voice.position = pos;
    // Settles a voice that reached its end exactly with the block, so that it counts as ended now
    // rather than one block later, and a looping one shows a position inside the clip.
    if (voice.active && pos >= length) {
        if (voice.loop)
            voice.position = std::fmod(pos, length);
        else
            voice.active = false;
    }
}

void AudioEngine::render(float* out, int frames) {
    if (out == nullptr || frames <= 0) return;
    const int samples = frames * config_.channels;
    // Cleared before the pause check, so a paused engine delivers silence and not old buffer
    // contents.
    std::fill(out, out + samples, 0.0f);
    framesPulled_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);

    std::lock_guard lock(mutex_);
    if (paused_) return;
    for (auto& voice : voices_) {
        // A clip still being made leaves its voice waiting at its start; frames() would make it here.
        if (!voice.active || voice.paused || !voice.clip || !voice.clip->settled() || voice.clip->frames() == 0)
            continue;
        mixVoice(voice, out, frames);
    }
    // Clamped after all voices are summed, so that voices of opposite sign can cancel first: 0.8
    // and 0.7 give 1.0, while 0.8, 0.7 and -0.6 give 0.9.
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioEngine::skip(int frames) {
    if (frames <= 0) return;
    framesPulled_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    if (paused_) return;
    for (auto& voice : voices_) {
        if (!voice.active || voice.paused || !voice.clip || !voice.clip->settled()) continue;
        advance(voice, frames, config_.sampleRate);
    }
}

// ---- voices (main thread) ----

void AudioEngine::update() {
    // Move ended voices' clips out under the lock; the last reference may then
    // drop (and free the samples) after it is released.
    std::vector<std::shared_ptr<const AudioClip>> released;
    {
        std::lock_guard lock(mutex_);
        for (auto& voice : voices_) {
            if (voice.active || !voice.clip) continue;
            if (voice.clip.use_count() > 1) {
                voice.clip.reset();  // someone else still holds it: nothing is freed here
            } else {
                // Reserved only when there is a clip to free, so a frame in which none needs
                // freeing allocates nothing.
                if (released.empty()) released.reserve(4);
                released.push_back(std::move(voice.clip));
            }
        }
    }
}

int AudioEngine::registerSource() { return nextOwner_++; }

void AudioEngine::unregisterSource(int owner) { stopOwner(owner); }

// A free slot wins at once. Otherwise the lowest serial is the oldest: with a loop of serial 5, a
// plain voice of 7 and a one-shot of 9, the one-shot is taken although it is the youngest. Paused
// voices are active and can be taken too. Returns -1 when every voice loops.
int AudioEngine::pickSlot() const {
    int oldestOneShot = -1;
    int oldestOnce = -1;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
        const Voice& v = voices_[static_cast<std::size_t>(i)];
        if (!v.active) return i;
        if (v.oneShot && (oldestOneShot < 0 || v.serial < voices_[static_cast<std::size_t>(oldestOneShot)].serial))
            oldestOneShot = i;
        if (!v.loop && (oldestOnce < 0 || v.serial < voices_[static_cast<std::size_t>(oldestOnce)].serial))
            oldestOnce = i;
    }
    // Full: steal the oldest one-shot, else the oldest voice that would end anyway.
    return oldestOneShot >= 0 ? oldestOneShot : oldestOnce;
}

AudioEngine::VoiceHandle AudioEngine::startVoice(int owner, std::shared_ptr<const AudioClip> clip,
                                                 const VoiceSettings& settings, bool oneShot, float volumeScale) {
    if (!clip) return {};
    // A clip made when first needed is made by the clip maker's threads, else here, on the playing
    // thread; never by the mixing thread.
    if (!clip->settled() && !(clipMaker_ && clipMaker_(clip))) clip->settle();
    VoiceHandle handle;
    // Declared outside the locked block, so a clip displaced from the slot is let go after the
    // mutex is released and render() never waits for its samples to be freed.
    std::shared_ptr<const AudioClip> previous;
    {
        std::lock_guard lock(mutex_);
        const int slot = pickSlot();
        if (slot < 0) {
            LOG_WARN("AudioEngine: all ", voices_.size(), " voices are looping, '", clip->name(), "' not played");
            return {};
        }
        Voice& v = voices_[static_cast<std::size_t>(slot)];
        previous = std::move(v.clip);
        v.clip = clip;
        // A fresh serial makes find() reject handles to the slot's former voice.
        v.serial = nextSerial_++;
        v.owner = owner;
        v.group = std::clamp(settings.group, 0, AudioMixer::kMaxGroups - 1);
        v.volume = settings.volume;
        v.scale = volumeScale;
        v.pitch = settings.pitch;
        v.position = 0;
        v.loop = settings.loop && !oneShot;
        v.oneShot = oneShot;
        v.active = true;
        v.paused = false;
        handle = {slot, v.serial};
    }
    // Called after the lock is released: mutex_ is not recursive, so a back end that asked for
    // voice state from voiceStarted() would otherwise deadlock.
    if (backend_ != nullptr) {
        VoiceStart start;
        start.clipName = clip->name();
        start.group = settings.group;
        start.groupName = mixer_.groupName(settings.group);
        start.volume = settings.volume * volumeScale;
        start.pitch = settings.pitch;
        start.loop = settings.loop && !oneShot;
        start.oneShot = oneShot;
        start.time = streamTime();
        backend_->voiceStarted(start);
    }
    return handle;
}

// A handle {3, 17} stops matching once slot 3 is reused under serial 40. A voice that has merely
// ended still matches, so callers that need a live one must check active as well.
AudioEngine::Voice* AudioEngine::find(VoiceHandle handle) {
    if (handle.index < 0 || handle.index >= static_cast<int>(voices_.size())) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(handle.index)];
    return v.serial == handle.serial ? &v : nullptr;
}

const AudioEngine::Voice* AudioEngine::find(VoiceHandle handle) const {
    return const_cast<AudioEngine*>(this)->find(handle);
}

void AudioEngine::stopVoice(VoiceHandle handle) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(handle)) v->active = false;
}

// Owner ids start at 1 and an unused slot has owner 0, so slots that never played match no source.
void AudioEngine::stopOwner(int owner) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.owner == owner) v.active = false;
}

// Touches only voices that exist now; startVoice() clears the flag, so a voice started later is
// not paused.
void AudioEngine::pauseOwner(int owner, bool paused) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.owner == owner && v.active) v.paused = paused;
}

// Leaves scale alone: a one-shot started at scale 0.5 goes from 0.4 to 0.25 when the volume drops
// from 0.8 to 0.5.
void AudioEngine::updateOwner(int owner, int group, float volume, float pitch) {
    group = std::clamp(group, 0, AudioMixer::kMaxGroups - 1);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (v.owner != owner || !v.active) continue;
        v.group = group;
        v.volume = volume;
        v.pitch = pitch;
    }
}

void AudioEngine::setVoiceLoop(VoiceHandle handle, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(handle); v != nullptr && !v->oneShot) v->loop = loop;
}

AudioEngine::VoiceState AudioEngine::voiceState(VoiceHandle handle) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(handle);
    if (v == nullptr || !v->active) return {};
    return {true, v->paused, v->position};
}

int AudioEngine::ownerVoiceCount(int owner) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& v : voices_)
        if (v.owner == owner && v.active) ++n;
    return n;
}

float AudioEngine::ownerLoudness(int owner) const {
    std::lock_guard lock(mutex_);
    float level = 0;
    for (const auto& v : voices_) {
        // Without the settled() test, loudnessAt() could make the samples, or wait for them, while
        // holding the mutex that render() needs.
        if (v.owner != owner || !v.active || v.paused || !v.clip || !v.clip->settled()) continue;
        // Takes the loudest voice, not the sum.
        level = std::max(level, v.clip->loudnessAt(v.position) * v.volume * v.scale);
    }
    return level;
}

int AudioEngine::activeVoiceCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& v : voices_)
        if (v.active) ++n;
    return n;
}

}  // namespace engine
