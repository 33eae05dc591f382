/*
 * Turns romaji text into a buzzy, voice-like sound. Parse cuts the text into syllables, and Length
 * and Render both time themselves from that list, so the buffer and the sound in it agree. Render
 * walks sample by sample: it picks target formants and levels for the current syllable, glides
 * towards them, computes a pitch, and sends a saw wave through three resonances while a fourth
 * filter shapes the consonant noise. ForName stands apart from this path and draws the parameters
 * from a hash of the name. Filter and smoothing state is local to one Render call.
 */
#include "platform/audio/VoiceChirp.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/Biquad.h"
#include "platform/audio/Oscillator.h"

namespace engine {

namespace {

using Onset = VoiceChirp::Syllable::Onset;

bool isVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

Onset classify(char c) {
    switch (c) {
    case 'k': case 'g': case 't': case 'd': case 'p': case 'b': return Onset::Plosive;
    case 's': case 'z': case 'h': case 'f': case 'j': case 'c': case 'v': return Onset::Fricative;
    case 'n': case 'm': return Onset::Nasal;
    case 'r': case 'l': return Onset::Flap;
    default: return Onset::Glide;  // y, w and anything else
    }
}

/// First two formants of a bright, young voice (Hz, before formantScale).
void formants(char vowel, double& f1, double& f2) {
    switch (vowel) {
    case 'a': f1 = 820; f2 = 1350; break;
    case 'i': f1 = 310; f2 = 2450; break;
    case 'u': f1 = 360; f2 = 1450; break;
    case 'e': f1 = 520; f2 = 2050; break;
    case 'o': f1 = 500; f2 = 920; break;
    // Q and '_' also get these values, so the resonances have somewhere to glide during a stop or
    // pause.
    default: f1 = 270; f2 = 1750; break;  // 'N' and silences
    }
}

/// Share of a nominal syllable length each kind takes.
float weight(const VoiceChirp::Syllable& s) {
    switch (s.vowel) {
    case 'N': return 0.75f;
    case 'Q': return 0.5f;
    case '_': return 0.9f;
    default: return 1.0f;
    }
}

// The nasal 'N' counts as sounding; Render then lowers its level to 0.55.
bool sounding(const VoiceChirp::Syllable& s) { return s.vowel != 'Q' && s.vowel != '_'; }

// Maps noise from -1..1 onto 0..1; the same hash and k give the same draw.
double uniform(uint64_t hash, uint64_t k) { return 0.5 * (Oscillator::White(hash, k) + 1.0); }

constexpr float kTail = 0.06f;
constexpr float kLastStretch = 1.6f;

}  // namespace

std::vector<VoiceChirp::Syllable> VoiceChirp::Parse(std::string_view romaji) {
    // Case is folded and characters such as apostrophes or digits are dropped, so the loop below
    // meets only lower-case letters, '-', ' ' and ','.
    std::string s;
    for (char c : romaji) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) s.push_back(static_cast<char>(std::tolower(u)));
        else if (c == '-' || c == ' ' || c == ',') s.push_back(c);
    }
    std::vector<Syllable> out;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (isVowel(c)) {
            out.push_back({Onset::None, 0, c});
            ++i;
        } else if (c == '-') {
            // A dash lengthens the vowel before it; at the start, or after 'N', 'Q' or '_', there
            // is nothing to hold and it is dropped.
            if (!out.empty() && isVowel(out.back().vowel)) out.push_back({Onset::None, 0, out.back().vowel});
            ++i;
        } else if (c == ' ' || c == ',') {
            out.push_back({Onset::None, 0, '_'});
            ++i;
        } else if ((c == 'l' || c == 'x') && s.compare(i + 1, 2, "tu") == 0) {
            out.push_back({Onset::None, 0, 'Q'});
            // Must come before the general consonant case, which would read "ltu" as one flap
            // syllable.
            i += 3;
        } else if (c == 'n' && (next == '\0' || (!isVowel(next) && next != 'y'))) {
            // Tested before the doubled-consonant case, so "konna" gives ko, N, na and not a stop.
            // An n before a vowel or y falls through and starts a syllable, as in "nya".
            out.push_back({Onset::Nasal, 'n', 'N'});
            ++i;
        } else if (next == c) {
            out.push_back({Onset::None, 0, 'Q'});  // doubled consonant: a stop before it
            ++i;
        } else {
            // Takes a run of up to three consonants as one onset: "shi" becomes 's' with vowel
            // 'i'. Since c is itself a consonant, j ends past i and the loop moves on even when no
            // vowel follows.
            std::size_t j = i;
            while (j < n && j < i + 3 && std::isalpha(static_cast<unsigned char>(s[j])) && !isVowel(s[j])) ++j;
            char vowel = (c == 't' || c == 'd') ? 'o' : 'u';
            if (j < n && isVowel(s[j])) {
                vowel = s[j];
                i = j + 1;
            } else {
                i = j;
            }
            out.push_back({classify(c), c, vowel});
        }
    }
    return out;
}

VoiceParams VoiceChirp::ForName(std::string_view name, std::string text, const Ranges& r) {
    const uint64_t h = SoundHash(name);
    // Each k is a separate draw from the same hash, so renumbering them would change the voice of
    // existing names.
    auto lerp = [&](float a, float b, uint64_t k) { return a + (b - a) * static_cast<float>(uniform(h, k)); };
    VoiceParams p;
    p.text = std::move(text);
    p.pitch = lerp(r.pitchMin, r.pitchMax, 0);
    p.syllable = lerp(r.syllableMin, r.syllableMax, 1);
    p.formantScale = lerp(r.formantMin, r.formantMax, 2);
    // A draw of 0.6 gives 2; the min keeps a draw of exactly 1.0 from giving 4, one past the last
    // of the four contours.
    p.contour = static_cast<VoiceContour>(std::min(3, static_cast<int>(uniform(h, 3) * 4)));
    p.range = lerp(r.rangeMin, r.rangeMax, 4);
    p.vibratoRate = lerp(4.5f, 7.5f, 5);
    p.vibratoDepth = lerp(0.1f, 0.45f, 6);
    p.breath = lerp(0.03f, 0.11f, 7);
    return p;
}

float VoiceChirp::Length(const VoiceParams& params) {
    const auto syllables = Parse(params.text);
    float total = 0;
    // With syllable = 0.1, "nyaa" lasts 0.1 + 0.16 + 0.06 = 0.32 s: the last syllable is stretched
    // by 1.6 and the tail added. Empty text leaves just the tail.
    for (std::size_t k = 0; k < syllables.size(); ++k)
        total += params.syllable * weight(syllables[k]) * (k + 1 == syllables.size() ? kLastStretch : 1.0f);
    return total + kTail;
}

std::vector<float> VoiceChirp::Render(const VoiceParams& params, int sampleRate, uint64_t seed) {
    const auto syllables = Parse(params.text);
    const double sr = sampleRate;
    std::vector<float> out(static_cast<std::size_t>(std::ceil(Length(params) * sr)), 0.0f);
    if (syllables.empty()) return out;

    // Syllable start times.
    std::vector<double> starts, lengths;
    double t0 = 0;
    for (std::size_t k = 0; k < syllables.size(); ++k) {
        // Must stay the same formula as in Length, which sized the buffer.
        const double len = params.syllable * weight(syllables[k]) * (k + 1 == syllables.size() ? kLastStretch : 1.0f);
        starts.push_back(t0);
        lengths.push_back(len);
        t0 += len;
    }
    const double voiced = t0;

    Oscillator source(Waveform::Saw, 0.5f, seed);
    Biquad f1Filter, f2Filter, f3Filter, noiseFilter;
    const double scale = params.formantScale;
    f3Filter.set(FilterSpec::Type::BandPass, 3000 * scale, 9, sr);

    double f1 = 0, f2 = 0;
    // Starting on the first vowel's formants avoids an audible sweep up from 0 Hz; the levels do
    // start at 0, for a soft attack.
    formants(syllables[0].vowel, f1, f2);
    f1 *= scale;
    f2 *= scale;
    double amp = 0, noiseAmp = 0;
    // One-pole smoothing: after 18 ms about 63% of the way to a target is covered. At 48000 Hz the
    // factor is about 1/864 per sample.
    const double glide = 1.0 - std::exp(-1.0 / (0.018 * sr));   // formants move over ~18 ms
    const double ampGlide = 1.0 - std::exp(-1.0 / (0.005 * sr));
    std::size_t k = 0;
    std::size_t noiseFor = syllables.size();  // the syllable the noise filter is set for
    uint64_t noiseIndex = 0;

    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        while (k + 1 < syllables.size() && t >= starts[k + 1]) ++k;
        const Syllable& syl = syllables[k];
        // In the tail k stays on the last syllable, so tau can exceed len there.
        const double tau = t - starts[k];
        const double len = lengths[k];
        const bool last = k + 1 == syllables.size();

        // 1. Targets for this instant: formants, voicing level and noise level.
        double tf1 = 0, tf2 = 0;
        formants(syl.vowel, tf1, tf2);
        double targetAmp = sounding(syl) ? 1.0 : 0.0;
        double targetNoise = 0;
        if (syl.vowel == 'N') targetAmp = 0.55;
        switch (syl.onset) {
        case Onset::Plosive:
            // Closure, then a 12 ms burst: in a 0.1 s syllable, silence until 12 ms and noise
            // until 24 ms.
            if (tau < 0.12 * len) targetAmp = 0;
            else if (tau < 0.12 * len + 0.012) targetNoise = 0.9;
            break;
        case Onset::Fricative: {
            const bool voicedFricative = syl.consonant == 'z' || syl.consonant == 'j' || syl.consonant == 'v';
            if (tau < 0.35 * len) {
                targetAmp = voicedFricative ? 0.35 : 0.1;
                targetNoise = 0.55;
            }
            break;
        }
        case Onset::Nasal:
            // The consonant part borrows the formants of 'N', then the targets jump to the vowel
            // and the glide makes the transition.
            if (syl.vowel != 'N' && tau < 0.3 * len) {
                formants('N', tf1, tf2);
                targetAmp = 0.5;
            }
            break;
        case Onset::Flap:
            if (tau < 0.15 * len) targetAmp = 0.45;
            break;
        case Onset::Glide:
            // Starts from 'u' for w and from 'i' for the others, so "ya" slides from i to a.
            if (tau < 0.3 * len) formants(syl.consonant == 'w' ? 'u' : 'i', tf1, tf2);
            break;
        case Onset::None:
            // A small dip separates two different vowels; an equal vowel runs on without one, so
            // "aa" sounds held.
            if (k > 0 && syllables[k - 1].vowel != syl.vowel && tau < 0.1 * len) targetAmp *= 0.7;
            break;
        }
        if (last && tau > 0.6 * len) {
            // Smoothstep fade over the last 40% of the final syllable: x = 0.5 halves the level,
            // and the min holds it at zero in the tail.
            const double x = std::min(1.0, (tau - 0.6 * len) / (0.4 * len));
            targetAmp *= 1.0 - x * x * (3 - 2 * x);
        }
        // Only the targets drop to zero; the smoothed levels die away during the tail instead of
        // clicking off.
        if (t >= voiced) targetAmp = targetNoise = 0;

        // Set once per syllable. For h and f the band follows the vowel's second formant, so "hi"
        // hisses higher than "hu".
        if (noiseFor != k) {
            noiseFor = k;
            if (syl.consonant == 's' || syl.consonant == 'z')
                noiseFilter.set(FilterSpec::Type::HighPass, 4500, 0.7, sr);
            else if (syl.consonant == 'h' || syl.consonant == 'f')
                noiseFilter.set(FilterSpec::Type::BandPass, tf2 * scale, 2, sr);
            else
                noiseFilter.set(FilterSpec::Type::BandPass, 2800, 1.5, sr);
        }

        f1 += (tf1 * scale - f1) * glide;
        f2 += (tf2 * scale - f2) * glide;
        amp += (targetAmp - amp) * ampGlide;
        noiseAmp += (targetNoise - noiseAmp) * ampGlide;
        // Recomputing the filters every 32 samples saves work while the formants move slowly.
        // Sample 0 is included, so they are set before first use.
        if (i % 32 == 0) {
            f1Filter.set(FilterSpec::Type::BandPass, f1, f1 / (85 * scale), sr);
            f2Filter.set(FilterSpec::Type::BandPass, f2, f2 / (130 * scale), sr);
        }

        // 2. Pitch: the contour over the whole chirp, a small fall inside each
        //    syllable, and vibrato.
        const double u = std::min(1.0, t / voiced);
        double octave = 0;
        switch (params.contour) {
        // Contours are in octaves before scaling by range: with range 0.4 this one falls from +0.2
        // to -0.2 octaves around the pitch.
        case VoiceContour::Fall: octave = 0.5 - std::pow(u, 1.3); break;
        case VoiceContour::Rise: octave = -0.4 + 0.9 * u * u; break;
        case VoiceContour::Hat: octave = 0.8 * std::sin(3.14159265358979 * std::min(1.0, u * 1.2)) - 0.3; break;
        case VoiceContour::Bounce: octave = 0.35 * (k % 2 == 0 ? 1 : -1) + 0.3 - 0.6 * u; break;
        }
        octave = octave * params.range + 0.05 * (0.5 - tau / len);
        // The depth is in semitones, hence the division by 12 to get octaves.
        const double vibrato = params.vibratoDepth / 12.0 * std::sin(2 * 3.14159265358979 * params.vibratoRate * t);
        const double f0 = params.pitch * std::pow(2.0, octave + vibrato);

        // 3. Source through the resonances, plus the consonant noise.
        const double white = Oscillator::White(seed ^ 0x5eedull, noiseIndex++);
        const double src = source.next(f0, sr) * (1.0 - params.breath) + white * params.breath;
        const double voicedOut = f1Filter.process(static_cast<float>(src)) + 0.7 * f2Filter.process(static_cast<float>(src)) +
                                 0.25 * f3Filter.process(static_cast<float>(src)) + 0.04 * src;
        const double noiseOut = noiseFilter.process(static_cast<float>(white));
        out[i] = static_cast<float>(voicedOut * amp + noiseOut * noiseAmp * 0.5);
    }
    return out;
}

}  // namespace engine
