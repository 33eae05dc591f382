#pragma once
// Glyph measures for laying out text. The renderer installs one that knows
// its fonts; until then a default one estimates from the kind of character
// (wide East Asian characters 1 em, everything else 0.55 em).

#include <string_view>

namespace engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    /// Horizontal advance of one character, in the units of `fontSize`.
    virtual float advance(std::string_view font, char32_t codePoint, float fontSize) const = 0;
    /// Distance between two baselines at line spacing 1.
    virtual float lineHeight(std::string_view font, float fontSize) const = 0;

    /// The metrics in use; never null.
    static const FontMetrics& active();
    /// Installs `metrics` (not owned; must outlive its use); nullptr restores the default.
    static void setActive(const FontMetrics* metrics);
};

/// The estimate used without a renderer (and by headless tests).
class DefaultFontMetrics : public FontMetrics {
public:
    static constexpr float kWideEm = 1.0f;
    static constexpr float kNarrowEm = 0.55f;
    static constexpr float kLineEm = 1.2f;

    float advance(std::string_view font, char32_t codePoint, float fontSize) const override;
    float lineHeight(std::string_view font, float fontSize) const override;
    /// Kana, CJK ideographs and punctuation, Hangul, full-width forms.
    static bool isWide(char32_t codePoint);
};

}  // namespace engine
