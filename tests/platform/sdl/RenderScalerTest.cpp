/*
 * Feeds RenderScaler made-up frame times, a whole stretch of equal frames at a time, and compares
 * the scale it settles on with a table. The first test lets the scale adapt, the second mixes
 * fixed settings with automatic ones under a constant heavy load.
 */
#include "platform/sdl/RenderScaler.h"

#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Stretch {
    double ms;  ///< every frame of the stretch
    // Expected once the stretch's last frame is observed; the next stretch starts from this scale.
    float scaleAfter;
};

struct Case {
    const char* what;
    std::vector<Stretch> stretches;
};

// A budget of 16.7 ms; steps 1, 0.75, 0.5.
TEST(RenderScaler, FollowsTheFrameTimesWithHysteresis) {
    // At the edge, cost is taken to grow with the pixel count: 7.6 ms at 0.75 is 7.6 / 0.5625 =
    // 13.5 ms at full scale and stays, while 7.4 ms is 13.2 and climbs.
    const Case cases[] = {
        {"inside the budget stays sharp", {{10, 1}, {16, 1}, {18, 1}}},
        {"over the budget steps down once a stretch", {{28, 0.75f}, {28, 0.5f}, {28, 0.5f}}},
        // 15 ms at 0.75 would be 26.7 ms at full scale: it stays.
        {"a frame just inside at a lower scale does not climb back", {{28, 0.75f}, {15, 0.75f}, {15, 0.75f}}},
        {"a light stretch climbs back one step at a time", {{28, 0.75f}, {28, 0.5f}, {5, 0.75f}, {5, 1}}},
        {"a stretch at the edge neither drops nor climbs", {{28, 0.75f}, {18, 0.75f}, {7.6, 0.75f}, {7.4, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaler scaler;
        scaler.setAdaptive(true);
        for (std::size_t s = 0; s < c.stretches.size(); ++s) {
            for (int f = 0; f < RenderScaler::kStretch; ++f) {
                // The scale moves only at the end of a stretch.
                const float before = scaler.scale();
                const bool changed = scaler.observe(c.stretches[s].ms / 1000.0);
                EXPECT_EQ(changed, before != scaler.scale());
                if (f + 1 < RenderScaler::kStretch) {
                    EXPECT_EQ(scaler.scale(), before) << "stretch " << s;
                }
            }
            EXPECT_FLOAT_EQ(scaler.scale(), c.stretches[s].scaleAfter) << "stretch " << s;
        }
    }
}

TEST(RenderScaler, ASettingFixesTheScaleAndAHardwareRendererStaysSharp) {
    struct SettingCase {
        float setting;
        bool adaptive;
        float scale;
    };
    // Setting 0 leaves the scale automatic; 0.1 is raised to 0.25 and 7 lowered to 1.
    const SettingCase cases[] = {
        {0, false, 1}, {0, true, 0.5f}, {0.5f, true, 0.5f}, {0.6f, false, 0.6f},
        {1, true, 1},  {0.1f, true, 0.25f}, {7, true, 1},   {-1, false, 1},
    };
    for (const auto& c : cases) {
        RenderScaler scaler;
        scaler.setAdaptive(c.adaptive);
        scaler.setSetting(c.setting);
        // Two stretches at 40 ms bring an adapting scale from 1 to 0.5; the other two show it
        // stops there.
        for (int f = 0; f < RenderScaler::kStretch * 4; ++f) scaler.observe(0.040);
        EXPECT_FLOAT_EQ(scaler.scale(), c.scale) << c.setting << (c.adaptive ? " adaptive" : "");
    }
    // Back to automatic: the scale adapts from full again.
    RenderScaler scaler;
    scaler.setAdaptive(true);
    scaler.setSetting(0.5f);
    scaler.setSetting(0);
    EXPECT_FLOAT_EQ(scaler.scale(), 1.0f);
}

}  // namespace
}  // namespace engine
