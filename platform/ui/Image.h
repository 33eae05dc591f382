#pragma once
// A picture (a sprite by name, or a plain colour without one), optionally
// shown only in part: a filled image shows the fraction `fillAmount` of its
// rectangle, growing along the fill method from the fill origin. A sliced
// image stretches its picture's middle and keeps its border's corners.

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A sliced picture's fixed margins, in the picture's pixels: the corners keep
/// their size and the edges and middle stretch between them.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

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
    /// Sliced: the margins drawn at their own size (canvas units per picture
    /// pixel: `sliceScale`), so a frame keeps its corners at any size.
    SliceBorder border;
    float sliceScale = 1.0f;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1] (NaN counts as 0).
    void setFillAmount(float amount);

    std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
