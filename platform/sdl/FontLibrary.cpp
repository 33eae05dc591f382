/*
 * Opens font faces, measures their characters for layout and turns glyphs into coverage bitmaps.
 * Each face holds two handles on the same file: one stays at the reference size for measuring, the
 * other is resized as glyphs are rasterized. Measurements are kept as fractions of an em and
 * multiplied by the font size asked for. open must succeed before text can be drawn; until a face
 * exists, the measuring methods return fallback values.
 */
#include "platform/sdl/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/sdl/Picture.h"
#include "platform/ui/Utf8.h"

namespace engine {

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    // The active metrics are reached through a global, which would otherwise point at a destroyed
    // object.
    if (&FontMetrics::active() == this) FontMetrics::setActive(nullptr);
    // Fonts are closed before TTF_Quit shuts down the library they depend on.
    for (Face& f : faces_) closeFace(f);
    if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::open(std::string& error) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            error = std::string("SDL_ttf could not start: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    // Opened first so that it takes index 0, the face faceIndex falls back to for unknown names.
    if (!addFace("Default", "Noto Sans CJK JP", error)) return false;
    std::string boldError;
    if (!addFace("Bold", "Noto Sans CJK JP:bold", boldError)) {
        LOG_INFO("no bold Japanese font (", boldError, "); bold text uses the regular face");
        faces_.push_back(faces_.front());
        faces_.back().name = "Bold";
        // The copied entry still holds the regular face's handles. They are cleared so that
        // openFace gives this entry its own pair and no handle is closed twice.
        faces_.back().metrics = faces_.back().raster = nullptr;
        if (!openFace(faces_.back(), error)) return false;
    }
    return true;
}

bool FontLibrary::addFace(const std::string& name, std::string_view pattern, std::string& error) {
    Face face;
    face.name = name;
    // The new face is located and opened in a local first, so a failure leaves a face already held
    // under that name untouched.
    if (!FontLocator::locate(pattern, kCoverageSample, face.file, error)) return false;
    if (!openFace(face, error)) return false;
    LOG_INFO("font '", name, "': ", face.file.family, " (", face.file.path, " #", face.file.index, ")");
    for (Face& f : faces_)
        if (f.name == name) {
            closeFace(f);
            f = face;
            // Cached advances are keyed by face index, and the replacement keeps the old index, so
            // the old widths would be served for the new font.
            advances_.clear();
            return true;
        }
    faces_.push_back(face);
    return true;
}

bool FontLibrary::openFace(Face& face, std::string& error) {
    // Two handles, because resizing a single one for drawing would change the size that advances
    // are measured at.
    face.metrics = TTF_OpenFontIndex(face.file.path.c_str(), kReferenceSize, face.file.index);
    face.raster = TTF_OpenFontIndex(face.file.path.c_str(), kReferenceSize, face.file.index);
    if (!face.metrics || !face.raster) {
        error = face.file.path + ": " + TTF_GetError();
        // One of the two may have opened; closeFace skips the null one. The error text is read
        // before closing.
        closeFace(face);
        return false;
    }
    // Light hinting keeps the advances close to the outline's, so drawn text
    // matches the linearly scaled layout.
    TTF_SetFontHinting(face.metrics, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(face.raster, TTF_HINTING_LIGHT);
    face.rasterSize = kReferenceSize;
    // Stored per em: an ascent of 192 pixels at size 256 is 0.75, which faceAscent turns into 15
    // at font size 20.
    face.ascentEm = static_cast<float>(TTF_FontAscent(face.metrics)) / kReferenceSize;
    face.lineEm = static_cast<float>(TTF_FontLineSkip(face.metrics)) / kReferenceSize;
    return true;
}

void FontLibrary::closeFace(Face& face) {
    if (face.metrics) TTF_CloseFont(face.metrics);
    if (face.raster) TTF_CloseFont(face.raster);
    face.metrics = face.raster = nullptr;
}

int FontLibrary::faceIndex(std::string_view font) const {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].name == font) return static_cast<int>(i);
    return 0;
}

bool FontLibrary::hasGlyph(int face, char32_t codePoint) const {
    if (face < 0 || face >= faceCount()) return false;
    return TTF_GlyphIsProvided32(faces_[face].metrics, static_cast<Uint32>(codePoint)) != 0;
}

// Measures a character once and scales from then on: an advance of 128 at size 256 is stored as
// 0.5 em and gives 15 at font size 30. Once faces are open, face must be a valid index, such as
// one from faceIndex.
float FontLibrary::faceAdvance(int face, char32_t codePoint, float fontSize) const {
    if (faces_.empty()) return DefaultFontMetrics().advance("", codePoint, fontSize);
    // The face fills the high 32 bits, so face 1 with code point 0x41 becomes 0x100000041 and
    // faces never share an entry.
    const uint64_t key = (static_cast<uint64_t>(face) << 32) | codePoint;
    auto it = advances_.find(key);
    if (it == advances_.end()) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        float em = 0;
        if (TTF_GlyphMetrics32(faces_[face].metrics, static_cast<Uint32>(codePoint), &minx, &maxx, &miny, &maxy,
                               &adv) == 0)
            em = static_cast<float>(adv) / kReferenceSize;
        // A failed measurement is stored too, as 0, so the character takes no width and is not
        // tried again.
        it = advances_.emplace(key, em).first;
    }
    return it->second * fontSize;
}

float FontLibrary::faceLineHeight(int face, float fontSize) const {
    if (faces_.empty()) return DefaultFontMetrics().lineHeight("", fontSize);
    return faces_[face].lineEm * fontSize;
}

float FontLibrary::faceAscent(int face, float fontSize) const {
    if (faces_.empty()) return fontSize * 0.9f;
    return faces_[face].ascentEm * fontSize;
}

float FontLibrary::advance(std::string_view font, char32_t codePoint, float fontSize) const {
    return faceAdvance(faceIndex(font), codePoint, fontSize);
}

float FontLibrary::lineHeight(std::string_view font, float fontSize) const {
    return faceLineHeight(faceIndex(font), fontSize);
}

float FontLibrary::ascent(std::string_view font, float fontSize) const {
    return faceAscent(faceIndex(font), fontSize);
}

bool FontLibrary::rasterize(int face, int pixelSize, char32_t codePoint, GlyphBitmap& out) {
    out = GlyphBitmap{};
    if (face < 0 || face >= faceCount() || pixelSize <= 0) return false;
    Face& f = faces_[face];
    // Resizing is skipped while the size stays the same; rasterSize changes only after the resize
    // succeeded, so it keeps matching the handle.
    if (f.rasterSize != pixelSize) {
        if (TTF_SetFontSize(f.raster, pixelSize) != 0) return false;
        f.rasterSize = pixelSize;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f.raster, static_cast<Uint32>(codePoint), &minx, &maxx, &miny, &maxy, &adv) != 0)
        return false;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f.raster, static_cast<Uint32>(codePoint), SDL_Color{255, 255, 255, 255});
    if (!s) return true;  // a blank glyph (a space) has nothing to draw
    // In ARGB8888 the alpha is the top byte of each 32-bit pixel, which is what alphaAt reads.
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // The surface spans the line: the baseline is `ascent` rows down, the pen
    // sits at max(0, -minx) columns in. Keep only the inked part.
    const int ascent = TTF_FontAscent(f.raster);
    // With minx = -3 the pen sits 3 columns in, so ink starting at column 0 gets left = -3.
    const int penX = std::max(0, -minx);
    // The box starts inside out; if no pixel has ink, x1 stays -1 and the result remains 0 x 0,
    // still a success.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    auto alphaAt = [&](int x, int y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        return static_cast<uint8_t>(row[x] >> 24);
    };
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        out.left = x0 - penX;
        // With an ascent of 20 and the first inked row at 6, top is 14; drawText subtracts it from
        // the baseline to find the first row.
        out.top = ascent - y0;
        out.alpha.resize(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) out.alpha[y * out.width + x] = alphaAt(x0 + x, y0 + y);
    }
    // The copy is freed only when a conversion made one; otherwise both names mean one surface,
    // which must be freed once.
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    return true;
}

float FontLibrary::drawText(Picture& picture, std::string_view font, std::string_view text, int pixelSize, float x,
                            float baseline, Color color) {
    const int face = faceIndex(font);
    GlyphBitmap g;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = utf8::next(text, pos);
        if (rasterize(face, pixelSize, cp, g)) {
            // Only the drawing position is rounded; x keeps its fraction, so errors do not add up.
            // Advances of 10.4 from 0 place the pen at 0, 10 and 21.
            const int gx = static_cast<int>(std::lround(x)) + g.left;
            const int gy = static_cast<int>(std::lround(baseline)) - g.top;
            for (int yy = 0; yy < g.height; ++yy)
                for (int xx = 0; xx < g.width; ++xx)
                    picture.blend(gx + xx, gy + yy, color, g.alpha[yy * g.width + xx] / 255.0f);
        }
        // Uses the scaled reference advance, so the drawn width agrees with layout. The pen moves
        // on even when the glyph could not be rasterized.
        x += faceAdvance(face, cp, static_cast<float>(pixelSize));
    }
    return x;
}

}  // namespace engine
