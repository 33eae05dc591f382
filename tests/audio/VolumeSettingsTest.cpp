/*
 * Checks how volumes travel between the preference store, the three sliders and the mixer's
 * decibel parameters. The fixture builds the real panel against a real mixer, and a log sink
 * catches the start-up lines that tell where each volume came from. A test prepares the store or
 * the process-wide defaults first, then calls open(), which loads the scene and steps it once, so
 * start-up sees the prepared values. After that, slider moves change only the mixer and the
 * current values, and the return button is what writes them to the store.
 */
#include "audio/VolumeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/VolumePanelBuilder.h"
#include "companion/MiruVoiceController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Logger.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/support/CheckReports.h"
#include "tests/support/GameSounds.h"
#include "tests/support/TestGame.h"

namespace audio_test {
namespace {

using miru::VolumeSettings;

// In decibels: wide enough for expected values written to two decimals, such as -12.04 for
// 20*log10(0.25) = -12.0412.
constexpr float kTolerance = 0.01f;

// A table scene with the volume panel as the table builds it, on a real
// mixer and a recording back end.
class VolumePanel : public ::testing::Test {
protected:
    engine::NullAudioBackend backend;  // outlives the engine's audio system
    testing_support::TestGame game;
    engine::AudioSystem* audio = nullptr;
    std::unique_ptr<engine::AudioSource> source;
    VolumeSettings* vs = nullptr;
    int closed = 0;
    std::vector<std::string> log;  // the volume start-up lines
    /// Leaves the built panel short of a reference, when set.
    std::function<void(VolumeSettings&)> unset;

    void SetUp() override {
        // The default volumes are statics that a test may change, so they are reset both before
        // and after each test to keep one test's value out of the next.
        VolumeSettings::resetForTests();
        game.engine().addSubsystem<engine::UISystem>();
        audio = &testing_support::addGameSounds(game.engine(), backend);
        source = std::make_unique<engine::AudioSource>(audio->audio());
        // Runs again on each load, so vs points to the newest panel and anything taken from the
        // previous scene must not be kept. The unset hook runs straight after Build, which means
        // the reference is already gone when open() takes its step.
        game.registerScene("GameMain", [this](engine::Scene& s) {
            miru::VolumeParts parts;
            parts.mixer = &audio->mixer();
            parts.prefs = &game.store();
            parts.audioSource = source.get();
            parts.clips = &audio->clips();
            parts.onClosed = [this] { ++closed; };
            parts.miruVoiceController = &s.createObject("MiruVoice").addComponent<miru::MiruVoiceController>();
            vs = &miru::VolumePanelBuilder::Build(s, parts);
            if (unset) unset(*vs);
        });
        level_ = engine::Logger::level();
        engine::Logger::setLevel(engine::LogLevel::Debug);
        // Only lines with the Japanese "loaded from" wording are kept, so other debug output
        // cannot upset the exact comparisons of log.
        engine::Logger::setSink([this](engine::LogLevel, std::string_view m) {
            if (m.find("から読み込み:") != std::string_view::npos) log.emplace_back(m);
        });
    }
    void TearDown() override {
        // The sink writes to log through this, and log is destroyed before game, so the sink has
        // to be removed here, before the members go.
        engine::Logger::setSink({});
        engine::Logger::setLevel(level_);
        VolumeSettings::resetForTests();
    }

    // Clearing the log first leaves only this load's lines, also when a test opens the scene
    // twice.
    void open() {
        log.clear();
        game.load("GameMain");
        game.step();
    }
    // An unknown parameter fails the expectation but still returns 0, which reads like full
    // volume, so look at that failure first.
    float dB(const char* parameter) const {
        float v = 0;
        EXPECT_TRUE(audio->mixer().GetFloat(parameter, v)) << parameter;
        return v;
    }
    void showPanel() {
        vs->volumePanel->setActive(true);
        game.step();
    }
    // Taps the centre of the child's screen rectangle, as a player would, so call showPanel()
    // first. The assertion leaves only this helper: when the name is not found, the calling test
    // carries on.
    void tap(const char* name) {
        engine::GameObject* o = vs->volumePanel->find(std::string("Panel/") + name);
        ASSERT_NE(o, nullptr) << name;
        game.tap(o->getComponent<engine::UIRect>()->screenRect().center());
    }

private:
    engine::LogLevel level_ = engine::LogLevel::Warn;
};

TEST(VolumeSettingsConvert, TwentyLogTenOfTheVolumeClampedToAThousandthAndTwo) {
    struct Case {
        float volume;
        float dB;
    };
    // 0.0012 lies just above the lower clamp and gives 20*log10(0.0012) = -58.416. 0 and -1 are
    // raised to 0.001, which is -60 dB, and 3 is lowered to 2, which is 6.0206 dB.
    const Case cases[] = {
        {0.0f, -60.0f}, {0.001f, -60.0f}, {0.0012f, -58.416f}, {0.5f, -6.0206f},
        {1.0f, 0.0f},   {2.0f, 6.0206f},  {3.0f, 6.0206f},     {-1.0f, -60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_NEAR(VolumeSettings::ConvertVolume2dB(c.volume), c.dB, 0.001f);
    }
}

TEST_F(VolumePanel, AFirstStartSetsEveryChannelToTheHalfVolumeDefault) {
    open();
    for (const char* p : {"VoiceVolume", "SEVolume", "BGMVolume"}) EXPECT_NEAR(dB(p), -6.02f, kTolerance) << p;
    EXPECT_FLOAT_EQ(vs->voiceSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(vs->seSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(vs->bgmSlider->value(), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"Voiceをdefaultから読み込み:0.5", "SEをdefaultから読み込み:0.5",
                                             "BGMをdefaultから読み込み:0.5"}));
    EXPECT_FALSE(vs->volumePanel->activeSelf());
}

TEST_F(VolumePanel, TheDefaultsAreProcessWide) {
    VolumeSettings::defaultSEVolume = 1.0f;
    open();
    EXPECT_NEAR(dB("SEVolume"), 0.0f, kTolerance);
    EXPECT_NEAR(dB("VoiceVolume"), -6.02f, kTolerance);
}

TEST_F(VolumePanel, StoredVolumesApplyWithoutTheSilenceFloor) {
    game.store().SetFloat("VoiceVolume", 0.0f);
    game.store().SetFloat("SEVolume", 0.25f);
    game.store().SetFloat("BGMVolume", 1.0f);
    open();
    EXPECT_NEAR(dB("VoiceVolume"), -60.0f, kTolerance);  // a slider at 0 would give -80
    EXPECT_NEAR(dB("SEVolume"), -12.04f, kTolerance);
    EXPECT_NEAR(dB("BGMVolume"), 0.0f, kTolerance);
    EXPECT_FLOAT_EQ(vs->voiceSlider->value(), 0.0f);
    EXPECT_FLOAT_EQ(vs->seSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(vs->bgmSlider->value(), 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Voiceをsaveから読み込み:0", "SEをsaveから読み込み:0.25",
                                             "BGMをsaveから読み込み:1"}));
}

TEST_F(VolumePanel, ASliderMoveAtMinusFiftyNineDecibelsOrBelowSilencesItsChannel) {
    struct Case {
        float value;
        float dB;
    };
    // The two small values sit on either side of the limit: 0.001 converts to -60 dB, which is at
    // or below -59, and becomes -80, while 0.0012 converts to -58.416 dB and is kept.
    const Case cases[] = {{0.0f, -80.0f}, {0.001f, -80.0f}, {0.0012f, -58.416f}, {0.25f, -12.04f}, {1.0f, 0.0f}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        vs->voiceSlider->setValue(c.value);
        vs->seSlider->setValue(c.value);
        vs->bgmSlider->setValue(c.value);
        EXPECT_NEAR(dB("VoiceVolume"), c.dB, kTolerance);
        EXPECT_NEAR(dB("SEVolume"), c.dB, kTolerance);
        EXPECT_NEAR(dB("BGMVolume"), c.dB, kTolerance);
        EXPECT_FLOAT_EQ(vs->nowVoiceVolume, c.value);
        EXPECT_FLOAT_EQ(vs->nowSEVolume, c.value);
        EXPECT_FLOAT_EQ(vs->nowBGMVolume, c.value);
    }
}

TEST_F(VolumePanel, ADraggedSliderReachesTheMixer) {
    open();
    showPanel();
    const engine::Rect r = vs->bgmSlider->gameObject().getComponent<engine::UIRect>()->screenRect();
    game.tap({r.xMin() + r.width * 0.25f, r.center().y});
    EXPECT_NEAR(vs->nowBGMVolume, 0.25f, 0.01f);
    // The expected level comes from the volume actually reached, not from 0.25, because a volume
    // off by 0.01 there would already shift the level by about 0.34 dB.
    EXPECT_NEAR(dB("BGMVolume"), 20.0f * std::log10(vs->nowBGMVolume), kTolerance);
}

TEST_F(VolumePanel, TheReturnButtonStoresFlushesHidesAndLetsThePlayerShoot) {
    open();
    vs->voiceSlider->setValue(0.0f);
    vs->seSlider->setValue(0.75f);
    EXPECT_FALSE(game.store().HasKey("VoiceVolume"));  // a move alone is not stored
    showPanel();
    tap(miru::VolumePanelBuilder::returnName);
    EXPECT_FLOAT_EQ(game.store().GetFloat("VoiceVolume", -1), 0.0f);
    EXPECT_FLOAT_EQ(game.store().GetFloat("SEVolume", -1), 0.75f);
    // The music slider was never moved, yet its default is stored too: the button writes all three
    // volumes, not just the changed ones.
    EXPECT_FLOAT_EQ(game.store().GetFloat("BGMVolume", -1), 0.5f);
    EXPECT_FALSE(game.store().hasUnsavedChanges());
    EXPECT_FALSE(vs->volumePanel->activeSelf());
    EXPECT_EQ(closed, 1);

    open();  // the next scene starts from what was stored
    // The stored 0 comes back as -60 dB although the slider move had silenced the channel, since
    // start-up applies no silence floor. 0.75 gives 20*log10(0.75) = -2.50 dB.
    EXPECT_NEAR(dB("VoiceVolume"), -60.0f, kTolerance);
    EXPECT_NEAR(dB("SEVolume"), -2.50f, kTolerance);
}

TEST_F(VolumePanel, MovesAreLostWhenTheSceneEndsWithThePanelOpen) {
    open();
    vs->seSlider->setValue(0.9f);
    // Loading again replaces the scene without the return button, so the 0.9 is dropped and the
    // default 0.5 applies.
    open();
    EXPECT_FALSE(game.store().HasKey("SEVolume"));
    EXPECT_NEAR(dB("SEVolume"), -6.02f, kTolerance);
    EXPECT_EQ(closed, 0);
}

TEST_F(VolumePanel, TheEffectTestPlaysItsClipOnceOnTheEffectSource) {
    open();
    showPanel();
    backend.clearStarts();
    tap(miru::VolumePanelBuilder::seTestName);
    EXPECT_EQ(backend.startedClips(), std::vector<std::string>{"seClip"});
    ASSERT_EQ(backend.starts().size(), 1u);
    EXPECT_TRUE(backend.starts()[0].oneShot);
}

// A panel left short of a reference is named once at start and turned off;
// the stored volumes (the defaults without the store) still apply, and a press of its buttons is refused with
// a report, nothing stored.
TEST_F(VolumePanel, AMissingReferenceIsNamedOnceAndThePanelsCallsAreRefused) {
    struct Case {
        const char* field;
        void (*unset)(VolumeSettings&);
        float bgm;  // the music volume that applies
    };
    const Case cases[] = {
        {"seSlider", [](VolumeSettings& v) { v.seSlider = nullptr; }, 0.25f},
        {"prefs", [](VolumeSettings& v) { v.prefs = nullptr; }, VolumeSettings::kStartDefaultVolume},
        {"miruVoiceController", [](VolumeSettings& v) { v.miruVoiceController = nullptr; }, 0.25f},
        {"onClosed", [](VolumeSettings& v) { v.onClosed = nullptr; }, 0.25f},
    };
    game.store().SetFloat(miru::VolumeKeys::bgm, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        unset = c.unset;
        // Created before open() so that it catches the start-up report, and anew for each case so
        // that the counts start from zero.
        testing_support::CheckReports reports;
        open();
        EXPECT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.naming(std::string("VolumeSettings: ") + c.field), 1);
        EXPECT_FALSE(vs->enabled());
        EXPECT_NEAR(dB("BGMVolume"), VolumeSettings::ConvertVolume2dB(c.bgm), kTolerance);
        vs->OnSEChanged();
        vs->VoiceTest();
        vs->ReturnButton();
        // One report from start-up plus one for each of the three refused calls. They are called
        // directly, so the refusal has to come from the methods themselves and not from the hidden
        // panel.
        EXPECT_EQ(reports.count(), 4);
        EXPECT_FALSE(game.store().HasKey("SEVolume"));
        EXPECT_EQ(closed, 0);
    }
}

}  // namespace
}  // namespace audio_test
