/*
 * Checks how a slider turns pointer positions and values set in code into a value within its
 * range, and when it tells its listeners. The fixture records each reported value, so a test can
 * compare the whole sequence and notice a report too many. The fill rectangle is checked through
 * its right anchor, which follows the value as a fraction of the range.
 */
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/ui/UITestScene.h"

namespace {

// A slider 200 pixels wide from x = 100, ranging 0..10, with a fill rectangle.
struct SliderScene : ui_test::UITestScene {
    SliderScene() {
        engine::GameObject& o = element(root(), "Slider", {100, 100, 200, 40});
        o.addComponent<engine::Image>();
        slider = &o.addComponent<engine::Slider>();
        slider->setMaxValue(10);
        fill = &o.createChild("Fill").addComponent<engine::UIRect>();
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    engine::Slider* slider;
    engine::UIRect* fill;
    std::vector<float> changes;
};

TEST(Slider, PressAndDragSetTheValue) {
    struct Case {
        const char* name;
        bool wholeNumbers;
        float pressX, dragX;
        float afterPress, afterDrag;
    };
    // The value is (x - 100) / 200 * 10: x = 150 gives 2.5, which whole numbers round up to 3, and
    // 227 gives 6.35, rounded to 6. At 290 the 9.5 rounds to 10, and x = 900 or -50 lands on an
    // end of the range.
    const Case cases[] = {
        {"continuous", false, 150, 220, 2.5f, 6.0f},
        {"whole numbers round", true, 150, 227, 3.0f, 6.0f},
        {"dragged past the ends clamps", false, 110, 900, 0.5f, 10.0f},
        {"dragged before the start clamps", true, 290, -50, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliderScene s;
        s.slider->setWholeNumbers(c.wholeNumbers);
        s.press({c.pressX, 120});
        s.step();
        EXPECT_FLOAT_EQ(c.afterPress, s.slider->value());
        s.move({c.dragX, 300});  // off the slider vertically: the drag still counts
        s.step();
        EXPECT_FLOAT_EQ(c.afterDrag, s.slider->value());
        s.release({c.dragX, 300});
        s.step();
        // One report for the press and one for the drag; the release adds none.
        EXPECT_EQ((std::vector<float>{c.afterPress, c.afterDrag}), s.changes);
        EXPECT_FLOAT_EQ(c.afterDrag / 10, s.fill->anchorMax.x);
    }
}

TEST(Slider, IgnoresThePointerWhenNotInteractable) {
    SliderScene s;
    s.slider->interactable = false;
    s.press({250, 120});
    s.step();
    s.move({280, 120});
    s.step();
    EXPECT_EQ(0.0f, s.slider->value());
    EXPECT_TRUE(s.changes.empty());
}

TEST(Slider, SetValueClampsAndNotifiesOnlyOnChange) {
    SliderScene s;
    s.slider->setValue(4);
    s.slider->setValue(4);
    s.slider->setValue(42);
    s.slider->SetValueWithoutNotify(1);
    // The repeated 4 is silent, 42 is reported as the clamped 10, and the 1 is set without a
    // report.
    EXPECT_EQ((std::vector<float>{4, 10}), s.changes);
    EXPECT_EQ(1.0f, s.slider->value());

    // Narrowing the range pulls the value in.
    s.slider->setMinValue(3);
    EXPECT_EQ(3.0f, s.slider->value());
    s.slider->setWholeNumbers(true);
    s.slider->SetValueWithoutNotify(4.6f);
    EXPECT_EQ(5.0f, s.slider->value());
    // The range is now 3..10, so 5 lies (5 - 3) / (10 - 3) along it.
    EXPECT_FLOAT_EQ(2.0f / 7.0f, s.slider->normalizedValue());
}

}  // namespace
