#include "platform/sdl/GlyphAtlas.h"

#include <gtest/gtest.h>

#include "platform/sdl/FontLibrary.h"
#include "tests/support/SuiteFonts.h"

using engine::GlyphAtlas;

namespace {

engine::FontLibrary& fonts() { return testing_support::suiteFonts(); }

}  // namespace

TEST(GlyphAtlas, SizesAreExactUpToOneHundredAndTwentyEightThenInStepsOfEight) {
    struct Case {
        float pixels;
        int raster;
    } cases[] = {{0.2f, 1}, {13.4f, 13}, {13.6f, 14}, {128, 128}, {129, 136}, {136, 136}, {137, 144}, {255, 256}, {900, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(GlyphAtlas::rasterSize(c.pixels), c.raster);
    }
}

TEST(GlyphAtlas, AGlyphIsPackedOnceAndDoesNotOverlapTheOthers) {
    GlyphAtlas atlas(fonts(), 512);
    const engine::AtlasGlyph* a = atlas.glyph(0, 40, U'A');
    const engine::AtlasGlyph* b = atlas.glyph(0, 40, U'B');
    const engine::AtlasGlyph* big = atlas.glyph(0, 80, U'A');
    ASSERT_TRUE(a && b && big);
    EXPECT_EQ(atlas.glyph(0, 40.2f, U'A'), a);  // same raster size: the same entry
    EXPECT_NE(big, a);
    EXPECT_GT(big->height, a->height);
    EXPECT_EQ(atlas.glyphCount(), 3u);
    auto apart = [](const engine::AtlasGlyph& p, const engine::AtlasGlyph& q) {
        return p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
    };
    EXPECT_TRUE(apart(*a, *b));
    EXPECT_TRUE(apart(*a, *big));
    EXPECT_TRUE(apart(*b, *big));
    // The glyph's pixels were copied where it says.
    int inked = 0;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x) inked += atlas.pixels()[(a->y + y) * atlas.size() + a->x + x] > 128;
    EXPECT_GT(inked, 20);
}

TEST(GlyphAtlas, AFullAtlasLeavesGlyphsOutUntilTheNextFrameEmptiesIt) {
    GlyphAtlas atlas(fonts(), 128);
    int placed = 0;
    const char32_t kana[] = U"あいうえおかきくけこさしすせそたちつてと";
    for (const char32_t* c = kana; *c; ++c) placed += atlas.glyph(0, 60, *c) != nullptr;
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, 20);
    EXPECT_EQ(atlas.glyph(0, 60, U'ん'), nullptr);
    atlas.beginFrame();
    EXPECT_EQ(atlas.resets(), 1);
    EXPECT_NE(atlas.glyph(0, 60, U'ん'), nullptr);
    atlas.beginFrame();  // no overflow since: nothing is emptied
    EXPECT_EQ(atlas.resets(), 1);
    EXPECT_EQ(atlas.glyphCount(), 1u);
}

// An outline glyph is the glyph's coverage spread by the width: full a
// width's distance beyond the ink, nothing a little further out.
TEST(GlyphAtlas, OutlineGlyphsSpreadTheInkByTheirWidth) {
    GlyphAtlas atlas(fonts(), 512);
    const engine::AtlasGlyph* g = atlas.glyph(0, 40, U'I');
    const engine::AtlasGlyph* o = atlas.glyph(0, 40, U'I', 3);
    ASSERT_TRUE(g && o);
    EXPECT_NE(g, o);
    EXPECT_EQ(atlas.glyph(0, 40, U'I', 3.05f), o);  // widths in quarter pixels
    EXPECT_EQ(o->width, g->width + 8);  // 4 on each side: the width and the soft rim
    EXPECT_EQ(o->left, g->left - 4);
    EXPECT_EQ(o->top, g->top + 4);
    auto at = [&](const engine::AtlasGlyph& a, int x, int y) { return atlas.pixels()[(a.y + y) * atlas.size() + a.x + x]; };
    // A row through the middle of the stem: find the stem's left edge.
    const int row = g->height / 2;
    int edge = 0;
    while (edge < g->width && at(*g, edge, row) < 250) ++edge;
    ASSERT_LT(edge, g->width);
    EXPECT_GT(at(*o, edge + 4 - 3, row + 4), 200);  // 3 pixels out: still covered
    EXPECT_EQ(at(*o, 0, row + 4), 0);               // beyond the width: clear
}
