/*
 * Runs a one-object game frame by frame and checks when delayed calls, coroutines and fixed
 * physics steps take place. The component records its progress in public fields; a test schedules
 * work on it, changes the time scale, the flag or the object's state, steps the game and then
 * reads those fields. The three suites are aliases of one fixture, so each test begins with a
 * freshly loaded scene and one frame already run.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "tests/support/TestGame.h"

using engine::Routine;
using testing_support::TestGame;

namespace {

// A component with named operations and routines whose progress tests read.
class Timed : public engine::Component {
public:
    std::vector<std::string> calls;
    int steps = 0;
    int physicsSteps = 0;
    bool flag = false;

    void Awake() override {
        bindOperation("Ping", [this] { calls.push_back("Ping@" + std::to_string(engine().time().frameCount)); });
        bindOperation("Pong", [this] { calls.push_back("Pong"); });
        bindOperation("ScheduleAgain", [this] {
            calls.push_back("ScheduleAgain");
            Invoke("Pong", 0);  // made during the pass: waits for the next one
        });
    }
    void FixedUpdate() override { ++physicsSteps; }

    Routine Scaled(double s) {
        co_await engine::WaitForSeconds{s};
        ++steps;
    }
    Routine Unscaled(double s) {
        co_await engine::WaitForSecondsRealtime{s};
        ++steps;
    }
    // Counts after each resume, so n steps take n resumed frames; with n at zero or below it
    // finishes without suspending.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await engine::NextFrame{};
            ++steps;
        }
    }
    Routine Until() {
        co_await engine::WaitUntil{[this] { return flag; }};
        ++steps;
    }
    // A condition too large to live inside a std::function without the heap.
    Routine UntilAll(const bool* a, const bool* b, const bool* c) {
        // The pointers are followed each time the condition is tested, so the bools must outlive
        // the wait.
        co_await engine::WaitUntil{[this, a, b, c] { return flag && *a && *b && *c; }};
        ++steps;
    }
    // The log is held by reference across the suspension, so the caller's vector must outlive the
    // routine.
    Routine EndOfFrameMark(std::vector<std::string>& log) {
        log.push_back("before");
        co_await engine::EndOfFrame{};
        log.push_back("end of frame");
    }
};

struct TimingFixture : ::testing::Test {
    TestGame game;
    // Borrowed from the scene's object: once a test destroys that object or unloads the scene, it
    // must not read through this pointer.
    Timed* t = nullptr;
    void SetUp() override {
        game.registerScene("S", [&](engine::Scene& s) { t = &s.createObject("T").addComponent<Timed>(); });
        game.load("S");
        game.step();
    }
};

}  // namespace

using Scheduled = TimingFixture;

TEST_F(Scheduled, RunsAfterItsDelayInDueOrder) {
    // Scheduled first but due last, so the recorded order shows that due time decides, not the
    // order of the calls.
    t->Invoke("Pong", 0.5);
    t->Invoke("Ping", 0.1);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    game.stepSeconds(0.08);
    EXPECT_TRUE(t->calls.empty());
    game.stepSeconds(0.5);
    ASSERT_EQ(t->calls.size(), 2u);
    EXPECT_EQ(t->calls[0].substr(0, 5), "Ping@");
    EXPECT_EQ(t->calls[1], "Pong");
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(Scheduled, CancelByNameLeavesTheOthers) {
    t->Invoke("Ping", 0.2);
    t->Invoke("Pong", 0.2);
    t->CancelInvoke("Ping");
    EXPECT_FALSE(t->IsInvoking("Ping"));
    EXPECT_TRUE(t->IsInvoking("Pong"));
    game.stepSeconds(0.3);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Pong"}));
}

TEST_F(Scheduled, CallMadeInsideACallWaitsForTheNextPass) {
    t->Invoke("ScheduleAgain", 0);
    game.step();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"ScheduleAgain"}));
    game.step();
    EXPECT_EQ(t->calls, (std::vector<std::string>{"ScheduleAgain", "Pong"}));
}

TEST_F(Scheduled, StandsStillAtTimeScaleZeroUnlessUnscaled) {
    t->Invoke("Ping", 0.5);
    t->InvokeRealtime("Pong", 0.5);
    game.engine().time().timeScale = 0;
    game.stepSeconds(2);
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Pong"}));
    game.engine().time().timeScale = 1;
    // The two seconds at scale zero took nothing off the delay of Ping: it still needs its whole
    // 0.5 s, which 0.55 s at normal scale covers.
    game.stepSeconds(0.55);
    EXPECT_EQ(t->calls.size(), 2u);
}

TEST_F(Scheduled, EndsWithItsComponent) {
    t->Invoke("Ping", 0.1);
    game.engine().destroy(t->gameObject());
    game.stepSeconds(0.5);  // must not call into a freed component (sanitizers watch)
    SUCCEED();
}

using Routines = TimingFixture;

TEST_F(Routines, ScaledWaitStandsStillAtTimeScaleZeroWhileUnscaledGoesOn) {
    t->StartCoroutine(t->Scaled(1.0));
    t->StartCoroutine(t->Unscaled(1.0));
    game.engine().time().timeScale = 0;
    game.stepSeconds(1.5);
    EXPECT_EQ(t->steps, 1);
    game.engine().time().timeScale = 1;
    game.stepSeconds(0.9);
    EXPECT_EQ(t->steps, 1);
    // Scaled time since the start is now 0.9 + 0.2 = 1.1 s, past the 1.0 s wait; the 1.5 s spent
    // at scale zero count for nothing.
    game.stepSeconds(0.2);
    EXPECT_EQ(t->steps, 2);
}

TEST_F(Routines, WaitOfSecondsResumesOnTheFirstFrameAtOrPastItsTime) {
    t->StartCoroutine(t->Scaled(3.0));
    // At 1/60 s a frame, 179 frames make about 2.98 s and the 180th makes 3.0 s.
    game.step(179);
    EXPECT_EQ(t->steps, 0);
    game.step(1);
    EXPECT_EQ(t->steps, 1);
}

TEST_F(Routines, NextFrameAdvancesOncePerDrawnFrameEvenWhilePaused) {
    t->StartCoroutine(t->Frames(5));
    game.engine().time().timeScale = 0;
    game.step(3);
    EXPECT_EQ(t->steps, 3);
    // Five more frames, but only two passes of the loop are left, so the count stops at 5.
    game.step(5);
    EXPECT_EQ(t->steps, 5);
}

TEST_F(Routines, ConditionIsTestedEveryFrame) {
    t->StartCoroutine(t->Until());
    game.step(10);
    EXPECT_EQ(t->steps, 0);
    t->flag = true;
    game.step();
    EXPECT_EQ(t->steps, 1);
}

TEST_F(Routines, EndOfFrameResumesAfterTheFrameIsDrawn) {
    std::vector<std::string> log;
    t->StartCoroutine(t->EndOfFrameMark(log));
    // StartCoroutine runs the body up to its first wait before it returns, so the first entry is
    // there without a step.
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    game.step();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "end of frame"}));
}

TEST_F(Routines, EndWithTheComponentOrItsObjectsDeactivation) {
    engine::RoutineId a = t->StartCoroutine(t->Scaled(1.0));
    EXPECT_TRUE(t->isRoutineRunning(a));
    t->gameObject().setActive(false);
    EXPECT_FALSE(t->isRoutineRunning(a));
    t->gameObject().setActive(true);
    // Deactivation ended the first routine, so a new one is needed for destroy to have something
    // to end.
    t->StartCoroutine(t->Scaled(1.0));
    game.engine().destroy(t->gameObject());
    game.stepSeconds(2);
    // Asks the engine for the count, because the component is gone by now.
    EXPECT_EQ(game.engine().routineCount(), 0u);
}

TEST_F(Routines, AWaitOnAConditionEndsCleanlyWithItsScene) {
    // Torn down while suspended in the wait: the condition goes once.
    static const bool yes = true;
    t->StartCoroutine(t->Until());
    t->StartCoroutine(t->UntilAll(&yes, &yes, &yes));
    // The flag is still false, so both routines are suspended when the scene is unloaded.
    game.step();
    game.engine().unloadScene("S");
    game.step();
    EXPECT_EQ(game.engine().routineCount(), 0u);
}

TEST_F(Routines, StopByIdLeavesTheOthersRunning) {
    // Both routines wait equally long, so only the id tells them apart; one step in the end means
    // just one was stopped.
    engine::RoutineId a = t->StartCoroutine(t->Scaled(0.5));
    t->StartCoroutine(t->Scaled(0.5));
    t->StopCoroutine(a);
    game.stepSeconds(0.6);
    EXPECT_EQ(t->steps, 1);
}

using PhysicsSteps = TimingFixture;

TEST_F(PhysicsSteps, AccumulateScaledTimeAndAreBoundedPerFrame) {
    // Counts are taken as differences, since the frame run in SetUp may already have made physics
    // steps.
    int before = t->physicsSteps;
    game.step(60, 1.0 / 60);  // one second at 60 frames: fifty steps, remainders carried
    EXPECT_EQ(t->physicsSteps - before, 50);

    before = t->physicsSteps;
    // 0.1 s holds five physics steps of 0.02 s.
    game.step(1, 1.0);  // a stall counts as maximumDeltaTime (0.1 s)
    EXPECT_EQ(t->physicsSteps - before, 5);

    before = t->physicsSteps;
    game.engine().time().maximumDeltaTime = 1.0;
    game.step(1, 1.0);  // fifty steps due, five taken, the backlog dropped
    EXPECT_EQ(t->physicsSteps - before, 5);
    // Exactly one step is due in 0.02 s, giving 5 + 1 = 6; a backlog kept from the stall would
    // show here as extra steps.
    game.step(1, 0.02);
    EXPECT_EQ(t->physicsSteps - before, 6);

    before = t->physicsSteps;
    game.engine().time().timeScale = 0;
    game.step(60);
    EXPECT_EQ(t->physicsSteps, before);
}

TEST_F(PhysicsSteps, TimeScaleScalesFrameTimeButNotUnscaledTime) {
    // One half is exact in binary, so the sum stays within 1e-9; 0.1f, for instance, is already
    // off by about 1.5e-9.
    game.engine().time().timeScale = 0.5f;
    double scaled = game.engine().time().time, unscaled = game.engine().time().unscaledTime;
    game.step(60);
    EXPECT_NEAR(game.engine().time().time - scaled, 0.5, 1e-9);
    EXPECT_NEAR(game.engine().time().unscaledTime - unscaled, 1.0, 1e-9);
}
