/*
 * Fits one balloon to longer and longer lines and checks its size, then checks that fitting again
 * allocates nothing. Width and height are the text's plus the padding, held between minSize and
 * maxSize; a text too tall for that gets a smaller font.
 */
#include "platform/ui/Balloon.h"

#include <gtest/gtest.h>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UITestScene.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(Balloon, TakesItsTextsSizeWithinItsLimits) {
    ui_test::UITestScene ui;
    engine::GameObject& o = ui.element(ui.root(), "Balloon", {100, 100, 300, 120});
    engine::Text& text = o.createChild("Text").addComponent<engine::Text>();
    text.fontSize = 20;
    text.minFontSize = 10;
    text.wrap = true;
    auto& balloon = o.addComponent<engine::Balloon>();
    balloon.text = &text;
    balloon.minSize = {100, 50};
    balloon.maxSize = {300, 120};
    balloon.padding = {20, 10};
    auto* rect = o.getComponent<engine::UIRect>();

    struct Case {
        const char* line;
        engine::Vec2 size;
    };
    // Default metrics: wide characters 1 em, lines 1.2 em.
    const Case cases[] = {
        {"にゃ", {100, 50}},                   // the smallest balloon
        {"あいうえおかきくけこ", {220, 50}},     // 200 wide, one line of 24
        {"あいうえおかきくけこさしすせそたちつてと", {300, 58}},  // wraps: 14 a line, two lines
        {"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん", {300, 106}},
        // Too long for 20: at 15, 18 a line in six lines of 18 fit.
        {"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
         "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん",
         {290, 118}},
    };
    // In the last case 92 characters at 20 need seven lines, 168 high, where 110 is free. At 16
    // six lines still take 115.2; at 15 they take 108, giving 118 with padding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        text.setText(c.line);
        balloon.Fit();
        EXPECT_NEAR(c.size.x, rect->size().x, 0.01f);
        EXPECT_NEAR(c.size.y, rect->size().y, 0.01f);
        const engine::TextLayout& layout = text.layout(rect->size() - balloon.padding, engine::FontMetrics::active());
        EXPECT_TRUE(layout.fits());
    }
    {
        // The text is unchanged since the last case, as in a steady frame.
        alloc_test::CountAllocations allocations;
        for (int frame = 0; frame < 10; ++frame) balloon.Fit();
        EXPECT_EQ(0u, allocations.count());
    }
}

}  // namespace
