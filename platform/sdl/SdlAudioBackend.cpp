/*
 * Feeds an SDL audio device from an AudioEngine through a callback on SDL's device thread. open()
 * tries drivers in turn, calling initDriver() and then openDevice() for each, until one gives a
 * device. It sets engine_ before that, since the wanted format and the callback both read it. When
 * no device opens, engine_ stays set and update() skips frames in the engine instead. close()
 * takes down the device, the subsystem and the link to the engine, in that order.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Logger.h"

namespace engine {

// The device's callback holds a raw pointer to this object, so the device has to be closed before
// the members go.
SdlAudioBackend::~SdlAudioBackend() { close(); }

void SdlAudioBackend::Pull(void* self, uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    AudioEngine* engine = backend->engine_;
    const int frameBytes = static_cast<int>(sizeof(float)) * (engine != nullptr ? engine->channels() : 1);
    if (engine == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    // SDL counts bytes and render() counts frames: with two channels a frame is 8 bytes, so 8192
    // bytes ask for 1024 frames.
    engine->render(reinterpret_cast<float*>(stream), bytes / frameBytes);
}

bool SdlAudioBackend::initDriver(const char* name) {
    // SDL keeps its current driver while the subsystem is running, so the last attempt's driver
    // must go before another can start.
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    // The hint outranks an SDL_AUDIODRIVER setting only with override priority.
    if (name != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (name != nullptr) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
        LOG_DEBUG("SdlAudioBackend: driver ", name != nullptr ? name : "(default)", " failed: ", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    return true;
}

bool SdlAudioBackend::openDevice() {
    SDL_AudioSpec want{};
    want.freq = engine_->sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(engine_->channels());
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        LOG_DEBUG("SdlAudioBackend: no device on ", SDL_GetCurrentAudioDriver(), ": ", SDL_GetError());
        return false;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    driver_ = current != nullptr ? current : "";
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
    LOG_INFO("SdlAudioBackend: ", driver_, " at ", have.freq, " Hz, ", static_cast<int>(have.channels),
             " channels, ", have.samples, " frames per block");
    return true;
}

bool SdlAudioBackend::open(AudioEngine& engine) {
    close();
    // Has to follow close(), which clears engine_.
    engine_ = &engine;

    // 1. SDL's own choice (its first driver that starts, or SDL_AUDIODRIVER).
    std::string failed;
    if (initDriver(nullptr)) {
        if (openDevice()) return true;
        if (const char* current = SDL_GetCurrentAudioDriver()) failed = current;
    }
    // 2. Every other driver. "disk" writes the sound to a file, so never that;
    //    "dummy" comes last.
    std::vector<std::string> names;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name != "disk" && name != "dummy" && name != failed) names.push_back(name);
    }
    names.emplace_back("dummy");
    for (const auto& name : names)
        if (initDriver(name.c_str()) && openDevice()) return true;

    // 3. Muted: keep the engine, so update() can still advance playback.
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    LOG_WARN("SdlAudioBackend: no audio device could be opened, sound is muted");
    return false;
}

void SdlAudioBackend::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a callback in progress
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    driver_.clear();
    if (engine_ != nullptr) {
        // engine_ is cleared before the call, so a close() made from inside forgetBackend() would
        // find nothing left to do.
        AudioEngine* engine = engine_;
        engine_ = nullptr;
        engine->forgetBackend(*this);
    }
}

void SdlAudioBackend::update(double seconds) {
    if (device_ != 0 || engine_ == nullptr || !(seconds > 0)) return;
    // Fractions of a frame are carried over: at 44100 Hz, steps of 0.0125 s are 551.25 frames
    // each, so three calls skip 551 and the fourth 552.
    carry_ += seconds * engine_->sampleRate();
    const double whole = std::floor(carry_ + 1e-6);
    carry_ -= whole;
    engine_->skip(static_cast<int>(whole));
}

}  // namespace engine
