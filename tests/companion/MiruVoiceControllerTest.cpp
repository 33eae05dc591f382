/*
 * Plays voice lines through the engine's audio system on a null backend, then reads the backend's
 * record of starts to see which clip began and on which group. The fixture adds the sounds, loads
 * a scene with the voice controller and runs one frame before a test uses it. The last test builds
 * its own game with no audio system and expects a controller that has no source and stays silent.
 */
#include "companion/MiruVoiceController.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/scene/Engine.h"
#include "tests/support/GameSounds.h"
#include "tests/support/TestGame.h"

namespace {

using Voice = miru::MiruVoiceController::MiRuVoiceName;

struct VoiceScene : ::testing::Test {
    engine::NullAudioBackend backend;  // outlives the engine's audio system
    testing_support::TestGame game;
    engine::AudioSystem* audio = nullptr;
    miru::MiruVoiceController* voice = nullptr;

    void SetUp() override {
        // Added before the scene loads, because the controller gets its source only where an audio
        // system exists: without one, asMiru stays null.
        audio = &testing_support::addGameSounds(game.engine(), backend, testing_support::BackendClock::WithFrames);
        game.registerScene("GameMain", [this](engine::Scene& s) {
            voice = &s.createObject("MiruVoice").addComponent<miru::MiruVoiceController>();
        });
        game.load("GameMain");
        game.step();
    }
};

TEST_F(VoiceScene, EveryVoiceHasItsSynthesizedClip) {
    ASSERT_EQ(voice->voiceList.size(), size_t{miru::MiruVoiceController::voiceNameCount});
    for (const auto& [key, clip] : voice->voiceList) {
        const std::string name = miru::MiruVoiceController::clipName(key);
        SCOPED_TRACE(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        // Holds only if the first five characters are "voice": the rest of the name is cut off and
        // put back behind that word.
        EXPECT_EQ(name, "voice" + name.substr(5));
    }
    EXPECT_STREQ(miru::MiruVoiceController::clipName(Voice::Choshiiinya), "voiceChoshiiinya");
    EXPECT_STREQ(miru::MiruVoiceController::clipName(Voice::BallNya2), "voiceBallNya2");
}

TEST_F(VoiceScene, ANewVoiceCutsOffThePreviousOneOnTheVoiceGroup) {
    voice->MiruSpeach(Voice::Sorosorogenkainya);
    game.step();
    ASSERT_TRUE(voice->asMiru->isPlaying());
    voice->MiruSpeach(Voice::Nnya);
    ASSERT_EQ(backend.starts().size(), 2u);
    EXPECT_EQ(backend.starts()[0].clip, "voiceSorosorogenkainya");
    EXPECT_EQ(backend.starts()[1].clip, "voiceNnya");
    for (const auto& start : backend.starts()) {
        EXPECT_EQ(start.groupName, "Voice");
        EXPECT_FALSE(start.oneShot);
    }
    EXPECT_EQ(audio->audio().activeVoiceCount(), 1) << "one voice at a time";
    // The same voice again starts over.
    game.step(6);
    // Six frames move the play position above zero, so a smaller time after the second call can
    // only mean that the clip began again.
    const float into = voice->asMiru->time();
    EXPECT_GT(into, 0);
    voice->MiruSpeach(Voice::Nnya);
    EXPECT_LT(voice->asMiru->time(), into);
    EXPECT_EQ(audio->audio().activeVoiceCount(), 1);
}

TEST(MiruVoiceController, WithoutAnAudioSystemItStaysSilent) {
    testing_support::TestGame game;
    miru::MiruVoiceController* voice = nullptr;
    game.registerScene("Home", [&](engine::Scene& s) {
        voice = &s.createObject("MiruVoice").addComponent<miru::MiruVoiceController>();
    });
    game.load("Home");
    game.step();
    EXPECT_EQ(voice->asMiru, nullptr);
    voice->MiruSpeach(Voice::Ooatarinya);  // nothing to play, nothing breaks
    voice->MiruSpeach(static_cast<Voice>(48));
}

}  // namespace
