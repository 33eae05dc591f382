/*
 * Checks which music the selector plays and which track button it highlights. The fixture builds a
 * scene with two tracks, and the tests send requests to the selector, then read the audio source,
 * the button colours and the clips recorded by the silent back end. The chosen track lives in a
 * static, so it survives a scene load and has to be reset around each test. A choice takes effect
 * at once during normal music, but waits for the next normal request while special music plays.
 */
#include "home/MusicButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "tests/support/GameSounds.h"
#include "tests/support/TestGame.h"

namespace home_test {
namespace {

using miru::MusicButton;

// A table with the music selector, its two track buttons and the real clips.
class TableMusic : public ::testing::Test {
protected:
    engine::NullAudioBackend backend;  // outlives the engine's audio system
    testing_support::TestGame game;
    engine::AudioSystem* audio = nullptr;
    // Held by the fixture and not by the scene, so it survives a reload. Being declared after the
    // game, it goes before the audio system does.
    std::unique_ptr<engine::AudioSource> source;
    MusicButton* mb = nullptr;

    void SetUp() override {
        MusicButton::resetForTests();
        audio = &testing_support::addGameSounds(game.engine(), backend);
        source = std::make_unique<engine::AudioSource>(audio->audio());
        source->setOutputGroup(engine::AudioMixer::Music);
        game.registerScene("GameMain", [this](engine::Scene& s) {
            engine::GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<engine::Canvas>();
            mb = &canvas.addComponent<MusicButton>();
            mb->audioSource = source.get();
            // Clips and buttons are added in the same order because one track number indexes both
            // lists.
            for (const char* track : {"music0", "music1"}) {
                mb->music.push_back(audio->clips().get(track));
                engine::GameObject& b = canvas.createChild(track);
                b.addComponent<engine::UIRect>();
                mb->musicButton.push_back(&b.addComponent<engine::Image>());
            }
            mb->reachBGM = audio->clips().get("reachBGM");
            mb->atariBGM = audio->clips().get("atariBGM");
        });
        game.load("GameMain");
        game.step();
    }
    void TearDown() override { MusicButton::resetForTests(); }

    // Tells which clip is set, not whether it sounds, so the tests ask isPlaying() separately.
    // With no clip it gives an empty string.
    std::string playing() const { return source->clip() ? source->clip()->name() : ""; }
    bool lit(int i) const { return mb->musicButton[static_cast<size_t>(i)]->color == MusicButton::highlight; }
};

TEST_F(TableMusic, EachRequestPlaysItsMusic) {
    struct Case {
        std::function<void(MusicButton&)> request;
        const char* clip;
        bool loop;
    };
    const Case cases[] = {
        {[](MusicButton& m) { m.PlayNormalBGM(); }, "music0", true},
        {[](MusicButton& m) { m.PlayReachBGM(); }, "reachBGM", false},
        {[](MusicButton& m) { m.PlayAtariBGM(); }, "atariBGM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // The cases share one source, so earlier starts are dropped; exactly one start must then
        // belong to this request.
        backend.clearStarts();
        c.request(*mb);
        ASSERT_EQ(backend.starts().size(), 1u);
        EXPECT_EQ(backend.starts()[0].clip, c.clip);
        EXPECT_EQ(backend.starts()[0].loop, c.loop);
        EXPECT_EQ(backend.starts()[0].groupName, "BGM");
        EXPECT_TRUE(source->isPlaying());
    }
    mb->BGMStop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(TableMusic, ChoosingDuringNormalMusicSwitchesAtOnce) {
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1));
    mb->PlayNormalBGM();
    mb->OnMusicChange(1);
    EXPECT_EQ(playing(), "music1");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(0));
}

TEST_F(TableMusic, ChoosingDuringTheReachOrBigWinWaitsForTheNormalMusic) {
    for (bool reach : {true, false}) {
        // The first pass leaves track 1 chosen in the static. Without this reset the second pass
        // would start on music1, and the check that track 0 is still lit would fail.
        MusicButton::nowState = 0;
        mb->PlayNormalBGM();
        if (reach)
            mb->PlayReachBGM();
        else
            mb->PlayAtariBGM();
        const std::string special_clip = playing();
        mb->OnMusicChange(1);
        EXPECT_EQ(playing(), special_clip);  // not interrupted
        EXPECT_TRUE(lit(0));                 // the old highlight stays
        // The choice is recorded immediately even though sound and highlight have not changed; the
        // next normal request reads it from here.
        EXPECT_EQ(MusicButton::nowState, 1);
        mb->PlayNormalBGM();
        EXPECT_EQ(playing(), "music1");
        EXPECT_TRUE(lit(1));
    }
}

TEST_F(TableMusic, TheChoiceOutlivesTheSceneAndAnUnknownTrackIsIgnored) {
    mb->PlayNormalBGM();
    mb->OnMusicChange(1);
    // The table has two tracks, 0 and 1, so 7 is out of range and must leave the earlier choice in
    // place.
    mb->OnMusicChange(7);
    EXPECT_EQ(MusicButton::nowState, 1);
    // Builds a new selector and points mb at it. Its highlight on track 1 can come from nothing
    // but the static choice.
    game.load("GameMain");
    game.step();
    EXPECT_TRUE(lit(1));
    mb->PlayNormalBGM();
    EXPECT_EQ(playing(), "music1");
}

}  // namespace
}  // namespace home_test
