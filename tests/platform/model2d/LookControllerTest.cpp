#include "platform/model2d/LookController.h"

#include <gtest/gtest.h>

#include "tests/platform/model2d/Model2DSceneFixture.h"

using namespace engine;

namespace {

struct LookFixture : model2d_testing::Model2DSceneFixture {
    LookController* look = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        Model2DSceneFixture::SetUp();
        target = &object->scene().createObject("LookTarget");
        look = &object->addComponent<LookController>();
        look->target = target;
        look->smoothing = 0;
        settle();
    }
};

}  // namespace

using LookControllerTest = LookFixture;

TEST_F(LookControllerTest, TurnsTowardsTheTargetFromTheCentrePartByFactors) {
    // Part5's pivot is at (0, 0.5) of the model; the model object sits at (1, 1).
    object->transform().setPosition({1, 1, 0});
    struct Case {
        Vec3 target;
        float angleX, angleY, eyeX, eyeY;
    };
    const Case cases[] = {
        {{4, 1.5f, 0}, 30, 0, 1, 0},                 // far right: full strength
        {{1, -3.5f, 0}, 0, -30, 0, -1},              // far below
        {{1.5f, 1.5f, 0}, 15, 0, 0.5f, 0},           // half the range: half strength
        {{1 + 3, 1.5f + 4, 0}, 18, 24, 0.6f, 0.8f},  // a 3-4-5 direction
        {{1, 1.5f, 0}, 0, 0, 0, 0},                  // at the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << ", " << c.target.y);
        target->transform().setPosition(c.target);
        refresh(0.02f);
        EXPECT_NEAR(value("ParamAngleX"), c.angleX, 1e-3f);
        EXPECT_NEAR(value("ParamAngleY"), c.angleY, 1e-3f);
        EXPECT_NEAR(value("ParamEyeBallX"), c.eyeX, 1e-4f);
        EXPECT_NEAR(value("ParamEyeBallY"), c.eyeY, 1e-4f);
    }
}

TEST_F(LookControllerTest, AddsToWhatTheMotionSetAndFollowsTheModelsTurn) {
    renderer->resetParametersEachFrame = false;
    model().setParameterValue("ParamAngleX", 10);
    // Turned a quarter to the left, the model's +x is the world's +y, and its
    // Part5 pivot (0, 0.5) lies at (-0.5, 0).
    object->transform().setEulerAngles({0, 0, 90});
    target->transform().setPosition({-0.5f, 10, 0});
    look->parameters = {{"ParamAngleX", LookAxis::Horizontal, 5}};
    refresh(0.02f);
    EXPECT_NEAR(value("ParamAngleX"), 15, 1e-3f);
    refresh(0.02f);  // additive each frame on the value it finds, up to the clamp
    EXPECT_NEAR(value("ParamAngleX"), 20, 1e-3f);
}

TEST_F(LookControllerTest, EasesTowardsANewTargetAndBackWithoutOne) {
    look->smoothing = 0.2f;
    target->transform().setPosition({10, 0.5f, 0});
    refresh(0.2f);
    EXPECT_NEAR(value("ParamAngleX"), 30 * (1 - std::exp(-1.0f)), 1e-3f);
    refresh(0.05f, 40);
    EXPECT_NEAR(value("ParamAngleX"), 30, 1e-2f);
    look->target = nullptr;
    refresh(0.05f, 40);
    EXPECT_NEAR(value("ParamAngleX"), 0, 1e-2f);
}
