/*
 * Carries the three volumes between the preference store, the sliders and the mixer. Start reads
 * each volume from the store or its default, sends it to the mixer and then, if there is a wired
 * panel, puts it on its slider. Later slider events go through applySlider, which updates the
 * matching now field and the mixer. ReturnButton writes those fields to the store, so a move that
 * is not followed by it is lost with the component.
 */
#include "audio/VolumeSettings.h"

#include <algorithm>
#include <cmath>

#include "companion/MiruVoiceController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Slider.h"

namespace miru {
namespace {

constexpr const char* kNotWired = "VolumeSettings has no panel wired: the call is refused";

}  // namespace

// The defaults are static, so a value changed by one test would carry over into the next; the now
// volumes of existing components stay as they are.
void VolumeSettings::resetForTests() {
    defaultVoiceVolume = kStartDefaultVolume;
    defaultSEVolume = kStartDefaultVolume;
    defaultBGMVolume = kStartDefaultVolume;
}

VolumeSettings::VolumeSettings() {
    bindOperation("OnVoiceChanged", [this] { OnVoiceChanged(); });
    bindOperation("OnSEChanged", [this] { OnSEChanged(); });
    bindOperation("OnBGMChanged", [this] { OnBGMChanged(); });
    bindOperation("ReturnButton", [this] { ReturnButton(); });
    bindOperation("VoiceTest", [this] { VoiceTest(); });
    bindOperation("SETest", [this] { SETest(); });
}

float VolumeSettings::ConvertVolume2dB(float volume) {
    return 20.0f * std::log10(std::clamp(volume, kMinVolume, kMaxVolume));
}

// A stored value is returned unclamped; the limits apply only in ConvertVolume2dB. channel serves
// the log alone.
float VolumeSettings::startVolume(const char* key, float fallback, const char* channel) const {
    // Optional without the panel: the defaults apply.
    if (prefs != nullptr && prefs->HasKey(key)) {
        const float v = prefs->GetFloat(key, fallback);
        LOG_DEBUG(channel, "をsaveから読み込み:", v);
        return v;
    }
    LOG_DEBUG(channel, "をdefaultから読み込み:", fallback);
    return fallback;
}

void VolumeSettings::Start() {
    // The silence floor belongs to slider moves only: a stored 0 plays at
    // -60 dB until the slider is touched. The volumes apply even where the
    // panel is half wired; a scene without sound has no mixer.
    nowVoiceVolume = startVolume(VolumeKeys::voice, defaultVoiceVolume, "Voice");
    if (mixer) mixer->SetFloat(kVoiceParameter, ConvertVolume2dB(nowVoiceVolume));
    nowSEVolume = startVolume(VolumeKeys::se, defaultSEVolume, "SE");
    if (mixer) mixer->SetFloat(kSEParameter, ConvertVolume2dB(nowSEVolume));
    nowBGMVolume = startVolume(VolumeKeys::bgm, defaultBGMVolume, "BGM");
    if (mixer) mixer->SetFloat(kBGMParameter, ConvertVolume2dB(nowBGMVolume));

    if (volumePanel == nullptr) return;
    // Has to come before the sliders are used, since any of them may still be null here.
    CHECK_OR_DISABLE(panelWired(), "VolumeSettings left unset at " + engine::unsetReferenceReport(*this) +
                                       ": the volume panel does nothing");
    // Without notifying, so showing the values is not taken for a move.
    voiceSlider->SetValueWithoutNotify(nowVoiceVolume);
    seSlider->SetValueWithoutNotify(nowSEVolume);
    bgmSlider->SetValueWithoutNotify(nowBGMVolume);
}

// The panel's references are listed only where there is a panel.
bool VolumeSettings::panelWired() const { return volumePanel && requiredReferencesSet(); }

// now is the caller's field, which ReturnButton later stores. A slider at 0 converts to -60 dB,
// which is under the -59 dB threshold, so the mixer gets -80; at 0.01 the result is -40 dB and
// passes unchanged.
void VolumeSettings::applySlider(const engine::Slider* slider, float& now, const char* parameter) {
    CHECK_OR_RETURN(panelWired(), kNotWired);
    now = slider->value();
    const float dB = ConvertVolume2dB(now);
    if (mixer) mixer->SetFloat(parameter, dB <= kSilenceThresholdDb ? kSilentDb : dB);
}

void VolumeSettings::OnVoiceChanged() { applySlider(voiceSlider, nowVoiceVolume, kVoiceParameter); }
void VolumeSettings::OnSEChanged() { applySlider(seSlider, nowSEVolume, kSEParameter); }
void VolumeSettings::OnBGMChanged() { applySlider(bgmSlider, nowBGMVolume, kBGMParameter); }

void VolumeSettings::ReturnButton() {
    CHECK_OR_RETURN(panelWired(), kNotWired);
    prefs->SetFloat(VolumeKeys::voice, nowVoiceVolume);
    prefs->SetFloat(VolumeKeys::se, nowSEVolume);
    prefs->SetFloat(VolumeKeys::bgm, nowBGMVolume);
    const engine::StoreResult r = prefs->Save();
    // A failed save is only logged, so the player can still leave the panel.
    if (!r.ok()) LOG_WARN("the volumes were not saved: ", r.message);
    volumePanel->setActive(false);
    // panelWired covers this callback through requiredReferences; calling an empty std::function
    // would throw.
    onClosed();
}

void VolumeSettings::VoiceTest() {
    CHECK_OR_RETURN(panelWired(), kNotWired);
    miruVoiceController->MiruSpeach(MiruVoiceController::MiRuVoiceName::Otakaragetnya);
}

void VolumeSettings::SETest() {
    // No panelWired check: the two things it uses are optional and tested here.
    if (audioSource && seClip) audioSource->PlayOneShot(seClip);
}

void VolumeSettings::requiredReferences(std::vector<RequiredReference>& out) const {
    out.push_back(REQUIRED_SOUND(mixer));
    // Without its panel (the home screen, the demonstration) it only applies
    // the stored volumes, and no test sound plays.
    if (volumePanel == nullptr) return;
    out.insert(out.end(), {REQUIRED_REF(voiceSlider), REQUIRED_REF(seSlider), REQUIRED_REF(bgmSlider),
                           REQUIRED_REF(prefs), REQUIRED_REF(miruVoiceController),
                           RequiredReference{"onClosed", static_cast<bool>(onClosed)}, REQUIRED_SOUND(seClip),
                           REQUIRED_SOUND(audioSource)});
}

}  // namespace miru
