/*
 * Holds a string together with its decoded characters, one offset and one colour for each, and a
 * cached layout. setText rebuilds the three arrays together, so one index serves them all, and
 * raises a version number that makes the cached layout stale. The preferred sizes are measured
 * afresh on each call and ignore wrapping and shrinking.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Utf8.h"

namespace engine {

void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    ++textVersion_;
    // Rebuilt in place: a count that changes every frame reuses the storage.
    chars_.clear();
    for (size_t pos = 0; pos < text_.size();) {
        char32_t cp = utf8::next(text_, pos);
        // Line breaks get no entry, so in "a\nb" the character b has index 1, as in the lines of
        // TextLayout.
        if (cp != U'\n') chars_.push_back(cp);
    }
    offsets_.assign(chars_.size(), Vec2{0, 0});
    colors_.assign(chars_.size(), Color::white());
}

float Text::preferredWidth() const {
    const FontMetrics& m = FontMetrics::active();
    const float size = static_cast<float>(fontSize);
    float widest = 0, line = 0;
    for (size_t pos = 0; pos < text_.size();) {
        char32_t cp = utf8::next(text_, pos);
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += m.advance(font, cp, size);
        }
    }
    // The last line has no "\n" after it to record its width.
    return std::max(widest, line);
}

int Text::lineCount() const {
    if (text_.empty()) return 0;
    // A trailing "\n" opens one more line: "a\n" counts 2.
    return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

float Text::preferredHeight() const {
    return static_cast<float>(lineCount()) * FontMetrics::active().lineHeight(font, static_cast<float>(fontSize)) *
           lineSpacing;
}

const TextLayout& Text::layout(Vec2 box) const { return layout(box, FontMetrics::active()); }

const TextLayout& Text::layout(Vec2 box, const FontMetrics& metrics) const {
    LayoutKey& k = layoutKey_;
    // The version starts at 1 and the key's at 0, so the first call always computes. A setting
    // newly passed to compute must join this key, or changing it would return the old layout.
    // Metrics are compared by address only.
    if (k.textVersion == textVersion_ && k.metrics == &metrics && k.font == font && k.box == box &&
        k.fontSize == fontSize && k.minFontSize == minFontSize && k.lineSpacing == lineSpacing && k.wrap == wrap)
        return layout_;
    k.textVersion = textVersion_;
    k.metrics = &metrics;
    k.font = font;
    k.box = box;
    k.fontSize = fontSize;
    k.minFontSize = minFontSize;
    k.lineSpacing = lineSpacing;
    k.wrap = wrap;
    layout_.compute(text_, {font, fontSize, minFontSize, lineSpacing, wrap, box}, metrics);
    return layout_;
}

bool Text::characterVisible(size_t i) const {
    // Unlike the setters below, this does not check the index; it must be less than
    // characterCount().
    char32_t c = chars_[i];
    return !(c == U' ' || c == U'\t' || c == U'\r' || c == U'\u3000' || c == U'\u00A0');
}

void Text::setCharacterOffset(size_t i, Vec2 offset) {
    if (i < offsets_.size()) offsets_[i] = offset;
}

void Text::setCharacterColor(size_t i, Color c) {
    if (i < colors_.size()) colors_[i] = c;
}

void Text::resetCharacterEffects() {
    std::fill(offsets_.begin(), offsets_.end(), Vec2{0, 0});
    std::fill(colors_.begin(), colors_.end(), Color::white());
}

}  // namespace engine
