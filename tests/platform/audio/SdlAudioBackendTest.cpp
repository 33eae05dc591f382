#include "platform/sdl/SdlAudioBackend.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"

namespace engine {
namespace {

// SDL's "dummy" driver needs no sound hardware but runs a real device thread,
// so a short clip must end once that thread has pulled its frames.
TEST(SdlAudioBackend, DummyDriverPullsFromTheEngine) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioEngine engine;
    SdlAudioBackend backend;
    if (!engine.attach(backend)) GTEST_SKIP() << "this SDL has no audio driver at all";
    EXPECT_FALSE(backend.isMuted());
    EXPECT_EQ(backend.driver(), "dummy");

    AudioSource source(engine);
    source.setClip(std::make_shared<AudioClip>("blip", std::vector<float>(2205, 0.2f)));
    source.Play();
    for (int i = 0; i < 300 && source.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_GT(engine.streamTime(), 0.05);

    engine.detach();
    EXPECT_TRUE(backend.isMuted());
    EXPECT_EQ(engine.backend(), nullptr);
}

}  // namespace
}  // namespace engine
