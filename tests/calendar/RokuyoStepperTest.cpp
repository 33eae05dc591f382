/*
 * Runs the stepper's routine as a coroutine of a small component and watches the shared day move
 * page by page on a full calendar table. Each table test picks a starting day, runs the first
 * frame so that the day is drawn, and only then asks for a destination. The day is static and
 * outlives a table, so the fixture resets it before each test.
 */
#include "calendar/RokuyoStepper.h"

#include <gtest/gtest.h>

#include "calendar/RokuyoSystem.h"
#include "tests/calendar/CalendarTable.h"

namespace {

using calendar_test::CalendarTable;
using miru::RokuyoStepper;
using miru::RokuyoSystem;

// Stands in for the item user: owns the routine and records when it settles.
class ItemUser : public engine::Component {
public:
    bool nowItemUsing = false;
    double settledAt = -1;
    void Use(float delay, int destIdx) {
        // The flag goes up before the routine starts because the callback can run inside
        // StartCoroutine itself, as it does without a calendar. Set afterwards, it would stay true
        // for good.
        nowItemUsing = true;
        StartCoroutine(RokuyoStepper::RokuyoChange(scene(), delay, destIdx, [this] {
            nowItemUsing = false;
            settledAt = engine().time().time;
        }));
    }
};

struct StepCase {
    const char* item;
    int from;
    int dest;
    float delay;
    std::vector<int> pages;  // the day after each page, in order
};

// The days run from 0 to 5 and pages only turn forward, so going from 1 back to 0 takes the five
// pages 2, 3, 4, 5, 0, while a destination equal to the start takes none.
const StepCase kSteps[] = {
    {"kokeshi on sensyo", RokuyoSystem::sensyo, RokuyoSystem::sensyo, 1.5f, {}},
    {"kokeshi on tomobiki", RokuyoSystem::tomobiki, RokuyoSystem::sensyo, 1.5f, {2, 3, 4, 5, 0}},
    {"fude from syakko", RokuyoSystem::syakko, RokuyoSystem::sensyo, 1.0f, {0}},
    {"furin from sakimake", RokuyoSystem::sakimake, RokuyoSystem::taian, 1.0f, {3, 4}},
    {"sisimai from taian", RokuyoSystem::taian, RokuyoSystem::tomobiki, 1.0f, {5, 0, 1}},
};

class RokuyoStepperTest : public ::testing::Test {
protected:
    void SetUp() override { RokuyoSystem::resetForTests(); }
};

TEST_F(RokuyoStepperTest, TurnsPagesForwardDelayApartAndSettlesOnTheTarget) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.item);
        CalendarTable t(c.from);
        auto& user = t.scene->createObject("ItemUseManager").addComponent<ItemUser>();
        t.start();
        t.takeSounds();
        const double usedAt = t.game.engine().time().time;
        user.Use(c.delay, c.dest);

        std::vector<int> pages;
        std::vector<double> pageTimes;
        int last = RokuyoSystem::rokuyo;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            // The day is compared before the next step, so the clock still shows the time of the
            // frame that turned the page.
            if (RokuyoSystem::rokuyo != last) {
                last = RokuyoSystem::rokuyo;
                pages.push_back(last);
                pageTimes.push_back(t.game.engine().time().time);
            }
            t.game.step();
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_FALSE(user.nowItemUsing);
        // Each page waits its delay of game time from the one before (or from
        // the use), turned in the first frame that reaches it.
        double before = usedAt;
        for (size_t i = 0; i < pageTimes.size(); ++i) {
            EXPECT_GE(pageTimes[i] - before, c.delay - 1e-6) << "page " << i;
            EXPECT_LE(pageTimes[i] - before, c.delay + testing_support::TestGame::kFrame + 1e-6) << "page " << i;
            before = pageTimes[i];
        }
        // It settles as the last page is asked for, not when that page has turned.
        const double settleExpected = pageTimes.empty() ? usedAt : pageTimes.back();
        // With no pages to turn, the expected time is the moment of use itself, so the callback
        // may not wait out even one delay.
        EXPECT_NEAR(user.settledAt, settleExpected, 1e-9);
        EXPECT_EQ(t.topTexture(), t.dayTexture(c.dest));
    }
}

TEST_F(RokuyoStepperTest, OnlyTheLastPageAppliesTheDaysEffects) {
    // From tomobiki to sensyo the calendar passes butsumetsu and taian, whose
    // marks and box change must not show.
    CalendarTable t(RokuyoSystem::tomobiki);
    auto& user = t.scene->createObject("ItemUseManager").addComponent<ItemUser>();
    t.start();
    t.game.step(300);  // tomobiki's own resize is over
    t.takeSounds();
    user.Use(1.5f, RokuyoSystem::sensyo);
    bool marksSeen = false, burstSeen = false;
    // Five pages 1.5 s apart take 7.5 s; the remaining half second lets the last page finish
    // turning.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        t.game.step();
        marksSeen = marksSeen || t.kickMarkShown();
        burstSeen = burstSeen || t.rs->saisenEffect->isPlaying();
        // The check stops once the day reads sensyo, because that day's own collider width arrives
        // when its page has turned.
        if (RokuyoSystem::rokuyo != RokuyoSystem::sensyo) {
            EXPECT_FLOAT_EQ(t.colliderX(), CalendarTable::kPlacedColliderX);
        }
    }
    EXPECT_FALSE(marksSeen);
    EXPECT_FALSE(burstSeen);
    // One page sound for each of the five pages and nothing else: an applied butsumetsu would add
    // batsuSE, an applied taian saisenChangeSE.
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>(5, "pageSE"));
    EXPECT_FLOAT_EQ(t.colliderX(), RokuyoSystem::sensyoColliderX);
}

TEST_F(RokuyoStepperTest, PagesWaitWhileTheTableIsPaused) {
    CalendarTable t(RokuyoSystem::sakimake);
    auto& user = t.scene->createObject("ItemUseManager").addComponent<ItemUser>();
    t.start();
    user.Use(1.0f, RokuyoSystem::taian);
    t.game.engine().time().timeScale = 0;
    t.game.stepSeconds(5);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::sakimake);
    EXPECT_TRUE(user.nowItemUsing);
    t.game.engine().time().timeScale = 1;
    // The pause used up none of the first delay, so both one-second waits still lie ahead and 2.1
    // s just covers them.
    t.game.stepSeconds(2.1);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::taian);
    EXPECT_FALSE(user.nowItemUsing);
}

TEST_F(RokuyoStepperTest, TargetOutsideTheCycleIsTakenModuloSix) {
    CalendarTable t(RokuyoSystem::sensyo);
    auto& user = t.scene->createObject("ItemUseManager").addComponent<ItemUser>();
    t.start();
    // 6 + 1 is 7, which modulo six is day 1, one page away. The day itself stays below six, so it
    // could never equal a raw 7.
    user.Use(0.1f, 6 + RokuyoSystem::tomobiki);
    t.game.stepSeconds(1);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::tomobiki);
    EXPECT_FALSE(user.nowItemUsing);
}

TEST_F(RokuyoStepperTest, WithoutACalendarItSettlesAtOnce) {
    testing_support::TestGame game;
    game.registerScene("GameMain", [](engine::Scene&) {});
    engine::Scene& scene = game.load("GameMain");
    auto& user = scene.createObject("ItemUseManager").addComponent<ItemUser>();
    game.step();
    user.Use(1.0f, RokuyoSystem::taian);
    EXPECT_FALSE(user.nowItemUsing);
    // With no calendar to move it, the day keeps the value that the fixture's reset gave it.
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::sensyo);
}

}  // namespace
