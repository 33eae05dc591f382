/*
 * Drives a headless canvas with scripted pointer input and checks which element takes a press,
 * when a button clicks and how it looks meanwhile, and the order in which graphics are walked.
 * Elements are placed by screen rectangles given as x, y, width and height, so tap points can be
 * compared with them directly. A tap is checked straight after the call, while separate presses,
 * moves and releases are each followed by a step, because their effect is read once a frame has
 * run. Click counters are captured by reference, so each must stay alive while its scene is in
 * use.
 */
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Text.h"
#include "tests/support/AllocationCounter.h"
#include "tests/platform/ui/UITestScene.h"

namespace {

using engine::Rect;
using engine::Vec2;

TEST(UISystem, TheTopmostElementTakesThePress) {
    ui_test::UITestScene s;
    int back = 0, front = 0;
    s.button(s.root(), "Back", {100, 100, 200, 200}, back);
    s.button(s.root(), "Front", {200, 200, 200, 200}, front);  // a later sibling: drawn over Back

    // Back spans 100 to 300 on both axes and Front 200 to 400, so 250 lies in both and 150 only in
    // Back.
    s.tap({250, 250});  // where both overlap
    EXPECT_EQ(0, back);
    EXPECT_EQ(1, front);
    s.tap({150, 150});  // Back only
    EXPECT_EQ(1, back);
    EXPECT_EQ(1, front);
}

TEST(UISystem, APlainImageOverAButtonBlocksIt) {
    ui_test::UITestScene s;
    int clicks = 0;
    s.button(s.root(), "Button", {100, 100, 200, 200}, clicks);
    // The cover has no button or listener of its own; being an image above the button is enough to
    // swallow the tap. It spans x 100 to 200, which leaves 250 open.
    s.image(s.root(), "Cover", {100, 100, 100, 200});  // over the left half

    s.tap({150, 150});
    EXPECT_EQ(0, clicks);
    s.tap({250, 150});
    EXPECT_EQ(1, clicks);
}

TEST(UISystem, APressOnAChildReachesTheButtonAbove) {
    ui_test::UITestScene s;
    int clicks = 0;
    engine::Button& b = s.button(s.root(), "Button", {100, 100, 200, 100}, clicks);
    // The icon is the topmost hit at 120, but it is a child of the button, so the press climbs to
    // the parent. The same image as a sibling would block the button instead.
    s.image(b.gameObject(), "Icon", {110, 110, 50, 50});

    s.tap({120, 120});
    EXPECT_EQ(1, clicks);
}

TEST(UISystem, AHigherSortingOrderCanvasIsOnTop) {
    ui_test::UITestScene s;
    // A full-screen panel on a second canvas, created first but sorted above.
    engine::GameObject& modal = s.scene().createObject("Modal");
    // The other canvas keeps its default order, which must lie between the -1 and the 10 used here
    // for both halves of the test to hold.
    modal.addComponent<engine::Canvas>().sortingOrder = 10;
    engine::GameObject& panel = modal.createChild("Panel");
    panel.addComponent<engine::UIRect>().stretchToParent();
    panel.addComponent<engine::Image>();
    int clicks = 0;
    s.button(s.root(), "Button", {100, 100, 200, 100}, clicks);

    s.tap({150, 150});
    EXPECT_EQ(0, clicks);
    // The raycast names the object that was hit, the panel, and not the object carrying the
    // canvas.
    EXPECT_EQ(&panel, s.ui().raycast({150, 150}));

    // The order is changed after taps were already handled, so the next tap has to use the current
    // value and not one remembered from creation.
    modal.getComponent<engine::Canvas>()->sortingOrder = -1;
    s.tap({150, 150});
    EXPECT_EQ(1, clicks);
}

// A button over another one, each changed in one way; who gets the tap.
TEST(UISystem, OnlyAnInteractableVisibleButtonClicks) {
    // `change` is a plain function pointer, so the lambdas capture nothing and reach the group
    // through the button's parent. Both flags are false where the top button still covers the spot
    // but refuses the click.
    struct Case {
        const char* name;
        void (*change)(engine::GameObject& top);
        bool topClicks;
        bool beneathClicks;
    };
    using engine::GameObject;
    const Case cases[] = {
        {"unchanged", [](GameObject&) {}, true, false},
        {"not interactable (still covers)",
         [](GameObject& o) { o.getComponent<engine::Button>()->interactable = false; }, false, false},
        {"button disabled (image still covers)",
         [](GameObject& o) { o.getComponent<engine::Button>()->setEnabled(false); }, false, false},
        {"hidden", [](GameObject& o) { o.setActive(false); }, false, true},
        {"parent hidden", [](GameObject& o) { o.parent()->setActive(false); }, false, true},
        {"image not a raycast target",
         [](GameObject& o) { o.getComponent<engine::Image>()->raycastTarget = false; }, false, true},
        {"group not interactable",
         [](GameObject& o) { o.parent()->addComponent<engine::CanvasGroup>().interactable = false; }, false, false},
        {"group lets raycasts through",
         [](GameObject& o) { o.parent()->addComponent<engine::CanvasGroup>().blocksRaycasts = false; }, false, true},
        {"group transparent (still clicks)",
         [](GameObject& o) { o.parent()->addComponent<engine::CanvasGroup>().alpha = 0; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps one change from leaking into the next.
        ui_test::UITestScene s;
        int beneath = 0, top = 0;
        s.button(s.root(), "Beneath", {100, 100, 200, 200}, beneath);
        // The group fills the screen but has no graphic, so it catches no taps itself. It needs
        // its UIRect because element() subtracts the parent's screen origin when it places the
        // button inside.
        engine::GameObject& group = s.element(s.root(), "Group", {0, 0, 720, 1280});
        engine::Button& b = s.button(group, "Top", {100, 100, 200, 200}, top);
        // One frame runs first, so that the change is made to an interface already in use.
        s.step();
        c.change(b.gameObject());

        s.tap({200, 200});
        EXPECT_EQ(c.topClicks ? 1 : 0, top);
        EXPECT_EQ(c.beneathClicks ? 1 : 0, beneath);
    }
}

TEST(UISystem, AClickNeedsPressAndReleaseOnTheSameButton) {
    ui_test::UITestScene s;
    int a = 0, b = 0;
    // A spans x 100 to 200 and B 300 to 400, so 350 is on B, while (600, 600) and (500, 500) are
    // on neither.
    s.button(s.root(), "A", {100, 100, 100, 100}, a);
    s.button(s.root(), "B", {300, 100, 100, 100}, b);

    // Pressed on A, released on B: neither.
    s.press({150, 150});
    s.step();
    s.release({350, 150});
    s.step();
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);

    // Pressed off any button, released on A: nothing.
    s.press({600, 600});
    s.step();
    s.release({150, 150});
    s.step();
    EXPECT_EQ(0, a);

    // Pressed on A, dragged out and back, released on A: one click, at the release.
    s.press({150, 150});
    s.step();
    s.move({500, 500});
    s.step();
    // Leaving A does not forget the press: coming back before the release still makes a click. The
    // zero checked below shows that returning alone is not enough.
    s.move({160, 160});
    s.step();
    EXPECT_EQ(0, a);
    s.release({160, 160});
    s.step();
    EXPECT_EQ(1, a);
    EXPECT_EQ(0, b);
}

TEST(UISystem, AButtonThatStopsBeingInteractableMidPressDoesNotClick) {
    ui_test::UITestScene s;
    int clicks = 0;
    engine::Button& b = s.button(s.root(), "Button", {100, 100, 100, 100}, clicks);
    s.press({150, 150});
    s.step();
    // Proves that the press was taken, so the missing click below is due to the flag and not to a
    // missed press.
    EXPECT_TRUE(b.isPressed());
    // The flag changes between press and release, so checking it only at the press would let this
    // click through.
    b.interactable = false;
    s.release({150, 150});
    s.step();
    EXPECT_EQ(0, clicks);

    // Pressed while not interactable, interactable again before the release: no click either.
    s.press({150, 150});
    s.step();
    // The reverse order: the press was refused when it came, and turning the flag on later must
    // not revive it.
    b.interactable = true;
    s.release({150, 150});
    s.step();
    EXPECT_EQ(0, clicks);
}

// The tint and, with sprites given, the picture follow the state: pressed
// only while the pointer stays over the button, disabled over everything.
TEST(UISystem, PressedLookFollowsThePointer) {
    ui_test::UITestScene s;
    int clicks = 0;
    engine::Button& b = s.button(s.root(), "Button", {100, 100, 100, 100}, clicks);
    // The colours differ from each other, so a tint check can tell the states apart.
    b.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b.colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // The order is normal, pressed, disabled, as the checks below show.
    b.sprites = {"up", "down", "off"};
    engine::Image& img = *b.gameObject().getComponent<engine::Image>();

    s.press({150, 150});
    s.step();
    EXPECT_EQ(b.colors.pressedColor, img.tint());
    EXPECT_EQ("down", img.sprite);
    s.move({400, 400});
    s.step();
    EXPECT_EQ(b.colors.normalColor, img.tint());
    EXPECT_EQ("up", img.sprite);
    // The pointer is still held, so the button is back in its pressed state when it gets disabled.
    s.move({150, 150});
    s.step();
    b.interactable = false;  // disabled while held: the disabled look wins
    s.step();
    EXPECT_EQ(b.colors.disabledColor, img.tint());
    EXPECT_EQ("off", img.sprite);
    s.release({150, 150});
    s.step();
    EXPECT_EQ(0, clicks);
    b.interactable = true;
    s.step();
    EXPECT_EQ("up", img.sprite);
}

TEST(UISystem, ReportsWhetherThePointerIsOverTheInterface) {
    ui_test::UITestScene s;
    int clicks = 0;
    s.button(s.root(), "Button", {100, 100, 100, 100}, clicks);
    engine::GameObject& label = s.element(s.root(), "Label", {400, 400, 100, 100});
    // Text alone does not count as interface under the pointer: (450, 450) lies inside this label
    // and is still expected to report false.
    label.addComponent<engine::Text>("+5");

    struct Case {
        Vec2 at;
        bool over;
    };
    const Case cases[] = {{{150, 150}, true}, {{600, 900}, false}, {{450, 450}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        s.move(c.at);
        s.step();
        EXPECT_EQ(c.over, s.ui().isPointerOverUI());
        // The static form finds the system through the engine and must agree with the member call.
        EXPECT_EQ(c.over, engine::UISystem::isPointerOverUI(s.game.engine()));
    }
}

TEST(UISystem, EventTriggerGetsDownAndUp) {
    ui_test::UITestScene s;
    engine::GameObject& o = s.element(s.root(), "Push", {100, 100, 100, 100});
    o.addComponent<engine::Image>();
    auto& t = o.addComponent<engine::EventTrigger>();
    std::vector<const char*> events;
    t.onPointerDown.AddListener([&](const engine::PointerEventData&) { events.push_back("down"); });
    t.onDrag.AddListener([&](const engine::PointerEventData&) { events.push_back("drag"); });
    t.onPointerUp.AddListener([&](const engine::PointerEventData&) { events.push_back("up"); });
    t.onPointerClick.AddListener([&](const engine::PointerEventData&) { events.push_back("click"); });

    s.press({150, 150});
    s.step();
    // Five pixels are enough for a drag, and that drag does not cancel the click. The up event
    // comes before the click.
    s.move({155, 150});
    s.step();
    s.step();  // no movement: no drag
    s.release({155, 150});
    s.step();
    EXPECT_EQ((std::vector<const char*>{"down", "drag", "up", "click"}), events);
}

TEST(UISystem, DestroyingThePressedObjectEndsThePress) {
    ui_test::UITestScene s;
    int clicks = 0;
    engine::Button& b = s.button(s.root(), "Button", {100, 100, 100, 100}, clicks);
    s.press({150, 150});
    s.step();
    EXPECT_EQ(&b.gameObject(), s.ui().pressTarget());
    // From here on `b` refers to a destroyed object and must not be used. The next frame has to
    // clear the press target, so that the release finds nothing to click.
    s.game.engine().destroy(b.gameObject());
    s.step();
    EXPECT_EQ(nullptr, s.ui().pressTarget());
    s.release({150, 150});
    s.step();
    EXPECT_EQ(0, clicks);
}

TEST(UISystem, GraphicsAreWalkedInDrawingOrder) {
    ui_test::UITestScene s;
    engine::GameObject& top = s.scene().createObject("TopCanvas");
    // This canvas is created after the root canvas and sorted above it, so its image comes last.
    // Within a canvas a parent comes before its children and siblings follow in creation order,
    // which gives A, A1, B.
    top.addComponent<engine::Canvas>().sortingOrder = 5;
    top.createChild("Over").addComponent<engine::Image>();
    engine::Image& a = s.image(s.root(), "A", {0, 0, 10, 10});
    s.image(a.gameObject(), "A1", {0, 0, 5, 5});
    s.image(s.root(), "B", {0, 0, 10, 10});
    s.step();

    std::vector<std::string> order;
    s.ui().forEachGraphic(
        [&](const engine::Graphic& g, const engine::UILayout&, float) { order.push_back(g.gameObject().name()); });
    EXPECT_EQ((std::vector<std::string>{"A", "A1", "B", "Over"}), order);
}

// Hit-testing, a drag with a listener and the tint refresh every frame.
TEST(UISystem, SteadyFramesAllocateNothing) {
    ui_test::UITestScene s;
    int clicks = 0;
    // The buttons lie at y 0 to 100, away from the slider at 500 to 540, so they add to the work
    // of each frame without taking the drag.
    for (int i = 0; i < 20; ++i) s.button(s.root(), "Button" + std::to_string(i), {10.0f * i, 0, 100, 100}, clicks);
    engine::GameObject& o = s.element(s.root(), "Slider", {100, 500, 400, 40});
    o.addComponent<engine::Image>();
    auto& slider = o.addComponent<engine::Slider>();
    float last = 0;
    slider.onValueChanged.AddListener([&](float v) { last = v; });
    s.press({110, 520});
    // These frames run before counting starts, so allocations made on the press or on first use
    // are left out.
    s.step(3);
    alloc_test::CountAllocations counter;
    for (int i = 0; i < 30; ++i) {
        // x runs from 110 to 400 on a slider spanning 100 to 500, so the drag ends at three
        // quarters of its width.
        s.move({110.0f + 10 * i, 520});
        s.step();
    }
    EXPECT_EQ(counter.count(), 0u);
    // Shows that the drag really reached the listener; without it, a count of zero could come from
    // frames that did nothing.
    EXPECT_GT(last, 0.5f);
}

}  // namespace
