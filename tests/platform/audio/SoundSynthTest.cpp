/*
 * Checks the path from recipe text to samples: note names and note lines, recipe parsing with its
 * errors, rendering, and the syllables and parameters of the voice chirps. Rendered sound is
 * judged by measurement, using sample counts, peaks and zero crossings, instead of stored
 * reference audio. Most of the rendering tests go through the parse helper, so a recipe the parser
 * refuses shows up as a failure with the parser's own message.
 */
#include "platform/audio/SoundSynth.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/VoiceChirp.h"

namespace engine {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after a refused recipe
// the caller therefore still goes on with whatever was filled in. Malformed JSON throws from the
// parse call instead.
SoundRecipe parse(const char* name, const char* text) {
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(ParseSoundRecipe(name, nlohmann::json::parse(text), recipe, error)) << error;
    return recipe;
}

/// Rising zero crossings per second over [from, to) seconds: the pitch of a plain tone.
float crossingRate(const std::vector<float>& s, int rate, float from, float to) {
    const auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    int n = 0;
    // Starts one past the window's first sample because each step looks back at the one before.
    // The size check guards the read only: the count is still divided by the full window, so a
    // window reaching past the end gives too low a rate.
    for (std::size_t i = a + 1; i < b && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return static_cast<float>(n) / (to - from);
}

TEST(SoundSynth, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    };
    const Case cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Bb3", 233.082f},
                          {"A0", 27.5f},  {"G9", 12543.9f}, {"H4", 0},         {"A", 0},
                          {"A4x", 0},     {"C10", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance scales with the note, 0.044 Hz at A4. For names that must be refused it
        // becomes zero, so the result has to be exactly 0.
        EXPECT_NEAR(NoteFrequency(c.name), c.hz, c.hz * 1e-4f);
    }
}

TEST(SoundSynth, NoteLines) {
    std::vector<Note> notes;
    std::string error;
    // The number after the slash is a note value with a quarter as one beat: /8 gives 0.5, /2
    // gives 2, and a dot adds half, so /4. gives 1.5. The bar sign makes no note, which leaves
    // six. A plus joins pitches into one chord, r is a rest without frequencies, and x takes the
    // base frequency passed in, here 100.
    ASSERT_TRUE(ParseNotes("C4/8 E4 | G4/4. r/2 C4+E4+G4/1@0.5 x/16", 100.0f, notes, error)) << error;
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_FLOAT_EQ(notes[0].beats, 0.5f);
    EXPECT_FLOAT_EQ(notes[1].beats, 0.5f);  // keeps the previous value
    EXPECT_FLOAT_EQ(notes[2].beats, 1.5f);  // dotted quarter
    EXPECT_TRUE(notes[3].frequencies.empty());
    EXPECT_FLOAT_EQ(notes[3].beats, 2.0f);
    EXPECT_EQ(notes[4].frequencies.size(), 3u);
    EXPECT_FLOAT_EQ(notes[4].velocity, 0.5f);
    EXPECT_FLOAT_EQ(notes[5].frequencies.at(0), 100.0f);

    for (const char* bad : {"", "C4/0", "C4/x", "Q4/4", "C4+/4", "C4/4@-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseNotes(bad, 100.0f, notes, error));
    }
}

TEST(SoundSynth, RecipeErrorsAreReported) {
    const char* bad[] = {
        R"({"layers": []})",
        R"({"layers": [{"wave": "sine", "freqq": 440}]})",
        R"({"layers": [{"wave": "organ"}]})",
        R"({"layers": [{"kind": "seq", "notes": "C4/4 Z9/4"}]})",
        R"({"layers": [{"env": [0.1, 0.1, 2.0, 0.1]}]})",
        R"({"layers": [{"filter": {"type": "comb"}}]})",
        R"({"peak": 3, "layers": [{}]})",
        R"({"layers": [{"kind": "voice"}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        SoundRecipe recipe;
        std::string error;
        // Each text is well-formed JSON, so the refusal has to come from the recipe parser and not
        // from the JSON library.
        EXPECT_FALSE(ParseSoundRecipe("bad", nlohmann::json::parse(text), recipe, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundSynth, ToneHasItsPitchSweepAndLength) {
    SoundSynth synth(44100);
    const auto steady = synth.renderSamples(parse("a", R"({"peak": 0.5, "layers": [
        {"wave": "sine", "freq": 441, "dur": 1.0, "env": [0.01, 0.0, 1.0, 0.2]}]})"));
    // The release follows the duration: 1.0 + 0.2 s makes 52920 samples.
    EXPECT_NEAR(static_cast<float>(steady.size()), 1.2f * 44100, 2.0f);
    // Over 0.8 s a single crossing is worth 1.25 Hz, so the tolerance of 3 allows for a miscount
    // of two at the window's edges.
    EXPECT_NEAR(crossingRate(steady, 44100, 0.1f, 0.9f), 441.0f, 3.0f);
    float peak = 0;
    for (float s : steady) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-6f);

    const auto swept = synth.renderSamples(parse("b", R"({"layers": [
        {"wave": "square", "freq": 200, "to": 800, "dur": 1.0, "env": [0.01, 0.0, 1.0, 0.01]}]})"));
    // The sweep is expected to rise by equal ratios, 200 * 4^t. The middle of the first tenth is t
    // = 0.05, about 214 Hz, and the last tenth mirrors it at about 746 Hz. One crossing in 0.1 s
    // counts for 10 Hz, hence the wide tolerance.
    EXPECT_NEAR(crossingRate(swept, 44100, 0.0f, 0.1f), 200.0f * std::pow(4.0f, 0.05f), 25.0f);
    EXPECT_NEAR(crossingRate(swept, 44100, 0.9f, 1.0f), 800.0f * std::pow(4.0f, -0.05f), 25.0f);
}

TEST(SoundSynth, SequenceTimingAndLoopLength) {
    SoundSynth synth(44100);
    // Two beats at 120 per minute make one second; the note on the second beat
    // rings past the end, and a loop wraps that release round to its start.
    const auto recipe = parse("loop", R"({"loop": true, "layers": [
        {"kind": "seq", "wave": "triangle", "tempo": 120, "env": [0.01, 0.05, 0.8, 0.3], "notes": "r/4 A4/4"}]})");
    const auto loop = synth.renderSamples(recipe);
    ASSERT_EQ(loop.size(), 44100u);
    // Indexes the loop without a bounds check, so the window must stay within its one second.
    auto peakIn = [&](float from, float to) {
        float p = 0;
        for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i)
            p = std::max(p, std::fabs(loop[i]));
        return p;
    };
    EXPECT_GT(peakIn(0.5f, 0.9f), 0.5f);   // the note
    EXPECT_GT(peakIn(0.0f, 0.1f), 0.05f);  // its release, wrapped
    // The wrapped release lasts 0.3 s, so silence can be expected only from there until the note
    // enters at 0.5 s.
    EXPECT_LT(peakIn(0.3f, 0.5f), 1e-4f);  // the rest

    SoundRecipe once = recipe;
    once.loop = false;
    // Without looping the release is kept as a tail: 1.0 s of beats plus 0.3 s.
    EXPECT_NEAR(synth.length(once), 1.3f, 1e-4f);
    EXPECT_NEAR(static_cast<float>(synth.renderSamples(once).size()), 1.3f * 44100, 2.0f);
}

TEST(SoundSynth, RenderingIsDeterministic) {
    SoundSynth synth;
    const auto recipe = parse("noisy", R"({"layers": [
        {"wave": "noise", "dur": 0.2, "filter": {"type": "bandpass", "cutoff": 2000, "to": 500}},
        {"wave": "noise", "freq": 300, "dur": 0.2, "repeat": 3, "every": 0.05},
        {"kind": "voice", "text": "nyaa", "start": 0.1}]})");
    // Both renders use the same synth, so noise state carried over from the first would make the
    // second differ.
    EXPECT_EQ(synth.renderSamples(recipe), synth.renderSamples(recipe));
    SoundRecipe renamed = recipe;
    renamed.name = "noisy2";  // the noise is seeded by the name
    EXPECT_NE(synth.renderSamples(recipe), synth.renderSamples(renamed));
}

TEST(SoundSynth, RomajiSyllables) {
    using S = VoiceChirp::Syllable;
    using O = S::Onset;
    struct Case {
        const char* text;
        std::vector<S> syllables;
    };
    // A syllable is its onset kind, consonant and vowel. In the vowel's place, N marks an n with
    // no vowel of its own, Q a doubled consonant or "ltu", and _ a space. "Ganbarunya" gives ga,
    // N, ba, ru, na: the y is dropped. A dash repeats the vowel before it, a final consonant gets
    // a vowel added, and the digits in "Ball10" yield nothing.
    const Case cases[] = {
        {"nyaa", {{O::Nasal, 'n', 'a'}, {O::None, 0, 'a'}}},
        {"Ganbarunya", {{O::Plosive, 'g', 'a'}, {O::Nasal, 'n', 'N'}, {O::Plosive, 'b', 'a'}, {O::Flap, 'r', 'u'},
                        {O::Nasal, 'n', 'a'}}},
        {"motto", {{O::Nasal, 'm', 'o'}, {O::None, 0, 'Q'}, {O::Plosive, 't', 'o'}}},
        {"nnyaltu", {{O::Nasal, 'n', 'N'}, {O::Nasal, 'n', 'a'}, {O::None, 0, 'Q'}}},
        {"shi ka-", {{O::Fricative, 's', 'i'}, {O::None, 0, '_'}, {O::Plosive, 'k', 'a'}, {O::None, 0, 'a'}}},
        {"get", {{O::Plosive, 'g', 'e'}, {O::Plosive, 't', 'o'}}},
        {"Ball10", {{O::Plosive, 'b', 'a'}, {O::None, 0, 'Q'}, {O::Flap, 'l', 'u'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VoiceChirp::Parse(c.text), c.syllables);
    }
}

TEST(SoundSynth, ChirpParametersComeFromTheName) {
    const VoiceChirp::Ranges ranges;
    const auto a = VoiceChirp::ForName("voiceNnya", "nnya", ranges);
    const auto again = VoiceChirp::ForName("voiceNnya", "nnya", ranges);
    // The text is the same as above, so a different pitch can come only from the name.
    const auto b = VoiceChirp::ForName("voiceNyanya", "nnya", ranges);
    EXPECT_EQ(a.pitch, again.pitch);
    EXPECT_EQ(a.syllable, again.syllable);
    EXPECT_NE(a.pitch, b.pitch);
    EXPECT_GE(a.pitch, ranges.pitchMin);
    EXPECT_LE(a.pitch, ranges.pitchMax);
    EXPECT_GE(a.syllable, ranges.syllableMin);
    EXPECT_LE(a.syllable, ranges.syllableMax);

    // More syllables, a longer chirp.
    auto longer = a;
    longer.text = "kyoumo ganbarunya";
    // The copy keeps the pitch and syllable settings of a, so the extra length comes from the text
    // alone.
    EXPECT_GT(VoiceChirp::Length(longer), 3 * VoiceChirp::Length(a));
}

}  // namespace
}  // namespace engine
