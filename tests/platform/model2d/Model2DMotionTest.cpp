/*
 * Checks how motion curves are sampled, then how an Animator's state drives the model's parameters
 * through the motion player. The controller's states refer by name to the motions, expressions and
 * blend of the tiny model. In each player test the Animator is advanced first and the model
 * refreshed afterwards, and the parameter values are read last. The expected numbers follow from
 * the keys in the motions file, the progress of a fade and the layer weights.
 */
#include "platform/model2d/Model2DMotion.h"

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/model2d/Model2DMotionPlayer.h"
#include "tests/platform/model2d/Model2DSceneFixture.h"

using namespace engine;

TEST(Model2DMotion, CurvesInterpolateBetweenKeysAndHoldOutside) {
    struct Case {
        Model2DInterpolation interpolation;
        float at;
        float value;
    };
    // The keys are 2 at 1 s, 6 at 2 s and 0 at 3 s. Before the first key and after the last the
    // nearest key's value holds. Smooth eases by t * t * (3 - 2t), so a quarter of the way gives
    // 0.0625 * 2.5 = 0.15625 of the step from 2 to 6.
    const Case cases[] = {
        {Model2DInterpolation::Linear, -1, 2},
        {Model2DInterpolation::Linear, 1, 2},
        {Model2DInterpolation::Linear, 1.5f, 4},
        {Model2DInterpolation::Linear, 2, 6},
        {Model2DInterpolation::Linear, 2.5f, 3},
        {Model2DInterpolation::Linear, 9, 0},
        {Model2DInterpolation::Step, 1.99f, 2},
        {Model2DInterpolation::Step, 2, 6},
        {Model2DInterpolation::Smooth, 1.25f, 2 + 4 * 0.15625f},
        {Model2DInterpolation::Smooth, 1.5f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.interpolation) << " at " << c.at);
        Model2DMotionCurve curve{0, c.interpolation, {{1, 2}, {2, 6}, {3, 0}}};
        EXPECT_NEAR(curve.sample(c.at), c.value, 1e-5f);
    }
    Model2DMotion m;
    m.length = 2;
    // The time passed in counts lengths of the motion, not seconds: 1.25 * 2 = 2.5 s, which wraps
    // to 0.5 s when looping.
    EXPECT_FLOAT_EQ(m.secondsAt(1.25f, true), 0.5f);   // second loop, a quarter in
    EXPECT_FLOAT_EQ(m.secondsAt(1.25f, false), 2.0f);  // finished: the last moment
    EXPECT_FLOAT_EQ(m.secondsAt(0.5f, false), 1.0f);
}

namespace {

// Idle and Kick have no clip, so the state's own name picks the motion. Face names a blend as its
// clip, and Turn matches an expression. The two upper layers start at weight 0 and have no effect
// until a test raises it.
const char* kController = R"({
  "parameters": [ { "name": "Kick", "type": "trigger" }, { "name": "Blend", "type": "float" } ],
  "layers": [
    { "name": "Base", "states": [
        { "name": "Idle", "length": 2, "loop": true,
          "transitions": [ { "to": "Kick", "duration": 0.5, "conditions": [ { "parameter": "Kick" } ] } ] },
        { "name": "Kick", "length": 1 },
        { "name": "Quiet", "clip": "NoMotionOfThisName", "length": 1 } ] },
    { "name": "Expression", "weight": 0, "states": [ { "name": "Face", "clip": "FaceBlend", "length": 1, "loop": true } ] },
    { "name": "Extra", "weight": 0, "states": [ { "name": "Turn", "length": 1, "loop": true } ] } ] })";

struct MotionPlayerFixture : model2d_testing::Model2DSceneFixture {
    Animator anim;
    void SetUp() override {
        Model2DSceneFixture::SetUp();
        std::string error;
        auto controller = AnimatorControllerLoader::fromJson(kController, error, "test");
        ASSERT_TRUE(controller) << error;
        anim.SetController(controller);
        // The player holds a pointer to the fixture's Animator, so tests steer the model by acting
        // on anim directly.
        object->addComponent<Model2DMotionPlayer>().animator = &anim;
        settle();
    }
    // Time passes in the Animator alone; the model is refreshed with a step of 0. The order
    // matters, since a refresh before the update would show the previous moment.
    void play(double seconds) {
        anim.Update(seconds);
        refresh(0);
    }
};

}  // namespace

using Model2DMotionPlayerTest = MotionPlayerFixture;

TEST_F(Model2DMotionPlayerTest, Layer0PlaysTheMotionOfItsStateAtItsTime) {
    // Idle curves ParamA 0 -> 10 -> 0 over its 2 s loop.
    const double steps[][2] = {{0.5, 5}, {0.5, 10}, {0.5, 5}, {0.75, 2.5}};
    // The steps add up to 0.5, 1, 1.5 and 2.25 s. The last one wraps to 0.25 s of the second loop,
    // where the rise from 0 to 10 has reached 2.5.
    for (const auto& s : steps) {
        play(s[0]);
        EXPECT_NEAR(value("ParamA"), s[1], 1e-3f);
    }
    anim.Play("Kick");
    play(0.25);
    EXPECT_NEAR(value("ParamA"), -10, 1e-4f);
    EXPECT_EQ(value("ParamMouthOpenY"), 0);  // a step curve: shut until 0.5 s
    // Now 0.55 s into Kick, just past the step key.
    play(0.3);
    EXPECT_EQ(value("ParamMouthOpenY"), 1);
    anim.Play("Quiet");  // names no motion: parameters keep their defaults
    play(0.1);
    EXPECT_EQ(value("ParamA"), 0);
    EXPECT_EQ(value("ParamMouthOpenY"), 0);
}

TEST_F(Model2DMotionPlayerTest, ACrossFadeBlendsTheDestinationInByItsProgress) {
    play(1.0);  // Idle at its peak, ParamA 10
    anim.SetTrigger("Kick");
    play(0.25);  // half way through the 0.5 s fade; Idle now at 1.25 s (7.5), Kick at -10
    ASSERT_TRUE(anim.IsInTransition(0));
    // Half of 7.5 and half of -10 give -1.25.
    EXPECT_NEAR(value("ParamA"), lerp(7.5f, -10.0f, 0.5f), 1e-3f);
    // This brings the fade to 0.55 s, past its 0.5 s, so Kick alone sets the value.
    play(0.3);
    EXPECT_FALSE(anim.IsInTransition(0));
    EXPECT_NEAR(value("ParamA"), -10, 1e-4f);
}

TEST_F(Model2DMotionPlayerTest, UpperLayersApplyByTheirWeightAndBlendByTheFloat) {
    const int face = anim.GetLayerIndex("Expression");
    struct Case {
        float weight, blend;
        float angleX, a;  // Turn adds 10 to ParamAngleX, Push moves ParamA to 10
    };
    // With the blend at 0.5 each expression counts half, giving 5 and 5. A layer weight of 0.5
    // halves Push to 5. A blend value of 3 lies beyond the last point and acts like 1.
    const Case cases[] = {
        {0, 1, 0, 0}, {1, 0, 10, 0}, {1, 1, 0, 10}, {1, 0.5f, 5, 5}, {0.5f, 1, 0, 5}, {1, 3, 0, 10},
    };
    // Layer 0 plays no motion here, so the parameters rest at their defaults and the changes come
    // from the upper layers.
    anim.Play("Quiet");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " blend " << c.blend);
        anim.SetLayerWeight(face, c.weight);
        anim.SetFloat("Blend", c.blend);
        play(0.01);
        EXPECT_NEAR(value("ParamAngleX"), c.angleX, 1e-4f);
        EXPECT_NEAR(value("ParamA"), c.a, 1e-4f);
    }
    // A state named after an expression shows that expression.
    anim.SetLayerWeight(face, 0);
    // Turn adds 10 at full weight, so 5 at half.
    anim.SetLayerWeight(anim.GetLayerIndex("Extra"), 0.5f);
    play(0.01);
    EXPECT_NEAR(value("ParamAngleX"), 5, 1e-4f);
}
