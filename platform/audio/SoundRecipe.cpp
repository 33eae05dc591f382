/*
 * Turns JSON into the layer descriptions that SoundSynth renders, and refuses malformed input with
 * an error text that names the place. ParseSoundRecipe walks the layer array, and each JSON object
 * is read through a Reader: an absent field keeps the default already in the target struct, a
 * present one must have the right type. Note lines become frequencies and beat counts here, so the
 * renderer sees no note names. Parsing stops at the first failure and returns false, with the
 * output possibly half filled. The hash and length helpers serve the rendering side.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// Reading each char as unsigned keeps bytes above 127 from being sign-extended, so platforms with
// signed and unsigned char agree. SoundSynth seeds its noise from the result: changing a constant
// or the order of the two steps changes the samples of noisy clips.
uint64_t SoundHash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Computes a MIDI note number, then converts it in equal temperament from A4 = 69. "A4" gives 12 *
// 5 + 9 = 69 and so 440 Hz, "C5" gives 72 and so about 523 Hz. Zero can stand for failure because
// a valid name always has a positive frequency.
float NoteFrequency(std::string_view name) {
    if (name.size() < 2) return 0;
    // Semitones above C, since octave numbers change at C and not at A.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Clearing this bit maps lower-case letters to upper case, so "a4" works. The accidental is
    // not folded: only a lower-case b means flat, so "bb3" is B flat.
    const char letter = static_cast<char>(name[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const auto [ptr, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    // The pointer check rejects trailing characters, as in "A4x"; a missing octave, as in "A#",
    // already fails in from_chars. A minus sign is accepted, so "C-1" is MIDI note 0.
    if (ec != std::errc() || ptr != name.data() + name.size() || octave < -1 || octave > 9) return 0;
    // An accidental may cross the octave border: "Cb4" gives 60 - 1 = 59, the same note as "B3".
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

bool ParseNotes(std::string_view text, float hitFrequency, std::vector<Note>& out, std::string& error) {
    out.clear();
    // Declared outside the loop so that a note value carries over: "A4/8 B4 C5/4" gives 0.5, 0.5
    // and 1 beats. Velocity does not carry over; it starts at 1 in each step.
    float beats = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '|' || text[pos] == '\n')) ++pos;
        // Trailing separators end the line here; without this test they would produce an empty
        // step and a bad pitch error.
        if (pos >= text.size()) break;
        std::size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '|' && text[end] != '\n') ++end;
        std::string_view step = text.substr(pos, end - pos);
        pos = end;

        Note note;
        if (const auto at = step.find('@'); at != std::string_view::npos) {
            std::string_view vel = step.substr(at + 1);
            float v = 0;
            const auto [p, ec] = std::from_chars(vel.data(), vel.data() + vel.size(), v);
            if (ec != std::errc() || p != vel.data() + vel.size() || v < 0) {
                error = "bad velocity in '" + std::string(step) + "'";
                return false;
            }
            note.velocity = v;
            step = step.substr(0, at);
        }
        if (const auto slash = step.find('/'); slash != std::string_view::npos) {
            std::string_view value = step.substr(slash + 1);
            bool dotted = !value.empty() && value.back() == '.';
            if (dotted) value.remove_suffix(1);
            int n = 0;
            const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || p != value.data() + value.size() || n <= 0) {
                error = "bad note value in '" + std::string(step) + "'";
                return false;
            }
            // A quarter note is one beat, so "/8." gives 4 / 8 * 1.5 = 0.75 beats and "/1" gives
            // 4.
            beats = 4.0f / static_cast<float>(n) * (dotted ? 1.5f : 1.0f);
            step = step.substr(0, slash);
        }
        note.beats = beats;
        if (step != "r") {
            std::size_t from = 0;
            // The comparison includes the end so that "A4+" is checked once more with an empty
            // pitch and fails. After the last pitch `from` is size + 1, which ends the loop.
            while (from <= step.size()) {
                std::size_t plus = step.find('+', from);
                if (plus == std::string_view::npos) plus = step.size();
                const std::string_view pitch = step.substr(from, plus - from);
                const float f = pitch == "x" ? hitFrequency : NoteFrequency(pitch);
                // Also catches `x` in a layer whose own frequency is 0, and a rest inside a chord,
                // since "r" counts as a rest only when it is the whole step.
                if (f <= 0) {
                    error = "bad pitch '" + std::string(pitch) + "'";
                    return false;
                }
                note.frequencies.push_back(f);
                from = plus + 1;
            }
        }
        out.push_back(std::move(note));
    }
    if (out.empty()) {
        error = "empty note line";
        return false;
    }
    return true;
}

// The tail is counted once, after the last copy. A tone of 0.1 s with a release of 0.05 s,
// repeated 3 times every 0.1 s, lasts 0.1 + 0.05 + 2 * 0.1 = 0.35 s, or 0.3 s nominally.
float LayerLength(const SoundLayer& layer, bool nominal) {
    const float tail = nominal ? 0.0f : layer.env.release;
    float span = 0;
    switch (layer.kind) {
    case SoundLayer::Kind::Tone:
        span = layer.duration + tail;
        break;
    case SoundLayer::Kind::Sequence: {
        float beats = 0;
        for (const auto& n : layer.notes) beats += n.beats;
        // Four beats at tempo 120 played twice take 4 * 60 / 120 * 2 = 4 s. The tempo must not be
        // zero; parseLayer accepts nothing below 10.
        span = beats * 60.0f / layer.tempo * static_cast<float>(layer.loops) + tail;
        break;
    }
    case SoundLayer::Kind::Voice:
        span = 0;  // filled in by the synthesizer, which knows the syllables
        break;
    }
    return layer.start + span + static_cast<float>(layer.repeat - 1) * layer.every;
}

namespace {

// Typed access to the fields of one JSON object. It holds references, so the object and the error
// string must outlive it. The getters return true for an absent key and leave the target alone,
// which lets callers chain them with || and rely on struct defaults.
struct Reader {
    const json& object;
    std::string& error;
    std::string where;

    // Needs a real object, because iterators over other JSON types have no key; callers test
    // is_object() first.
    bool checkKeys(std::initializer_list<std::string_view> allowed) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
                error = where + ": unknown field '" + it.key() + "'";
                return false;
            }
        }
        return true;
    }
    bool number(const char* key, float& out, float lo, float hi) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number()) return fail(key, "is not a number");
        const float v = it->get<float>();
        // Written as a negated conjunction so that NaN, for which both comparisons are false, is
        // rejected too.
        if (!(v >= lo && v <= hi)) return fail(key, "is out of range");
        out = v;
        return true;
    }
    bool integer(const char* key, int& out, int lo, int hi) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        // A value written as 3.0 is a floating-point number in JSON terms and is refused.
        if (!it->is_number_integer()) return fail(key, "is not an integer");
        const int v = it->get<int>();
        if (v < lo || v > hi) return fail(key, "is out of range");
        out = v;
        return true;
    }
    bool boolean(const char* key, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return fail(key, "is not true or false");
        out = it->get<bool>();
        return true;
    }
    bool string(const char* key, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_string()) return fail(key, "is not a string");
        out = it->get<std::string>();
        return true;
    }
    /// An array of 1..N numbers; missing elements keep their values.
    bool numbers(const char* key, std::initializer_list<float*> outs) {
        // No range is checked here, so a caller that needs limits must test the values afterwards.
        // With "env": [0.01, 0.2] only attack and decay change.
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_array() || it->empty() || it->size() > outs.size()) return fail(key, "has the wrong shape");
        std::size_t i = 0;
        for (float* out : outs) {
            if (i >= it->size()) break;
            if (!(*it)[i].is_number()) return fail(key, "holds a non-number");
            *out = (*it)[i].get<float>();
            ++i;
        }
        return true;
    }
    bool fail(const char* key, const char* what) {
        error = where + ": '" + key + "' " + what;
        return false;
    }
};

bool parseWave(const std::string& text, Waveform& out) {
    if (text == "sine") out = Waveform::Sine;
    else if (text == "square") out = Waveform::Square;
    else if (text == "triangle") out = Waveform::Triangle;
    else if (text == "saw") out = Waveform::Saw;
    else if (text == "noise") out = Waveform::Noise;
    else return false;
    return true;
}

bool parseContour(const std::string& text, VoiceContour& out) {
    if (text == "fall") out = VoiceContour::Fall;
    else if (text == "rise") out = VoiceContour::Rise;
    else if (text == "hat") out = VoiceContour::Hat;
    else if (text == "bounce") out = VoiceContour::Bounce;
    else return false;
    return true;
}

bool parseFilter(const json& j, FilterSpec& out, std::string& error, const std::string& where) {
    if (!j.is_object()) {
        error = where + ": 'filter' is not an object";
        return false;
    }
    Reader r{j, error, where + ".filter"};
    if (!r.checkKeys({"type", "cutoff", "to", "q"})) return false;
    // A filter object without a type is a low-pass. Leaving out the whole object keeps Type::None,
    // which means no filtering.
    std::string type = "lowpass";
    if (!r.string("type", type)) return false;
    if (type == "lowpass") out.type = FilterSpec::Type::LowPass;
    else if (type == "highpass") out.type = FilterSpec::Type::HighPass;
    else if (type == "bandpass") out.type = FilterSpec::Type::BandPass;
    else return r.fail("type", "is not lowpass, highpass or bandpass");
    // The cutoff has a lower bound above zero because the renderer divides by it when sweeping,
    // while "to" may be 0 to mean no sweep.
    return r.number("cutoff", out.cutoff, 10, 20000) && r.number("to", out.cutoffEnd, 0, 20000) &&
           r.number("q", out.q, 0.1f, 40);
}

// Shared by voice layers and ParseVoiceParams. Key checking is left to the caller, since a layer
// allows more fields than a bare voice object.
bool parseVoice(Reader& r, VoiceParams& v) {
    std::string contour;
    if (!r.string("text", v.text) || !r.number("pitch", v.pitch, 50, 2000) ||
        !r.number("syllable", v.syllable, 0.02f, 1) || !r.number("formantScale", v.formantScale, 0.5f, 2) ||
        !r.number("range", v.range, -2, 2) || !r.numbers("vibrato", {&v.vibratoRate, &v.vibratoDepth}) ||
        !r.number("breath", v.breath, 0, 1) || !r.string("contour", contour))
        return false;
    if (!contour.empty() && !parseContour(contour, v.contour)) return r.fail("contour", "is unknown");
    // Tests the resulting text, not the key's presence, so parameters that came in with a text may
    // omit the field. A new layer starts with none and must supply it.
    if (v.text.empty()) return r.fail("text", "is missing");
    return true;
}

bool parseLayer(const json& j, SoundLayer& layer, std::string& error, const std::string& where) {
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    Reader r{j, error, where};
    // One list covers the three kinds, so a field of another kind, such as "tempo" on a tone,
    // passes and has no effect.
    if (!r.checkKeys({"kind", "wave", "start", "gain", "env", "duty", "fm", "vibrato", "filter", "repeat", "every",
                      "stepSemis", "decay", "freq", "to", "curve", "dur", "tempo", "notes", "gate", "loops",
                      "transpose", "sweep", "sweepTime", "text", "pitch", "syllable", "formantScale", "contour",
                      "range", "breath"}))
        return false;

    std::string kind = "tone";
    if (!r.string("kind", kind)) return false;
    if (kind == "tone") layer.kind = SoundLayer::Kind::Tone;
    else if (kind == "seq") layer.kind = SoundLayer::Kind::Sequence;
    else if (kind == "voice") layer.kind = SoundLayer::Kind::Voice;
    else return r.fail("kind", "is not tone, seq or voice");

    std::string wave;
    if (!r.string("wave", wave)) return false;
    if (!wave.empty() && !parseWave(wave, layer.wave)) return r.fail("wave", "is unknown");

    Envelope& e = layer.env;
    // Fields common to the three kinds. A repeat of at least 1 keeps the (repeat - 1) term in
    // LayerLength from going negative.
    if (!r.number("start", layer.start, 0, 600) || !r.number("gain", layer.gain, 0, 10) ||
        !r.numbers("env", {&e.attack, &e.decay, &e.sustain, &e.release}) || !r.number("duty", layer.duty, 0.01f, 0.99f) ||
        !r.numbers("fm", {&layer.fmRatio, &layer.fmIndex, &layer.fmIndexEnd}) ||
        !r.numbers("vibrato", {&layer.vibratoRate, &layer.vibratoDepth}) || !r.integer("repeat", layer.repeat, 1, 256) ||
        !r.number("every", layer.every, 0, 60) || !r.number("stepSemis", layer.stepSemis, -48, 48) ||
        !r.number("decay", layer.repeatDecay, 0, 4))
        return false;
    // Done here because numbers() has no limits. Zero times are allowed; the envelope code skips
    // the stages they belong to.
    if (e.attack < 0 || e.decay < 0 || e.release < 0 || e.sustain < 0 || e.sustain > 1)
        return r.fail("env", "holds a value out of range");
    if (const auto it = j.find("filter"); it != j.end() && !parseFilter(*it, layer.filter, error, where)) return false;

    switch (layer.kind) {
    case SoundLayer::Kind::Tone: {
        std::string curve;
        // A frequency of 0 is legal and gives white noise with the noise waveform. The duration
        // stays above zero because the renderer divides by it.
        if (!r.number("freq", layer.freq, 0, 22000) || !r.number("to", layer.freqEnd, 0, 22000) ||
            !r.number("dur", layer.duration, 0.001f, 600) || !r.string("curve", curve))
            return false;
        if (!curve.empty() && curve != "exp" && curve != "linear") return r.fail("curve", "is not exp or linear");
        layer.linearSweep = curve == "linear";
        break;
    }
    case SoundLayer::Kind::Sequence: {
        std::string notes;
        float transpose = 0;
        if (!r.number("freq", layer.freq, 0, 22000) || !r.number("tempo", layer.tempo, 10, 600) ||
            !r.number("gate", layer.gate, 0.01f, 4) || !r.integer("loops", layer.loops, 1, 256) ||
            !r.number("transpose", transpose, -48, 48) || !r.number("sweep", layer.sweep, 0.01f, 100) ||
            !r.number("sweepTime", layer.sweepTime, 0.001f, 10) || !r.string("notes", notes))
            return false;
        if (notes.empty()) return r.fail("notes", "is missing");
        std::string noteError;
        // "freq" has to be read before this call, since it supplies the pitch of `x` steps.
        if (!ParseNotes(notes, layer.freq, layer.notes, noteError)) {
            error = where + ": " + noteError;
            return false;
        }
        // Applied once to the parsed frequencies, those of `x` steps included: a transpose of 12
        // doubles them, -12 halves them.
        const float ratio = std::pow(2.0f, transpose / 12.0f);
        for (auto& n : layer.notes)
            for (auto& f : n.frequencies) f *= ratio;
        break;
    }
    case SoundLayer::Kind::Voice:
        if (!parseVoice(r, layer.voice)) return false;
        break;
    }
    return true;
}

}  // namespace

bool ParseVoiceParams(const json& j, VoiceParams& inout, std::string& error, const std::string& where) {
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    Reader r{j, error, where};
    return r.checkKeys({"text", "pitch", "syllable", "formantScale", "contour", "range", "vibrato", "breath"}) &&
           parseVoice(r, inout);
}

// The name is stored first because it prefixes the error messages, and SoundSynth later derives
// the noise seed from it. Resetting `out` keeps layers of an earlier recipe from surviving.
bool ParseSoundRecipe(std::string name, const json& j, SoundRecipe& out, std::string& error) {
    out = SoundRecipe{};
    out.name = std::move(name);
    if (!j.is_object()) {
        error = out.name + " is not an object";
        return false;
    }
    Reader r{j, error, out.name};
    if (!r.checkKeys({"layers", "peak", "length", "loop"}) || !r.number("peak", out.peak, 0.01f, 1) ||
        !r.number("length", out.length, 0, 600) || !r.boolean("loop", out.loop))
        return false;
    const auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) return r.fail("layers", "is missing or empty");
    for (std::size_t i = 0; i < layers->size(); ++i) {
        SoundLayer layer;
        // The index in the path points to the faulty entry, as in "jump.layers[1].filter: 'q' is
        // out of range".
        if (!parseLayer((*layers)[i], layer, error, out.name + ".layers[" + std::to_string(i) + "]")) return false;
        out.layers.push_back(std::move(layer));
    }
    return true;
}

}  // namespace engine
