#include "platform/sdl/Picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture whose pixels carry one value in every channel, rows from the top.
engine::Picture grey(int width, int height, const std::vector<int>& values) {
    engine::Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 4; ++k) p.pixel(x, y)[k] = static_cast<uint8_t>(values[y * width + x]);
    return p;
}

}  // namespace

// The mip chain is made as GL's own generation makes it (the textures look the
// same as before it was made here): an even side averages pairs, rounded to
// nearest; an odd side samples at the centre, so three pixels give the middle
// one; a side of one stays one.
TEST(Picture, NextMipLevelSamplesEachCentreAsGlDoes) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<int> values;
        int outWidth, outHeight;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"2x2 blocks, rounded", 4, 2, {0, 1, 10, 20, 2, 3, 30, 41}, 2, 1, {2, 25}},
        {"odd side: the middle", 3, 1, {10, 200, 90}, 1, 1, {200}},
        {"one wide stays one", 1, 4, {0, 255, 100, 101}, 1, 2, {128, 101}},
        {"the last level", 1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Picture next = grey(c.width, c.height, c.values).nextMipLevel();
        ASSERT_EQ(next.width, c.outWidth);
        ASSERT_EQ(next.height, c.outHeight);
        std::vector<int> got;
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x) {
                got.push_back(next.pixel(x, y)[0]);
                EXPECT_EQ(next.pixel(x, y)[3], next.pixel(x, y)[0]);  // alpha is filtered like the colours
            }
        EXPECT_EQ(got, c.expected);
    }
}
