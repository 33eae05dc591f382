/*
 * Checks that a fill amount set on an image reads back limited to 0..1, with NaN read back as 0
 * and positive infinity as 1.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Image, FillAmountClampsToZeroOne) {
    struct Case {
        float set, expected;
    };
    const Case cases[] = {
        {-0.5f, 0}, {0, 0}, {0.37f, 0.37f}, {1, 1}, {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        engine::Image img;
        img.setFillAmount(c.set);
        EXPECT_EQ(c.expected, img.fillAmount());
    }
}

}  // namespace
