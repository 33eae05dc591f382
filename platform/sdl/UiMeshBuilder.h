#pragma once
// Turns the interface into triangles for one frame: every image and text the
// UISystem walks, bottom to top, as screen-pixel vertices, in runs that share
// a texture. Plain rectangles and text come from the glyph atlas (its solid
// block and its glyphs), so a screen of panels and labels is one run; each
// change to a picture's texture starts another.
//
// Images: simple ones fill their rectangle (kept to the picture's
// proportions with preserveAspect); sliced ones with a border are nine quads,
// the corners at the border's size (shrunk alike when the rectangle is smaller
// than two borders), the edges and middle stretched; filled ones show `fillAmount` of it,
// horizontally, vertically or as a clockwise or counter-clockwise sweep.
// Texts: glyphs laid out with the active font's advances, lines broken at
// "\n" and aligned in the rectangle; the outline is each glyph's outline
// glyph (see GlyphAtlas) in the outline colour, drawn under it. On an unrotated
// element glyphs land on whole pixels, so text drawn at its raster size is
// sharp. The colour is colour x tint, its alpha x the canvas groups' alpha.
//
// Under a RectMask, runs carry the mask's screen rectangle (the renderer's
// scissor) and a change of clip starts a run; images wholly outside their
// clip are left out.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UIRect.h"

namespace engine {

class FontLibrary;
class GlyphAtlas;
class Graphic;
class Image;
class Text;
class UISystem;

struct UiVertex {
    float x, y;  ///< screen pixels from the bottom left
    float u, v;
    uint8_t r, g, b, a;
};

struct UiDrawRun {
    uint32_t texture;  ///< 0: the glyph atlas; else a picture's texture
    uint32_t first;    ///< first vertex
    uint32_t count;    ///< vertices (a multiple of 3)
    bool clipped = false;
    Rect clip;         ///< screen pixels from the bottom left, when clipped
};

/// How the builder learns a picture's texture: fills the texture (never 0)
/// and its size in pixels; false for a name with no picture (drawn plain).
class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    virtual bool sprite(const std::string& name, uint32_t& texture, int& width, int& height) = 0;
};

class UiMeshBuilder {
public:
    UiMeshBuilder(FontLibrary* fonts, GlyphAtlas* atlas);

    /// Rebuilds the frame's triangles (the storage is kept between frames).
    void build(const UISystem& ui, SpriteSource& sprites);
    void clear();
    /// The clip of the elements added from now on (null: none).
    void setClip(const Rect* clip);

    /// Single elements, laid out as given (the walk calls these; so do tests).
    void addImage(const Image& image, const UILayout& layout, float groupAlpha, SpriteSource& sprites);
    void addText(const Text& text, const UILayout& layout, float groupAlpha);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiDrawRun>& runs() const { return runs_; }
    int glyphQuads() const { return glyphQuads_; }

private:
    /// What a graphic is drawn as, found once per dynamic type (a dynamic_cast compares type names).
    enum class Kind : uint8_t { Other, Image, Text };
    Kind kindOf(const Graphic& g);
    std::unordered_map<const std::type_info*, Kind> kinds_;

    void quad(uint32_t texture, const Vec2 corners[4], const Vec2 uvs[4], Color c);
    void triangle(uint32_t texture, Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col);
    void beginRun(uint32_t texture);
    void sliced(uint32_t texture, const UILayout& layout, const Image& image, int texW, int texH, Color c);
    void radial(uint32_t texture, const UILayout& layout, Rect r, Vec2 uvMin, Vec2 uvMax, const Image& image, Color c);
    /// The text's glyphs, or with `outline` > 0 (canvas units) their outlines.
    void drawGlyphs(const Text& text, const UILayout& layout, Color color, float outline);

    FontLibrary* fonts_;
    GlyphAtlas* atlas_;
    std::vector<UiVertex> vertices_;
    std::vector<UiDrawRun> runs_;
    int glyphQuads_ = 0;
    bool clipped_ = false;
    Rect clip_;
};

}  // namespace engine
