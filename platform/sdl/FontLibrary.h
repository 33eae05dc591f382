#pragma once
// The fonts the renderer draws text with, opened through SDL_ttf from files
// that fontconfig finds. Face "Default" is a sans-serif that has Japanese and
// Latin glyphs; "Bold" its bold cut (the regular one when there is none). A
// Text naming any other font is drawn in "Default".
//
// As the active FontMetrics it gives the interface the real advances and line
// heights: measured once per character at a large reference size and scaled
// linearly, so a layout does not depend on the screen's size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/sdl/FontLocator.h"
#include "platform/ui/FontMetrics.h"

struct _TTF_Font;

namespace engine {

struct Picture;

/// One rasterized glyph: coverage bytes, rows from the top.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;  ///< pixels from the pen position to the bitmap's left column
    int top = 0;   ///< pixels from the baseline up to the bitmap's top row
    std::vector<uint8_t> alpha;
};

class FontLibrary : public FontMetrics {
public:
    /// Characters a face must have to be chosen.
    static constexpr std::string_view kCoverageSample = "Aa0みるプッシャー漢字。";
    static constexpr int kReferenceSize = 256;

    FontLibrary();
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Finds and opens "Default" and "Bold". False (with the reason) when no
    /// installed font has Japanese glyphs; text is then not drawn.
    bool open(std::string& error);
    bool isOpen() const { return !faces_.empty(); }
    /// Adds a face from a fontconfig pattern, or replaces one of that name.
    bool addFace(const std::string& name, std::string_view pattern, std::string& error);

    /// The face a Text's font name is drawn in (unknown names: "Default").
    int faceIndex(std::string_view font) const;
    int faceCount() const { return static_cast<int>(faces_.size()); }
    const FontFile& faceFile(int face) const { return faces_[face].file; }
    bool hasGlyph(int face, char32_t codePoint) const;

    // FontMetrics, in the units of fontSize.
    float advance(std::string_view font, char32_t codePoint, float fontSize) const override;
    float lineHeight(std::string_view font, float fontSize) const override;
    /// Height of the tallest glyphs above the baseline.
    float ascent(std::string_view font, float fontSize) const;
    float faceAdvance(int face, char32_t codePoint, float fontSize) const;
    float faceLineHeight(int face, float fontSize) const;
    float faceAscent(int face, float fontSize) const;

    /// Rasterizes a glyph at `pixelSize` (trimmed to its ink; a blank glyph is 0 x 0).
    bool rasterize(int face, int pixelSize, char32_t codePoint, GlyphBitmap& out);

    /// Draws one line of text into a picture: the pen starts at x, the
    /// baseline lies `baseline` rows from the top. Returns the pen's end.
    float drawText(Picture& picture, std::string_view font, std::string_view text, int pixelSize, float x,
                   float baseline, Color color);

private:
    struct Face {
        std::string name;
        FontFile file;
        _TTF_Font* metrics = nullptr;  // at kReferenceSize
        _TTF_Font* raster = nullptr;   // resized as glyphs are drawn
        int rasterSize = 0;
        float ascentEm = 0, lineEm = 0;
    };

    bool openFace(Face& face, std::string& error);
    void closeFace(Face& face);

    std::vector<Face> faces_;
    bool ttfStarted_ = false;
    // Advances in em by (face << 32 | code point); filled as characters are met.
    mutable std::unordered_map<uint64_t, float> advances_;
};

}  // namespace engine
