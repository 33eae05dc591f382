#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "tests/platform/scene/Recorder.h"
#include "tests/support/TestGame.h"

using testing_support::Recorder;
using testing_support::TestGame;
using Log = std::vector<std::string>;

namespace {
// Overrides none of the per-frame callbacks.
class Quiet : public engine::Component {};

// Overrides LateUpdate only.
class LateOnly : public engine::Component {
public:
    explicit LateOnly(Log& log) : log_(log) {}
    void LateUpdate() override { log_.push_back(gameObject().name() + ".LateUpdate"); }

private:
    Log& log_;
};

// Removes per-frame entries, to look at one-time callbacks only.
Log onceOnly(const Log& log) {
    Log out;
    for (auto& e : log)
        if (e.find("Update") == std::string::npos) out.push_back(e);
    return out;
}
}  // namespace

TEST(Lifecycle, SceneInitializesEveryComponentBeforeAnyStart) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    game.registerScene("Two", [&](engine::Scene& s) {
        s.createObject("A").addComponent<Recorder>(log);
        s.createObject("B").addComponent<Recorder>(log);
    });
    game.load("Two");
    EXPECT_EQ(log, (Log{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    log.clear();
    game.step(1, 0.02);  // exactly one physics step
    EXPECT_EQ(log, (Log{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                        "A.LateUpdate", "B.LateUpdate"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    engine::GameObject* b = nullptr;
    game.registerScene("S", [&](engine::Scene& s) {
        auto& a = s.createObject("A").addComponent<Recorder>(log, false);
        b = &s.createObject("B");
        a.onUpdate = [&, added = false]() mutable {
            if (added) return;
            added = true;
            b->addComponent<Recorder>(log);
        };
    });
    game.load("S");
    game.step(1, 0.005);  // no physics step in these frames
    // Initialized before the next pass (LateUpdate) but not started: no LateUpdate yet.
    EXPECT_EQ(onceOnly(log), (Log{"A.Awake", "A.OnEnable", "A.Start", "B.Awake", "B.OnEnable"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.LateUpdate"), 0);
    log.clear();
    game.step(1, 0.005);
    EXPECT_EQ(log, (Log{"B.Start", "B.Update", "B.LateUpdate"}));
}

TEST(Lifecycle, FramePassesReachEveryOverrideAmongEmptyOnesAfterRemovals) {
    // The passes skip components whose callbacks are the empty ones, in
    // blocks; those that override one must be reached in creation order
    // while objects before and between them come and go.
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    std::vector<engine::GameObject*> quiet;
    game.registerScene("Many", [&](engine::Scene& s) {
        for (int i = 0; i < 24; ++i) {
            engine::GameObject& o = s.createObject("Q" + std::to_string(i));
            o.addComponent<Quiet>();
            quiet.push_back(&o);
            if (i == 6) s.createObject("R").addComponent<Recorder>(log);
            if (i == 15) s.createObject("L").addComponent<LateOnly>(log);
        }
    });
    game.load("Many");
    game.step(2, 0.02);
    const Log frame{"R.FixedUpdate", "R.Update", "R.LateUpdate", "L.LateUpdate"};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Objects before, between and after the two leave, and new quiet ones
        // and a new recorder come at the end.
        for (int i = round; i < 24; i += 4) game.engine().destroy(*quiet[static_cast<size_t>(i)]);
        game.engine().scenes().front()->createObject("N" + std::to_string(round)).addComponent<Quiet>();
        game.step(1, 0.02);
        log.clear();
        game.step(1, 0.02);
        EXPECT_EQ(log, frame);
    }
    game.engine().scenes().front()->createObject("R2").addComponent<Recorder>(log);
    game.step(1, 0.02);
    log.clear();
    game.step(1, 0.02);
    EXPECT_EQ(log, (Log{"R.FixedUpdate", "R2.FixedUpdate", "R.Update", "R2.Update", "R.LateUpdate", "L.LateUpdate",
                        "R2.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWaitsForActivationToAwake) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    engine::GameObject* panel = nullptr;
    game.registerScene("S", [&](engine::Scene& s) {
        panel = &s.createObject("Panel");
        panel->createChild("Child").addComponent<Recorder>(log, false);
        panel->setActive(false);
    });
    game.load("S");
    game.step();
    EXPECT_TRUE(log.empty());
    panel->setActive(true);
    EXPECT_EQ(log, (Log{"Child.Awake", "Child.OnEnable"}));
    game.step();
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ(log, (Log{"Child.Awake", "Child.OnEnable", "Child.Start", "Child.OnDisable", "Child.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentAwakesButDoesNotStartUntilEnabled) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    Recorder* r = nullptr;
    game.registerScene("S", [&](engine::Scene& s) {
        r = &s.createObject("A").addComponent<Recorder>(log, false);
        r->setEnabled(false);
    });
    game.load("S");
    game.step(3);
    EXPECT_EQ(log, (Log{"A.Awake"}));
    r->setEnabled(true);
    game.step();
    EXPECT_EQ(log, (Log{"A.Awake", "A.OnEnable", "A.Start"}));
}

TEST(Lifecycle, DestroyRunsAtTheEndOfTheFrameChildrenIncluded) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    engine::GameObject* parent = nullptr;
    game.registerScene("S", [&](engine::Scene& s) {
        parent = &s.createObject("P");
        parent->addComponent<Recorder>(log, false);
        parent->createChild("C").addComponent<Recorder>(log, false);
    });
    game.load("S");
    game.step();
    log.clear();
    game.engine().destroy(*parent);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game.engine().find("P"), nullptr);  // gone for look-ups at once
    game.step();
    EXPECT_EQ(log, (Log{"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
    EXPECT_TRUE(game.engine().activeScene()->roots().empty());
}

TEST(Lifecycle, PauseAndResumeReachEveryAwakeComponent) {
    Log log;  // outlives the game, whose teardown still logs
    TestGame game;
    game.registerScene("S", [&](engine::Scene& s) {
        s.createObject("A").addComponent<Recorder>(log, false);
        auto& off = s.createObject("Off");
        off.addComponent<Recorder>(log, false);
        off.setActive(false);
    });
    game.load("S");
    bool flushed = false;
    game.engine().onApplicationPause([&](bool p) { flushed = p; });
    log.clear();
    game.engine().applicationPause(true);
    game.engine().applicationPause(false);
    EXPECT_EQ(log, (Log{"A.Pause", "A.Resume"}));
    EXPECT_FALSE(flushed);
}
