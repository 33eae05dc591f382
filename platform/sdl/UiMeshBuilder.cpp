/*
 * Turns the images and texts of a UI into one flat list of coloured, textured triangles, with runs
 * that tell which stretch of vertices shares a texture and a clip. build() clears the lists, walks
 * the graphics in the order the UI system gives them, sets the clip for each and hands it to
 * addImage() or addText(). Their shapes end in triangle(), which extends the last run or opens a
 * new one, so drawing order is kept. Texture 0 goes with coordinates in the glyph atlas: glyphs
 * use it, and so do images without a sprite, through the atlas's solid spot, so the two can share
 * a run.
 */
#include "platform/sdl/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Utf8.h"

namespace engine {
namespace {

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Values outside 0 to 1 are clamped first, as they
// would not fit the byte.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A point of a rectangle's border in the direction `degrees` from its centre.
Vec2 borderPoint(const Rect& r, float degrees) {
    // Goes along the ray until it meets the nearer pair of sides. In a 200x100 rectangle at 45
    // degrees the sides are about 141 and 71 away, so the point is (50, 50) from the centre, on
    // the top edge.
    float a = degrees * kDeg2Rad;
    float cx = std::cos(a), sy = std::sin(a);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    float t = 1e30f;
    // A ray almost parallel to a pair of sides skips it rather than dividing by nearly zero. Sine
    // and cosine are never both small, so t is set by at least one of the two.
    if (std::fabs(cx) > 1e-6f) t = std::min(t, hw / std::fabs(cx));
    if (std::fabs(sy) > 1e-6f) t = std::min(t, hh / std::fabs(sy));
    return r.center() + Vec2{cx * t, sy * t};
}

}  // namespace

// The reserves are a starting capacity, not a limit. Either pointer may be null: text is then not
// drawn, and without an atlas plain images use coordinate (0, 0).
UiMeshBuilder::UiMeshBuilder(FontLibrary* fonts, GlyphAtlas* atlas) : fonts_(fonts), atlas_(atlas) {
    vertices_.reserve(6 * 1024);
    runs_.reserve(32);
}

// The vectors keep their capacity, so a rebuild of similar size need not allocate. The kinds_
// table stays too, as a type's kind does not change.
void UiMeshBuilder::clear() {
    vertices_.clear();
    runs_.clear();
    glyphQuads_ = 0;
    clipped_ = false;
}

// The rectangle is copied, so the pointer need not outlive the call.
void UiMeshBuilder::setClip(const Rect* clip) {
    clipped_ = clip != nullptr;
    clip_ = clip ? *clip : Rect{};
}

void UiMeshBuilder::build(const UISystem& ui, SpriteSource& sprites) {
    clear();
    ui.forEachGraphic([&](const Graphic& g, const UILayout& layout, float alpha, const Rect* clip) {
        setClip(clip);
        // Nothing shows through an empty clip. The return leaves this graphic, not the walk.
        if (clip && (clip->width <= 0 || clip->height <= 0)) return;
        const Kind kind = kindOf(g);
        if (kind == Kind::Image) {
            const Image* image = static_cast<const Image*>(&g);
            // A symbol scrolled out of its window costs nothing.
            if (clip) {
                // Bounds that merely touch the clip's edge count as outside. Returning before
                // addImage() also means the sprite is not asked for.
                const Rect b = layout.screenBounds();
                if (b.xMin() >= clip->xMax() || b.xMax() <= clip->xMin() || b.yMin() >= clip->yMax() ||
                    b.yMax() <= clip->yMin())
                    return;
            }
            addImage(*image, layout, alpha, sprites);
        } else if (kind == Kind::Text) {
            addText(static_cast<const Text&>(g), layout, alpha);
        }
    });
    // Triangles added after the walk must not inherit the last graphic's clip.
    setClip(nullptr);
}

UiMeshBuilder::Kind UiMeshBuilder::kindOf(const Graphic& g) {
    // The dynamic casts run when a type is first met; later graphics of the same type cost one map
    // lookup. Classes derived from Image or Text take the kind of their base.
    const std::type_info* type = &typeid(g);
    if (auto it = kinds_.find(type); it != kinds_.end()) return it->second;
    Kind kind = Kind::Other;
    if (dynamic_cast<const Image*>(&g)) kind = Kind::Image;
    else if (dynamic_cast<const Text*>(&g)) kind = Kind::Text;
    kinds_.emplace(type, kind);
    return kind;
}

// Compares with the last run alone, because joining an earlier one would change the drawing order:
// textures A, B, A make three runs. Clip rectangles matter just when both sides are clipped.
void UiMeshBuilder::beginRun(uint32_t texture) {
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().clipped != clipped_ ||
        (clipped_ && !(runs_.back().clip == clip_)))
        runs_.push_back({texture, static_cast<uint32_t>(vertices_.size()), 0, clipped_, clip_});
}

void UiMeshBuilder::triangle(uint32_t texture, Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col) {
    // Must come before the vertices are pushed, since a new run records the current vertex count
    // as its start.
    beginRun(texture);
    const uint8_t r = toByte(col.r), g = toByte(col.g), bl = toByte(col.b), al = toByte(col.a);
    vertices_.push_back({a.x, a.y, ua.x, ua.y, r, g, bl, al});
    vertices_.push_back({b.x, b.y, ub.x, ub.y, r, g, bl, al});
    vertices_.push_back({c.x, c.y, uc.x, uc.y, r, g, bl, al});
    runs_.back().count += 3;
}

void UiMeshBuilder::quad(uint32_t texture, const Vec2 p[4], const Vec2 uv[4], Color c) {
    // Corners: bottom left, top left, top right, bottom right.
    triangle(texture, p[0], p[3], p[2], uv[0], uv[3], uv[2], c);
    triangle(texture, p[0], p[2], p[1], uv[0], uv[2], uv[1], c);
}

void UiMeshBuilder::addImage(const Image& image, const UILayout& layout, float groupAlpha, SpriteSource& sprites) {
    Color c = multiply(image.color, image.tint());
    c.a *= groupAlpha;
    // Leaves before the sprite is asked for, so an invisible image does not cause its texture to
    // be made.
    if (c.a <= 0) return;
    Rect r = layout.rect;
    uint32_t texture = 0;
    int texW = 0, texH = 0;
    Vec2 uvMin, uvMax;
    if (!image.sprite.empty() && sprites.sprite(image.sprite, texture, texW, texH) && texture != 0) {
        uvMin = {0, 0};
        uvMax = {1, 1};
        // Shrinks the longer side about the centre. A 200x100 texture in a 100x100 rectangle wants
        // a ratio of 2, so the height becomes 100 / 2 = 50 and y moves up by 25.
        if (image.preserveAspect && texW > 0 && texH > 0 && r.width > 0 && r.height > 0) {
            float want = static_cast<float>(texW) / static_cast<float>(texH);
            Vec2 centre = r.center();
            if (r.width / r.height > want) r.width = r.height * want;
            else r.height = r.width / want;
            r.x = centre.x - r.width * 0.5f;
            r.y = centre.y - r.height * 0.5f;
        }
    } else {
        texture = 0;
        float s = static_cast<float>(atlas_ ? atlas_->size() : 1);
        // Both ends are the same point, so every corner reads the solid spot and the vertex colour
        // alone decides the look.
        uvMin = uvMax = atlas_ ? Vec2{atlas_->solidX() / s, atlas_->solidY() / s} : Vec2{0, 0};
    }

    // sliced() works on the whole layout rectangle, so preserveAspect has no effect on it. Without
    // a texture or a border the image is drawn as a single quad.
    if (image.type == ImageType::Sliced && texture != 0 && !image.border.empty() && texW > 0 && texH > 0) {
        sliced(texture, layout, image, texW, texH, c);
        return;
    }

    // A full image, radial or not, skips the switch below and becomes one plain quad.
    float f = image.type == ImageType::Filled ? image.fillAmount() : 1.0f;
    if (f <= 0) return;
    Rect part = r;
    Vec2 uv0 = uvMin, uv1 = uvMax;
    if (image.type == ImageType::Filled && f < 1) {
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                // At f = 0.25 a 200 wide image keeps 50 units, from the left edge, or from the
                // right one when the origin is 1.
                part.width = r.width * f;
                if (image.fillOrigin == 1) part.x = r.xMax() - part.width;
                break;
            case FillMethod::Vertical:
                part.height = r.height * f;
                if (image.fillOrigin == 1) part.y = r.yMax() - part.height;
                break;
            case FillMethod::Radial360:
                radial(texture, layout, r, uvMin, uvMax, image, c);
                return;
        }
        // Cuts the texture where the rectangle is cut, so the fill uncovers the picture instead of
        // squeezing it: the left quarter takes u from 0 to 0.25.
        auto uvAt = [&](Vec2 p) {
            float tx = r.width != 0 ? (p.x - r.x) / r.width : 0, ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
            return Vec2{lerp(uvMin.x, uvMax.x, tx), lerp(uvMin.y, uvMax.y, ty)};
        };
        uv0 = uvAt(part.min());
        uv1 = uvAt(part.max());
    }
    // The corners are transformed one by one, so rotated and skewed layouts work. The order is the
    // one quad() expects.
    const Vec2 p[4] = {layout.toScreen.apply({part.xMin(), part.yMin()}), layout.toScreen.apply({part.xMin(), part.yMax()}),
                       layout.toScreen.apply({part.xMax(), part.yMax()}), layout.toScreen.apply({part.xMax(), part.yMin()})};
    const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    quad(texture, p, uv, c);
}

void UiMeshBuilder::sliced(uint32_t texture, const UILayout& layout, const Image& image, int texW, int texH,
                           Color c) {
    const Rect& r = layout.rect;
    const SliceBorder& b = image.border;
    const float k = image.sliceScale > 0 ? image.sliceScale : 1.0f;
    // The margins in canvas units, shrunk alike on an axis too small for both.
    float l = b.left * k, rt = b.right * k, bo = b.bottom * k, tp = b.top * k;
    // Margins of 30 and 10 on a width of 20 are scaled by 0.5 to 15 and 5; the middle column is
    // then empty and skipped below. The test for a positive sum guards the division.
    if (l + rt > r.width && l + rt > 0) {
        const float s = r.width / (l + rt);
        l *= s, rt *= s;
    }
    if (bo + tp > r.height && bo + tp > 0) {
        const float s = r.height / (bo + tp);
        bo *= s, tp *= s;
    }
    const float w = static_cast<float>(texW), h = static_cast<float>(texH);
    // Texture v runs from the picture's bottom (0) to its top (1), as in addImage.
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - tp, r.yMax()};
    // Texture cuts use the border in the picture's own pixels, free of sliceScale and shrinking,
    // which change just the size on screen. A left border of 16 in a 64 wide texture cuts at 0.25.
    const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
    const float vs[4] = {0, b.bottom / h, 1 - b.top / h, 1};
    for (int j = 0; j < 3; ++j) {
        // Bands without extent are skipped, so a missing margin adds no empty quads.
        if (ys[j + 1] - ys[j] <= 0) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0) continue;
            const Vec2 p[4] = {layout.toScreen.apply({xs[i], ys[j]}), layout.toScreen.apply({xs[i], ys[j + 1]}),
                               layout.toScreen.apply({xs[i + 1], ys[j + 1]}), layout.toScreen.apply({xs[i + 1], ys[j]})};
            const Vec2 uv[4] = {{us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
            quad(texture, p, uv, c);
        }
    }
}

void UiMeshBuilder::radial(uint32_t texture, const UILayout& layout, Rect r, Vec2 uvMin, Vec2 uvMax,
                           const Image& image, Color c) {
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    // The mask keeps the index within the table for whatever origin is set.
    const float start = kStart[image.fillOrigin & 3];
    const float sweep = image.fillAmount() * 360.0f;
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    // The angle from the centre to the top right corner, 45 degrees for a square. The others
    // follow by symmetry, counter-clockwise.
    const float corner = std::atan2(r.height, r.width) * kRad2Deg;
    const float corners[4] = {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner};

    // Points along the sweep: its start, the corners it passes, its end.
    float along[6] = {0};
    // Entry 0 is the start. With four corners and the end, the six places suffice.
    int n = 1;
    for (float cd : corners) {
        // Degrees travelled from the start to this corner; adding 720 keeps fmod's input positive.
        // In a square, clockwise from the bottom, the corner at 225 gives -315 + 720 = 405, so 45.
        float p = std::fmod((cd - start) * dir + 720.0f, 360.0f);
        if (!(p > 0 && p < sweep)) continue;
        int at = n++;  // insertion: at most four corners
        // The corners come in a fixed order, not in that of the sweep, so each is sorted into
        // place.
        for (; at > 1 && along[at - 1] > p; --at) along[at] = along[at - 1];
        along[at] = p;
    }
    along[n++] = sweep;

    auto uvAt = [&](Vec2 p) {
        float tx = r.width != 0 ? (p.x - r.x) / r.width : 0, ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
        return Vec2{lerp(uvMin.x, uvMax.x, tx), lerp(uvMin.y, uvMax.y, ty)};
    };
    const Vec2 centre = r.center();
    const Vec2 sc = layout.toScreen.apply(centre), uc = uvAt(centre);
    // A fan about the centre. Between neighbouring points the border is straight, so the triangles
    // follow it exactly; without the corner points they would cut the corners off. A quarter of a
    // square from the bottom has points 0, 45 and 90, hence two triangles.
    for (int i = 0; i + 1 < n; ++i) {
        Vec2 a = borderPoint(r, start + dir * along[i]), b = borderPoint(r, start + dir * along[i + 1]);
        triangle(texture, sc, layout.toScreen.apply(a), layout.toScreen.apply(b), uc, uvAt(a), uvAt(b), c);
    }
}

void UiMeshBuilder::addText(const Text& text, const UILayout& layout, float groupAlpha) {
    if (!fonts_ || !atlas_ || !fonts_->isOpen() || text.text().empty()) return;
    Color c = multiply(text.color, text.tint());
    c.a *= groupAlpha;
    if (c.a <= 0) return;
    // The outline is drawn first so that the letters cover its inner part. Its alpha is scaled by
    // the text's, so both fade together.
    if (text.outlineWidth > 0 && text.outlineColor.a > 0) {
        Color oc = text.outlineColor;
        oc.a *= c.a;
        drawGlyphs(text, layout, oc, text.outlineWidth);
    }
    drawGlyphs(text, layout, c, 0);
}

void UiMeshBuilder::drawGlyphs(const Text& text, const UILayout& layout, Color color, float outline) {
    const bool outlinePass = outline > 0;
    const Affine2D& m = layout.toScreen;
    // The square root of the area scale: 2 for a doubling on both axes, and also for 4 by 1. A
    // transform that flattens the text to nothing gives 0 and draws nothing.
    const float scale = std::sqrt(std::fabs(m.determinant()));
    if (scale <= 0) return;
    const int face = fonts_->faceIndex(text.font);
    const Rect& r = layout.rect;
    // The layout measures with the font library itself, so lines break where
    // the glyphs really end.
    const TextLayout& lay = text.layout(r.size(), *fonts_);
    const float size = static_cast<float>(lay.fontSize());
    const float pixelSize = size * scale;
    // True without rotation, skew or mirroring, when glyphs can be set on whole pixels.
    const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
    const float lineStep = lay.lineStep();
    const float ascent = fonts_->faceAscent(face, size);
    const std::span<const char32_t> chars = lay.characters();

    const float blockHeight = lay.height();
    // The alignments are numbered in rows of three: 5 gives column 2 and row 1, right and middle.
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight;
    auto lineStart = [&](float w) {
        return column == 0 ? r.xMin() : column == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    };

    const float atlasSize = static_cast<float>(atlas_->size());
    auto offsets = text.characterOffsets();
    auto colors = text.characterColors();
    // y grows upwards, so the first baseline lies one ascent below the top of the block.
    float baseline = top - ascent;
    for (const TextLayout::Line& ln : lay.lines()) {
        float penX = lineStart(ln.width);
        for (uint32_t i = ln.begin; i < ln.end && i < chars.size(); ++i) {
            const char32_t cp = chars[i];
            // Taken for hidden characters too, so the others stay in place when some are shown or
            // hidden.
            const float advance = fonts_->faceAdvance(face, cp, size);
            if (i < offsets.size() && text.characterVisible(i)) {
                // The outline's width in pixels of the glyph's raster size.
                const float outlinePixels =
                    outlinePass ? outline * static_cast<float>(GlyphAtlas::rasterSize(pixelSize)) / size : 0;
                // The outline is given in raster pixels: a width of 2 at font size 20, rasterised
                // at 40, is 4. A glyph that is null or has no width draws nothing, but the pen
                // still moves on.
                const AtlasGlyph* g = atlas_->glyph(face, pixelSize, cp, outlinePixels);
                if (g && g->width > 0) {
                    Color cc = i < colors.size() ? colors[i] : Color::white();
                    // The outline keeps its own colour and takes just the alpha of the
                    // character's.
                    Color col = outlinePass ? Color{color.r, color.g, color.b, color.a * cc.a} : multiply(color, cc);
                    const float unit = size / static_cast<float>(g->pixelSize);  // local units per glyph pixel
                    // The bitmap's top left corner, measured from the pen on the baseline and
                    // shifted by the character's own offset.
                    const Vec2 origin{penX + offsets[i].x + static_cast<float>(g->left) * unit,
                                      baseline + offsets[i].y + static_cast<float>(g->top) * unit};
                    const float gw = static_cast<float>(g->width) * unit, gh = static_cast<float>(g->height) * unit;
                    Vec2 p[4];
                    if (upright) {
                        // Whole pixels; at the raster size the bitmap maps 1:1.
                        Vec2 tl = m.apply(origin);
                        // Rounded after the transform, since whole screen pixels are what matters;
                        // a fractional position would blur the bitmap.
                        tl = {std::round(tl.x), std::round(tl.y)};
                        float k = pixelSize / static_cast<float>(g->pixelSize);
                        const bool exact = std::fabs(k - 1) < 0.01f;
                        // When the sizes differ by 1% or more, the extent is scaled and rounded:
                        // 16 pixels at k = 30 / 32 become 15.
                        float sw = exact ? static_cast<float>(g->width) : std::round(g->width * k);
                        float sh = exact ? static_cast<float>(g->height) : std::round(g->height * k);
                        p[0] = {tl.x, tl.y - sh};
                        p[1] = tl;
                        p[2] = {tl.x + sw, tl.y};
                        p[3] = {tl.x + sw, tl.y - sh};
                    } else {
                        p[0] = m.apply({origin.x, origin.y - gh});
                        p[1] = m.apply(origin);
                        p[2] = m.apply({origin.x + gw, origin.y});
                        p[3] = m.apply({origin.x + gw, origin.y - gh});
                    }
                    const float u0 = static_cast<float>(g->x) / atlasSize;
                    const float u1 = static_cast<float>(g->x + g->width) / atlasSize;
                    // Atlas rows run downwards from g->y, so the glyph's top has the smaller v and
                    // the bottom corners take vb.
                    const float vt = static_cast<float>(g->y) / atlasSize;
                    const float vb = static_cast<float>(g->y + g->height) / atlasSize;
                    const Vec2 uv[4] = {{u0, vb}, {u0, vt}, {u1, vt}, {u1, vb}};
                    quad(0, p, uv, col);
                    ++glyphQuads_;
                }
            }
            penX += advance;
        }
        // One step down, as y grows upwards.
        baseline -= lineStep;
    }
}

}  // namespace engine
