#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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
#include "continuity/ContinuityBuilder.h"
#include "continuity/SorrySetting.h"
#include "platform/core/Check.h"
#include "platform/data/DataLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "table/ReelController.h"
#include "tests/support/GameSounds.h"
#include "tests/table/TableTestScene.h"

namespace {

// Builds the real scene `name` (with sound: the game's clips on a silent back
// end), runs its first frames and expects every reference set, no check failed.
void expectFullyWired(const char* name, bool sound) {
    SCOPED_TRACE(testing::Message() << name << (sound ? " with sound" : " silent"));
    table_test::ProcessState state;
    engine::NullAudioBackend backend;
    testing_support::TestGame game;
    app::addTableSubsystems(game.engine());
    app::GameContext context;
    context.store = &game.store();
    if (sound) {
        auto& audio = testing_support::addGameSounds(game.engine(), backend);
        context.audio = &audio;
    }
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

// Every real scene, built and run for its first frames: no component is left
// without a reference it declares it needs, and no check fails. A list of
// unset fields names each fault, so a new one cannot hide behind a null guard.
// With sound, every source and clip counts too: a clip named wrongly is left
// unset by the clip library and named here.
TEST(SceneWiring, EveryRealSceneSetsEveryReferenceItsComponentsNeed) {
    for (const bool sound : {false, true})
        for (const char* name : {app::kGameMainScene, app::kGameMainHighScene, app::kHomeScene, app::kDemoSceneName})
            expectFullyWired(name, sound);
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

// A session that opens on the home screen or the demonstration table plays at
// the stored volumes from its first frame, not at 0 dB until a table opens.
TEST(SceneWiring, TheHomeScreenAndTheDemoApplyTheStoredVolumesOnTheirFirstFrame) {
    for (const char* name : {app::kHomeScene, app::kDemoSceneName}) {
        SCOPED_TRACE(name);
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
        app::DemoOptions demo;
        demo.prefs = &game.store();
        app::registerDemoScene(game.engine(), demo);
        game.load(name);
        game.step();
        float bgm = 0, se = 0;
        ASSERT_TRUE(audio.mixer().GetFloat(miru::VolumeSettings::kBGMParameter, bgm));
        ASSERT_TRUE(audio.mixer().GetFloat(miru::VolumeSettings::kSEParameter, se));
        EXPECT_FLOAT_EQ(bgm, miru::VolumeSettings::ConvertVolume2dB(0.25f));
        EXPECT_FLOAT_EQ(se, miru::VolumeSettings::ConvertVolume2dB(miru::VolumeSettings::kStartDefaultVolume));
    }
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

namespace {

namespace fs = std::filesystem;

// A data folder that is the game's own but for one file of the test's.
class DataWithFile {
public:
    DataWithFile(const fs::path& relative, const std::string& content)
        : root_(fs::temp_directory_path() / ("miru-data-" + std::to_string(::getpid()))) {
        const fs::path shipped = engine::DataLoader::builtInRoot();
        fs::remove_all(root_);
        fs::create_directories(root_ / relative.parent_path());
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != relative.begin()->string()) fs::create_directory_symlink(e.path(), root_ / e.path().filename());
        for (const auto& e : fs::directory_iterator(shipped / relative.parent_path()))
            if (e.path().filename() != relative.filename()) fs::create_symlink(e.path(), root_ / relative.parent_path() / e.path().filename());
        std::ofstream(root_ / relative) << content;
    }
    ~DataWithFile() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// A gift configured in the shipped settings file reaches the player on the
// real table: the panel names the stones, and its button gives them once.
TEST(SceneWiring, AConfiguredApologyGiftIsReceivedOnTheTable) {
    const DataWithFile data("continuity/SorrySetting.json", R"({"stoneNum": 5, "sorrySaveString": "SORRY_TEST"})");
    table_test::ProcessState state;
    testing_support::TestGame game;
    game.setLanguage(engine::SystemLanguage::English);
    app::addTableSubsystems(game.engine());
    app::GameContext context;
    context.store = &game.store();
    context.dataRoot = data.root();
    app::registerTableScenes(game.engine(), context);
    engine::Scene& scene = game.load(app::kGameMainScene);
    game.step();
    engine::GameObject* panel = scene.findIncludingInactive(miru::ContinuityBuilder::sorryName);
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    EXPECT_EQ(panel->require("Panel/Caption").getComponent<engine::Text>()->text(),
              miru::SorrySetting::CaptionText(false, 5));
    EXPECT_NE(miru::SorrySetting::CaptionText(false, 5).find('5'), std::string::npos);
    EXPECT_NE(miru::SorrySetting::CaptionText(true, 5).find("5個"), std::string::npos);
    const int stones = miru::Status::playing().stoneCount;
    engine::GameObject& receive = panel->require(std::string("Panel/") + miru::ContinuityBuilder::receiveButtonName);
    game.tap(receive.getComponent<engine::UIRect>()->screenRect().center());
    EXPECT_EQ(miru::Status::playing().stoneCount, stones + 5);
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(game.store().GetInt("SORRY_TEST"), 1);
}

}  // namespace

namespace {

// Escape on the home screen asks whether to quit: again closes the question,
// "Quit" ends the application with the save flushed.
TEST(SceneWiring, EscapeOnTheHomeScreenAsksWhetherToQuit) {
    table_test::ProcessState state;
    testing_support::TestGame game;
    app::GameContext context;
    context.store = &game.store();
    app::registerHomeScene(game.engine(), context);
    engine::Scene& home = game.load(app::kHomeScene);
    game.step();
    auto escape = [&game] {
        game.engine().input().keyPress("escape");
        game.step();
        game.engine().input().keyRelease("escape");
        game.step();
    };
    engine::GameObject* dialog = home.findIncludingInactive("QuitDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->activeSelf());
    escape();
    EXPECT_TRUE(dialog->activeSelf());
    escape();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(game.engine().quitRequested());
    escape();
    game.store().SetInt("unflushed", 1);
    dialog->require("Window/QuitButton").getComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(game.engine().quitRequested());
    EXPECT_FALSE(game.store().hasUnsavedChanges());
}

// The high-rate table reads as itself at a glance: its cabinet wears its own
// lacquer (a picture that exists), and its playfield, rails and night sky
// their own tints.
TEST(SceneWiring, TheHighRateTableWearsItsOwnColours) {
    struct Look {
        std::string cabinet;
        engine::Color playfield, rail, night;
    };
    auto lookOf = [](bool high) {
        table_test::TableTestScene t(high);
        t.build();
        auto drawn = [&t](const char* path) -> engine::Material& {
            engine::GameObject* o = t.scene->findIncludingInactive(path);
            EXPECT_NE(o, nullptr) << path;
            return o->getComponentInChildren<engine::MeshRenderer>(true)->material();
        };
        return Look{drawn("Back").mainTexture(), drawn("Table").color(), drawn("RankanL").color(),
                    drawn("NightShrine").color()};
    };
    const Look normal = lookOf(false), high = lookOf(true);
    EXPECT_NE(normal.cabinet, high.cabinet);
    EXPECT_TRUE(std::filesystem::exists(engine::DataLoader::builtInRoot() / "art" / (high.cabinet + ".svg")))
        << high.cabinet;
    EXPECT_NE(normal.playfield, high.playfield);
    EXPECT_NE(normal.rail, high.rail);
    EXPECT_NE(normal.night, high.night);
}

}  // namespace
