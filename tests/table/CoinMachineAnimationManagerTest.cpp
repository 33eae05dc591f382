/*
 * Checks the table's moving parts through their animator states and the objects those states move:
 * the bridge, the push bar and the lanterns. The tests start an operation, step the game for a set
 * time and compare both. BridgeUp() and Push() return whether they took effect, so a repeated call
 * during a movement must return false. The last test removes one reference at a time and expects
 * reports in place of movement.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimatorComponent.h"
#include "platform/render/Material.h"
#include "platform/scene/Transform.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using table_test::TableTestScene;

// The name is copied into a string so that EXPECT_EQ compares text.
std::string stateOf(const engine::AnimatorComponent* a) { return std::string(a->GetCurrentStateName(0)); }

TEST(CoinMachineAnimationManager, TheBridgeRisesOnceAndComesDownAMinuteLater) {
    TableTestScene t;
    t.open();
    miru::CoinMachineAnimationManager& m = *t.machine;
    // at() throws if the table has no rails, where an index would be undefined behaviour.
    engine::Transform& rail = *m.rankanRails.at(0);
    EXPECT_FLOAT_EQ(rail.localPosition().y, m.rankanDownY);

    EXPECT_TRUE(m.BridgeUp());
    EXPECT_EQ(stateOf(m.rankan), "RankanUp");
    t.game.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(rail.localPosition().y, m.rankanUpY) << "the rails stand up along the gutters";
    EXPECT_FALSE(m.BridgeUp()) << "already up: nothing changes";
    EXPECT_EQ(m.IsInvoking("BridgeDown"), true);

    // With the second already stepped this makes 59.5 seconds, just short of the minute. The next
    // step reaches 60.5, when the lowering must be under way, and one more second lets it finish.
    t.game.stepSeconds(58.5);
    EXPECT_EQ(stateOf(m.rankan), "RankanUp");
    t.game.stepSeconds(1.0);
    EXPECT_EQ(stateOf(m.rankan), "RankanDown");
    t.game.stepSeconds(1.0);
    EXPECT_EQ(stateOf(m.rankan), "Default");
    EXPECT_FLOAT_EQ(rail.localPosition().y, m.rankanDownY);
    EXPECT_TRUE(m.BridgeUp()) << "down again: it can rise again";
}

// Called with the bridge still down, so the state must stay Default and not play the lowering.
TEST(CoinMachineAnimationManager, BridgeDownOnlyLowersARaisedBridge) {
    TableTestScene t;
    t.open();
    t.machine->BridgeDown();
    EXPECT_EQ(stateOf(t.machine->rankan), "Default");
}

TEST(CoinMachineAnimationManager, ThePushPlateSweepsOnceAndComesBack) {
    TableTestScene t;
    // No capsules on the table: one swept off would pause the table under
    // its item popup.
    t.store().SetInt("coinCount", 100);
    t.store().SetInt("playTime", 310);
    t.open();
    miru::CoinMachineAnimationManager& m = *t.machine;
    EXPECT_TRUE(m.Push());
    EXPECT_FALSE(m.Push()) << "a sweep is under way";
    t.game.stepSeconds(0.8);
    EXPECT_NEAR(m.pushBar->localPosition().z, m.pushRestZ - m.pushReach, 1e-4f) << "out in front of the plate";
    t.game.stepSeconds(1.0);
    EXPECT_EQ(stateOf(m.pusher), "Default");
    EXPECT_FLOAT_EQ(m.pushBar->localPosition().z, m.pushRestZ);
    EXPECT_TRUE(m.Push());
}

TEST(CoinMachineAnimationManager, TheLanternsFlashUntilStopped) {
    TableTestScene t;
    t.open();
    miru::CoinMachineAnimationManager& m = *t.machine;
    m.StartChochinFlush();
    EXPECT_EQ(stateOf(m.chochinFlushL), "ChochinFlush");
    EXPECT_EQ(stateOf(m.chochinFlushR), "ChochinFlush");
    int lit = 0, dark = 0;
    // Samples one second of frames. Needing more than 10 lit and more than 10 dark proves a real
    // flash without fixing its rhythm.
    for (int i = 0; i < 60; ++i) {
        t.game.step();
        (m.chochinMatL->IsKeywordEnabled("_EMISSION") ? lit : dark) += 1;
    }
    EXPECT_GT(lit, 10);
    EXPECT_GT(dark, 10);
    m.StopChochinFlush();
    t.game.step();
    EXPECT_EQ(stateOf(m.chochinFlushL), "Default");
    EXPECT_FALSE(m.chochinMatR->IsKeywordEnabled("_EMISSION"));
}

}  // namespace

namespace {

// A machine missing a state machine or what it moves is named once at start
// and turns off; its operations are refused, not a crash in the first frame.
TEST(CoinMachineAnimationManager, AMissingReferenceIsNamedOnceAndTheMachineStaysStill) {
    struct Case {
        const char* field;
        void (*unset)(miru::CoinMachineAnimationManager&);
    };
    const Case cases[] = {
        {"rankan", [](miru::CoinMachineAnimationManager& m) { m.rankan = nullptr; }},
        {"pushBar", [](miru::CoinMachineAnimationManager& m) { m.pushBar = nullptr; }},
        {"chochinMatR", [](miru::CoinMachineAnimationManager& m) { m.chochinMatR = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TableTestScene t;
        t.build();
        // The reference is cleared after building but before the first frame, because Start, which
        // does the check, runs with that frame.
        c.unset(*t.machine);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.naming(std::string("CoinMachineAnimationManager: ") + c.field), 1);
        EXPECT_FALSE(t.machine->enabled());
        // Taken after the start report, so the 2 added below are one for each refused call.
        const int before = reports.count();
        EXPECT_FALSE(t.machine->BridgeUp());
        EXPECT_FALSE(t.machine->Push());
        EXPECT_EQ(reports.count(), before + 2);
    }
}

}  // namespace
