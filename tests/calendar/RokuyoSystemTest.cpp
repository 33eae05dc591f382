/*
 * Checks the calendar itself: the day drawn at the start, the turning page, and what a day does to
 * the box, its collider, the sounds and the marks. An advance changes the day number at once, then
 * the page turns over several frames, and the end of that turn applies the day's effects unless
 * the advance was a continued one. The resize of the box is a further routine that begins with a
 * pause, so tests step well past it before they read the final scale.
 */
#include "calendar/RokuyoSystem.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/calendar/CalendarTable.h"

namespace {

using calendar_test::CalendarTable;
using miru::RokuyoSystem;

constexpr engine::Color kWhite = engine::Color::white();

// Enough frames for the one-second pause and the 120 resize steps.
constexpr int kResizeDone = 200;

struct DayCase {
    int day;
    float scaleX;         // the box's x scale once the resize is over
    engine::Color color;  // and its colour
    float colliderX;      // at once
    std::vector<std::string> sounds;
    bool marks;
    bool burst;
};

// The box starts at scale 1, and kPlacedColliderX marks the days that leave the collider alone;
// its 1.1 differs from the widths that sensyo, taian and syakko set. Sensyo and tomobiki share the
// scale 0.8, but only sensyo changes the collider.
const DayCase kDays[] = {
    {RokuyoSystem::sensyo, 0.8f, kWhite, 0.9791782f, {}, false, false},
    {RokuyoSystem::tomobiki, 0.8f, kWhite, CalendarTable::kPlacedColliderX, {}, false, false},
    {RokuyoSystem::sakimake, 1.0f, kWhite, CalendarTable::kPlacedColliderX, {}, false, false},
    {RokuyoSystem::butsumetsu, 1.0f, kWhite, CalendarTable::kPlacedColliderX, {"batsuSE"}, true, false},
    {RokuyoSystem::taian, 1.2f, {0.316f, 0.316f, 1.0f, 1.0f}, 1.5f, {"saisenChangeSE"}, false, true},
    {RokuyoSystem::syakko, 0.5f, {0.93f, 0.01f, 0.13f, 1.0f}, 0.5f, {"saisenChangeSE"}, false, true},
};

class RokuyoSystemTest : public ::testing::Test {
protected:
    void SetUp() override { RokuyoSystem::resetForTests(); }
};

TEST_F(RokuyoSystemTest, StartingDayAppliesItsBoxColliderSoundAndMarks) {
    for (const DayCase& c : kDays) {
        for (bool highRate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "day " << c.day << (highRate ? " high-rate" : " normal"));
            CalendarTable t(c.day, highRate);
            t.kickButton->interactable = false;  // the start makes it usable again
            t.start();
            // An assertion rather than an expectation, since the checks below mean nothing if the
            // seed drew another day.
            ASSERT_EQ(RokuyoSystem::rokuyo, c.day);
            EXPECT_TRUE(t.kickButton->interactable);
            EXPECT_FLOAT_EQ(t.colliderX(), c.colliderX);
            EXPECT_EQ(t.takeSounds(), c.sounds);
            EXPECT_EQ(t.rs->saisenEffect->isPlaying(), c.burst);
            EXPECT_EQ(t.kickMarkShown(), c.marks);
            if (highRate) {
                EXPECT_EQ(t.rs->bridgeBatsu->activeSelf(), c.marks);
                EXPECT_EQ(t.rs->pushBatsu->activeSelf(), c.marks);
                EXPECT_EQ(t.rs->itemBatsu->activeSelf(), c.marks);
            } else {
                // The normal table hands the builder no bridge button, so there is nothing to put
                // a mark on and the pointer stays null.
                EXPECT_EQ(t.rs->bridgeBatsu, nullptr);
            }
            if (c.marks) {
                EXPECT_EQ(t.rs->kickBatsu->getComponent<engine::AnimatorComponent>()->GetCurrentStateName(0), "BatsuPop");
            }
            EXPECT_EQ(t.topTexture(), t.dayTexture(c.day));
            // The page beneath shows tomorrow; dayTexture wraps the index, so for syakko 5 + 1
            // becomes 0, sensyo.
            EXPECT_EQ(t.underTexture(), t.dayTexture(c.day + 1));
            EXPECT_FLOAT_EQ(t.flip(), 1.0f);

            t.game.step(kResizeDone);
            EXPECT_NEAR(t.boxScaleX(), c.scaleX, 1e-4f);
            EXPECT_EQ(t.rs->saisenbakoTransform->localScale().y, 1.0f);
            EXPECT_EQ(t.boxColor(), c.color);
        }
    }
}

TEST_F(RokuyoSystemTest, ResizeWaitsOneSecondThenSteps120FramesAndColoursLast) {
    CalendarTable t(RokuyoSystem::taian);
    t.start();
    const double startedAt = t.game.engine().time().time;
    int firstStep = -1, coloured = -1;
    float scaleWhenColoured = 0;
    for (int frame = 1; frame <= kResizeDone; ++frame) {
        t.game.step();
        // An exact comparison is enough because the scale stays at exactly 1 until the first step,
        // which for taian adds about 0.2 / 120.
        if (firstStep < 0 && t.boxScaleX() != 1.0f) {
            firstStep = frame;
            EXPECT_GE(t.game.engine().time().time - startedAt, RokuyoSystem::resizeDelay - 1e-6);
        }
        if (coloured < 0 && t.boxColor() != kWhite) {
            coloured = frame;
            scaleWhenColoured = t.boxScaleX();
        }
    }
    ASSERT_GT(firstStep, 0);
    // The frame of the first step is itself one of the 120, so the last step comes 119 frames
    // after it.
    EXPECT_EQ(coloured - firstStep, RokuyoSystem::resizeFrames - 1);  // the colour comes with the last step
    EXPECT_NEAR(scaleWhenColoured, 1.2f, 1e-4f);
    EXPECT_EQ(t.rs->resizesRunning(), 0);
}

TEST_F(RokuyoSystemTest, ResizeStandsStillWhileTheTableIsPaused) {
    CalendarTable t(RokuyoSystem::syakko);
    t.start();
    t.game.engine().time().timeScale = 0;
    t.game.stepSeconds(3);
    EXPECT_EQ(t.boxScaleX(), 1.0f);
    t.game.engine().time().timeScale = 1;
    // The paused frames counted for nothing, so the full one-second pause and all the resize steps
    // still have to fit into these frames.
    t.game.step(kResizeDone);
    EXPECT_NEAR(t.boxScaleX(), 0.5f, 1e-4f);
}

TEST_F(RokuyoSystemTest, DayMovesAtOnceWhileThePageTurnsOverTwentyFrames) {
    CalendarTable t(RokuyoSystem::sakimake);
    t.start();
    t.takeSounds();
    t.rs->CalendarChange(false);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::butsumetsu);
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"pageSE"});
    // The turning page still shows the old day; the one beneath, the new day.
    for (int i = 0; i < RokuyoSystem::flipFrames; ++i) {
        SCOPED_TRACE(i);
        // The flip value falls by 0.1 a frame, from 1.0 to -0.9 at i = 19. The twentieth frame
        // puts it back to 1 and swaps both textures together, so the reset does not bring the old
        // day back into view.
        EXPECT_NEAR(t.flip(), 1.0f - 0.1f * static_cast<float>(i), 1e-6f);
        EXPECT_EQ(t.topTexture(), t.dayTexture(RokuyoSystem::sakimake));
        EXPECT_EQ(t.underTexture(), t.dayTexture(RokuyoSystem::butsumetsu));
        EXPECT_FALSE(t.kickMarkShown());
        t.game.step();
    }
    EXPECT_FLOAT_EQ(t.flip(), 1.0f);
    EXPECT_EQ(t.topTexture(), t.dayTexture(RokuyoSystem::butsumetsu));
    EXPECT_EQ(t.underTexture(), t.dayTexture(RokuyoSystem::taian));
    EXPECT_TRUE(t.kickMarkShown());
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"batsuSE"});
    EXPECT_EQ(t.rs->flipsRunning(), 0);
}

TEST_F(RokuyoSystemTest, ContinuedPageShowsTheDayButAppliesNothing) {
    CalendarTable t(RokuyoSystem::butsumetsu);
    t.start();
    t.takeSounds();
    t.rs->CalendarChange(true);  // to taian
    // Far more frames than the flip needs: had a resize been started at its end, the scale would
    // have begun to move by now.
    t.game.step(kResizeDone);
    EXPECT_EQ(t.topTexture(), t.dayTexture(RokuyoSystem::taian));
    EXPECT_TRUE(t.kickMarkShown());  // butsumetsu's marks stay
    EXPECT_FLOAT_EQ(t.colliderX(), CalendarTable::kPlacedColliderX);
    EXPECT_EQ(t.boxScaleX(), 1.0f);
    EXPECT_FALSE(t.rs->saisenEffect->isPlaying());
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"pageSE"});
}

TEST_F(RokuyoSystemTest, AFullCycleWrapsFromSyakkoToSensyo) {
    CalendarTable t(RokuyoSystem::syakko);
    t.start();
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        t.rs->CalendarChange(false);
        seen.push_back(RokuyoSystem::rokuyo);
        // Each flip is run to its end before the next advance, so no two overlap here.
        t.game.step(RokuyoSystem::flipFrames);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(t.topTexture(), t.dayTexture(RokuyoSystem::sensyo));
}

// A flip ends by applying whatever day is current then, not the day it was started for. With
// advances at frames 0 and 5, the first flip ends at frame 20 and the second at 25, and both apply
// taian.
TEST_F(RokuyoSystemTest, TwoAdvancesDuringOneFlipEachEndWithTheirOwnChange) {
    CalendarTable t(RokuyoSystem::sakimake);
    t.start();
    t.rs->CalendarChange(false);  // butsumetsu
    t.game.step(5);
    t.rs->CalendarChange(false);  // taian
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::taian);
    EXPECT_EQ(t.rs->flipsRunning(), 2);
    t.game.step(RokuyoSystem::flipFrames - 5);
    // The first flip ended with the current day (taian): its effect already applies.
    EXPECT_EQ(t.rs->flipsRunning(), 1);
    EXPECT_FLOAT_EQ(t.colliderX(), 1.5f);
    // Butsumetsu was already passed when the first flip ended, so its marks were not put up.
    EXPECT_FALSE(t.kickMarkShown());
    t.game.step(5);
    EXPECT_EQ(t.rs->flipsRunning(), 0);
    EXPECT_EQ(t.topTexture(), t.dayTexture(RokuyoSystem::taian));
    // Both resizes add their steps: 1 + 2 * (1.2 - 1) once both have run.
    t.game.step(kResizeDone);
    EXPECT_NEAR(t.boxScaleX(), 1.4f, 1e-3f);
}

TEST_F(RokuyoSystemTest, LeavingButsumetsuHidesTheMarksAndTaianFreesTheKick) {
    // The high-rate table is needed here, because only it has the bridge, push and item marks.
    CalendarTable t(RokuyoSystem::butsumetsu, true);
    t.start();
    t.kickButton->interactable = false;  // as the table does on a refused kick
    t.rs->CalendarChange(false);
    t.game.step(RokuyoSystem::flipFrames);
    EXPECT_FALSE(t.kickMarkShown());
    EXPECT_FALSE(t.rs->pushBatsu->activeSelf());
    EXPECT_FALSE(t.rs->bridgeBatsu->activeSelf());
    EXPECT_FALSE(t.rs->itemBatsu->activeSelf());
    EXPECT_TRUE(t.kickButton->interactable);
}

TEST_F(RokuyoSystemTest, EverySeedDrawsADayOfTheCycle) {
    std::set<int> days;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        RokuyoSystem::resetForTests();
        CalendarTable t(0);
        // The constructor has already seeded the game for day 0. The new seed has to go in before
        // start(), since the day is drawn in the first frame.
        t.game.seed(seed);
        t.start();
        ASSERT_GE(RokuyoSystem::rokuyo, 0);
        ASSERT_LT(RokuyoSystem::rokuyo, 6);
        days.insert(RokuyoSystem::rokuyo);
    }
    // A draw that left out either end of the cycle would pass the range checks above but fail this
    // count.
    EXPECT_EQ(days.size(), 6u);
}

}  // namespace
