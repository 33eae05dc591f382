/*
 * Sets weights on named expressions and reads the model parameters they produce after a refreshed
 * frame. The fixture supplies the object, the model and the frame step. Weights stay on the layer
 * until changed or cleared, while the parameters reflect them only after refresh.
 */
#include "platform/model2d/ExpressionLayer.h"

#include <gtest/gtest.h>

#include "tests/platform/model2d/Model2DSceneFixture.h"

using namespace engine;

using ExpressionLayerTest = model2d_testing::Model2DSceneFixture;

TEST_F(ExpressionLayerTest, BlendsEachExpressionByItsWeight) {
    auto& layer = object->addComponent<ExpressionLayer>();
    settle();
    struct Case {
        float push, turn, shut;
        float a, angleX, eyeL;
    };
    // With no weight the parameters rest at 0, 0 and 1. Full weight moves them to 10, 10 and 0,
    // and a part weight goes proportionally: Turn at 0.25 gives 2.5.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1},
        {1, 1, 1, 10, 10, 0},
        {0.5f, 0.25f, 0.5f, 5, 2.5f, 0.5f},
        {2, -1, 0, 10, 0, 1},  // weights are clamped to [0, 1]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.push << " " << c.turn << " " << c.shut);
        layer.SetWeight("Push", c.push);
        layer.SetWeight("Turn", c.turn);
        layer.SetWeight("Shut", c.shut);
        refresh(0.02f);
        EXPECT_FLOAT_EQ(value("ParamA"), c.a);
        EXPECT_FLOAT_EQ(value("ParamAngleX"), c.angleX);
        EXPECT_FLOAT_EQ(value("ParamEyeLOpen"), c.eyeL);
    }
    layer.Clear();
    layer.SetWeight("NoSuchFace", 1);  // ignored, with a warning
    refresh(0.02f);
    EXPECT_EQ(value("ParamA"), 0);
    EXPECT_EQ(layer.weight("Push"), 0);
}
