#pragma once
// The volume panel: three sliders for Miru's voice, the sound effects and the
// music, each driving an exposed parameter of the audio mixer in decibels.
// When the scene starts the stored volumes (or the defaults) are applied to
// the mixer and shown on the sliders; a slider change reaches the mixer at
// once, but is stored only when the panel is closed with its return button.
//
// The component goes on an object that is active when the scene starts (not
// on the panel, which starts hidden), so the volumes apply from the start.
//
// Without its panel (the home screen, the demonstration) it only applies the
// stored volumes; the store is then optional. With the panel, its references
// are checked at Start: one left unset is named once and turns it off (the
// volumes still apply), and the panel's calls are then refused with a
// report. The mixer, the test sound and its source are optional: a scene
// built without sound has none.

#include <functional>
#include <memory>

#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioSource;
class GameObject;
class PreferenceStore;
class Slider;
}  // namespace engine

namespace miru {

class MiruVoiceController;

// Preference keys of the volumes (float slider values). Changing one breaks
// existing saves.
namespace VolumeKeys {
inline constexpr const char* voice = "VoiceVolume";
inline constexpr const char* se = "SEVolume";
inline constexpr const char* bgm = "BGMVolume";
}  // namespace VolumeKeys

class VolumeSettings : public engine::Component {
public:
    // The mixer's exposed parameters, one per channel.
    static constexpr const char* kVoiceParameter = "VoiceVolume";
    static constexpr const char* kSEParameter = "SEVolume";
    static constexpr const char* kBGMParameter = "BGMVolume";
    /// ConvertVolume2dB clamps the volume to this range.
    static constexpr float kMinVolume = 0.001f;
    static constexpr float kMaxVolume = 2.0f;
    /// A slider change that comes to this level or below silences the channel.
    static constexpr float kSilenceThresholdDb = -59.0f;
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kStartDefaultVolume = 0.5f;

    // The volumes of a player who never closed the panel; process-wide.
    static inline float defaultVoiceVolume = kStartDefaultVolume;
    static inline float defaultSEVolume = kStartDefaultVolume;
    static inline float defaultBGMVolume = kStartDefaultVolume;
    /// Tests: the defaults as at program start.
    static void resetForTests();

    // Set at scene build.
    engine::Slider* voiceSlider = nullptr;
    engine::Slider* seSlider = nullptr;
    engine::Slider* bgmSlider = nullptr;
    engine::AudioMixer* mixer = nullptr;
    engine::GameObject* volumePanel = nullptr;
    MiruVoiceController* miruVoiceController = nullptr;
    /// The effect test sound and the source that plays it.
    std::shared_ptr<const engine::AudioClip> seClip;
    engine::AudioSource* audioSource = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    /// Runs when the panel closes: the table lets the player shoot again
    /// (Shooter::canShoot = true), which it held when the panel opened.
    std::function<void()> onClosed;

    // The current slider values.
    float nowVoiceVolume = kStartDefaultVolume;
    float nowSEVolume = kStartDefaultVolume;
    float nowBGMVolume = kStartDefaultVolume;

    VolumeSettings();

    /// Applies the stored volumes (or the defaults) and shows them on the sliders.
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;

    // Bound to the sliders' change events.
    void OnVoiceChanged();
    void OnSEChanged();
    void OnBGMChanged();

    /// Stores the three volumes, flushes the store, hides the panel and
    /// lets the player shoot again.
    void ReturnButton();
    /// Miru's voice, to hear the voice volume.
    void VoiceTest();
    /// The effect test sound, to hear the effects volume.
    void SETest();

    /// 20 log10 of `volume` clamped to [0.001, 2]: from -60 dB to about +6 dB.
    static float ConvertVolume2dB(float volume);

private:
    /// The panel and everything it uses are set.
    bool panelWired() const;
    float startVolume(const char* key, float fallback, const char* channel) const;
    void applySlider(const engine::Slider* slider, float& now, const char* parameter);
};

}  // namespace miru
