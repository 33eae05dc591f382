/*
 * Checks the path from anchors, pivot, position and size to a rectangle in screen pixels, and the
 * way back from a wanted screen position or size to the stored fields. Rectangles are given as x,
 * y, width and height with y growing upwards. Canvas units become pixels through the canvas scale
 * factor, which the last test checks by itself for the different scale modes. The other tests
 * build a scene and read the result through the rectangle, its parents and their transforms.
 */
#include "platform/ui/UIRect.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UITestScene.h"

namespace {

using engine::Rect;
using engine::Vec2;

// Compares within a thousandth of a pixel, as scaling and rotation leave small rounding errors.
void expectRect(const Rect& expected, const Rect& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
    EXPECT_NEAR(expected.width, actual.width, 1e-3f);
    EXPECT_NEAR(expected.height, actual.height, 1e-3f);
}

TEST(UIRect, LaysOutFromAnchorsPivotPositionAndSize) {
    struct Case {
        const char* name;
        int screenW, screenH;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // screen pixels
    };
    // The pivot sits at the anchor plus the position, and the size is the anchor span plus
    // sizeDelta. Top right corner: the anchor (720, 1280) moved by -10 puts the pivot at (710,
    // 1270), and taking off 100 x 50 gives (610, 1220). Stretched with margins: 720 - 20 = 700
    // wide, which the centred pivot splits into 10 on either side. Wide screen: the scale stays 1
    // and the canvas is 1080 wide, so the left edge is 1080 - 100 = 980.
    const Case cases[] = {
        {"centred", 720, 1280, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {310, 590, 100, 100}},
        {"centred, moved", 720, 1280, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {100, 100}, {340, 550, 100, 100}},
        {"bottom left corner", 720, 1280, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {10, 20, 50, 40}},
        {"top right corner", 720, 1280, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {610, 1220, 100, 50}},
        {"pivot off centre", 720, 1280, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 100}, {260, 640, 100, 100}},
        {"stretched with margins", 720, 1280, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 700, 1240}},
        {"top bar", 720, 1280, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 1180, 720, 100}},
        {"stretch offset by pivot", 720, 1280, {0, 0}, {1, 0}, {0, 0}, {5, 0}, {-10, 80}, {5, 0, 710, 80}},
        // Twice the reference resolution: canvas units are two pixels.
        {"scaled screen, centred", 1440, 2560, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 100},
         {640, 1180, 200, 200}},
        {"scaled screen, stretched", 1440, 2560, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0}, {20, 0, 1400, 2560}},
        // A wider screen fits the reference height; the canvas grows wider.
        {"wide screen, right edge", 1080, 1280, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {100, 100}, {980, 590, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UITestScene s;
        s.game.engine().setScreenSize(c.screenW, c.screenH);
        engine::GameObject& o = s.root().createChild("Element");
        auto& r = o.addComponent<engine::UIRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.setAnchoredPosition(c.position);
        r.sizeDelta = c.sizeDelta;
        expectRect(c.expected, r.screenRect());
    }
}

TEST(UIRect, NestsInsideTheParentRectangle) {
    ui_test::UITestScene s;
    engine::GameObject& panel = s.element(s.root(), "Panel", {100, 200, 400, 300});
    engine::GameObject& child = panel.createChild("Child");
    auto& r = child.addComponent<engine::UIRect>();
    r.setAnchors({0.5f, 1}, {1, 1});  // the right half of the top edge
    r.pivot = {0, 1};
    r.sizeDelta = {0, 50};
    r.setAnchoredPosition({0, -10});
    // The anchors span x 300..500 at the panel's top, y = 500. The pivot is the top left corner,
    // moved down 10 to 490, and the height of 50 puts the bottom at 440.
    expectRect({300, 440, 200, 50}, r.screenRect());

    // An object without a UIRect fills its parent.
    engine::GameObject& filler = panel.createChild("Filler");
    // Asked through the object, as there is no UIRect to ask.
    expectRect({100, 200, 400, 300}, engine::UIRect::layoutOf(filler).screenBounds());
}

TEST(UIRect, ScaleAndRotationTurnAboutThePivot) {
    ui_test::UITestScene s;
    engine::GameObject& o = s.element(s.root(), "Box", {100, 100, 100, 50});
    auto& r = *o.getComponent<engine::UIRect>();
    o.transform().setLocalScale({2, 2, 1});
    expectRect({100, 100, 200, 100}, r.screenRect());

    o.transform().setLocalScale({1, 1, 1});
    o.transform().setLocalEulerAngles({0, 0, 90});  // counter-clockwise about the bottom-left pivot
    // The 100 x 50 box now stands 50 wide and 100 high, to the left of the pivot at x = 100, and
    // screenRect gives the bounds of the turned shape.
    expectRect({50, 100, 50, 100}, r.screenRect());
    EXPECT_TRUE(r.containsScreenPoint({75, 150}));
    EXPECT_FALSE(r.containsScreenPoint({150, 120}));  // inside the unrotated box only

    // At zero scale the box has no area, so not even the pivot point counts as inside.
    o.transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(r.containsScreenPoint({100, 100}));
}

TEST(UIRect, SetScreenPositionPutsThePivotThere) {
    ui_test::UITestScene s;
    s.game.engine().setScreenSize(1080, 1920);  // scale 1.5
    engine::GameObject& panel = s.root().createChild("Panel");
    auto& pr = panel.addComponent<engine::UIRect>();
    pr.setAnchoredPosition({40, -30});
    panel.transform().setLocalScale({2, 2, 1});
    engine::GameObject& label = panel.createChild("Label");
    auto& r = label.addComponent<engine::UIRect>();
    // Set before the screen position, because the stored position is measured from the anchors and
    // would mean another point if they changed afterwards.
    r.anchorMin = r.anchorMax = {0.2f, 0.7f};
    // The canvas scale of 1.5 and the panel's scale of 2 make one label unit three pixels, so the
    // call has to undo both, along with the panel's offset.
    r.setScreenPosition({123, 456});
    Vec2 at = r.screenPosition();
    EXPECT_NEAR(at.x, 123, 1e-3f);
    EXPECT_NEAR(at.y, 456, 1e-3f);
}

TEST(UIRect, SetSizeAccountsForTheAnchorSpan) {
    ui_test::UITestScene s;
    engine::GameObject& o = s.root().createChild("Bar");
    auto& r = o.addComponent<engine::UIRect>();
    r.setAnchors({0, 0.5f}, {0.5f, 0.5f});
    r.setSize({300, 40});
    // The anchors span half of the 720 wide canvas, so the width needs 300 - 360 = -60. Vertically
    // they coincide, and the 40 is stored as it is.
    EXPECT_EQ(Vec2(-60, 40), r.sizeDelta);
    EXPECT_NEAR(r.size().x, 300, 1e-3f);
}

TEST(Canvas, ScaleFactorFitsTheReferenceResolution) {
    struct Case {
        const char* name;
        int w, h;
        engine::CanvasScaleMode mode;
        engine::ScreenMatchMode match;
        float matchWidthOrHeight;
        float expected;
    };
    using M = engine::ScreenMatchMode;
    const auto scaled = engine::CanvasScaleMode::ScaleWithScreenSize;
    // The two ratios are w / 720 and h / 1280. Expand takes the smaller and Shrink the larger:
    // 1080 x 2400 gives 1.5 and 1.875. A match of 0 takes the width's ratio and 1 the height's;
    // halfway, 2 and 4 give the square root of 8, about 2.828.
    const Case cases[] = {
        {"reference", 720, 1280, scaled, M::Expand, 0, 1.0f},
        {"full HD", 1080, 1920, scaled, M::Expand, 0, 1.5f},
        {"tall phone fits the width", 1080, 2400, scaled, M::Expand, 0, 1.5f},
        {"tablet fits the height", 1600, 2560, scaled, M::Expand, 0, 2.0f},
        {"shrink covers", 1080, 2400, scaled, M::Shrink, 0, 1.875f},
        {"match width", 1080, 2400, scaled, M::MatchWidthOrHeight, 0, 1.5f},
        {"match height", 1080, 2400, scaled, M::MatchWidthOrHeight, 1, 1.875f},
        {"match halfway is the geometric mean", 1440, 5120, scaled, M::MatchWidthOrHeight, 0.5f, 2.8284271f},
        {"constant pixel size", 1080, 2400, engine::CanvasScaleMode::ConstantPixelSize, M::Expand, 0, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Canvas canvas;
        canvas.scaleMode = c.mode;
        canvas.screenMatchMode = c.match;
        canvas.matchWidthOrHeight = c.matchWidthOrHeight;
        // Set in each case, but it shows only in the constant pixel size one; the scaled modes
        // must ignore it.
        canvas.constantScaleFactor = 3.0f;
        float got = engine::Canvas::scaleFactorFor(canvas, static_cast<float>(c.w), static_cast<float>(c.h));
        EXPECT_NEAR(c.expected, got, 1e-4f);
    }
}

}  // namespace
