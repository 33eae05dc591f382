#pragma once
// Lays a text out in a box: lines broken at "\n", wrapped at the Unicode
// line-break opportunities (libunibreak) when asked, and the font size shrunk
// step by step down to a minimum until the lines fit. The result is plain
// numbers (lines, their widths, the size chosen), so it can be checked without
// a renderer.
//
// Japanese never breaks before closing punctuation (the Unicode rules) nor
// before a small kana or the long-vowel mark (the strict rule, applied on top).
// A word wider than the box at the smallest size breaks between characters,
// so no line leaves the box sideways.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class FontMetrics;

struct TextLayoutSettings {
    std::string_view font = "Default";
    int fontSize = 14;
    /// Smallest size tried when the text does not fit; 0 (or fontSize and up) never shrinks.
    int minFontSize = 0;
    float lineSpacing = 1.0f;
    /// Break lines that are wider than the box.
    bool wrap = false;
    /// The box; a side of 0 or less does not limit.
    Vec2 box{0, 0};
};

class TextLayout {
public:
    /// A line: the characters [begin, end) of the text (its code points but the
    /// "\n"s, as Text numbers them), trailing spaces included but not measured.
    struct Line {
        uint32_t begin = 0;
        uint32_t end = 0;
        float width = 0;
    };

    /// Reuses its buffers: laying out again allocates only when a text outgrows them.
    void compute(std::string_view text, const TextLayoutSettings& settings, const FontMetrics& metrics);

    int fontSize() const { return fontSize_; }
    std::span<const Line> lines() const { return lines_; }
    /// The widest line.
    float width() const { return width_; }
    /// All lines at the chosen size and line spacing.
    float height() const { return height_; }
    float lineStep() const { return lineStep_; }
    /// Whether the lines lie inside the box.
    bool fits() const { return fits_; }
    /// The text's code points but the "\n"s.
    std::span<const char32_t> characters() const { return chars_; }

    /// No line may start with this code point (small kana, closing marks handled by the rules).
    static bool noBreakBefore(char32_t codePoint);

private:
    void findBreaks(std::string_view text);
    void breakLines(const TextLayoutSettings& settings, const FontMetrics& metrics, float size);

    std::vector<char32_t> all_;   // every code point, "\n" included
    std::vector<char> brks_;      // libunibreak's verdict after each of all_
    std::vector<char32_t> chars_; // all_; the "\n"s leave it once the lines are found
    std::vector<char> breakAfter_;  // per character of chars_: 1 where a line may end after it
    std::vector<uint32_t> newlinesBefore_;
    std::vector<float> advances_;
    std::vector<Line> lines_;
    int fontSize_ = 0;
    float width_ = 0, height_ = 0, lineStep_ = 0;
    bool fits_ = true;
    bool brokeInsideWord_ = false;  // a word wider than the box was cut between two letters
};

}  // namespace engine
