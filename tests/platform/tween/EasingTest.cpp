#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include "platform/tween/EaseCurve.h"

namespace engine {
namespace {

constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAll) {
        SCOPED_TRACE(Easing::Name(e));
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
        // Outside the range the ends hold.
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(Easing, ValuesInsideTheRange) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked out by hand from each curve's definition.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},      // 1 - cos(pi/4)
        {Ease::OutSine, 0.5f, 0.7071068f},     // sin(pi/4)
        {Ease::InOutSine, 0.25f, 0.1464466f},  // (1 - cos(pi/4)) / 2
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},   // 2^-5
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},  // 1 - sqrt(3/4)
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},  // passes the end
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 2e-6f);
    }
}

TEST(Easing, InOutCurvesPassTheMiddleAtTheMiddleAndMirrorTheirIn) {
    const Ease pairs[][2] = {
        {Ease::InSine, Ease::InOutSine},   {Ease::InQuad, Ease::InOutQuad}, {Ease::InCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::InOutQuart}, {Ease::InQuint, Ease::InOutQuint}, {Ease::InExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::InOutCirc},   {Ease::InBounce, Ease::InOutBounce},
    };
    for (auto& p : pairs) {
        SCOPED_TRACE(Easing::Name(p[1]));
        EXPECT_NEAR(Easing::Evaluate(p[1], 0.5f), 0.5f, 1e-6f);
        // The first half is the In curve squeezed into half the time and half the height.
        EXPECT_NEAR(Easing::Evaluate(p[1], 0.2f), Easing::Evaluate(p[0], 0.4f) / 2, 1e-6f);
        // The second half is the first turned about the middle.
        EXPECT_NEAR(Easing::Evaluate(p[1], 0.8f), 1 - Easing::Evaluate(p[1], 0.2f), 1e-6f);
    }
}

TEST(Easing, OvershootAndPeriodChangeTheCurve) {
    // Without overshoot Back is a plain cubic; a larger one goes further past the end.
    EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, 0, 0), 0.125f, 1e-6f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f, 3.0f, 0), Easing::Evaluate(Ease::OutBack, 0.7f));
    // Period 1: at 0.5 the ring is a quarter turn in, at its crest: 1 + 2^-5.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.5f, 1, 1.0f), 1.03125f, 1e-6f);
    // Period 0 means the default one.
    EXPECT_EQ(Easing::Evaluate(Ease::OutElastic, 0.3f, 1, 0), Easing::Evaluate(Ease::OutElastic, 0.3f));
}

TEST(EaseCurve, EmptyCurveIsTheIdentity) {
    EaseCurve c;
    EXPECT_FLOAT_EQ(c.Evaluate(0.37f), 0.37f);
}

TEST(EaseCurve, LinearPointsAreJoinedByStraightSegmentsAndEndsHold) {
    // Given out of order: the curve sorts them.
    EaseCurve c = EaseCurve::Linear({{1, 0.5f}, {0, 0}, {0.5f, 1}});
    struct Case {
        float t, expected;
    };
    for (Case k : {Case{0, 0}, Case{0.25f, 0.5f}, Case{0.5f, 1}, Case{0.75f, 0.75f}, Case{1, 0.5f},
                   Case{-1, 0}, Case{2, 0.5f}}) {
        SCOPED_TRACE(k.t);
        EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-6f);
    }
}

TEST(EaseCurve, SmoothCurvePassesThroughItsPointsWithFlatEnds) {
    EaseCurve c = EaseCurve::Smooth({{0, 0}, {0.5f, 1.2f}, {1, 1}});
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.2f);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    // Flat ends: hardly any change just after the start.
    EXPECT_LT(c.Evaluate(0.01f), 0.01f);
    // No kink at the inner point: it leaves and arrives with the slope of its
    // neighbours, (1 - 0) / (1 - 0).
    const float left = (c.Evaluate(0.5f) - c.Evaluate(0.499f)) / 0.001f;
    const float right = (c.Evaluate(0.501f) - c.Evaluate(0.5f)) / 0.001f;
    EXPECT_NEAR(left, 1, 0.05f);
    EXPECT_NEAR(right, 1, 0.05f);
}

TEST(EaseCurve, HermiteKeysFollowTheirTangents) {
    // Both tangents 1 between (0,0) and (1,1): the straight line.
    EaseCurve line({{0, 0, 1, 1}, {1, 1, 1, 1}});
    EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6f);
    // Flat tangents give the smoothstep curve 3t^2 - 2t^3.
    EaseCurve step({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(step.Evaluate(0.25f), 0.15625f, 1e-6f);
}

}  // namespace
}  // namespace engine
