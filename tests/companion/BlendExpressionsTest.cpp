/*
 * Checks a component that copies two of its fields into the animator on its object every frame,
 * one to the "Blend" parameter and one to the weight of the "Expression" layer. The helper builds
 * a model with or without an animator, and the tests compare the animator's values after a step.
 */
#include "companion/BlendExpressions.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "tests/companion/NekoTestScene.h"
#include "tests/support/TestGame.h"

namespace {

struct BlendScene {
    testing_support::TestGame game;
    engine::AnimatorComponent* ani = nullptr;
    miru::BlendExpressions* blend = nullptr;

    explicit BlendScene(std::shared_ptr<engine::AnimatorController> controller) {
        // The builder runs inside load, so both pointers are set when the constructor returns. No
        // frame has run by then, which lets a test read the controller's own weight first.
        game.registerScene("Blend", [this, controller](engine::Scene& s) {
            engine::GameObject& o = s.createObject("Model");
            if (controller) ani = &o.addComponent<engine::AnimatorComponent>(controller);
            blend = &o.addComponent<miru::BlendExpressions>();
        });
        game.load("Blend");
    }
};

TEST(BlendExpressions, WritesBlendAndTheExpressionLayerWeightEveryFrame) {
    BlendScene t(neko_test::miruController());
    const int layer = t.ani->GetLayerIndex("Expression");
    ASSERT_NE(layer, -1);
    EXPECT_FLOAT_EQ(t.ani->GetLayerWeight(layer), 0);  // the controller's own weight

    t.game.step();
    EXPECT_EQ(t.blend->_expressionIndex, layer);
    EXPECT_FLOAT_EQ(t.ani->GetLayerWeight(layer), 1);  // the default ExpressionWeight
    EXPECT_FLOAT_EQ(t.ani->GetFloat("Blend"), 0);

    t.blend->Blending = 0.7f;
    t.blend->ExpressionWeight = 0.25f;
    t.game.step();
    EXPECT_FLOAT_EQ(t.ani->GetFloat("Blend"), 0.7f);
    EXPECT_FLOAT_EQ(t.ani->GetLayerWeight(layer), 0.25f);
    // Someone else's write is overwritten by the next frame.
    t.ani->SetLayerWeight(layer, 1);
    t.game.step();
    EXPECT_FLOAT_EQ(t.ani->GetLayerWeight(layer), 0.25f);
}

TEST(BlendExpressions, WithoutAnExpressionLayerOnlyTheBlendIsWritten) {
    std::string error;
    auto controller = engine::AnimatorControllerLoader::fromJson(R"({
        "parameters": [{"name": "Blend", "type": "float"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})",
                                                                  error);
    ASSERT_TRUE(controller) << error;
    BlendScene t(controller);
    t.blend->Blending = 0.4f;
    // The weight of 0 differs from the base layer's 1, so a write that landed on layer 0 for want
    // of an expression layer would show below.
    t.blend->ExpressionWeight = 0.0f;
    t.game.step();
    EXPECT_EQ(t.blend->_expressionIndex, -1);
    EXPECT_FLOAT_EQ(t.ani->GetFloat("Blend"), 0.4f);
    EXPECT_FLOAT_EQ(t.ani->GetLayerWeight(0), 1);
}

TEST(BlendExpressions, DoesNothingWithoutAnAnimator) {
    BlendScene t(nullptr);
    t.game.step(3);
    // The null pointer shows that no animator was found; getting through three frames shows that
    // the component copes with that.
    EXPECT_EQ(t.blend->_blendTree, nullptr);
}

}  // namespace
