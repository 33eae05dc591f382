/*
 * Checks the model renderer in a scene: the triangles it gives out, which drawables a screen point
 * or ray hits, how it runs the components that drive parameters, and the order in which several
 * renderers are drawn. The tests set up transforms, opacity or components, let a refresh or some
 * frames pass, and then compare the results with numbers worked out from the tiny model. Geometry
 * is read after a refresh, so that parameter changes have reached it.
 */
#include "platform/model2d/Model2DRenderer.h"

#include <gtest/gtest.h>

#include "platform/model2d/EyeBlink.h"
#include "platform/model2d/ExpressionLayer.h"
#include "platform/model2d/LookController.h"
#include "platform/scene/Camera.h"
#include "tests/platform/model2d/Model2DSceneFixture.h"

using namespace engine;

using Model2DRendererTest = model2d_testing::Model2DSceneFixture;

TEST_F(Model2DRendererTest, WorldTrianglesFollowTheTransformAndTheOpacity) {
    object->transform().setPosition({10, 0, 5});
    object->transform().setLocalScale({2, 2, 1});
    renderer->opacity = 0.5f;
    model().setParameterValue("ParamFade", 0.5f);
    // Keeps the ParamFade value set by hand; a reset to the defaults would put it back to 1 before
    // the triangles are built.
    renderer->resetParametersEachFrame = false;
    refresh(0);
    std::vector<Model2DTriangle> tris;
    renderer->worldTriangles(tris);
    ASSERT_FALSE(tris.empty());
    // Back to front: Back's two triangles first, Top's last.
    const Model2DData& data = model().data();
    EXPECT_EQ(data.drawables[tris.front().drawable].id, "Back");
    EXPECT_EQ(data.drawables[tris.back().drawable].id, "Top");
    for (const Model2DTriangle& t : tris) {
        const std::string& id = data.drawables[t.drawable].id;
        for (int k = 0; k < 3; ++k) {
            // The model reaches 1 unit to each side, doubled by the scale and moved to x = 10, so
            // it lies between 8 and 12. The small margin allows for rounding.
            EXPECT_GE(t.position[k].x, 10 - 2.0f - 1e-4f);
            EXPECT_LE(t.position[k].x, 10 + 2.0f + 1e-4f);
            EXPECT_FLOAT_EQ(t.position[k].z, 5);
            // Opacities multiply: the renderer's 0.5 applies to each drawable, and Top's own fade
            // of 0.5 brings it to 0.25.
            EXPECT_FLOAT_EQ(t.color[k].a, id == "Top" ? 0.25f : 0.5f);
        }
    }
    EXPECT_EQ(data.drawables[tris[0].drawable].id, "Back");
    // The first triangle has to touch the upper edge, at 1 * 2 = 2. Taking the largest y leaves
    // the order of its corners open.
    EXPECT_FLOAT_EQ(std::max({tris[0].position[0].y, tris[0].position[1].y, tris[0].position[2].y}), 2.0f);
    // Drawables faded out and an invisible renderer give nothing.
    model().setParameterValue("ParamFade", 0);
    refresh(0);
    tris.clear();
    renderer->worldTriangles(tris);
    // At zero opacity a drawable is left out, not given out with clear colours, so another one is
    // last in the list.
    EXPECT_NE(data.drawables[tris.back().drawable].id, "Top");
    renderer->opacity = 0;
    tris.clear();
    renderer->worldTriangles(tris);
    EXPECT_TRUE(tris.empty());
}

TEST_F(Model2DRendererTest, HitTestThroughTheMainCameraTopmostFirst) {
    game.engine().setScreenSize(200, 200);
    GameObject& cam = object->scene().createObject("Camera");
    cam.setTag("MainCamera");
    Camera& camera = cam.addComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 2;  // the view spans [-2, 2] in y
    cam.transform().setPosition({0, 0, -10});
    // Model and view are now both 4 units high on a 200 pixel screen, so canvas pixels and screen
    // pixels coincide and the points below can be compared with the model text.
    object->transform().setLocalScale({2, 2, 1});  // the model spans [-2, 2]
    settle();
    struct Case {
        Vec2 screen;
        std::vector<std::string> hits;
    };
    // Top is a circle of radius 20 round (100, 100), so (140, 140) misses it but lies inside
    // Square, which runs from 50 to 150. The names returned are those of the drawables: Back
    // appears, not the id Whole of its hit area.
    const Case cases[] = {
        {{100, 100}, {"Top", "Square", "Back"}},
        {{140, 140}, {"Square", "Back"}},
        {{195, 5}, {"Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << ", " << c.screen.y);
        EXPECT_EQ(renderer->HitTest(c.screen), c.hits);
    }
    EXPECT_EQ(renderer->HitTest(Vec2{100, 100}, 1), (std::vector<std::string>{"Top"}));
    renderer->opacity = 0;
    EXPECT_TRUE(renderer->HitTest(Vec2{100, 100}).empty());
    // Made visible again so that the rays below miss because of their geometry and not because of
    // the opacity.
    renderer->opacity = 1;
    // A ray along the model's plane never meets it; one that starts behind it points away.
    EXPECT_TRUE(renderer->HitTest(Ray{{-5, 0, 0}, {1, 0, 0}}).empty());
    EXPECT_TRUE(renderer->HitTest(Ray{{0, 0, 3}, {0, 0, 1}}).empty());
}

TEST_F(Model2DRendererTest, RunsDriversByStageEachFrameFromTheDefaults) {
    // The look is added first, yet the expression (ParamA to 10) runs before it
    // and the look adds 5 on top; every frame starts again from the default.
    auto& look = object->addComponent<LookController>();
    look.target = &object->scene().createObject("Target");
    // The target is far to the side, which brings the horizontal look to its full 1, so the factor
    // is added whole.
    look.target->transform().setPosition({100, 0.5f, 0});
    look.parameters = {{"ParamA", LookAxis::Horizontal, 5}};
    look.smoothing = 0;
    object->addComponent<ExpressionLayer>().SetWeight("Push", 1);
    settle();
    game.step(3);
    EXPECT_FLOAT_EQ(value("ParamA"), 10);  // 10 + 5, clamped to the range
    look.parameters[0].factor = -4;
    // 10 - 4 = 6 proves the order: if the expression ran last, it would set 10 again. The clamped
    // sum above cannot show this, as 10 comes out either way.
    game.step(2);
    EXPECT_FLOAT_EQ(value("ParamA"), 6);
    look.setEnabled(false);
    game.step();
    EXPECT_FLOAT_EQ(value("ParamA"), 10);
}

TEST_F(Model2DRendererTest, FramesFeedScaledOrUnscaledTime) {
    auto& blink = object->addComponent<EyeBlink>();
    // Equal limits leave no room for chance: a blink falls due after exactly 1 s.
    blink.intervalMin = blink.intervalMax = 1;
    settle();
    game.engine().time().timeScale = 0;
    game.stepSeconds(2);
    EXPECT_EQ(blink.blinkCount(), 0);
    renderer->unscaledTime = true;
    // The 2 s that passed at time scale 0 left no blink behind. Now 1.1 s of unscaled time is
    // enough for one but too short for a second.
    game.stepSeconds(1.1);
    EXPECT_EQ(blink.blinkCount(), 1);
}

TEST_F(Model2DRendererTest, SortsBySortingOrderThenFarthestFirst) {
    auto& s = object->scene();
    auto make = [&](const char* name, int order, float z) {
        GameObject& o = s.createObject(name);
        o.transform().setPosition({0, 0, z});
        // The renderers share the fixture model's data, so they differ in sorting order and depth
        // alone.
        auto& r = o.addComponent<Model2DRenderer>(model().sharedData());
        r.sortingOrder = order;
        return &r;
    };
    const Model2DRenderer* nearLow = make("NearLow", 100, 1);
    const Model2DRenderer* farLow = make("FarLow", 100, 8);
    const Model2DRenderer* first = make("First", 50, 1);
    Model2DRenderer* farHigh = make("FarHigh", 101, 9);
    std::vector<const Model2DRenderer*> list{nearLow, farHigh, farLow, first};
    // Seen from z = -10, NearLow is 11 away and FarLow 18, so at equal order FarLow is drawn first
    // and NearLow covers it. FarHigh is the farthest at 19 but still comes last, because the
    // sorting order outranks distance.
    Model2DRenderer::sortForDrawing(list, {0, 0, -10});
    EXPECT_EQ(list, (std::vector<const Model2DRenderer*>{first, farLow, nearLow, farHigh}));
}
