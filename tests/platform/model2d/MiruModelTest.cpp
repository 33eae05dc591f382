// Miru's large model as the game ships it: it loads, has every id the game
// relies on, its animator plays a motion in every state, and it looks like her.

#include <gtest/gtest.h>

#include <set>

#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/core/Logger.h"
#include "platform/model2d/Model2D.h"
#include "platform/model2d/Model2DLoader.h"
#include "tests/platform/model2d/SoftwareRaster.h"

using namespace engine;

namespace {

// Loading is done once for the suite, and the tests share the results. The model data is const; a
// test that poses the model builds its own Model2D on top of it.
struct MiruFixture : ::testing::Test {
    static inline std::shared_ptr<const Model2DData> data;
    static inline std::shared_ptr<AnimatorController> controller;

    static void SetUpTestSuite() {
        std::string error;
        // Both loads report trouble through error, which is printed if the pointer comes back
        // null.
        data =
            Model2DLoader::load("data/models/miru/miru.model.json", Model2DLoader::diskReader(MIRU_SOURCE_DIR), error);
        ASSERT_TRUE(data) << error;
        controller = AnimatorControllerLoader::fromFile(MIRU_SOURCE_DIR "/data/models/miru/miru.animator.json", error);
        ASSERT_TRUE(controller) << error;
    }
    // Static members would otherwise keep the model and controller alive until the process ends.
    static void TearDownTestSuite() {
        data.reset();
        controller.reset();
    }
    // A canvas pixel of the model file in model units.
    static Vec2 at(float x, float y) {
        // Canvas y grows downwards and model y upwards, so the y difference is taken the other way
        // round. With an origin at (500, 700) and 100 pixels per unit, for example, pixel (600,
        // 600) becomes (1, 1).
        const Model2DCanvas& c = data->canvas;
        return {(x - c.origin.x) / c.pixelsPerUnit, (c.origin.y - y) / c.pixelsPerUnit};
    }
};

}  // namespace

using MiruModelTest = MiruFixture;

TEST_F(MiruModelTest, HasEveryIdTheGameReliesOn) {
    for (const char* id : {"ArtMesh43", "ArtMesh33", "ArtMesh38", "ArtMesh39", "ArtMesh11", "ArtMesh12"}) {
        SCOPED_TRACE(id);
        const int d = data->drawableIndex(id);
        // A missing id gives a negative index, so the test must stop here before it indexes
        // drawables.
        ASSERT_GE(d, 0);
        EXPECT_TRUE(data->drawables[d].hitTestable);
    }
    for (const char* id : {"ParamEyeLOpen", "ParamEyeROpen", "ParamMouthOpenY", "ParamAngleX", "ParamAngleY",
                           "ParamEyeBallX", "ParamEyeBallY", "ParamBodyAngleX", "ParamBreath"})
        EXPECT_GE(data->parameterIndex(id), 0) << id;
    EXPECT_GE(data->partIndex("Part5"), 0);
    for (const char* id : {"Egao", "Okori", "AseStart"}) EXPECT_GE(data->expressionIndex(id), 0) << id;
    EXPECT_GE(data->blendIndex("ExpressionBlend"), 0);
}

TEST_F(MiruModelTest, HasAShortDistinctMotionForEveryStateAndTrigger) {
    const char* names[] = {"Scene1",
                           "funfun",
                           "superkick",
                           "yatta",
                           "Okori",
                           "Dondon",
                           "Buun",
                           "Kakeyoru",
                           "Korekue",
                           "Chance",
                           "Richi",
                           "Nakanaka",
                           "Madamada",
                           "SayuPyon",
                           "OoAtariNextTrigger",
                           "ReachResetTrigger",
                           "MaaMaa",
                           "Okoriegao",
                           "Ase",
                           "AseStop",
                           "In",
                           "RouletteKick",
                           "Atariso",
                           "Ganbaru",
                           "Kasegu",
                           "RandomMessage"};
    // Holds one text per motion, built from its curves' parameter ids and key values; the motion's
    // name is left out, so a copy under a new name is caught.
    std::set<std::string> shapes;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const int m = data->motionIndex(name);
        ASSERT_GE(m, 0);
        const Model2DMotion& motion = data->motions[m];
        EXPECT_FALSE(motion.curves.empty());
        // Scene1 may last up to 4 seconds, the others 2. The name is compared as a std::string,
        // since comparing two char pointers would compare addresses.
        EXPECT_LE(motion.length, name == std::string("Scene1") ? 4.0f : 2.0f);
        // Distinct: no two motions move the same parameters the same way.
        std::string shape;
        for (const Model2DMotionCurve& c : motion.curves) {
            shape += data->parameters[c.parameter].id;
            // A curve with keys 0 at 0 s and 1 at 0.5 s adds its id followed by :0=0:0.5=1.
            for (const Model2DMotionKey& k : c.keys) shape += detail::concat(":", k.time, "=", k.value);
        }
        // insert reports false when the same text is already in the set.
        EXPECT_TRUE(shapes.insert(shape).second);
    }
}

TEST_F(MiruModelTest, TheAnimatorShowsAMotionInEveryStateAndStrikesWithTheFoot) {
    const AnimatorLayer& base = controller->layers()[0];
    EXPECT_EQ(controller->layerIndex("Expression"), 1);
    for (const AnimatorState& s : base.states) {
        SCOPED_TRACE(s.name);
        // A state without a clip of its own plays the motion that bears the state's name.
        const int m = data->motionIndex(s.clip.empty() ? s.name : s.clip);
        ASSERT_GE(m, 0);
        // The controller file carries its own length and loop flag. They must agree with the
        // motion, because event times are fractions of that length.
        EXPECT_FLOAT_EQ(s.length, data->motions[m].length);
        EXPECT_EQ(s.loop, data->motions[m].loop);
    }
    for (const char* trigger : {"Funfun", "SuperKick", "RouletteKick", "Okori", "Atariso", "In", "Ganbaru"})
        EXPECT_GE(controller->parameterIndex(trigger), 0) << trigger;
    EXPECT_EQ(controller->data().layers[1].states[0].clip, "ExpressionBlend");

    // Each kick calls OnFunFunSE at the moment its motion's foot is furthest out.
    for (const char* kick : {"funfun", "superkick", "RouletteKick"}) {
        SCOPED_TRACE(kick);
        const AnimatorState& s = base.states[controller->stateIndex(0, kick)];
        // The test must end here if the count is wrong, as the next lines read events[0].
        ASSERT_EQ(s.events.size(), 1u);
        EXPECT_EQ(s.events[0].functionName, "OnFunFunSE");
        const Model2DMotion& motion = data->motions[data->motionIndex(kick)];
        // A new model for each kick starts from default parameters, so a leg raised by the
        // previous kick cannot satisfy the check.
        Model2D model(data);
        // The event time is a fraction and apply takes seconds: 0.5 of a 2 second motion would be
        // 1 second.
        motion.apply(model, s.events[0].normalizedTime * motion.length);
        // A kick may use either leg, so the larger value counts; 1 is the full stretch the event
        // has to coincide with.
        EXPECT_FLOAT_EQ(std::max(model.parameterValue("ParamLegR"), model.parameterValue("ParamLegL")), 1.0f);
    }
    // The entry state's single event sits at the very end, at a fraction of 1.
    const AnimatorState& entry = base.states[base.defaultStateIndex];
    ASSERT_EQ(entry.events.size(), 1u);
    EXPECT_EQ(entry.events[0].functionName, "OnMiruAnimationComplete");
    EXPECT_FLOAT_EQ(entry.events[0].normalizedTime, 1.0f);
}

TEST_F(MiruModelTest, TouchesFindTheNamedDrawablesFirst) {
    Model2D model(data);
    struct Case {
        Vec2 canvas;
        const char* first;
    };
    const Case cases[] = {
        {{500, 420}, "ArtMesh43"},                                                        // between the eyes
        {{360, 130}, "ArtMesh11"}, {{640, 130}, "ArtMesh12"}, {{430, 700}, "ArtMesh33"},  // the kosode
        {{600, 900}, "ArtMesh38"},                                                        // the hakama
        {{840, 760}, "ArtMesh39"},                                                        // the tail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<int> hits;
        // The return value is the number of hits. It must be positive before hits[0] is read, and
        // the order matters: the named drawable has to come first even when others lie at the same
        // point.
        ASSERT_GT(model.hitTest(at(c.canvas.x, c.canvas.y), 4, hits), 0);
        EXPECT_EQ(data->drawables[hits[0]].id, c.first);
    }
    std::vector<int> none;
    // A point near the canvas corner, outside the figure, so that a hit test that accepts
    // everything would fail.
    EXPECT_EQ(model.hitTest(at(60, 60), 4, none), 0);
}

TEST_F(MiruModelTest, DrawnSheWearsAWhiteTopAndARedHakama) {
    Model2D model(data);
    // The two corners passed to the raster are bottom left and top right in model units. Canvas y
    // runs down, so the bottom is at c.height. 200 by 280 output pixels at 5 to 1 cover a canvas
    // of 1000 by 1400.
    const Model2DCanvas& c = data->canvas;
    // One output pixel per 5 canvas pixels.
    model2d_testing::SoftwareRaster raster(200, 280, at(0, c.height), at(c.width, 0));
    // The background must be a known colour, because the last check expects black at a spot the
    // model does not cover.
    raster.clear(Color::black());
    raster.drawModel(model);
    // Takes canvas coordinates, so the sample points can be read off the model file; (500, 950)
    // becomes output pixel (100, 190).
    auto pixel = [&](float x, float y) { return raster.pixel(static_cast<int>(x / 5), static_cast<int>(y / 5)); };
    const Color hakama = pixel(500, 950), kosode = pixel(430, 700), cheek = pixel(455, 545), iris = pixel(420, 470);
    EXPECT_GT(hakama.r, 0.6f);
    EXPECT_LT(hakama.g, 0.3f);
    // White needs all three channels high, so the lowest of them is tested.
    EXPECT_GT(std::min({kosode.r, kosode.g, kosode.b}), 0.85f);
    EXPECT_GT(cheek.r, 0.95f);
    EXPECT_GT(cheek.g, 0.8f);
    EXPECT_GT(iris.r, iris.b + 0.3f);  // amber
    EXPECT_EQ(pixel(60, 60), Color::black());
}

// Her eyes are open or smiling, never both half drawn: through every smile
// value and through the motions that smile.
TEST_F(MiruModelTest, HerEyesSwitchShapeWithoutACrossFade) {
    Model2D model(data);
    // A product of 0 means at least one shape is hidden, and a sum of 1 means the other is fully
    // drawn. A cross-fade at 0.5 and 0.5 would pass the sum but give a product of 0.25.
    auto check = [&](const char* side) {
        const float open = model.drawableOpacity(model.drawableIndex(std::string("EyeWhite") + side));
        const float smile = model.drawableOpacity(model.drawableIndex(std::string("EyeSmile") + side));
        EXPECT_EQ(0.0f, open * smile) << side << ": open " << open << ", smiling " << smile;
        EXPECT_EQ(1.0f, open + smile) << side;
    };
    // 21 steps of 0.05 cover the smile range from 0 to 1 with both ends, so a blend around the
    // switching point would be seen.
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        model.resetParameters();
        model.setParameterValue("ParamEyeLSmile", static_cast<float>(i) / 20);
        model.setParameterValue("ParamEyeRSmile", static_cast<float>(i) / 20);
        // Opacities are read from the updated model, so update has to come between setting
        // parameters and check.
        model.update();
        check("L");
        check("R");
    }
    for (const char* name : {"Dondon", "Korekue", "RandomMessage"}) {
        SCOPED_TRACE(name);
        const Model2DMotion& motion = data->motions[data->motionIndex(name)];
        // Guards against an empty success: a motion that keeps the eyes open throughout would pass
        // both checks without showing a switch.
        bool smiled = false;
        for (float t = 0; t <= motion.length; t += 0.02f) {
            // Each sample starts from the defaults, so values left by the previous time step
            // cannot mix into this one.
            model.resetParameters();
            motion.apply(model, t);
            model.update();
            check("L");
            check("R");
            smiled = smiled || model.drawableOpacity(model.drawableIndex("EyeSmileL")) > 0;
        }
        EXPECT_TRUE(smiled);
    }
}

TEST_F(MiruModelTest, AngryHerBrowsShowOverTheFringeAndHerMouthShouts) {
    Model2D model(data);
    const Model2DCanvas& c = data->canvas;
    model2d_testing::SoftwareRaster raster(200, 280, at(0, c.height), at(c.width, 0));
    // A canvas pixel of the model file; one output pixel per 5.
    auto draw = [&](float anger) {
        // Each call poses and draws from scratch, so the calm and the angry picture differ only in
        // ParamAnger.
        model.resetParameters();
        model.setParameterValue("ParamAnger", anger);
        model.update();
        // Without clearing, pixels of the earlier picture could remain in the areas that are
        // measured.
        raster.clear(Color::black());
        raster.drawModel(model);
    };
    // The share of a canvas region's pixels darker than `level` in green (brows,
    // lines and the inside of the mouth; skin and hair are light in green).
    auto darkShare = [&](float x0, float y0, float x1, float y1, float level) {
        int dark = 0, all = 0;
        // Both ends are included. The brow region from 380 to 460 by 290 to 370 covers columns 76
        // to 92 and rows 58 to 74, so 17 * 17 = 289 pixels are counted in all.
        for (int y = static_cast<int>(y0 / 5); y <= static_cast<int>(y1 / 5); ++y)
            for (int x = static_cast<int>(x0 / 5); x <= static_cast<int>(x1 / 5); ++x, ++all)
                dark += raster.pixel(x, y).g < level;
        return static_cast<float>(dark) / static_cast<float>(all);
    };
    // The fringe's draw order is the mark the angry brows must exceed; a higher order means drawn
    // later, on top.
    const int hair = model.drawableOrder(model.drawableIndex("HairFront"));

    draw(0);
    // The calm shares must be taken now, because the next draw overwrites the raster. They serve
    // as baselines, since lines and shadows already make some of these pixels dark.
    const float calmBrows = darkShare(380, 290, 460, 370, 0.2f), calmMouth = darkShare(470, 505, 530, 560, 0.3f);
    EXPECT_EQ(0.0f, model.drawableOpacity(model.drawableIndex("MouthAngry")));

    draw(1);
    for (const char* brow : {"BrowAngryL", "BrowAngryR"}) {
        // Full opacity alone would not do: brows drawn beneath the hair would still be hidden, so
        // the order is checked as well.
        const int d = model.drawableIndex(brow);
        EXPECT_EQ(1.0f, model.drawableOpacity(d)) << brow;
        EXPECT_GT(model.drawableOrder(d), hair) << brow;
    }
    // The calm mouth must be gone, or it would be drawn together with the shouting one.
    EXPECT_EQ(0.0f, model.drawableOpacity(model.drawableIndex("MouthCat")));
    // Dark brows show where the calm face has the fringe, and a wide open mouth.
    EXPECT_GT(darkShare(380, 290, 460, 370, 0.2f), calmBrows + 0.1f);
    // The mouth region has 13 * 12 = 156 pixels, so a rise of 0.2 means at least 32 more dark ones
    // than in the calm face.
    EXPECT_GT(darkShare(470, 505, 530, 560, 0.3f), calmMouth + 0.2f);
}
