#pragma once
// Sound as part of the frame: owns the audio engine and the clip library,
// releases finished voices once per frame, and pauses all sound while the
// application is paused or the game asks for it (an advertisement does).
// Where no device consumes the sound (headless runs, a muted device) the
// back end is stepped with the frame's real time, so clips still end.
// While the clip library renders in the background, a voice whose clip is
// not made yet waits for the library's workers (see ClipLibrary::makeSoon).

#include <functional>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Subsystem.h"

namespace engine {

class AudioSystem final : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    AudioEngine& audio() { return *audio_; }
    AudioMixer& mixer();
    ClipLibrary& clips() { return clips_; }

    /// Attaches a back end (not owned). `step` advances it by real seconds
    /// when it does not pull by itself; pass none for a device that pulls.
    bool attach(AudioBackend& backend, std::function<void(double)> step = {});

    /// The global pause of all sound (the game's own; the application's
    /// pause adds to it).
    void setPaused(bool paused);
    bool paused() const { return gamePaused_; }

    void render(Engine& engine) override;
    void applicationPause(Engine& engine, bool paused) override;
    /// Drops the rendered clips no source holds.
    void releaseUnused(Engine& engine) override;

private:
    void apply();
    std::unique_ptr<AudioEngine> audio_;
    ClipLibrary clips_;
    std::function<void(double)> step_;
    bool gamePaused_ = false;
    bool appPaused_ = false;
};

}  // namespace engine
