/*
 * Checks the measured size of a text, the replacement of the font metrics behind it, and the
 * offsets and colours kept for each character. The metrics are set through a static call and so
 * are shared between texts, which is why the test that installs its own puts the default back.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "platform/ui/FontMetrics.h"

namespace {

TEST(Text, PreferredWidthGrowsWithTheString) {
    struct Case {
        const char* text;
        float ems;  // at the default metrics
    };
    // Wide characters count 1 em and the others 0.55, so "コイン+5" is 3 + 2 * 0.55 = 4.1.
    const Case cases[] = {
        {"", 0},
        {"a", 0.55f},
        {"abc", 1.65f},
        {"あいう", 3.0f},
        {"Lv 12", 2.75f},
        {"コイン+5", 4.1f},
        {"長い行\nab", 3.0f},  // the widest line
        {"ab\n長い行", 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Text t(c.text);
        t.fontSize = 20;
        EXPECT_NEAR(c.ems * 20, t.preferredWidth(), 1e-3f);
    }
    engine::Text shorter("ticker"), longer("ticker text");
    EXPECT_LT(shorter.preferredWidth(), longer.preferredWidth());
}

TEST(Text, InstalledMetricsReplaceTheDefault) {
    struct Fixed : engine::FontMetrics {
        float advance(std::string_view, char32_t, float size) const override { return size * 2; }
        float lineHeight(std::string_view, float size) const override { return size; }
    } fixed;
    engine::Text t("ab\ncd\nef");
    t.fontSize = 10;
    // Two characters at 20 each make 40 across, and three lines of 10 make 30 down.
    engine::FontMetrics::setActive(&fixed);
    EXPECT_FLOAT_EQ(40, t.preferredWidth());
    EXPECT_FLOAT_EQ(30, t.preferredHeight());
    // Must come before the local metrics go out of scope, or later texts would measure through a
    // dangling pointer.
    engine::FontMetrics::setActive(nullptr);
    EXPECT_FLOAT_EQ(11, t.preferredWidth());
}

TEST(Text, CharacterEffectsFollowTheText) {
    engine::Text t("当たり\n 7");
    ASSERT_EQ(5u, t.characterCount());  // the line break is no character
    // The space after the break is character 3, counted but not visible, which puts the 7 at index
    // 4.
    EXPECT_EQ(U'7', t.character(4));
    EXPECT_FALSE(t.characterVisible(3));
    EXPECT_TRUE(t.characterVisible(0));

    t.setCharacterOffset(1, {0, -4});
    t.characterColors()[4] = engine::Color::red();
    t.setCharacterOffset(99, {1, 1});  // past the end: ignored
    t.setText("当たり\n 7");  // the same text keeps them
    EXPECT_EQ(engine::Vec2(0, -4), t.characterOffsets()[1]);
    EXPECT_EQ(engine::Color::red(), t.characterColors()[4]);

    // A different text resizes the effects and resets them, even at index 1, which had an offset.
    t.setText("ok");
    ASSERT_EQ(2u, t.characterOffsets().size());
    EXPECT_EQ(engine::Vec2(0, 0), t.characterOffsets()[1]);
    EXPECT_EQ(engine::Color::white(), t.characterColors()[1]);
}

}  // namespace
