#include "platform/sdl/FontLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sdl/FontLocator.h"
#include "platform/ui/Utf8.h"

using engine::FontFile;
using engine::FontLibrary;
using engine::FontLocator;
using engine::GlyphBitmap;

namespace {

// One library for the suite: opening fonts takes a fontconfig search.
FontLibrary& fonts() {
    static FontLibrary library;
    static const bool opened = [] {
        std::string error;
        bool ok = library.open(error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    EXPECT_TRUE(opened);
    return library;
}

}  // namespace

// Fontconfig answers with its nearest font even when it lacks the script;
// the face chosen must really have the title's Japanese glyphs.
TEST(FontLibrary, DefaultAndBoldFacesHaveJapaneseAndLatinGlyphs) {
    FontLibrary& f = fonts();
    ASSERT_EQ(f.faceCount(), 2);
    for (const char* name : {"Default", "Bold"}) {
        SCOPED_TRACE(name);
        const int face = f.faceIndex(name);
        EXPECT_TRUE(std::filesystem::exists(f.faceFile(face).path));
        const std::string_view sample = "みるプッシャー Miru Pusher 獲得コイン枚";
        for (size_t pos = 0; pos < sample.size();) {
            char32_t cp = engine::utf8::next(sample, pos);
            EXPECT_TRUE(f.hasGlyph(face, cp)) << "U+" << std::hex << static_cast<uint32_t>(cp);
        }
    }
    EXPECT_EQ(f.faceIndex("SomeFontNobodyHas"), f.faceIndex("Default"));
}

TEST(FontLocator, ANeedNoFontMeetsIsRefusedWithThePatternNamed) {
    FontFile file;
    std::string error;
    // A private-use code point from the last plane: no font has it.
    EXPECT_FALSE(FontLocator::locate("Noto Sans CJK JP", "\xF4\x8F\xBF\xBD", file, error));
    EXPECT_NE(error.find("Noto Sans CJK JP"), std::string::npos) << error;
}

TEST(FontLibrary, MetricsScaleWithTheSizeAndWideCharactersTakeAnEm) {
    FontLibrary& f = fonts();
    EXPECT_NEAR(f.advance("Default", U'み', 40), 40.0f, 0.5f);
    EXPECT_FLOAT_EQ(f.advance("Default", U'A', 80), 2 * f.advance("Default", U'A', 40));
    EXPECT_LT(f.advance("Default", U'i', 40), f.advance("Default", U'W', 40));
    EXPECT_FLOAT_EQ(f.lineHeight("Default", 30), 1.5f * f.lineHeight("Default", 20));
    EXPECT_GT(f.lineHeight("Default", 20), f.ascent("Default", 20));
}

// Bitmaps are placed by their offsets from the pen and the baseline: a
// descender reaches below the baseline, a capital sits on it.
TEST(FontLibrary, GlyphBitmapsSitOnTheBaseline) {
    FontLibrary& f = fonts();
    GlyphBitmap a, g, space;
    ASSERT_TRUE(f.rasterize(0, 40, U'A', a));
    ASSERT_TRUE(f.rasterize(0, 40, U'g', g));
    ASSERT_TRUE(f.rasterize(0, 40, U' ', space));
    EXPECT_GT(a.width, 10);
    EXPECT_NEAR(a.top - a.height, 0, 1);  // the bottom row on the baseline
    EXPECT_LT(g.top - g.height, -4);      // the descender below it
    EXPECT_GT(a.top, 20);                 // a capital is most of the size tall
    EXPECT_EQ(space.width * space.height, 0);
    EXPECT_EQ(a.alpha.size(), static_cast<size_t>(a.width * a.height));
}
