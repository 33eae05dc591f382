/*
 * Checks the volume arithmetic of the mixer without playing sound. Decibel settings go in through
 * named parameters, and the effective gain of a group comes out as its own gain multiplied by
 * those of its parents. The last test covers names and values the mixer refuses or limits.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AudioMixer, DecibelToGain) {
    struct Case {
        float dB;
        float gain;
    };
    // Gain is 10^(dB/20), so -20 dB gives 0.1. At -80 dB the curve is cut to exactly 0 instead of
    // 0.0001, and NaN also gives silence.
    const Case cases[] = {
        {0.0f, 1.0f},       {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {-60.0f, 0.001f},
        {6.0206f, 2.0f},    {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f},     {-120.0f, 0.0f},  {NAN, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dB);
        // The tolerance is relative, with a tiny constant so that rows expecting 0 still have some
        // room.
        EXPECT_NEAR(AudioMixer::DecibelToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-9f);
    }
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibel(0.0f), -80.0f);
    EXPECT_NEAR(AudioMixer::GainToDecibel(0.5f), -6.0206f, 1e-3f);
}

TEST(AudioMixer, ChannelParametersScaleTheirGroupUnderTheMaster) {
    AudioMixer mixer;
    EXPECT_EQ(mixer.findGroup("Voice"), AudioMixer::Voice);
    EXPECT_EQ(mixer.findGroup("SE"), AudioMixer::Effects);
    EXPECT_EQ(mixer.findGroup("BGM"), AudioMixer::Music);

    ASSERT_TRUE(mixer.SetFloat("SEVolume", -6.0206f));
    float dB = 0;
    ASSERT_TRUE(mixer.GetFloat("SEVolume", dB));
    EXPECT_FLOAT_EQ(dB, -6.0206f);
    EXPECT_NEAR(mixer.effectiveGain(AudioMixer::Effects), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(mixer.effectiveGain(AudioMixer::Voice), 1.0f);
    EXPECT_FLOAT_EQ(mixer.effectiveGain(AudioMixer::Music), 1.0f);

    // The master multiplies into every child.
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -20.0f));
    // 0.5 from the group times 0.1 from the master.
    EXPECT_NEAR(mixer.effectiveGain(AudioMixer::Effects), 0.05f, 1e-5f);
    EXPECT_NEAR(mixer.effectiveGain(AudioMixer::Music), 0.1f, 1e-5f);

    // -80 dB silences the group; a child of a silent group is silent too.
    const int jingles = mixer.addGroup("Jingles", AudioMixer::Music);
    ASSERT_GE(jingles, 0);
    ASSERT_TRUE(mixer.SetFloat("BGMVolume", -80.0f));
    EXPECT_EQ(mixer.effectiveGain(AudioMixer::Music), 0.0f);
    EXPECT_EQ(mixer.effectiveGain(jingles), 0.0f);
}

TEST(AudioMixer, UnknownNamesAndOutOfRangeValues) {
    AudioMixer mixer;
    float dB = 123;
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", 0));
    EXPECT_FALSE(mixer.GetFloat("MusicVolume", dB));
    // A failed read leaves the caller's variable untouched.
    EXPECT_EQ(dB, 123);

    // Values beyond either limit are clamped, not refused.
    mixer.SetFloat("VoiceVolume", -200);
    mixer.GetFloat("VoiceVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kSilentDb);
    mixer.SetFloat("VoiceVolume", 50);
    mixer.GetFloat("VoiceVolume", dB);
    EXPECT_EQ(dB, AudioMixer::kMaxDb);

    EXPECT_EQ(mixer.addGroup("SE"), -1);          // name taken
    EXPECT_EQ(mixer.addGroup("Other", 42), -1);   // no such parent
    // The name already controls another group and cannot be bound again.
    EXPECT_FALSE(mixer.exposeParameter("SEVolume", AudioMixer::Music));
}

}  // namespace
}  // namespace engine
