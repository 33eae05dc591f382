#pragma once
// The description from which SoundSynth renders a clip: a list of layers, each
// a tone, a note sequence or a voice-like chirp, summed and normalised.
// Recipes are read from JSON (see data/sounds/README.md for the format).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay and release in seconds; sustain is a level in [0, 1].
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;
};

struct FilterSpec {
    enum class Type { None, LowPass, HighPass, BandPass };
    Type type = Type::None;
    float cutoff = 1000;
    /// Cutoff at the end of the layer (swept exponentially); 0 keeps `cutoff`.
    float cutoffEnd = 0;
    float q = 0.707f;
};

/// One step of a sequence: a rest (no frequencies), a note or a chord.
struct Note {
    std::vector<float> frequencies;
    float beats = 1;
    float velocity = 1;
};

/// Contour of a chirp's pitch over its whole length.
enum class VoiceContour { Fall, Rise, Hat, Bounce };

struct VoiceParams {
    /// Romaji the chirp follows, one syllable per vowel ("nyaa", "ganbarunya").
    std::string text;
    float pitch = 400;         // base of the buzzy source, Hz
    float syllable = 0.1f;     // seconds per syllable
    float formantScale = 1.15f;
    VoiceContour contour = VoiceContour::Fall;
    float range = 0.4f;        // depth of the contour, octaves
    float vibratoRate = 6;
    float vibratoDepth = 0.25f;  // semitones
    float breath = 0.06f;        // noise mixed into the source
};

struct SoundLayer {
    enum class Kind { Tone, Sequence, Voice };
    Kind kind = Kind::Tone;
    Waveform wave = Waveform::Sine;
    float start = 0;
    float gain = 1;
    Envelope env;
    float duty = 0.5f;
    float fmRatio = 0, fmIndex = 0, fmIndexEnd = -1;  // fmIndexEnd < 0: constant index
    float vibratoRate = 0, vibratoDepth = 0;          // Hz, semitones
    FilterSpec filter;
    int repeat = 1;          // copies of the layer...
    float every = 0.1f;      // ...this many seconds apart,
    float stepSemis = 0;     // each this many semitones higher,
    float repeatDecay = 1;   // and this much quieter than the previous.

    // Tone
    float freq = 440, freqEnd = 0;  // freqEnd 0: no sweep
    bool linearSweep = false;
    float duration = 0.1f;

    // Sequence
    float tempo = 120;  // quarter notes per minute
    std::vector<Note> notes;
    float gate = 0.9f;  // sounding part of each step
    int loops = 1;
    float sweep = 1;       // per-note frequency ratio reached after sweepTime
    float sweepTime = 0.05f;

    // Voice
    VoiceParams voice;
};

struct SoundRecipe {
    std::string name;
    std::vector<SoundLayer> layers;
    /// Peak the rendered clip is normalised to.
    float peak = 0.7f;
    /// Fixed length in seconds; 0 = up to the end of the last layer.
    float length = 0;
    /// The clip is made to loop: its length is the layers' nominal end and
    /// release tails wrap round to the start.
    bool loop = false;
};

/// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; 0 when malformed.
float NoteFrequency(std::string_view name);

/// Parses a note line: steps separated by spaces, each `pitch[+pitch...]/n[.][@velocity]`,
/// where pitch is a note name, `r` (rest) or `x` (the layer's own frequency), n the
/// note value (4 = a quarter, one beat) and a dot adds half. A step without `/n`
/// keeps the previous value. Returns false with `error` set when malformed.
bool ParseNotes(std::string_view text, float hitFrequency, std::vector<Note>& out, std::string& error);

/// Reads one recipe from its JSON object. Unknown fields are errors, so a typo in
/// a data file fails loudly instead of being ignored.
bool ParseSoundRecipe(std::string name, const nlohmann::json& json, SoundRecipe& out, std::string& error);

/// Seconds from a layer's start to its end, release tails included (`nominal`
/// false) or excluded (`nominal` true).
float LayerLength(const SoundLayer& layer, bool nominal);

/// 64-bit FNV-1a of `text`; stable across builds, used to vary sounds by name.
uint64_t SoundHash(std::string_view text);

}  // namespace engine

namespace engine {

/// Reads voice fields (`text`, `pitch`, `syllable`, `formantScale`, `contour`,
/// `range`, `vibrato`, `breath`) present in `json` into `inout`; fields not
/// present keep their values.
bool ParseVoiceParams(const nlohmann::json& json, VoiceParams& inout, std::string& error, const std::string& where);

}  // namespace engine
