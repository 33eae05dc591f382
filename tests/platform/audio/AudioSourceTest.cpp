/*
 * Plays constant-valued clips through an engine whose back end is pulled by hand, then reads the
 * mixed samples to see which voices sound and how loud. Time moves only when a test pulls or
 * advances frames, so positions and clip ends are exact. Sources share the fixture's engine, and
 * the level read is the sum of all their voices.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/NullAudioBackend.h"

namespace engine {
namespace {

constexpr int kRate = 1000;  // a slow rate keeps frame counts readable

/// A clip holding one constant value, so a mixed frame shows the gain directly.
std::shared_ptr<const AudioClip> constantClip(const char* name, float value, int frames) {
    // The clip has the engine's own rate, so at pitch 1 one mixed frame uses up one clip frame.
    return std::make_shared<AudioClip>(name, std::vector<float>(static_cast<std::size_t>(frames), value), kRate);
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Attaching happens in the body because backend_ is declared after engine_ and is not yet
    // constructed in the initializer list.
    AudioSourceTest() : engine_({kRate, 1, 8}) { engine_.attach(backend_); }

    /// Mixes `frames` frames and returns the last one.
    float level(int frames = 10) {
        // Reading the level is not free of effects: each call moves playback on by the frames it
        // pulls, 10 by default.
        const auto block = backend_.pull(frames);
        return block.empty() ? 0.0f : block.back();
    }

    AudioEngine engine_;
    NullAudioBackend backend_;
};

TEST_F(AudioSourceTest, GroupsRouteToTheirOwnParameter) {
    struct Case {
        int group;
        const char* parameter;
        float dB;
        float expected;
    };
    // The clip holds 0.5, so -6.0206 dB gives 0.25 and -20 dB gives 0.05. Rows that change another
    // channel's parameter expect the plain 0.5.
    const Case cases[] = {
        {AudioMixer::Effects, "SEVolume", -6.0206f, 0.25f},
        {AudioMixer::Effects, "BGMVolume", -6.0206f, 0.5f},  // another channel's setting
        {AudioMixer::Voice, "VoiceVolume", -20.0f, 0.05f},
        {AudioMixer::Music, "BGMVolume", -80.0f, 0.0f},
        {AudioMixer::Music, "MasterVolume", -80.0f, 0.0f},
        {AudioMixer::Music, "SEVolume", -80.0f, 0.5f},
    };
    const auto clip = constantClip("tone", 0.5f, 100000);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " on group " + std::to_string(c.group));
        // The mixer outlives each row, so all four parameters go back to 0 dB first. The source is
        // local to the loop body and takes its voice with it; otherwise the levels of successive
        // rows would add up.
        for (const char* p : {"MasterVolume", "VoiceVolume", "SEVolume", "BGMVolume"}) engine_.mixer().SetFloat(p, 0);
        AudioSource source(engine_);
        source.setOutputGroup(c.group);
        source.setClip(clip);
        source.Play();
        // Set after Play on purpose, so the change has to reach a voice that is already running.
        engine_.mixer().SetFloat(c.parameter, c.dB);
        EXPECT_NEAR(level(), c.expected, 1e-4f);
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapWhilePlayRestarts) {
    const auto clip = constantClip("blip", 0.25f, 500);
    AudioSource source(engine_);
    source.setClip(clip);

    source.Play();
    level(200);
    source.Play();  // restart, not a second voice
    EXPECT_EQ(source.voiceCount(), 1);
    EXPECT_NEAR(source.time(), 0.0f, 1e-6f);
    // A second voice in place of a restart would read 0.5 here.
    EXPECT_NEAR(level(), 0.25f, 1e-6f);

    source.PlayOneShot(clip);
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(source.voiceCount(), 3);
    EXPECT_NEAR(level(), 0.25f + 0.25f + 0.125f, 1e-6f);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ClipEndsUnlessLooping) {
    const auto clip = constantClip("once", 0.5f, 100);
    AudioSource once(engine_);
    once.setClip(clip);
    once.Play();
    // One of the 100 frames is left after this pull, so the clip still counts as playing; the next
    // two frames run past its end.
    level(99);
    EXPECT_TRUE(once.isPlaying());
    level(2);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(level(), 0.0f);

    AudioSource looped(engine_);
    looped.setClip(clip);
    looped.setLoop(true);
    looped.Play();
    level(350);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.050f, 1e-6f);  // 350 frames into a 100-frame loop
    EXPECT_NEAR(level(), 0.5f, 1e-6f);

    // Clearing the loop lets the voice run out at the end of its current pass.
    looped.setLoop(false);
    // The loop stood at frame 60 after the last level check, so 40 frames remain and a pull of 100
    // goes beyond them.
    level(100);
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsOneShotsToo) {
    const auto clip = constantClip("long", 0.5f, 10000);
    AudioSource source(engine_);
    source.setClip(clip);
    source.Play();
    source.PlayOneShot(clip);
    // Ends the main voice and the one-shot together, without waiting for the next mix.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.voiceCount(), 0);
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(AudioSourceTest, PauseFreezesThePosition) {
    const auto clip = constantClip("long", 0.5f, 10000);
    AudioSource source(engine_);
    source.setClip(clip);
    source.Play();
    level(100);

    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    // Half a second is pulled while paused. The output is silent and the position stays at frame
    // 100, so playback later goes on from 0.1 s.
    EXPECT_EQ(level(500), 0.0f);
    EXPECT_NEAR(source.time(), 0.1f, 1e-6f);

    source.UnPause();
    level(100);
    EXPECT_NEAR(source.time(), 0.2f, 1e-6f);
}

TEST_F(AudioSourceTest, GlobalPauseSilencesAndResumesWhereItWas) {
    const auto clip = constantClip("long", 0.5f, 10000);
    AudioSource music(engine_);
    music.setClip(clip);
    music.setLoop(true);
    music.Play();
    level(100);

    engine_.setPaused(true);
    AudioSource late(engine_);  // a voice started during the pause waits for the resume
    late.setClip(clip);
    late.Play();
    EXPECT_EQ(level(1000), 0.0f);
    EXPECT_NEAR(music.time(), 0.1f, 1e-6f);
    EXPECT_NEAR(late.time(), 0.0f, 1e-6f);
    // Differs from Pause on the source itself, after which isPlaying is false.
    EXPECT_TRUE(music.isPlaying());  // paused globally, still playing

    engine_.setPaused(false);
    // Both voices sound now, 0.5 each.
    EXPECT_NEAR(level(100), 1.0f, 1e-6f);
    EXPECT_NEAR(music.time(), 0.2f, 1e-6f);
    EXPECT_NEAR(late.time(), 0.1f, 1e-6f);
}

TEST_F(AudioSourceTest, VolumeAndPitchApplyWhilePlaying) {
    const auto clip = constantClip("tone", 0.5f, 1000);
    AudioSource source(engine_);
    source.setClip(clip);
    source.PlayOneShot(clip, 0.5f);
    source.Play();
    source.setVolume(0.5f);
    // The source volume scales both running voices: 0.5 x 0.5 for the main one, and 0.5 x 0.5 x
    // 0.5 for the one-shot, which has its own scale as well.
    EXPECT_NEAR(level(), 0.25f + 0.125f, 1e-6f);

    // Clears the earlier voices, which would otherwise keep isPlaying true past the end measured
    // below.
    source.Stop();
    source.setVolume(1.0f);
    source.setPitch(2.0f);
    source.Play();
    // At pitch 2 the 1000-frame clip lasts 500 mixed frames, so 499 leave it playing and two more
    // end it.
    level(499);
    EXPECT_TRUE(source.isPlaying());
    level(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, RecorderListsEveryStart) {
    const auto clip = constantClip("reachSE", 0.5f, 1000);
    AudioSource se(engine_);
    se.setOutputGroup(AudioMixer::Effects);
    se.setVolume(0.8f);
    se.setPitch(1.2f);
    // Moves the engine's clock to 0.5 s, the start time expected in the record.
    level(500);
    se.PlayOneShot(clip, 0.5f);
    se.setClip(clip);
    se.setLoop(true);
    se.Play();

    const auto& starts = backend_.starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, "reachSE");
    EXPECT_EQ(starts[0].groupName, "SE");
    EXPECT_EQ(starts[0].group, AudioMixer::Effects);
    // Source volume 0.8 times the one-shot scale 0.5.
    EXPECT_NEAR(starts[0].volume, 0.4f, 1e-6f);
    EXPECT_NEAR(starts[0].pitch, 1.2f, 1e-6f);
    EXPECT_NEAR(starts[0].time, 0.5, 1e-9);
    EXPECT_TRUE(starts[0].oneShot);
    // The one-shot began before setLoop was called; only the second start carries the loop flag.
    EXPECT_FALSE(starts[0].loop);
    EXPECT_FALSE(starts[1].oneShot);
    EXPECT_TRUE(starts[1].loop);
    EXPECT_EQ(backend_.startedClips(), (std::vector<std::string>{"reachSE", "reachSE"}));
}

TEST_F(AudioSourceTest, FullPoolStealsTheOldestOneShot) {
    const auto loop = constantClip("loop", 0.1f, 1000);
    AudioSource music(engine_);
    music.setClip(loop);
    music.setLoop(true);
    music.Play();

    AudioSource se(engine_);
    // Together with the music this makes 13 starts, more than the pool holds. The music is the
    // oldest voice of all, so taking voices by age alone would end it first.
    for (int i = 0; i < 12; ++i) se.PlayOneShot(constantClip("shot", 0.1f, 1000));
    EXPECT_EQ(engine_.activeVoiceCount(), engine_.maxVoices());
    EXPECT_TRUE(music.isPlaying());  // a looping voice is never taken while one-shots remain
    EXPECT_EQ(se.voiceCount(), engine_.maxVoices() - 1);
}

TEST_F(AudioSourceTest, DestroyingASourceStopsItsVoices) {
    const auto clip = constantClip("long", 0.5f, 10000);
    {
        AudioSource source(engine_);
        source.setClip(clip);
        source.Play();
        source.PlayOneShot(clip);
    }
    // Checked once the source is out of scope: its destructor must have released the main voice
    // and the one-shot alike.
    EXPECT_EQ(engine_.activeVoiceCount(), 0);
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(AudioSourceTest, LoudnessFollowsTheClipAndTheVolume) {
    std::vector<float> samples(4096, 0.0f);
    // Alternating signs average to zero, so a non-zero loudness has to come from the magnitude,
    // 0.5 here. The volume of 0.5 then brings it to the 0.25 expected below.
    for (std::size_t i = 2048; i < samples.size(); ++i) samples[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    AudioSource voice(engine_);
    voice.setClip(std::make_shared<AudioClip>("chirp", std::move(samples), kRate));
    voice.setVolume(0.5f);
    EXPECT_EQ(voice.loudness(), 0.0f);
    voice.Play();
    EXPECT_EQ(voice.loudness(), 0.0f);  // the quiet first half
    backend_.advance(2.5);              // 2500 frames in
    EXPECT_NEAR(voice.loudness(), 0.25f, 1e-4f);
}

TEST_F(AudioSourceTest, AdvanceMovesPlaybackWithoutMixing) {
    AudioSource source(engine_);
    source.setClip(constantClip("long", 0.5f, 10000));
    source.Play();
    // Each call covers 333.33 frames, and three together make 1000, or one second. The checks
    // allow an error of one frame.
    for (int i = 0; i < 3; ++i) backend_.advance(1.0 / 3.0);  // fractions of a frame carry over
    EXPECT_NEAR(source.time(), 1.0f, 1.0f / kRate);
    EXPECT_NEAR(engine_.streamTime(), 1.0, 1.0 / kRate);
}

}  // namespace
}  // namespace engine
