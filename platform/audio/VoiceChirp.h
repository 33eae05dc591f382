#pragma once
// A short voice-like chirp: a buzzy source with a pitch contour through two
// moving band resonances (the first two formants), one syllable per vowel of
// a romaji text, with noise bursts for the consonants. Not speech, but a
// chirp follows the rhythm and vowels of its text, and every name gets its
// own pitch, speed, timbre and contour from a hash of the name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundRecipe.h"

namespace engine {

class VoiceChirp {
public:
    /// One syllable: an optional consonant and a vowel ("aiueo"), or the
    /// syllabic nasal 'N', a glottal stop 'Q' or a pause '_'.
    struct Syllable {
        enum class Onset { None, Plosive, Fricative, Nasal, Flap, Glide };
        Onset onset = Onset::None;
        char consonant = 0;
        char vowel = 'a';
        bool operator==(const Syllable&) const = default;
    };

    /// Ranges from which ForName draws the parameters of a chirp.
    struct Ranges {
        float pitchMin = 340, pitchMax = 480;
        float syllableMin = 0.08f, syllableMax = 0.12f;
        float formantMin = 1.05f, formantMax = 1.25f;
        float rangeMin = 0.25f, rangeMax = 0.6f;
    };

    /// Splits romaji into syllables: "nyaa" gives nya, a; "ganbarunya" gives
    /// ga, N, ba, ru, nya; "ltu" and doubled consonants give a stop; a
    /// consonant without a vowel gets a short "u" (or "o" after t and d).
    static std::vector<Syllable> Parse(std::string_view romaji);

    /// Parameters for the chirp named `name` saying `text`, drawn from `ranges`
    /// by a hash of the name.
    static VoiceParams ForName(std::string_view name, std::string text, const Ranges& ranges);

    /// Length in seconds of the chirp `params` renders.
    static float Length(const VoiceParams& params);

    /// Renders the chirp; the level is not normalised.
    static std::vector<float> Render(const VoiceParams& params, int sampleRate, uint64_t seed);
};

}  // namespace engine
