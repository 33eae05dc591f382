#pragma once
// A picture (a sprite by name, or a plain colour without one), optionally
// shown only in part: a filled image shows the fraction `fillAmount` of its
// rectangle, growing along the fill method from the fill origin.

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::string sprite;  ///< empty: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1] (NaN counts as 0).
    void setFillAmount(float amount);

    std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
