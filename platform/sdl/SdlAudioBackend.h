#pragma once
// The audio device through SDL2. The device thread pulls mixed frames from
// the engine in SDL's callback. A machine without a usable device is not an
// error: the back end tries SDL's own choice, then every other driver, then
// the "dummy" driver, and when nothing opens it stays muted and advances the
// engine with the game's time instead (update()).

#include <cstdint>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// Opens a float device at the engine's rate and channel count (SDL
    /// converts if the hardware differs). False when no driver gave a device.
    bool open(AudioEngine& engine) override;
    void close() override;

    /// No device is pulling frames (nothing opened, or closed).
    bool isMuted() const { return device_ == 0; }
    /// The SDL driver in use ("pulseaudio", "alsa", "dummy", ...); empty when muted.
    const std::string& driver() const { return driver_; }
    /// While muted, advances the engine by `seconds` so clips still end on time.
    void update(double seconds);

private:
    static void Pull(void* self, uint8_t* stream, int bytes);
    bool openDevice();
    bool initDriver(const char* name);

    AudioEngine* engine_ = nullptr;
    uint32_t device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    double carry_ = 0;
};

}  // namespace engine
