#include "platform/audio/AudioEngine.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

TEST(AudioEngine, StartingAndMixingVoicesAllocatesNothing) {
    AudioEngine engine({44100, 2, 16});  // no back end: a recording one would allocate
    const auto clip = std::make_shared<AudioClip>("c", std::vector<float>(4410, 0.1f));
    const auto other = std::make_shared<AudioClip>("o", std::vector<float>(441, 0.2f));
    AudioSource music(engine), se(engine);
    music.setOutputGroup(AudioMixer::Music);
    music.setClip(clip);
    music.setLoop(true);
    se.setOutputGroup(AudioMixer::Effects);
    std::vector<float> block(512 * 2);

    alloc_test::CountAllocations counter;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 20 == 0) music.Play();
        se.PlayOneShot(frame % 2 == 0 ? clip : other, 0.5f);
        engine.mixer().SetFloat("SEVolume", -0.1f * static_cast<float>(frame));
        engine.render(block.data(), 512);
        engine.skip(256);
        (void)music.isPlaying();
        (void)music.loudness();
        engine.update();  // the clips are still held here, so nothing is freed or moved
    }
    se.Stop();
    EXPECT_EQ(counter.count(), 0u);
}

// The device thread mixes while the main thread swaps clips and drops the old
// ones: no clip may be freed while a block still reads it.
TEST(AudioEngine, MixingThreadNeverReadsAFreedClip) {
    AudioEngine engine({44100, 2, 8});
    NullAudioBackend backend;
    engine.attach(backend);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> block(256 * 2);
        while (!done.load()) engine.render(block.data(), 256);
    });
    AudioSource source(engine);
    for (int i = 0; i < 2000; ++i) {
        source.setClip(std::make_shared<AudioClip>("c", std::vector<float>(64 + i % 300, 0.1f), 44100));
        source.Play();
        if (i % 3 == 0) source.PlayOneShot(std::make_shared<AudioClip>("s", std::vector<float>(50, 0.2f), 44100));
        if (i % 7 == 0) source.Stop();
        engine.update();
    }
    done = true;
    device.join();
    SUCCEED();
}

}  // namespace
}  // namespace engine
