#pragma once
// Builds the volume panel of a table scene: a hidden full-screen screen
// "VolumeCanvas" with a slider per channel (voice, effects, music; 0 to 1),
// a test button beside the voice and effect sliders and a return button,
// each bound to its operation, and the VolumeSettings that drives them on an
// object of its own that is active from the start.

#include <functional>

#include "platform/scene/Scene.h"

namespace engine {
class AudioMixer;
class AudioSource;
class ClipLibrary;
class PreferenceStore;
}  // namespace engine

namespace miru {

class MiruVoiceController;
class VolumeSettings;

struct VolumeParts {
    engine::AudioMixer* mixer = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    MiruVoiceController* miruVoiceController = nullptr;
    /// Plays the effect test sound; none: silent.
    engine::AudioSource* audioSource = nullptr;
    /// The clip "seClip"; none: silent.
    engine::ClipLibrary* clips = nullptr;
    /// Runs when the panel closes (the table sets Shooter::canShoot = true).
    std::function<void()> onClosed;
};

class VolumePanelBuilder {
public:
    static constexpr const char* canvasName = "VolumeCanvas";
    static constexpr const char* settingsName = "VolumeSettings";
    static constexpr const char* voiceSliderName = "VoiceSlider";
    static constexpr const char* seSliderName = "SESlider";
    static constexpr const char* bgmSliderName = "BGMSlider";
    static constexpr const char* voiceTestName = "VoiceTestButton";
    static constexpr const char* seTestName = "SETestButton";
    static constexpr const char* returnName = "ReturnButton";
    /// Above the table's interface, below the welcome screens.
    static constexpr int sortingOrder = 40;

    /// The panel (hidden) and its VolumeSettings, whose volumePanel it is.
    static VolumeSettings& Build(engine::Scene& scene, const VolumeParts& parts);
};

}  // namespace miru
