/*
 * Checks that the slot's sound operations reach the audio back end as one-shot starts in the
 * effects group. The fixture loads a scene holding one SEManager, which gets the game's clips and
 * a pointer to a source the fixture owns. Each test then calls operations, by name or directly,
 * and reads the result from the back end's list of starts or the source's voice count.
 */
#include "audio/SEManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "tests/support/GameSounds.h"
#include "tests/support/TestGame.h"

namespace audio_test {
namespace {

class SlotSounds : public ::testing::Test {
protected:
    engine::NullAudioBackend backend;  // outlives the engine's audio system
    testing_support::TestGame game;
    engine::AudioSystem* audio = nullptr;
    std::unique_ptr<engine::AudioSource> source;
    miru::SEManager* se = nullptr;

    void SetUp() override {
        audio = &testing_support::addGameSounds(game.engine(), backend);
        source = std::make_unique<engine::AudioSource>(audio->audio());
        source->setOutputGroup(engine::AudioMixer::Effects);
        // The scene builder fills in se, so it stays null until the scene has been loaded.
        game.registerScene("GameMain", [this](engine::Scene& s) {
            se = &s.createObject("SEManager").addComponent<miru::SEManager>();
            se->TakeClips(audio->clips());
            se->aSource = source.get();
        });
        game.load("GameMain");
        game.step();
    }
};

TEST_F(SlotSounds, EachOperationPlaysItsClipOnceOnTheSource) {
    const std::pair<const char*, const char*> cases[] = {
        {"PlayReachSE", "reachSE"},         {"PlayAtariSE", "atariSE"},       {"PlayCoinGetSE", "coinGetSE"},
        {"PlayCapsuleGetSE", "capsuleGetSE"}, {"TotalAtariSE", "totalAtariSE"},
    };
    for (const auto& [operation, clip] : cases) {
        SCOPED_TRACE(operation);
        // Starts pile up in the back end across the loop, so each case clears them to make the
        // count of one its own.
        backend.clearStarts();
        ASSERT_TRUE(se->callOperation(operation));  // as the slot's animation events call them
        ASSERT_EQ(backend.starts().size(), 1u);
        EXPECT_EQ(backend.starts()[0].clip, clip);
        EXPECT_TRUE(backend.starts()[0].oneShot);
        EXPECT_EQ(backend.starts()[0].groupName, "SE");
    }
}

TEST_F(SlotSounds, SoundsOverlap) {
    se->PlayCoinGetSE();
    se->PlayCoinGetSE();
    se->PlayReachSE();
    // No step runs between the calls, so three voices mean that even the repeated clip did not cut
    // off its first copy.
    EXPECT_EQ(source->voiceCount(), 3);
}

TEST_F(SlotSounds, WithoutASourceNothingPlays) {
    se->aSource = nullptr;
    se->PlayAtariSE();
    EXPECT_TRUE(backend.starts().empty());
}

}  // namespace
}  // namespace audio_test
