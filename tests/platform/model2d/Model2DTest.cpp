/*
 * Drives the tiny model through parameters, part opacities and expressions, and checks the shapes,
 * opacities, draw order and hits that result. Each test gets a freshly loaded model, so values
 * never carry over between tests. Setting a parameter or an opacity only stores it; the tests call
 * update() before they read positions, drawable opacities or hits that depend on it. Expected
 * numbers follow from the tiny model's keys and are worked out beside the cases.
 */
#include "platform/model2d/Model2D.h"

#include <gtest/gtest.h>

#include "tests/platform/model2d/Model2DFixtures.h"

using namespace engine;

namespace {

struct Model2DFixture : ::testing::Test {
    Model2D model{model2d_testing::loadTiny()};
    int drawable(const char* id) const { return model.drawableIndex(id); }
    // The mean of the drawable's points as the last update() left them. It needs a known id with
    // at least one point.
    Vec2 centre(const char* id) const {
        Vec2 sum;
        auto p = model.drawablePositions(drawable(id));
        for (Vec2 v : p) sum = sum + v;
        return sum / static_cast<float>(p.size());
    }
    // Ids of the drawables hit at a model-space point, in the order hitTest gives them. A `max` of
    // 0 sets no limit.
    std::vector<std::string> hits(Vec2 at, int max = 0) const {
        std::vector<int> found;
        model.hitTest(at, max, found);
        std::vector<std::string> ids;
        for (int i : found) ids.push_back(model.data().drawables[i].id);
        return ids;
    }
};

// Positions pass through rotations and scales in float, so they are compared with a small
// tolerance.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

using Model2DTest = Model2DFixture;

TEST_F(Model2DTest, ParametersStayInTheirRange) {
    struct Case {
        float set;
        float expected;
    };
    // ParamA runs from -10 to 10. Values outside stop at the nearer end, and the ends themselves
    // are allowed.
    const Case cases[] = {{-20, -10}, {-10, -10}, {3.5f, 3.5f}, {10, 10}, {11, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        model.setParameterValue("ParamA", c.set);
        EXPECT_FLOAT_EQ(model.parameterValue("ParamA"), c.expected);
    }
    const int a = model.parameterIndex("ParamA");
    model.setParameterValue(a, 8);
    model.addParameterValue(a, 4, 0.5f);  // 8 + 2
    EXPECT_FLOAT_EQ(model.parameterValue(a), 10);
    // 10 + 4 is past the top, so adding clamps as setting does.
    model.addParameterValue(a, 4);
    EXPECT_FLOAT_EQ(model.parameterValue(a), 10);
    // A quarter of the way from 10 to 0.
    model.blendParameterValue(a, 0, 0.25f);
    EXPECT_FLOAT_EQ(model.parameterValue(a), 7.5f);
    // The weight fades the factor, not the result: lerp(1, 0, 0.5) is 0.5, and 7.5 x 0.5 = 3.75.
    model.multiplyParameterValue(a, 0, 0.5f);
    EXPECT_FLOAT_EQ(model.parameterValue(a), 3.75f);
    // An unknown id is refused when written and reads as 0.
    EXPECT_FALSE(model.setParameterValue("ParamZ", 1));
    EXPECT_EQ(model.parameterValue("ParamZ"), 0);
    // Reset goes back to each parameter's own default, which is 1 for the eye and not 0.
    model.resetParameters();
    EXPECT_EQ(model.parameterValue(a), 0);
    EXPECT_EQ(model.parameterValue("ParamEyeLOpen"), 1);
}

TEST_F(Model2DTest, DeformersAtTheirKeysAndBetween) {
    // ParamA moves Part5 (and so Square) by x/20 units and turns Spinner by 9 degrees a step.
    struct Case {
        float a;
        float angleX;
        Vec2 square;
        Vec2 spinner;
    };
    const Case cases[] = {
        {0, 0, {0, 0}, {0.6f, 0}},
        {10, 0, {0.5f, 0}, {0, 0.6f}},                                 // at the top key
        {-10, 0, {-0.5f, 0}, {0, -0.6f}},                              // at the bottom key
        {5, 0, {0.25f, 0}, {0.6f * 0.70710678f, 0.6f * 0.70710678f}},  // half way: 45 degrees
        {0, 15, {0, 0}, {0.9f, 0}},                                    // then scaled 1.5 in x about the middle
        {10, 30, {0.5f, 0}, {0, 0.6f}},                                // rotated first, so the x scale leaves it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ParamA " << c.a << " ParamAngleX " << c.angleX);
        // Both parameters are set in every round, so no case depends on the one before.
        model.setParameterValue("ParamA", c.a);
        model.setParameterValue("ParamAngleX", c.angleX);
        model.update();
        expectNear(centre("Square"), c.square);
        expectNear(centre("Spinner"), c.spinner);
        // The pivot of Part5 travels with Square in x and keeps its height.
        expectNear(model.partPivot(model.data().partIndex("Part5")), {c.square.x, 0.5f});
    }
}

TEST_F(Model2DTest, MorphMovesTheShapePointsAndFadeTheOpacity) {
    const int morpher = drawable("Morpher");
    // Reads the positions anew on each call, since update() changes them. The start of -10 lies
    // below every point of the shape.
    auto topY = [&] {
        float top = -10;
        for (Vec2 p : model.drawablePositions(morpher)) top = std::max(top, p.y);
        return top;
    };
    // The shape's top rises by 0.2 over the parameter's range, so half way gives -0.8 + 0.1 =
    // -0.7.
    const float cases[][2] = {{0, -0.8f}, {0.5f, -0.7f}, {1, -0.6f}};
    for (const auto& c : cases) {
        model.setParameterValue("ParamMouthOpenY", c[0]);
        model.update();
        EXPECT_NEAR(topY(), c[1], 1e-5f) << c[0];
    }
    // Two separate ways to fade: a parameter acts on Top alone, a part's opacity on everything
    // inside the part. Morpher is in neither and stays at 1.
    model.setParameterValue("ParamFade", 0.25f);
    model.setPartOpacity("Base", 0.5f);
    model.update();
    EXPECT_FLOAT_EQ(model.drawableOpacity(drawable("Top")), 0.25f);
    EXPECT_FLOAT_EQ(model.drawableOpacity(drawable("Back")), 0.5f);
    EXPECT_FLOAT_EQ(model.drawableOpacity(drawable("Square")), 0.5f);  // Part5 lies in Base
    EXPECT_FLOAT_EQ(model.drawableOpacity(morpher), 1.0f);
}

// One expression for each way of blending: Push moves towards a value, Turn adds and Shut
// multiplies. From 2, 4 and the default 1 they give 2 + 8 x 0.5 = 6, 4 + 5 = 9 and 1 x 0.75.
TEST_F(Model2DTest, ExpressionsBlendByTheirWeight) {
    model.setParameterValue("ParamA", 2);
    model.setParameterValue("ParamAngleX", 4);
    model.applyExpression(model.data().expressionIndex("Push"), 0.5f);   // 2 -> 10 half way
    model.applyExpression(model.data().expressionIndex("Turn"), 0.5f);   // + 10 x 0.5
    model.applyExpression(model.data().expressionIndex("Shut"), 0.25f);  // x lerp(1, 0, 0.25)
    model.applyExpression(-1, 1);                                        // none: nothing
    EXPECT_FLOAT_EQ(model.parameterValue("ParamA"), 6);
    EXPECT_FLOAT_EQ(model.parameterValue("ParamAngleX"), 9);
    EXPECT_FLOAT_EQ(model.parameterValue("ParamEyeLOpen"), 0.75f);
}

// The order can be read straight after construction, without an update().
TEST_F(Model2DTest, DrawOrderGoesBackToFront) {
    std::vector<std::string> ids;
    for (int i : model.drawOrder()) ids.push_back(model.data().drawables[i].id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Back", "Morpher", "Spinner", "Square", "Top"}));
}

TEST_F(Model2DTest, HitTestReturnsHitTestableDrawablesTopmostFirst) {
    EXPECT_EQ(hits({0, 0}), (std::vector<std::string>{"Top", "Square", "Back"}));
    // The limit keeps the topmost hits and drops those further back.
    EXPECT_EQ(hits({0, 0}, 2), (std::vector<std::string>{"Top", "Square"}));
    // This point is inside Square but outside the smaller Top.
    EXPECT_EQ(hits({0.4f, 0.4f}), (std::vector<std::string>{"Square", "Back"}));
    // Spinner is not hit-testable until asked; then it answers where it is drawn.
    EXPECT_EQ(hits({0.6f, 0}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(model.setHitTestable("Spinner", true));
    EXPECT_EQ(hits({0.6f, 0}), (std::vector<std::string>{"Spinner", "Back"}));
    EXPECT_EQ(hits({2, 2}), (std::vector<std::string>{}));
    EXPECT_FALSE(model.setHitTestable("Nothing", true));
}

// A drawable with opacity 0 cannot be hit, whether a parameter or its part hides it.
TEST_F(Model2DTest, HitTestSkipsWhatIsHiddenAndFollowsTheDeformedShape) {
    model.setParameterValue("ParamFade", 0);
    model.setPartOpacity("Part5", 0);
    model.update();
    EXPECT_EQ(hits({0, 0}), (std::vector<std::string>{"Back"}));
    model.setPartOpacity("Part5", 1);
    // The two points below tell the old shape from the new: -0.2 was inside Square before the
    // move, 0.9 only after it. Top stays hidden, as ParamFade is still 0.
    model.setParameterValue("ParamA", 10);  // Square moves to [0, 1] x [-0.5, 0.5]
    model.update();
    EXPECT_EQ(hits({-0.2f, 0}), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(hits({0.9f, 0}), (std::vector<std::string>{"Square", "Back"}));
}
