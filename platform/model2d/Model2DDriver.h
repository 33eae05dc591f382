#pragma once
// Something that sets a 2D model's parameters every frame. Components that
// implement it (alongside Component) on the object of a Model2DRenderer are
// run by the renderer, by stage, after it has reset the parameters to their
// defaults and before it evaluates the geometry. Disabled components are skipped.

namespace engine {

class Model2D;

/// The order in which drivers run; lower first, equal stages in component order.
enum class Model2DStage {
    Motion = 0,        ///< animations replace parameter values
    Expression = 100,  ///< expressions blend over them
    Blink = 200,       ///< the blink closes the eyes from wherever they are
    Mouth = 300,       ///< the mouth input overrides the mouth
    Look = 400,        ///< the look adds to the angles last
};

class Model2DDriver {
public:
    virtual ~Model2DDriver() = default;
    virtual Model2DStage stage() const = 0;
    /// Sets parameters of `model`; `dt` is the renderer's frame time.
    virtual void drive(Model2D& model, float dt) = 0;
};

}  // namespace engine
