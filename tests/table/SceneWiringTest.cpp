#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/HomeScene.h"
#include "ads/AdInterstitial.h"
#include "app/TableControls.h"
#include "app/TableScenes.h"
#include "audio/VolumeSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Check.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "table/ReelController.h"
#include "tests/table/TableTestScene.h"

namespace {

// Every real scene, built and run for its first frames: no component is left
// without a reference it declares it needs, and no check fails. A list of
// unset fields names each fault, so a new one cannot hide behind a null guard.
TEST(SceneWiring, EveryRealSceneSetsEveryReferenceItsComponentsNeed) {
    const char* scenes[] = {app::kGameMainScene, app::kGameMainHighScene, app::kHomeScene, app::kDemoSceneName};
    for (const char* name : scenes) {
        SCOPED_TRACE(name);
        table_test::ProcessState state;
        testing_support::TestGame game;
        app::addTableSubsystems(game.engine());
        app::GameContext context;
        context.store = &game.store();
        app::registerTableScenes(game.engine(), context);
        app::registerHomeScene(game.engine(), context);
        app::registerDemoScene(game.engine());
        const int faults = engine::checkFailures();
        engine::Scene& scene = game.load(name);
        game.step(2);
        const std::vector<std::string> unset = scene.unsetReferences();
        std::string list;
        for (const std::string& u : unset) list += "\n  " + u;
        EXPECT_TRUE(unset.empty()) << "left unset:" << list;
        EXPECT_EQ(engine::checkFailures(), faults);
    }
}

// The check itself: a component built without its references is named with each.
TEST(SceneWiring, AnUnwiredComponentIsNamedWithEachMissingField) {
    table_test::ProcessState state;
    testing_support::TestGame game;
    game.registerScene("Bare", [](engine::Scene& s) { s.createObject("Reel").addComponent<miru::ReelController>(); });
    engine::Scene& scene = game.load("Bare");
    EXPECT_EQ(scene.unsetReferences(), (std::vector<std::string>{"Reel: sc"}));
}

}  // namespace

namespace {

// A session that opens on the home screen plays at the stored volumes from
// its first frame, not at 0 dB until a table opens.
TEST(SceneWiring, TheHomeScreenAppliesTheStoredVolumesOnItsFirstFrame) {
    table_test::ProcessState state;
    engine::NullAudioBackend backend;
    testing_support::TestGame game;
    auto& audio = game.engine().addSubsystem<engine::AudioSystem>();
    audio.attach(backend);
    game.store().SetFloat(miru::VolumeKeys::bgm, 0.25f);
    app::GameContext context;
    context.store = &game.store();
    context.audio = &audio;
    app::registerHomeScene(game.engine(), context);
    game.load(app::kHomeScene);
    game.step();
    float bgm = 0, se = 0;
    ASSERT_TRUE(audio.mixer().GetFloat(miru::VolumeSettings::kBGMParameter, bgm));
    ASSERT_TRUE(audio.mixer().GetFloat(miru::VolumeSettings::kSEParameter, se));
    EXPECT_FLOAT_EQ(bgm, miru::VolumeSettings::ConvertVolume2dB(0.25f));
    EXPECT_FLOAT_EQ(se, miru::VolumeSettings::ConvertVolume2dB(miru::VolumeSettings::kStartDefaultVolume));
}

}  // namespace

namespace {

// One provider for the process: the home screen initializes it once and
// every table after it uses that same provider.
TEST(SceneWiring, TheHomeScreenInitializesTheOneAdvertisementProviderTheTablesUse) {
    table_test::ProcessState state;
    miru::AdInterstitial::resetForTests();
    testing_support::TestGame game;
    app::GameContext context;
    context.store = &game.store();
    app::registerHomeScene(game.engine(), context);
    app::registerTableScenes(game.engine(), context);
    game.load(app::kHomeScene);
    game.step();
    EXPECT_TRUE(miru::AdInterstitial::isInitialized);
    miru::AdProvider* shared = &app::adProvider(game.engine());
    for (const char* table : {app::kGameMainScene, app::kGameMainHighScene}) {
        engine::Scene& s = game.load(table);
        game.step();
        ASSERT_NE(s.findComponent<miru::AdInterstitial>(), nullptr);
        EXPECT_EQ(s.findComponent<miru::AdInterstitial>()->provider, shared) << table;
    }
    miru::AdInterstitial::resetForTests();
}

}  // namespace
