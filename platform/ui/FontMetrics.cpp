#include "platform/ui/FontMetrics.h"

namespace engine {
namespace {

const DefaultFontMetrics gDefault;
const FontMetrics* gActive = &gDefault;

}  // namespace

const FontMetrics& FontMetrics::active() { return *gActive; }

void FontMetrics::setActive(const FontMetrics* metrics) { gActive = metrics ? metrics : &gDefault; }

bool DefaultFontMetrics::isWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) ||   // Hangul Jamo
           (cp >= 0x2E80 && cp <= 0x303E) ||   // CJK radicals, symbols and punctuation
           (cp >= 0x3041 && cp <= 0x33FF) ||   // kana, CJK compatibility
           (cp >= 0x3400 && cp <= 0x4DBF) ||   // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||   // CJK ideographs
           (cp >= 0xAC00 && cp <= 0xD7A3) ||   // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // CJK compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||   // CJK compatibility forms
           (cp >= 0xFF00 && cp <= 0xFF60) ||   // full-width forms
           (cp >= 0xFFE0 && cp <= 0xFFE6) ||   // full-width signs
           (cp >= 0x1F300 && cp <= 0x1FAFF) || // pictographs
           (cp >= 0x20000 && cp <= 0x3FFFD);   // CJK extensions B and beyond
}

float DefaultFontMetrics::advance(std::string_view, char32_t codePoint, float fontSize) const {
    return (isWide(codePoint) ? kWideEm : kNarrowEm) * fontSize;
}

float DefaultFontMetrics::lineHeight(std::string_view, float fontSize) const { return kLineEm * fontSize; }

}  // namespace engine
