#include "platform/ui/RectMask.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Graphic.h"

#include "tests/platform/ui/UITestScene.h"

namespace {

using engine::Rect;
using engine::Vec2;

// A reel window at (100, 100) 200 x 300 with a symbol button that sticks out
// of it upwards, over a button in the open that lies behind it; inside the
// window, a smaller window at (150, 250) 200 x 200 that also sticks out to the
// right of the outer one, holding a button of its own.
struct ReelWindow {
    ui_test::UITestScene s;
    int behind = 0, symbol = 0, deep = 0;
    engine::GameObject* window = nullptr;
    engine::GameObject* inner = nullptr;
    ReelWindow() {
        s.button(s.root(), "Behind", {100, 350, 200, 200}, behind);
        window = &s.element(s.root(), "Window", {100, 100, 200, 300});
        window->addComponent<engine::RectMask>();
        s.button(*window, "Symbol", {100, 200, 200, 300}, symbol);
        inner = &s.element(*window, "Inner", {150, 250, 200, 200});
        inner->addComponent<engine::RectMask>();
        s.button(*inner, "Deep", {150, 250, 250, 200}, deep);
    }
};

TEST(RectMask, APressOutsideTheWindowPassesItsContentsBy) {
    struct Case {
        const char* name;
        Vec2 at;
        int behind, symbol, deep;
    } cases[] = {
        {"the symbol, inside the window", {120, 220}, 0, 1, 0},
        {"the symbol sticking out above the window", {120, 450}, 1, 0, 0},
        {"the inner button, inside both windows", {200, 300}, 0, 0, 1},
        {"the inner button, inside the inner window only", {320, 300}, 0, 0, 0},
        {"the inner button, outside both windows", {380, 300}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReelWindow w;
        w.s.tap(c.at);
        EXPECT_EQ(w.behind, c.behind);
        EXPECT_EQ(w.symbol, c.symbol);
        EXPECT_EQ(w.deep, c.deep);
    }
}

TEST(RectMask, ADisabledOrInactiveMaskClipsNothing) {
    ReelWindow w;
    w.window->getComponent<engine::RectMask>()->setEnabled(false);
    w.s.tap({120, 450});
    EXPECT_EQ(w.symbol, 1);
    EXPECT_EQ(w.behind, 0);
    Rect clip;
    EXPECT_TRUE(engine::RectMask::clipAt(*w.inner, clip));  // the inner one still clips
    EXPECT_EQ(clip, Rect(150, 250, 200, 200));
    w.inner->getComponent<engine::RectMask>()->setEnabled(false);
    EXPECT_FALSE(engine::RectMask::clipAt(*w.inner, clip));
}

// The drawing walk hands each graphic the overlap of the masks above it.
TEST(RectMask, TheWalkGivesEachGraphicTheOverlapOfItsWindows) {
    ReelWindow w;
    w.s.image(w.s.root(), "Open", {0, 0, 50, 50});
    w.s.step();
    std::vector<std::pair<std::string, std::optional<Rect>>> seen;
    w.s.ui().forEachGraphic([&](const engine::Graphic& g, const engine::UILayout&, float, const Rect* clip) {
        seen.emplace_back(g.gameObject().name(), clip ? std::optional<Rect>(*clip) : std::nullopt);
    });
    const Rect outer{100, 100, 200, 300}, both{150, 250, 150, 150};
    const std::vector<std::pair<std::string, std::optional<Rect>>> expected{
        {"Behind", std::nullopt}, {"Symbol", outer}, {"Deep", both}, {"Open", std::nullopt}};
    EXPECT_EQ(seen, expected);
    Rect clip;
    ASSERT_TRUE(engine::RectMask::clipAt(*w.inner->child(0), clip));  // the Deep button
    EXPECT_EQ(clip, both);
}

}  // namespace
