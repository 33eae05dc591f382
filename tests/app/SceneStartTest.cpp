#include <gtest/gtest.h>

#include "app/TableScenes.h"
#include "home/MusicButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/scene/Scene.h"
#include "tests/support/GameSounds.h"
#include "tests/support/GatedClip.h"
#include "tests/support/TestGame.h"
#include "tests/table/TableTestScene.h"

namespace {

// The window's start: the clips render on a worker while the first scene is
// built. A table's first frame starts its music; while that is still being
// made the frame goes on without it, and the music plays once it is made.
TEST(SceneStart, ATablesFirstFrameWaitsForNoMusicStillBeingMade) {
    table_test::ProcessState state;
    engine::NullAudioBackend backend;
    testing_support::TestGame game;
    app::addTableSubsystems(game.engine());
    auto& audio = testing_support::addGameSounds(game.engine(), backend, testing_support::BackendClock::WithFrames);
    testing_support::GatedClip music("music0", 44100);
    audio.clips().add(music.clip());
    audio.clips().renderInBackground(1);
    app::GameContext context;
    context.store = &game.store();
    context.audio = &audio;
    app::registerTableScenes(game.engine(), context);

    engine::Scene& scene = game.load(app::kGameMainScene);
    game.step();
    const miru::MusicButton* button = scene.findComponent<miru::MusicButton>(true);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->audioSource->clip(), music.clip());
    EXPECT_FALSE(music.clip()->settled());  // the frame is over and the music still waits at its gate
    EXPECT_TRUE(button->audioSource->isPlaying());
    game.step(30);
    EXPECT_FLOAT_EQ(button->audioSource->time(), 0.0f);

    music.open();
    ASSERT_TRUE(music.waitUntilMade());
    game.stepSeconds(0.5);
    EXPECT_TRUE(button->audioSource->isPlaying());
    EXPECT_GT(button->audioSource->time(), 0.4f);
}

}  // namespace
