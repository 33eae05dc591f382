/*
 * Plays a voice line by key through a single audio source. A constant table ties each key to a
 * clip member and its name; waking fills the members from the clip library, makes a source if none
 * was set, and then enters the clips in a map. Playback looks only in that map, so it stays silent
 * until waking has run.
 */
#include "companion/MiruVoiceController.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"

namespace miru {

namespace {

// Holds a pointer to member rather than a clip, so one constant table serves every instance.
struct VoiceField {
    MiruVoiceController::Clip MiruVoiceController::* clip;
    const char* name;
};

// In MiRuVoiceName order.
constexpr VoiceField kVoices[MiruVoiceController::voiceNameCount] = {
    {&MiruVoiceController::voiceChoshiiinya, "voiceChoshiiinya"},
    {&MiruVoiceController::voiceFunfun, "voiceFunfun"},
    {&MiruVoiceController::voiceGanbarunya, "voiceGanbarunya"},
    {&MiruVoiceController::voiceKurukanya, "voiceKurukanya"},
    {&MiruVoiceController::voiceKyohaatarisonayokan, "voiceKyohaatarisonayokan"},
    {&MiruVoiceController::voiceKyomoshikkarikasegu, "voiceKyomoshikkarikasegu"},
    {&MiruVoiceController::voiceKyukei, "voiceKyukei"},
    {&MiruVoiceController::voiceMadamadatooi, "voiceMadamadatooi"},
    {&MiruVoiceController::voiceOoatarinya, "voiceOoatarinya"},
    {&MiruVoiceController::voiceTugigaarunya, "voiceTugigaarunya"},
    {&MiruVoiceController::voiceYokuganbatteru, "voiceYokuganbatteru"},
    {&MiruVoiceController::voiceOmaenakanaka, "voiceOmaenakanaka"},
    {&MiruVoiceController::voiceAtattanya, "voiceAtattanya"},
    {&MiruVoiceController::voiceDorewotukaunya, "voiceDorewotukaunya"},
    {&MiruVoiceController::voiceGameovernya, "voiceGameovernya"},
    {&MiruVoiceController::voiceIikaimonositanya, "voiceIikaimonositanya"},
    {&MiruVoiceController::voiceIikanjinya, "voiceIikanjinya"},
    {&MiruVoiceController::voiceKekkoatsumattanya, "voiceKekkoatsumattanya"},
    {&MiruVoiceController::voiceKiaiireteikunya, "voiceKiaiireteikunya"},
    {&MiruVoiceController::voiceKorewotukaunya, "voiceKorewotukaunya"},
    {&MiruVoiceController::voiceKyomoganbarunya, "voiceKyomoganbarunya"},
    {&MiruVoiceController::voiceMokuhyoutasseinya, "voiceMokuhyoutasseinya"},
    {&MiruVoiceController::voiceMottainainya, "voiceMottainainya"},
    {&MiruVoiceController::voiceNaniwokaunya, "voiceNaniwokaunya"},
    {&MiruVoiceController::voiceNnya, "voiceNnya"},
    {&MiruVoiceController::voiceNnyaltu, "voiceNnyaltu"},
    {&MiruVoiceController::voiceNyaaa, "voiceNyaaa"},
    {&MiruVoiceController::voiceNyanya, "voiceNyanya"},
    {&MiruVoiceController::voiceOnakasuitanya, "voiceOnakasuitanya"},
    {&MiruVoiceController::voiceOtakaragetnya, "voiceOtakaragetnya"},
    {&MiruVoiceController::voicePowerupnya, "voicePowerupnya"},
    {&MiruVoiceController::voiceSorosorogenkainya, "voiceSorosorogenkainya"},
    {&MiruVoiceController::voiceUmainya, "voiceUmainya"},
    {&MiruVoiceController::voiceBall1, "voiceBall1"},
    {&MiruVoiceController::voiceBall2, "voiceBall2"},
    {&MiruVoiceController::voiceBall3, "voiceBall3"},
    {&MiruVoiceController::voiceBall4, "voiceBall4"},
    {&MiruVoiceController::voiceBall5, "voiceBall5"},
    {&MiruVoiceController::voiceBall6, "voiceBall6"},
    {&MiruVoiceController::voiceBall7, "voiceBall7"},
    {&MiruVoiceController::voiceBall8, "voiceBall8"},
    {&MiruVoiceController::voiceBall9, "voiceBall9"},
    {&MiruVoiceController::voiceBall10, "voiceBall10"},
    {&MiruVoiceController::voiceBallStart, "voiceBallStart"},
    {&MiruVoiceController::voiceBallLast, "voiceBallLast"},
    {&MiruVoiceController::voiceBallBonus, "voiceBallBonus"},
    {&MiruVoiceController::voiceBallNya1, "voiceBallNya1"},
    {&MiruVoiceController::voiceBallNya2, "voiceBallNya2"},
};

// Indexes without a bounds check, so callers must pass a valid key. The key's number is the row: 2
// gives voiceGanbarunya.
const VoiceField& fieldOf(MiruVoiceController::MiRuVoiceName voiceKey) {
    return kVoices[static_cast<size_t>(voiceKey)];
}

// Compares as a signed int so that a negative number cast to the enum is refused too.
bool known(MiruVoiceController::MiRuVoiceName voiceKey) {
    const int i = static_cast<int>(voiceKey);
    return i >= 0 && i < MiruVoiceController::voiceNameCount;
}

}  // namespace

// Destroying `ownSource_` needs the complete AudioSource type, which is included here.
MiruVoiceController::MiruVoiceController() = default;
MiruVoiceController::~MiruVoiceController() = default;

// Returns the member itself, not a copy; LoadClips assigns through it.
MiruVoiceController::Clip& MiruVoiceController::clipOf(MiRuVoiceName voiceKey) { return this->*fieldOf(voiceKey).clip; }

const char* MiruVoiceController::clipName(MiRuVoiceName voiceKey) { return fieldOf(voiceKey).name; }

void MiruVoiceController::LoadClips(engine::ClipLibrary& library) {
    for (int i = 0; i < voiceNameCount; ++i) {
        const auto key = static_cast<MiRuVoiceName>(i);
        // A clip set beforehand is kept, and a repeated call looks up only those still empty.
        if (!clipOf(key)) clipOf(key) = library.get(clipName(key));
    }
}

void MiruVoiceController::Awake() {
    // Without an audio system no clips are loaded and no source is made, but the map is still
    // built.
    if (auto* audio = engine().subsystem<engine::AudioSystem>()) {
        LoadClips(audio->clips());
        // A source set beforehand keeps its own output group; only one made here is routed to
        // Voice. `asMiru` then merely borrows it from `ownSource_`.
        if (asMiru == nullptr) {
            ownSource_ = std::make_unique<engine::AudioSource>(audio->audio());
            ownSource_->setOutputGroup(engine::AudioMixer::Voice);
            asMiru = ownSource_.get();
        }
    }
    // Must follow loading, or the map would take empty clips. Clearing matters because emplace
    // leaves an existing key's old entry in place.
    voiceList.clear();
    for (int i = 0; i < voiceNameCount; ++i) {
        const auto key = static_cast<MiRuVoiceName>(i);
        voiceList.emplace(key, clipOf(key));
    }
}

void MiruVoiceController::MiruSpeach(MiRuVoiceName voiceKey) {
    // Comes before anything that calls clipName, which would read outside the table for an unknown
    // key.
    if (!known(voiceKey)) {
        LOG_WARN("MiruVoiceController: no voice ", static_cast<int>(voiceKey));
        return;
    }
    auto it = voiceList.find(voiceKey);
    // A missing source or clip is tolerated, with just a debug message.
    if (asMiru == nullptr || it == voiceList.end() || !it->second) {
        LOG_DEBUG("MiruVoiceController: ", clipName(voiceKey), " is silent here");
        return;
    }
    // All lines share this source, so the clip is switched before playing.
    asMiru->setClip(it->second);
    asMiru->Play();
}

// Lists only the source; absent clips are left to MiruSpeach, which skips them.
void MiruVoiceController::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(asMiru)});
}

}  // namespace miru
