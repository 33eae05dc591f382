/*
 * Rasterizes glyphs on first request and packs them into one coverage picture, found again by a
 * key of face, size, outline and character. A miss goes through the font library, is spread when
 * an outline is wanted, gets a place on the current shelf and is copied in, which widens the range
 * of dirty rows. A glyph that does not fit sets a flag that refuses new glyphs until beginFrame
 * empties the picture, so beginFrame belongs before a frame's first request.
 */
#include "platform/sdl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/sdl/FontLibrary.h"

namespace engine {
namespace {

constexpr int kPadding = 1;
constexpr int kSolidBlock = 3;  // the full-coverage block in the corner

// Spreads the coverage by `radius` pixels: every pixel takes the largest
// coverage within a disc around it, the disc's rim softened over a pixel.
GlyphBitmap dilate(const GlyphBitmap& in, float radius) {
    // Leaves room for the soft rim: radius 1 gives pad 2, with weight 1 at the centre, 0.5 at
    // distance 1 and about 0.09 on the diagonal.
    const int pad = static_cast<int>(std::ceil(radius + 0.5f));
    GlyphBitmap out;
    out.width = in.width + 2 * pad;
    out.height = in.height + 2 * pad;
    out.left = in.left - pad;
    out.top = in.top + pad;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const uint8_t a = in.alpha[y * in.width + x];
            if (!a) continue;
            for (int dy = -pad; dy <= pad; ++dy)
                for (int dx = -pad; dx <= pad; ++dx) {
                    float reach = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
                    if (reach <= 0) continue;
                    uint8_t& o = out.alpha[(y + pad + dy) * out.width + x + pad + dx];
                    o = std::max(o, static_cast<uint8_t>(static_cast<float>(a) * reach));
                }
        }
    return out;
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int size) : fonts_(fonts), size_(size) {
    glyphs_.reserve(1024);
    clear();
}

int GlyphAtlas::rasterSize(float pixelSize) {
    int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
    if (px <= kMaxExactSize) return px;
    if (px >= kMaxSize) return kMaxSize;
    // Rounds up, so 129 becomes 136; fewer distinct sizes then share the space.
    return (px + 7) / 8 * 8;
}

void GlyphAtlas::clear() {
    pixels_.assign(static_cast<size_t>(size_) * size_, 0);
    glyphs_.clear();
    for (int y = 0; y < kSolidBlock; ++y)
        for (int x = 0; x < kSolidBlock; ++x) pixels_[y * size_ + x] = 255;
    shelfX_ = kSolidBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kSolidBlock;
    dirtyTop_ = 0;
    // The whole picture counts as changed, since old glyphs must vanish from the uploaded copy
    // too.
    dirtyBottom_ = size_;
    overflowed_ = false;
}

void GlyphAtlas::beginFrame() {
    if (!overflowed_) return;
    ++resets_;
    LOG_DEBUG("glyph atlas full: emptied (", resets_, " times so far)");
    clear();
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + kPadding > size_ || h + kPadding > size_) return false;
    if (shelfX_ + w + kPadding > size_) {  // next shelf
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Shelves are never revisited, so running out of height here means full until the next clear.
    if (shelfY_ + h + kPadding > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(int face, float pixelSize, char32_t codePoint, float outline) {
    const int px = rasterSize(pixelSize);
    // Outline widths in quarter pixels.
    const uint64_t quarters = static_cast<uint64_t>(std::lround(std::clamp(outline, 0.0f, kMaxOutline) * 4));
    // The fields cannot overlap: a code point takes 21 bits, the size (at most 256) 9 bits, and
    // the outline (at most 60 quarters) 6 bits.
    const uint64_t key = (static_cast<uint64_t>(face) << 36) | (quarters << 30) | (static_cast<uint64_t>(px) << 21) | codePoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (overflowed_) return nullptr;

    GlyphBitmap bitmap;
    if (!fonts_.rasterize(face, px, codePoint, bitmap)) return nullptr;
    if (quarters > 0 && bitmap.width > 0) bitmap = dilate(bitmap, static_cast<float>(quarters) / 4);
    AtlasGlyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    g.pixelSize = px;
    // An empty glyph, such as a space, takes no room but is still stored, so it is not rasterized
    // again.
    if (g.width > 0 && g.height > 0) {
        if (!place(g.width, g.height, g.x, g.y)) {
            overflowed_ = true;
            return nullptr;
        }
        for (int row = 0; row < g.height; ++row)
            std::copy_n(&bitmap.alpha[static_cast<size_t>(row) * g.width], g.width,
                        &pixels_[static_cast<size_t>(g.y + row) * size_ + g.x]);
        dirtyTop_ = std::min(dirtyTop_, g.y);
        dirtyBottom_ = std::max(dirtyBottom_, g.y + g.height);
    }
    // The map keeps its elements in place as it grows, so the pointer holds until the atlas is
    // emptied.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
