#include "audio/VolumeSettings.h"

#include <algorithm>
#include <cmath>

#include "companion/MiruVoiceController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Slider.h"

namespace miru {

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

float VolumeSettings::startVolume(const char* key, float fallback, const char* channel) const {
    if (prefs && prefs->HasKey(key)) {
        const float v = prefs->GetFloat(key, fallback);
        LOG_DEBUG(channel, "をsaveから読み込み:", v);
        return v;
    }
    LOG_DEBUG(channel, "をdefaultから読み込み:", fallback);
    return fallback;
}

void VolumeSettings::Start() {
    // The silence floor belongs to slider moves only: a stored 0 plays at
    // -60 dB until the slider is touched.
    nowVoiceVolume = startVolume(VolumeKeys::voice, defaultVoiceVolume, "Voice");
    if (mixer) mixer->SetFloat(kVoiceParameter, ConvertVolume2dB(nowVoiceVolume));
    nowSEVolume = startVolume(VolumeKeys::se, defaultSEVolume, "SE");
    if (mixer) mixer->SetFloat(kSEParameter, ConvertVolume2dB(nowSEVolume));
    nowBGMVolume = startVolume(VolumeKeys::bgm, defaultBGMVolume, "BGM");
    if (mixer) mixer->SetFloat(kBGMParameter, ConvertVolume2dB(nowBGMVolume));

    // Without notifying, so showing the values is not taken for a move.
    if (voiceSlider) voiceSlider->SetValueWithoutNotify(nowVoiceVolume);
    if (seSlider) seSlider->SetValueWithoutNotify(nowSEVolume);
    if (bgmSlider) bgmSlider->SetValueWithoutNotify(nowBGMVolume);
}

void VolumeSettings::applySlider(const engine::Slider* slider, float& now, const char* parameter) {
    if (!slider) return;
    now = slider->value();
    const float dB = ConvertVolume2dB(now);
    if (mixer) mixer->SetFloat(parameter, dB <= kSilenceThresholdDb ? kSilentDb : dB);
}

void VolumeSettings::OnVoiceChanged() { applySlider(voiceSlider, nowVoiceVolume, kVoiceParameter); }
void VolumeSettings::OnSEChanged() { applySlider(seSlider, nowSEVolume, kSEParameter); }
void VolumeSettings::OnBGMChanged() { applySlider(bgmSlider, nowBGMVolume, kBGMParameter); }

void VolumeSettings::ReturnButton() {
    if (prefs) {
        prefs->SetFloat(VolumeKeys::voice, nowVoiceVolume);
        prefs->SetFloat(VolumeKeys::se, nowSEVolume);
        prefs->SetFloat(VolumeKeys::bgm, nowBGMVolume);
        const engine::StoreResult r = prefs->Save();
        if (!r.ok()) LOG_WARN("the volumes were not saved: ", r.message);
    }
    if (volumePanel) volumePanel->setActive(false);
    if (onClosed) onClosed();
}

void VolumeSettings::VoiceTest() {
    if (miruVoiceController) miruVoiceController->MiruSpeach(MiruVoiceController::MiRuVoiceName::Otakaragetnya);
}

void VolumeSettings::SETest() {
    if (audioSource && seClip) audioSource->PlayOneShot(seClip);
}

void VolumeSettings::requiredReferences(std::vector<RequiredReference>& out) const {
    // Without its panel (the home screen, the demonstration) it only applies
    // the stored volumes, and no test sound plays.
    if (volumePanel == nullptr) return;
    out.insert(out.end(), {REQUIRED_REF(voiceSlider), REQUIRED_REF(seSlider), REQUIRED_REF(bgmSlider),
                           REQUIRED_REF(prefs), REQUIRED_SOUND(seClip), REQUIRED_SOUND(audioSource)});
}

}  // namespace miru
