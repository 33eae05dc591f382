/*
 * Composes a still picture from a vertical gradient, an emblem and a one-line title, and puts it
 * on the screen. Compose works on the processor alone and needs no GL; Show asks the window for
 * its drawable size, has Draw stretch the picture over the back buffer, and swaps only if that
 * worked. Draw keeps nothing between calls: its texture and framebuffer are made and deleted each
 * time, and the GL context must be current.
 */
#include "platform/sdl/LaunchCard.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlApi.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/Utf8.h"

namespace engine {

namespace {

// The emblem scaled into the square of side `side` at (left, top), by the nearest pixel of its own.
void drawEmblem(Picture& card, const Picture& emblem, int left, int top, int side) {
    // Emblem pixels per card pixel, set by the longer side to keep the proportions: 200 by 100
    // into a side of 50 gives scale 4 and a 50 by 25 picture, moved down by 12. The caller rules
    // out an empty emblem and a zero side, either of which would lead to a division by zero.
    const float scale = static_cast<float>(std::max(emblem.width, emblem.height)) / static_cast<float>(side);
    const int w = static_cast<int>(std::lround(static_cast<float>(emblem.width) / scale));
    const int h = static_cast<int>(std::lround(static_cast<float>(emblem.height) / scale));
    left += (side - w) / 2;
    top += (side - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre; the limit keeps rounding of the size from reading
            // past the last column.
            const int sx = std::min(emblem.width - 1, static_cast<int>((static_cast<float>(x) + 0.5f) * scale));
            const int sy = std::min(emblem.height - 1, static_cast<int>((static_cast<float>(y) + 0.5f) * scale));
            card.blend(left + x, top + y, emblem.colorAt(sx, sy));
        }
}

// The added half rounds to nearest, as the cast alone would cut off: 0.5 becomes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float textWidth(const FontLibrary& fonts, int face, const std::string& text, float pixelSize) {
    float width = 0;
    // Advances scale with the size, and utf8::next moves pos past each character it reads.
    for (size_t pos = 0; pos < text.size();) width += fonts.faceAdvance(face, utf8::next(text, pos), pixelSize);
    return width;
}

}  // namespace

Picture LaunchCard::Compose(const Look& look, FontLibrary* fonts, int width, int height) {
    Picture card(std::max(1, width), std::max(1, height));
    for (int y = 0; y < card.height; ++y) {
        // Runs from 0 on the top row to 1 on the bottom one; a single row takes the top colour
        // instead of dividing by zero.
        const float t = card.height > 1 ? static_cast<float>(y) / static_cast<float>(card.height - 1) : 0.0f;
        const Color c = lerp(look.top, look.bottom, t);
        const uint8_t rgba[4] = {toByte(c.r), toByte(c.g), toByte(c.b), 255};
        for (int x = 0; x < card.width; ++x) std::copy(rgba, rgba + 4, card.pixel(x, y));
    }
    const int side = std::min(card.width, card.height) / 3;
    // Centres the emblem two fifths of the way down: a 900 by 600 card gives side 200 and top 140.
    const int emblemTop = card.height * 2 / 5 - side / 2;
    if (!look.emblem.empty() && side > 0) drawEmblem(card, look.emblem, (card.width - side) / 2, emblemTop, side);

    if (fonts && fonts->isOpen() && !look.title.empty()) {
        const int face = fonts->faceIndex(look.font);
        // One line, at most 85 % of the width.
        float size = static_cast<float>(std::min(card.width, card.height)) * 0.11f;
        const float natural = textWidth(*fonts, face, look.title, size);
        // On a 900 by 600 card the size starts at 66 and the limit is 765 pixels, so a title 1020
        // wide shrinks to 49.5, drawn at 49.
        if (natural > 0.85f * static_cast<float>(card.width)) size *= 0.85f * static_cast<float>(card.width) / natural;
        const int pixelSize = std::max(1, static_cast<int>(size));
        // Measured again at the whole pixel size, since centring by the earlier width would be off
        // after shrinking and truncation.
        const float x = (static_cast<float>(card.width) - textWidth(*fonts, face, look.title, static_cast<float>(pixelSize))) / 2;
        const float baseline = static_cast<float>(emblemTop + side) + static_cast<float>(pixelSize) * 1.5f;
        fonts->drawText(card, look.font, look.title, pixelSize, x, baseline, look.titleColor);
    }
    return card;
}

bool LaunchCard::Show(SdlWindow& window, const Picture& card) {
    if (!window.isOpen()) return false;
    int width = 0, height = 0;
    window.drawableSize(width, height);
    // Framebuffer 0 is the window's own, so the card becomes visible only with the swap.
    if (!Draw(window.gl(), card, 0, width, height)) return false;
    window.swap();
    return true;
}

bool LaunchCard::Draw(const GlApi& gl, const Picture& card, unsigned framebuffer, int width, int height) {
    if (card.empty() || width <= 0 || height <= 0) return false;
    // Earlier errors are not the card's: clear them (GL keeps a few at most).
    for (int left = 8; left > 0 && gl.GetError() != GL_NO_ERROR; --left) continue;
    GLuint texture = 0, source = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and only level 0 is uploaded.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, card.width, card.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, card.rgba.data());
    gl.GenFramebuffers(1, &source);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        // The picture's rows run from the top, GL's from the bottom: the blit turns it over.
        gl.BlitFramebuffer(0, 0, card.width, card.height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // Resets both the read and the draw binding, so the caller's framebuffer does not stay bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.DeleteFramebuffers(1, &source);
    gl.DeleteTextures(1, &texture);
    // The errors cleared at the start make this check speak for the upload and the blit alone.
    return complete && gl.GetError() == GL_NO_ERROR;
}

}  // namespace engine
