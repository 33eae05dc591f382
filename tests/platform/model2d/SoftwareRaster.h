#pragma once
// A tiny software rasterizer for looking at 2D models without a window: fills
// a model's evaluated triangles into an RGBA picture (over-blended, with 2x2
// supersampling) and writes it as PNG. For tests and the snapshot tool only.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/model2d/Model2D.h"

namespace model2d_testing {

class SoftwareRaster {
public:
    /// A picture of `width` x `height` pixels showing the model-space rectangle
    /// [viewMin, viewMax] (y up).
    SoftwareRaster(int width, int height, engine::Vec2 viewMin, engine::Vec2 viewMax);

    void clear(engine::Color c);
    /// Draws every drawable of the model back to front, with its opacity.
    void drawModel(const engine::Model2D& model, float opacity = 1.0f);
    void triangle(const engine::Vec2 p[3], const engine::Color c[3]);
    /// The colour of an output pixel (x right, y down).
    engine::Color pixel(int x, int y) const;
    /// Copies this picture into `sheet` at (x, y), both in output pixels.
    void blitInto(SoftwareRaster& sheet, int x, int y) const;
    bool writePng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    static constexpr int kSuper = 2;
    int width_, height_;
    engine::Vec2 min_, max_;
    std::vector<engine::Color> samples_;  // (width x kSuper) x (height x kSuper)
};

}  // namespace model2d_testing
