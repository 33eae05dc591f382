#pragma once
// Moves the mouth: overrides one parameter ("ParamMouthOpenY") with the
// largest opening of the enabled MouthInput components of its object
// (AudioMouthInput, AutoMouthInput). With no input enabled it leaves the
// parameter as the motion set it. The opening 0..1 maps onto the parameter's range.

#include <string>
#include <vector>

#include "platform/model2d/Model2DDriver.h"
#include "platform/model2d/MouthInput.h"
#include "platform/scene/Component.h"

namespace engine {

class MouthController : public Cloneable<MouthController>, public Model2DDriver {
public:
    MouthController() = default;
    MouthController(const MouthController& o) : Cloneable(o), parameter(o.parameter) {}

    std::string parameter = "ParamMouthOpenY";

    Model2DStage stage() const override { return Model2DStage::Mouth; }
    void drive(Model2D& model, float dt) override;

    /// The opening of the last frame, or -1 when no input was enabled.
    float lastOpening() const { return last_; }

private:
    std::vector<MouthInput*> inputs_;  // kept between frames
    float last_ = -1;
};

}  // namespace engine
