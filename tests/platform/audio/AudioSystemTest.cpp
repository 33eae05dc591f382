/*
 * Drives sound through a whole test engine with a backend that plays nothing aloud, checking when
 * voices advance, freeze and end. The fixture attaches the audio system before it loads a scene,
 * and game steps then move both the game and the backend's clock. Each test plays a source on the
 * shared audio engine and reads its time back after stepping.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "tests/support/GatedClip.h"
#include "tests/support/TestGame.h"

namespace {

struct AudioSystemFixture : ::testing::Test {
    testing_support::TestGame game;
    engine::NullAudioBackend backend;
    engine::AudioSystem* sound = nullptr;
    std::shared_ptr<const engine::AudioClip> halfSecond;

    void SetUp() override {
        sound = &game.engine().addSubsystem<engine::AudioSystem>();
        // The callback moves the backend on by the seconds it is handed, so stepping the game is
        // what consumes a clip here; without it nothing in the fixture would advance the backend.
        ASSERT_TRUE(sound->attach(backend, [this](double s) { backend.advance(s); }));
        halfSecond = std::make_shared<engine::AudioClip>("beep", std::vector<float>(22050, 0.25f));
        game.registerScene("S", [](engine::Scene& s) { s.createObject("Speaker"); });
        game.load("S");
    }
};

}  // namespace

using AudioSystemTest = AudioSystemFixture;

TEST_F(AudioSystemTest, ClipsEndWithTheFramesWhenNoDevicePulls) {
    engine::AudioSource source(sound->audio());
    source.setClip(halfSecond);
    source.Play();
    // 22050 samples last 0.5 s at 44100 per second: still playing after 0.4 s, over after 0.6 s.
    game.stepSeconds(0.4);
    EXPECT_TRUE(source.isPlaying());
    game.stepSeconds(0.2);
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(backend.startedClips(), (std::vector<std::string>{"beep"}));
}

TEST_F(AudioSystemTest, ApplicationPauseAndTheGamesPauseBothFreezeSound) {
    engine::AudioSource source(sound->audio());
    source.setClip(halfSecond);
    source.Play();
    game.stepSeconds(0.2);
    float at = source.time();
    game.engine().applicationPause(true);
    game.stepSeconds(1);
    EXPECT_FLOAT_EQ(source.time(), at);
    game.engine().applicationPause(false);
    sound->setPaused(true);  // an advertisement keeps sound paused on its own
    game.stepSeconds(1);
    EXPECT_FLOAT_EQ(source.time(), at);
    sound->setPaused(false);
    // Resumes from about 0.2 s and reaches about 0.3 s, short of the clip's 0.5 s end, so the
    // source is still playing when its time is compared.
    game.stepSeconds(0.1);
    EXPECT_GT(source.time(), at);
}

// While the clip library's workers run, a voice whose clip is still being
// made starts at once, silent and at its start, and plays once it is made.
TEST_F(AudioSystemTest, AVoiceWaitsForItsClipOnTheWorkersAndThenPlays) {
    sound->clips().renderInBackground(1);
    testing_support::GatedClip music("music", 44100);
    engine::AudioSource source(sound->audio());
    source.setClip(music.clip());
    source.setLoop(true);
    source.Play();
    ASSERT_TRUE(music.waitUntilEntered());  // on the worker, not here
    EXPECT_TRUE(source.isPlaying());
    game.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_FLOAT_EQ(source.loudness(), 0.0f);
    for (float s : backend.pull(256)) ASSERT_EQ(s, 0.0f);

    music.open();
    ASSERT_TRUE(music.waitUntilMade());
    game.stepSeconds(0.25);
    EXPECT_NEAR(source.time(), 0.25f, 0.02f);
    EXPECT_GT(backend.pull(256)[0], 0.0f);
    EXPECT_EQ(backend.startedClips(), (std::vector<std::string>{"music"}));
}
