#pragma once
// The engine's sound on a recording back end, with the game's own clips
// loaded, as the scenes find it in the game.

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Engine.h"

namespace testing_support {

/// How the back end's clock moves.
enum class BackendClock {
    Still,      ///< it records what starts, and nothing plays on
    WithFrames  ///< it plays on by each frame's time, so voices end
};

/// Adds the audio system to `e` on `backend` (which must outlive the engine)
/// and loads the clips of the game's sound folder.
inline engine::AudioSystem& addGameSounds(engine::Engine& e, engine::NullAudioBackend& backend,
                                          BackendClock clock = BackendClock::Still) {
    auto& audio = e.addSubsystem<engine::AudioSystem>();
    if (clock == BackendClock::WithFrames)
        audio.attach(backend, [&backend](double seconds) { backend.advance(seconds); });
    else
        audio.attach(backend);
    EXPECT_TRUE(audio.clips().loadFolder((engine::DataLoader::builtInRoot() / "sounds").string()))
        << "the game's sounds could not be loaded";
    return audio;
}

}  // namespace testing_support
