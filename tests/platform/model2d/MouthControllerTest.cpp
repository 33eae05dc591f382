/*
 * Checks how the mouth parameter follows its inputs: the loudness of a playing voice, or a
 * flapping that needs no sound. MouthController and both inputs sit on the model's object, and
 * renderer->refresh(dt) runs them, so each test sets up an input, refreshes and reads
 * ParamMouthOpenY. Only the listening input starts enabled; tests that want the other one switch
 * both.
 */
#include "platform/model2d/MouthController.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/model2d/AudioMouthInput.h"
#include "platform/model2d/AutoMouthInput.h"
#include "tests/platform/model2d/Model2DSceneFixture.h"

using namespace engine;

namespace {

// `audio` is declared before `voice` because the source is built from it.
struct MouthFixture : model2d_testing::Model2DSceneFixture {
    AudioEngine audio;
    AudioSource voice{audio};
    MouthController* mouth = nullptr;
    AudioMouthInput* listening = nullptr;
    AutoMouthInput* automatic = nullptr;

    // The base SetUp creates `object`, so it has to run first. With smoothing at 0 a single
    // refresh reaches the full loudness, and settle() initializes the components just added.
    void SetUp() override {
        Model2DSceneFixture::SetUp();
        mouth = &object->addComponent<MouthController>();
        listening = &object->addComponent<AudioMouthInput>();
        listening->source = &voice;
        listening->smoothing = 0;
        automatic = &object->addComponent<AutoMouthInput>();
        automatic->setEnabled(false);
        settle();
    }
    // A steady tone whose loudness is `level`.
    void speak(float level) {
        // Every sample has the same value, so peak and average loudness are both `level`.
        voice.setClip(std::make_shared<AudioClip>("voice", std::vector<float>(44100, level)));
        voice.Play();
    }
};

}  // namespace

using MouthControllerTest = MouthFixture;

TEST_F(MouthControllerTest, FollowsTheVoiceLoudnessTimesTheGainClamped) {
    struct Case {
        float level;
        float gain;
        float mouth;
    };
    // Level times gain, limited to 1: 0.2 x 7 = 1.4 gives 1.
    const Case cases[] = {{0.05f, 7, 0.35f}, {0.1f, 7, 0.7f}, {0.2f, 7, 1.0f}, {0.1f, 1, 0.1f}, {0.0f, 7, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " x " << c.gain);
        listening->gain = c.gain;
        speak(c.level);
        refresh(0.02f);
        EXPECT_NEAR(value("ParamMouthOpenY"), c.mouth, 1e-4f);
    }
    // The gain is still 7 from the last case: 0.1 x 0.5 x 7 = 0.35.
    voice.setVolume(0.5f);  // the source's volume is part of its loudness
    speak(0.1f);
    refresh(0.02f);
    EXPECT_NEAR(value("ParamMouthOpenY"), 0.35f, 1e-4f);
    voice.Stop();
    refresh(0.02f);
    EXPECT_EQ(value("ParamMouthOpenY"), 0);
}

TEST_F(MouthControllerTest, SmoothingFollowsTheLoudnessOverTime) {
    listening->gain = 10;
    listening->smoothing = 0.1f;
    speak(0.1f);  // target 1
    // One refresh as long as the smoothing time covers 1 - 1/e of the way, about 0.63. The 20
    // refreshes after it add a full second, ten smoothing times, which leaves far less than the
    // tolerance.
    refresh(0.1f);
    EXPECT_NEAR(value("ParamMouthOpenY"), 1 - std::exp(-1.0f), 1e-4f);
    refresh(0.05f, 20);
    EXPECT_NEAR(value("ParamMouthOpenY"), 1, 1e-3f);
}

TEST_F(MouthControllerTest, SwitchingToTheAutomaticInputTalksWithoutSound) {
    listening->setEnabled(false);
    automatic->setEnabled(true);
    // Starts closed whenever it is enabled, opens wide once a flap.
    refresh(0);
    EXPECT_NEAR(value("ParamMouthOpenY"), 0, 1e-5f);
    float widest = 0;
    // Samples a quarter of a second in small steps, since the widest moment of a flap could fall
    // between longer ones.
    for (int i = 0; i < 25; ++i) {
        refresh(0.01f);
        widest = std::max(widest, value("ParamMouthOpenY"));
    }
    EXPECT_GT(widest, 0.8f);
    automatic->amplitude = 0.3f;
    refresh(0.01f, 50);
    EXPECT_LE(value("ParamMouthOpenY"), 0.3f);
}

// Two ways to leave the mouth alone: a controller with no enabled input, then a disabled
// controller with a speaking input.
TEST_F(MouthControllerTest, WithNoInputEnabledTheMotionKeepsTheMouth) {
    listening->setEnabled(false);
    // With the reset on, the 0.6 written below would not outlast the refresh.
    renderer->resetParametersEachFrame = false;
    model().setParameterValue("ParamMouthOpenY", 0.6f);
    refresh(0.02f);
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), 0.6f);
    // -1 says that no input gave an opening, which 0, a closed mouth, could not.
    EXPECT_EQ(mouth->lastOpening(), -1);
    mouth->setEnabled(false);
    listening->setEnabled(true);
    speak(0.1f);
    refresh(0.02f);
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), 0.6f);
}
