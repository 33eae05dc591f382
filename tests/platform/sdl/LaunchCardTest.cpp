#include "platform/sdl/LaunchCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlApi.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/SuiteFonts.h"

using engine::Color;
using engine::LaunchCard;
using engine::Picture;

namespace {

engine::FontLibrary& fonts() { return testing_support::suiteFonts(); }

LaunchCard::Look look(const std::string& title) {
    LaunchCard::Look l;
    l.title = title;
    l.emblem = Picture(16, 16, Color{1, 0, 0, 1});
    return l;
}

// With MIRU_TEST_PICTURES set to a folder, the cards are kept there to look at.
void keep(const Picture& p, const std::string& name) {
    if (const char* folder = std::getenv("MIRU_TEST_PICTURES")) {
        std::string error;
        EXPECT_TRUE(p.writePng(std::string(folder) + "/" + name + ".png", error)) << error;
    }
}

bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// The columns and rows where the title's colour shows, below row `from`; empty (left > right) when none.
struct Ink {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
Ink titleInk(const Picture& card, int from) {
    Ink ink;
    for (int y = from; y < card.height; ++y)
        for (int x = 0; x < card.width; ++x)
            if (card.colorAt(x, y).g > 0.5f) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

}  // namespace

// The card on a tall and a wide window, with a short title and one far too
// long for one line: the gradient fills it, the emblem sits above the
// middle, and the title shows under it, centred and inside the card.
TEST(LaunchCard, LaysOutTheEmblemAndTheTitleOnAnyShape) {
    struct Case {
        int width, height;
        const char* title;
    };
    const Case cases[] = {
        {360, 640, "みるプッシャー"},
        {640, 360, "Miru Pusher"},
        {360, 640, "A title much too long to stand on one line of a card this narrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.title);
        const LaunchCard::Look l = look(c.title);
        const Picture card = LaunchCard::Compose(l, &fonts(), c.width, c.height);
        keep(card, "launch_card_" + std::to_string(&c - cases));
        ASSERT_EQ(card.width, c.width);
        ASSERT_EQ(card.height, c.height);
        EXPECT_TRUE(near(card.colorAt(0, 0), l.top));
        EXPECT_TRUE(near(card.colorAt(c.width - 1, c.height - 1), l.bottom));

        const int side = std::min(c.width, c.height) / 3;
        const int emblemBottom = c.height * 2 / 5 + side / 2;
        EXPECT_TRUE(near(card.colorAt(c.width / 2, emblemBottom - side / 2), Color{1, 0, 0, 1}));

        const Ink ink = titleInk(card, emblemBottom + 1);
        ASSERT_LE(ink.left, ink.right) << "no title";
        EXPECT_GT(ink.left, 0);
        EXPECT_LT(ink.right, c.width - 1);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, c.width / 2.0, c.width * 0.03);
        EXPECT_LT(ink.bottom, c.height * 3 / 4);
    }
}

TEST(LaunchCard, WithoutFontsTheCardHasNoTitle) {
    engine::FontLibrary closed;
    for (engine::FontLibrary* f : {&closed, static_cast<engine::FontLibrary*>(nullptr)}) {
        const Picture card = LaunchCard::Compose(look("Miru Pusher"), f, 360, 640);
        EXPECT_EQ(titleInk(card, 640 * 2 / 5 + 60 + 1).right, -1);
        EXPECT_TRUE(near(card.colorAt(180, 640 * 2 / 5), Color{1, 0, 0, 1}));
    }
}

// Copied onto a framebuffer the right way up: GL's rows run from the bottom.
TEST(LaunchCard, IsCopiedOntoTheTargetTheRightWayUp) {
    engine::SdlWindow window;
    engine::SdlWindow::Options options;
    options.width = 64;
    options.height = 64;
    options.visible = false;
    options.preferOffscreen = true;
    std::string error;
    ASSERT_TRUE(window.open(options, error)) << error;
    const engine::GlApi& gl = window.gl();
    constexpr int kW = 90, kH = 160;
    GLuint framebuffer = 0, color = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.GenRenderbuffers(1, &color);
    gl.BindRenderbuffer(GL_RENDERBUFFER, color);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // Top half white, bottom half black, drawn at half the target's size: stretched over all of it.
    Picture card(kW / 2, kH / 2, Color::black());
    for (int y = 0; y < card.height / 2; ++y)
        for (int x = 0; x < card.width; ++x) card.blend(x, y, Color::white());
    ASSERT_TRUE(LaunchCard::Draw(gl, card, framebuffer, kW, kH));
    Picture out(kW, kH);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    out.flipVertically();
    EXPECT_TRUE(near(out.colorAt(kW / 2, 4), Color::white()));
    EXPECT_TRUE(near(out.colorAt(kW / 2, kH - 5), Color::black()));
    EXPECT_TRUE(near(out.colorAt(kW - 1, kH / 4), Color::white()));
    EXPECT_FALSE(LaunchCard::Draw(gl, Picture(), framebuffer, kW, kH));
    gl.DeleteRenderbuffers(1, &color);
    gl.DeleteFramebuffers(1, &framebuffer);
}
