#pragma once
// Automatic eye blink: closes the eye parameters now and then. The eyes stay
// open for a wait drawn from engine::Random in [intervalMin, intervalMax]
// seconds, then close, stay closed and open again. The blink multiplies the
// values that earlier stages set, so a smiling or half-closed eye blinks from
// where it is. Disabling the component leaves the eyes as the other stages set
// them; enabled again, it goes on waiting where it stopped (a blink cut short
// by disabling is dropped, and a new wait drawn).

#include <string>
#include <vector>

#include "platform/model2d/Model2DDriver.h"
#include "platform/scene/Component.h"

namespace engine {

class EyeBlink : public Cloneable<EyeBlink>, public Model2DDriver {
public:
    EyeBlink() = default;
    EyeBlink(const EyeBlink& o);

    std::vector<std::string> parameters{"ParamEyeLOpen", "ParamEyeROpen"};
    float intervalMin = 2.5f;  ///< seconds open, at least
    float intervalMax = 6.0f;  ///< seconds open, at most
    float closingSeconds = 0.08f;
    float closedSeconds = 0.05f;
    float openingSeconds = 0.12f;

    Model2DStage stage() const override { return Model2DStage::Blink; }
    void drive(Model2D& model, float dt) override;
    void OnDisable() override;

    /// 1 with the eyes open, 0 fully closed.
    float openness() const;
    /// Seconds until the next blink starts (0 while one runs).
    float waitLeft() const { return phase_ == Phase::Open ? wait_ : 0.0f; }
    int blinkCount() const { return blinks_; }

private:
    enum class Phase { Open, Closing, Closed, Opening };
    void drawWait();
    void advance(float dt);

    Phase phase_ = Phase::Open;
    float wait_ = 0;     // seconds left open
    float elapsed_ = 0;  // seconds into the current blink phase
    bool waitDrawn_ = false;
    int blinks_ = 0;
    const void* resolvedFor_ = nullptr;
    std::vector<int> indices_;
};

}  // namespace engine
