#pragma once
// Opens the mouth with the loudness of an audio source: opening =
// loudness x gain, clamped to [0, 1], followed with an optional smoothing time.

#include "platform/model2d/MouthInput.h"
#include "platform/scene/Component.h"

namespace engine {

class AudioSource;

class AudioMouthInput : public Cloneable<AudioMouthInput>, public MouthInput {
public:
    AudioMouthInput() = default;
    AudioMouthInput(const AudioMouthInput& o) : Cloneable(o), source(o.source), gain(o.gain), smoothing(o.smoothing) {}

    AudioSource* source = nullptr;  ///< silent when none
    float gain = 1;
    /// Seconds to close most of the gap to the loudness (0: follows at once).
    float smoothing = 0.05f;

    float mouthOpening(float dt) override;
    void OnEnable() override { value_ = 0; }

private:
    float value_ = 0;
};

}  // namespace engine
