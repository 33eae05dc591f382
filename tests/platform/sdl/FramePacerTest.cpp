#include "platform/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using engine::FramePacer;

namespace {

// A clock that moves when the loop works or sleeps.
struct FakeTime {
    double now = 100;
    std::vector<double> sleeps;
    FramePacer pacer{60, 3, [this] { return now; }, [this](double s) {
                         sleeps.push_back(s);
                         now += s;
                     }};
    /// One frame of `work` seconds, then the pacer's wait.
    void frame(double work) {
        now += work;
        pacer.waitForNextFrame();
    }
};

}  // namespace

TEST(FramePacer, FramesFollowEachOtherEverySixtiethOfASecond) {
    FakeTime t;
    t.pacer.reset();
    const double start = t.now;
    for (int i = 0; i < 60; ++i) t.frame(0.004);
    EXPECT_NEAR(t.now - start, 1.0, 1e-9);
    EXPECT_NEAR(t.sleeps.back(), 1.0 / 60 - 0.004, 1e-9);
}

// A slow frame is made up by shorter waits after it, so the rate holds.
TEST(FramePacer, ALateFrameIsMadeUpByTheNextWaits) {
    FakeTime t;
    t.pacer.reset();
    const double start = t.now;
    t.frame(0.025);  // 8 ms late
    EXPECT_TRUE(t.sleeps.empty());
    for (int i = 1; i < 60; ++i) t.frame(0.004);
    EXPECT_NEAR(t.now - start, 1.0, 1e-9);
    EXPECT_EQ(t.pacer.slips(), 0);
}

// Far behind (a stall, a debugger), the schedule moves to now: no burst of
// frames with no wait follows.
TEST(FramePacer, AStallMovesTheScheduleInsteadOfRunningABurst) {
    FakeTime t;
    t.pacer.reset();
    t.frame(0.5);
    EXPECT_EQ(t.pacer.slips(), 1);
    t.frame(0.004);
    ASSERT_EQ(t.sleeps.size(), 1u);
    EXPECT_NEAR(t.sleeps[0], 1.0 / 60 - 0.004, 1e-9);
}
