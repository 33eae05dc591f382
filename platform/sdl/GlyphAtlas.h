#pragma once
// Rasterized glyphs packed into one coverage picture (one byte a pixel), from
// which the renderer draws every text. Glyphs are added on first use, in rows
// ("shelves"); a glyph of a new size or a new character costs one rasterization,
// later uses cost a look-up.
//
// Sizes are in whole pixels: sizes up to 128 exactly, larger ones in steps of
// 8 up to 256, beyond which glyphs are scaled up. When the picture is full it
// is emptied at the start of the next frame and the glyphs in use come back
// as they are drawn; until then glyphs that do not fit are left out.
//
// A glyph's outline is a glyph of its own: its coverage spread by the
// outline's width (a disc around every pixel), drawn once under the glyph.
//
// A block of full coverage in the corner lets plain rectangles share the
// texture (and the draw call) with text.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/Rect.h"

namespace engine {

class FontLibrary;

struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  ///< in the atlas, rows from the top
    int left = 0, top = 0;                    ///< as GlyphBitmap, at `pixelSize`
    int pixelSize = 0;                        ///< the size it was rasterized at
};

class GlyphAtlas {
public:
    static constexpr int kMaxExactSize = 128;
    static constexpr int kMaxSize = 256;

    GlyphAtlas(FontLibrary& fonts, int size = 2048);

    int size() const { return size_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    /// The size glyphs for `pixelSize` are rasterized at.
    static int rasterSize(float pixelSize);

    /// The glyph, rasterized and packed on first use; null when it does not
    /// fit. With `outline` > 0 (pixels at the raster size, up to
    /// kMaxOutline), the glyph's outline of that width instead.
    const AtlasGlyph* glyph(int face, float pixelSize, char32_t codePoint, float outline = 0);
    static constexpr float kMaxOutline = 15;
    /// The centre of the full-coverage block, in atlas pixels.
    float solidX() const { return 1.5f; }
    float solidY() const { return 1.5f; }

    /// Empties the atlas if it overflowed during the last frame.
    void beginFrame();
    /// Rows changed since the last upload (empty range: nothing changed).
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void markUploaded() { dirtyTop_ = size_, dirtyBottom_ = 0; }
    /// Times the atlas was emptied because it was full.
    int resets() const { return resets_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    void clear();
    bool place(int w, int h, int& x, int& y);

    FontLibrary& fonts_;
    int size_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
    bool overflowed_ = false;
    int resets_ = 0;
};

}  // namespace engine
