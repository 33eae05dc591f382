#pragma once
// A line or block of text in one font, size and colour, with an optional
// outline. Lines break at "\n" and, with `wrap`, where the text would leave
// its box; with a `minFontSize` the size shrinks until the lines fit the box
// (see TextLayout). Its preferred width and height come from the active
// FontMetrics.
//
// Per-character effects: every character (each code point of the text but
// the line breaks, in order) has an offset, in canvas units, that moves its
// four vertices, and a colour that multiplies the text's colour at its
// vertices. Animated texts set them each frame; changing the text resets them.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    /// Texts do not catch the pointer unless asked to, so labels and floating
    /// numbers never block what lies under them.
    Text() { raycastTarget = false; }
    explicit Text(std::string_view text) : Text() { setText(text); }

    std::string font = "Default";
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    Color outlineColor{0, 0, 0, 0.5f};
    float outlineWidth = 0;  ///< canvas units; 0 draws no outline
    /// Break lines wider than the box at the Unicode line-break opportunities.
    bool wrap = false;
    /// Shrink down to this size until the text fits its box; 0 keeps `fontSize`.
    int minFontSize = 0;

    const std::string& text() const { return text_; }
    /// Setting the same text again keeps the character effects.
    void setText(std::string_view text);

    /// The width of the longest line at the font size.
    float preferredWidth() const;
    /// The height of all lines at the font size and line spacing.
    float preferredHeight() const;
    int lineCount() const;

    /// The text laid out in a box of `box` (its rectangle's size), with the
    /// active metrics or the given ones; kept until the text, the box or a
    /// setting changes, so a frame that draws an unchanged text lays out nothing.
    const TextLayout& layout(Vec2 box) const;
    const TextLayout& layout(Vec2 box, const FontMetrics& metrics) const;

    size_t characterCount() const { return chars_.size(); }
    char32_t character(size_t i) const { return chars_[i]; }
    /// Not white space (a visible character has a glyph to move).
    bool characterVisible(size_t i) const;
    std::span<Vec2> characterOffsets() { return offsets_; }
    std::span<const Vec2> characterOffsets() const { return offsets_; }
    std::span<Color> characterColors() { return colors_; }
    std::span<const Color> characterColors() const { return colors_; }
    void setCharacterOffset(size_t i, Vec2 offset);
    void setCharacterColor(size_t i, Color c);
    /// Offsets back to 0 and colours back to white.
    void resetCharacterEffects();

    std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }

private:
    std::string text_;
    std::vector<char32_t> chars_;
    std::vector<Vec2> offsets_;
    std::vector<Color> colors_;

    struct LayoutKey {
        uint64_t textVersion = 0;
        const FontMetrics* metrics = nullptr;
        std::string font;
        Vec2 box{-1, -1};
        int fontSize = 0, minFontSize = 0;
        float lineSpacing = 0;
        bool wrap = false;
    };
    uint64_t textVersion_ = 1;
    mutable LayoutKey layoutKey_;
    mutable TextLayout layout_;
};

}  // namespace engine
