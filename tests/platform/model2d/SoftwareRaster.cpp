/*
 * Fills coloured triangles into a grid of samples finer than the picture, and averages blocks of
 * them when a pixel is read. A model is drawn by blending its triangles one over another in draw
 * order; there is no depth test, so the order of calls decides what is on top. Clearing replaces
 * the whole grid and therefore belongs before drawing. Pictures can be copied into a larger one
 * sample for sample, and pixels become bytes only when the PNG is written.
 */
#include "tests/platform/model2d/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb_image_write.h>

namespace model2d_testing {

using engine::Color;
using engine::Vec2;

// Starts fully transparent. The view needs a width and a height other than 0, because triangle()
// divides by both.
SoftwareRaster::SoftwareRaster(int width, int height, Vec2 viewMin, Vec2 viewMax)
    : width_(width),
      height_(height),
      min_(viewMin),
      max_(viewMax),
      samples_(static_cast<size_t>(width * kSuper) * static_cast<size_t>(height * kSuper), Color::clear()) {}

void SoftwareRaster::clear(Color c) { std::fill(samples_.begin(), samples_.end(), c); }

// Fills one triangle by weighing its corners at each sample. Dividing by the signed area makes the
// weights positive inside for either winding, so both faces are drawn.
void SoftwareRaster::triangle(const Vec2 p[3], const Color c[3]) {
    const int sw = width_ * kSuper, sh = height_ * kSuper;
    Vec2 s[3];
    // Maps model space to samples and turns y over, so that viewMax.y lands on row 0. With a view
    // from -1 to 1 and 100 pixels across, x = 0 lands on sample 100 of 200.
    for (int i = 0; i < 3; ++i)
        s[i] = {(p[i].x - min_.x) / (max_.x - min_.x) * static_cast<float>(sw),
                (max_.y - p[i].y) / (max_.y - min_.y) * static_cast<float>(sh)};
    // Twice the signed area. A triangle squashed to a line has none and is skipped before anything
    // is divided by it.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    if (std::fabs(area) < 1e-9f) return;
    // The bounding box is cut to the grid, which keeps the index below in range. A triangle wholly
    // outside leaves an empty loop.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    const int x1 = std::min(sw - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    const int y1 = std::min(sh - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Tests the middle of the sample, not its corner.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[1].y - py) * (s[2].x - px)) / area;
            const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[2].y - py) * (s[0].x - px)) / area;
            const float w2 = 1.0f - w0 - w1;
            // A sample exactly on an edge has a weight of 0 and counts as inside.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const Color src{c[0].r * w0 + c[1].r * w1 + c[2].r * w2, c[0].g * w0 + c[1].g * w1 + c[2].g * w2,
                            c[0].b * w0 + c[1].b * w1 + c[2].b * w2, c[0].a * w0 + c[1].a * w1 + c[2].a * w2};
            Color& dst = samples_[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)];
            const float a = src.a, keep = 1.0f - a;
            // Colours are not premultiplied on the way in: red 1 with alpha 0.5 over an opaque 0.2
            // gives 0.5 + 0.1 = 0.6, and alpha stays 1.
            dst = {src.r * a + dst.r * keep, src.g * a + dst.g * keep, src.b * a + dst.b * keep, a + dst.a * keep};
        }
    }
}

void SoftwareRaster::drawModel(const engine::Model2D& model, float opacity) {
    for (int d : model.drawOrder()) {
        const float alpha = model.drawableOpacity(d) * opacity;
        if (alpha <= 0) continue;
        const auto pos = model.drawablePositions(d);
        const auto idx = model.drawableIndices(d);
        const auto col = model.drawableColors(d);
        // Three indices make a triangle; an incomplete group at the end is ignored.
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            Vec2 p[3];
            Color c[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = pos[idx[t + k]];
                c[k] = col[idx[t + k]];
                // The drawable's opacity scales each corner's own alpha, so soft edges in the
                // vertex colours stay soft.
                c[k].a *= alpha;
            }
            triangle(p, c);
        }
    }
}

// The mean of the pixel's kSuper x kSuper samples. The position is not checked and must lie inside
// the picture.
Color SoftwareRaster::pixel(int x, int y) const {
    const int sw = width_ * kSuper;
    Color sum{0, 0, 0, 0};
    for (int j = 0; j < kSuper; ++j)
        for (int i = 0; i < kSuper; ++i) {
            const Color& s = samples_[static_cast<size_t>(y * kSuper + j) * static_cast<size_t>(sw) +
                                      static_cast<size_t>(x * kSuper + i)];
            sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
        }
    const float n = static_cast<float>(kSuper * kSuper);
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

// Copies samples rather than averaged pixels, so the offset is scaled too: ox = 10 starts at
// sample column 20. The sheet's samples are replaced, not blended, and whatever falls outside the
// sheet is dropped.
void SoftwareRaster::blitInto(SoftwareRaster& sheet, int ox, int oy) const {
    const int sw = width_ * kSuper, tw = sheet.width_ * kSuper, th = sheet.height_ * kSuper;
    for (int y = 0; y < height_ * kSuper; ++y)
        for (int x = 0; x < sw; ++x) {
            const int tx = ox * kSuper + x, ty = oy * kSuper + y;
            if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
            sheet.samples_[static_cast<size_t>(ty) * static_cast<size_t>(tw) + static_cast<size_t>(tx)] =
                samples_[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)];
        }
}

bool SoftwareRaster::writePng(const std::string& path) const {
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // Clamps before scaling, so bright values do not wrap round. Adding a half rounds to nearest:
    // 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Color c = pixel(x, y);
            uint8_t* o = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
            o[0] = byte(c.r);
            o[1] = byte(c.g);
            o[2] = byte(c.b);
            o[3] = byte(c.a);
        }
    // The rows are packed without gaps, so the stride is four bytes times the width. The writer
    // returns 0 on failure.
    return stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4) != 0;
}

}  // namespace model2d_testing
