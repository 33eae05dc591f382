/*
 * Checks the animator as a component of a running scene: its events reach operations bound on the
 * same object, and its clock follows or ignores the time scale. The fixture loads a two-state
 * controller and puts it beside a Foot that records each strike. Tests set the Kick trigger,
 * advance the game by seconds and read the recorded strikes.
 */
#include "platform/anim/AnimatorComponent.h"

#include <gtest/gtest.h>

#include "platform/anim/AnimatorControllerLoader.h"
#include "tests/support/TestGame.h"

namespace {

const char* kFoot = R"({ "parameters": [ { "name": "Kick", "type": "trigger" } ],
  "layers": [ { "name": "Base", "states": [
    { "name": "Idle", "length": 1.0, "loop": true,
      "transitions": [ { "to": "superkick", "conditions": [ { "parameter": "Kick" } ] } ] },
    { "name": "superkick", "length": 1.0,
      "events": [ { "time": 0.5, "function": "OnFunFunSE", "int": 2 } ],
      "transitions": [ { "to": "Idle", "exitTime": 1.0 } ] } ] } ] })";

class Foot : public engine::Component {
public:
    std::vector<int> strikes;
    void Awake() override {
        // The bound name must equal the event's "function" in kFoot, because the animator finds
        // the operation by that name.
        bindOperation("OnFunFunSE", [this](const engine::OperationArg& a) { strikes.push_back(a.integer); });
    }
};

struct AnimatorComponentFixture : ::testing::Test {
    testing_support::TestGame game;
    engine::AnimatorComponent* anim = nullptr;
    Foot* foot = nullptr;
    void SetUp() override {
        std::string error;
        auto controller = engine::AnimatorControllerLoader::fromJson(kFoot, error, "foot");
        ASSERT_TRUE(controller) << error;
        game.registerScene("S", [&](engine::Scene& s) {
            auto& o = s.createObject("Miru");
            foot = &o.addComponent<Foot>();
            anim = &o.addComponent<engine::AnimatorComponent>(controller);
        });
        game.load("S");
        game.step();
    }
};

}  // namespace

using AnimatorComponentTest = AnimatorComponentFixture;

TEST_F(AnimatorComponentTest, EventsCallTheNamedOperationOfTheObject) {
    anim->SetTrigger("Kick");
    // The strike lies at 0.5 s of a 1 s clip. 0.45 s falls short of it, 0.1 s more reaches 0.55 s,
    // and the last full second runs past the end and back to Idle.
    game.stepSeconds(0.45);
    EXPECT_TRUE(foot->strikes.empty());
    game.stepSeconds(0.1);
    EXPECT_EQ(foot->strikes, (std::vector<int>{2}));
    EXPECT_EQ(anim->unhandledEvents(), 0);
    game.stepSeconds(1.0);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Idle");
}

TEST_F(AnimatorComponentTest, ScaledAnimatorStandsStillWhilePausedUnscaledGoesOn) {
    game.engine().time().timeScale = 0;
    anim->SetTrigger("Kick");
    game.stepSeconds(2);
    EXPECT_TRUE(foot->strikes.empty());
    anim->SetUpdateMode(engine::AnimatorUpdateMode::Unscaled);
    // The trigger set during the pause is still waiting, so 0.6 s of unscaled time enters
    // superkick and passes the strike at 0.5 s once.
    game.stepSeconds(0.6);
    EXPECT_EQ(foot->strikes.size(), 1u);
}
