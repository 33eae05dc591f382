#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::TextLayout;
using engine::TextLayoutSettings;

// The default metrics: wide characters 1 em, the others 0.55 em, lines 1.2 em.
const engine::DefaultFontMetrics kMetrics;

std::vector<std::string> lineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const TextLayout::Line& l : layout.lines()) {
        std::u32string s(layout.characters().begin() + l.begin, layout.characters().begin() + l.end);
        while (!s.empty() && s.back() == U' ') s.pop_back();
        std::string utf8;
        for (char32_t c : s) {
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        out.push_back(utf8);
    }
    return out;
}

TEST(TextLayout, WrapsAtTheLineBreakOpportunities) {
    struct Case {
        const char* text;
        float boxEms;  // box width at font size 10, in ems of a wide character
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // No line starts with a small kana, nor with closing punctuation.
        {"いい感じにゃ", 5, {"いい感じ", "にゃ"}},
        {"調子いいにゃ！", 6, {"調子いい", "にゃ！"}},
        {"「友引」の時は", 3, {"「友", "引」の", "時は"}},
        {"パワーアップ", 2, {"パ", "ワー", "アッ", "プ"}},
        // English at the spaces; the space at a line's end is not measured.
        {"Coin box will be enlarged", 5.5f, {"Coin box", "will be", "enlarged"}},
        // A word wider than the box breaks between its letters.
        {"abcdefghij", 2.75f, {"abcde", "fghij"}},
        // Line breaks of the text stay, empty lines included.
        {"ab\n\ncd", 10, {"ab", "", "cd"}},
        {"お前も少し\n休むにゃ", 10, {"お前も少し", "休むにゃ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutSettings s;
        s.fontSize = 10;
        s.wrap = true;
        s.box = {c.boxEms * 10, 0};
        TextLayout layout;
        layout.compute(c.text, s, kMetrics);
        EXPECT_EQ(c.lines, lineTexts(layout));
        EXPECT_TRUE(layout.fits());
        for (const TextLayout::Line& l : layout.lines()) EXPECT_LE(l.width, s.box.x + 0.01f);
    }
}

TEST(TextLayout, ShrinksUntilTheLinesFitTheBox) {
    struct Case {
        const char* name;
        int minFontSize;
        bool wrap;
        int size;  // chosen
        bool fits;
    };
    // Eight wide characters in 100 x 50: at 20 five go on a line and two
    // lines are 48 high; at 21 to 24 the same two lines are too high.
    const Case cases[] = {
        {"shrinks to the largest size that fits", 12, true, 20, true},
        {"stops at the minimum", 25, true, 25, false},
        {"no minimum keeps the size", 0, true, 40, false},
        {"without wrapping one line must fit sideways", 8, false, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutSettings s;
        s.fontSize = 40;
        s.minFontSize = c.minFontSize;
        s.wrap = c.wrap;
        s.box = {100, 50};
        TextLayout layout;
        layout.compute("あいうえおかきく", s, kMetrics);
        EXPECT_EQ(c.size, layout.fontSize());
        EXPECT_EQ(c.fits, layout.fits());
        EXPECT_NEAR(layout.height(), static_cast<float>(layout.lines().size()) * 1.2f * static_cast<float>(c.size), 1e-3f);
    }
}

// A word is cut between its letters only when no size down to the minimum
// keeps it whole: "Awesome!" is 8 x 0.55 em, 44 wide at 10 and 39.6 at 9, in
// a box 40 wide.
TEST(TextLayout, AWordIsCutBetweenItsLettersOnlyAtTheSmallestSize) {
    struct Case {
        const char* text;
        int minFontSize;
        int size;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Awesome!", 8, 9, {"Awesome!"}},
        {"Wow Awesome!", 8, 9, {"Wow", "Awesome!"}},
        {"Awesome!", 0, 10, {"Awesome", "!"}},   // no smaller size allowed
        {"Awesome!", 10, 10, {"Awesome", "!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " down to " << c.minFontSize);
        TextLayoutSettings s;
        s.fontSize = 10;
        s.minFontSize = c.minFontSize;
        s.wrap = true;
        s.box = {40, 0};
        TextLayout layout;
        layout.compute(c.text, s, kMetrics);
        EXPECT_EQ(c.size, layout.fontSize());
        EXPECT_EQ(c.lines, lineTexts(layout));
    }
}

TEST(TextLayout, TextKeepsItsLayoutUntilSomethingChanges) {
    engine::Text t("Coins inserted are\nonly x1 coin in Senpu");
    t.fontSize = 45;
    t.minFontSize = 20;
    t.wrap = true;
    const engine::Vec2 box{300, 120};
    const int first = t.layout(box, kMetrics).fontSize();
    EXPECT_LT(first, 45);
    EXPECT_TRUE(t.layout(box, kMetrics).fits());
    {
        alloc_test::CountAllocations allocations;
        for (int frame = 0; frame < 10; ++frame) (void)t.layout(box, kMetrics);
        EXPECT_EQ(0u, allocations.count());
    }
    t.setText("Nya?");
    EXPECT_EQ(45, t.layout(box, kMetrics).fontSize());
    EXPECT_EQ(1u, t.layout(box, kMetrics).lines().size());
    t.setText("Coins inserted are\nonly x1 coin in Senpu");
    EXPECT_EQ(first, t.layout(box, kMetrics).fontSize());
    EXPECT_GT(t.layout({600, 240}, kMetrics).fontSize(), first);
}

}  // namespace
