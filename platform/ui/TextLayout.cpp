#include "platform/ui/TextLayout.h"

#include <linebreak.h>

#include <algorithm>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Utf8.h"

namespace engine {
namespace {

// libunibreak builds its tables once before first use.
void ensureLineBreakTables() {
    static const bool ready = [] {
        init_linebreak();
        return true;
    }();
    (void)ready;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

// Slack for sums of float advances that land on the box's edge.
constexpr float kEdge = 0.01f;

}  // namespace

bool TextLayout::noBreakBefore(char32_t c) {
    switch (c) {
        case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ':
        case U'ょ': case U'ゎ': case U'ゕ': case U'ゖ':
        case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ': case U'ュ':
        case U'ョ': case U'ヮ': case U'ヵ': case U'ヶ':
        case U'ー': case U'～': case U'〜': case U'ゝ': case U'ゞ': case U'ヽ': case U'ヾ': case U'々':
            return true;
        default:
            return (c >= 0x31F0 && c <= 0x31FF) ||  // katakana phonetic extensions (small)
                   (c >= 0xFF67 && c <= 0xFF70);    // half-width small katakana and long-vowel mark
    }
}

void TextLayout::findBreaks(std::string_view text) {
    all_.clear();
    for (size_t pos = 0; pos < text.size();) all_.push_back(utf8::next(text, pos));
    brks_.resize(all_.size());
    if (!all_.empty()) {
        ensureLineBreakTables();
        static_assert(sizeof(utf32_t) == sizeof(char32_t));
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(all_.data()), all_.size(), nullptr, brks_.data());
    }
    chars_.clear();
    breakAfter_.clear();
    for (size_t k = 0; k < all_.size(); ++k) {
        if (all_[k] == U'\n') {
            chars_.push_back(U'\n');
            breakAfter_.push_back(0);  // the line ends here anyway
            continue;
        }
        chars_.push_back(all_[k]);
        breakAfter_.push_back(brks_[k] == LINEBREAK_ALLOWBREAK ? 1 : 0);
    }
    newlinesBefore_.resize(chars_.size() + 1);
    newlinesBefore_[0] = 0;
    for (size_t i = 0; i < chars_.size(); ++i) newlinesBefore_[i + 1] = newlinesBefore_[i] + (chars_[i] == U'\n');
    // The strict rule: no line starts with a small kana or a long-vowel mark.
    for (size_t i = 0; i + 1 < chars_.size(); ++i)
        if (breakAfter_[i] == 1 && noBreakBefore(chars_[i + 1])) breakAfter_[i] = 0;
}

void TextLayout::breakLines(const TextLayoutSettings& s, const FontMetrics& metrics, float size) {
    lines_.clear();
    advances_.resize(chars_.size());
    for (size_t i = 0; i < chars_.size(); ++i)
        advances_[i] = chars_[i] == U'\n' ? 0 : metrics.advance(s.font, chars_[i], size);

    // `chars_` still holds the "\n"s here; lines are numbered without them below.
    auto measure = [&](size_t b, size_t e) {
        while (e > b && isSpace(chars_[e - 1])) --e;
        float w = 0;
        for (size_t i = b; i < e; ++i) w += advances_[i];
        return w;
    };
    auto emit = [&](size_t b, size_t e) { lines_.push_back({static_cast<uint32_t>(b), static_cast<uint32_t>(e), measure(b, e)}); };

    const bool wrap = s.wrap && s.box.x > 0;
    brokeInsideWord_ = false;
    size_t begin = 0;
    float w = 0;
    size_t opportunity = SIZE_MAX;  // break after this character
    for (size_t i = 0; i < chars_.size(); ++i) {
        if (chars_[i] == U'\n') {
            emit(begin, i);
            begin = i + 1;
            w = 0;
            opportunity = SIZE_MAX;
            continue;
        }
        // Break at the last opportunity (again, while what is left with this
        // character is still too wide); a word wider than the box breaks here.
        while (wrap && !isSpace(chars_[i]) && i > begin && w + advances_[i] > s.box.x + kEdge) {
            const size_t cut = opportunity != SIZE_MAX ? opportunity + 1 : i;
            brokeInsideWord_ = brokeInsideWord_ || opportunity == SIZE_MAX;
            emit(begin, cut);
            begin = cut;
            w = 0;
            for (size_t k = begin; k < i; ++k) w += advances_[k];
            opportunity = SIZE_MAX;
            for (size_t k = begin; k < i; ++k)
                if (breakAfter_[k] == 1) opportunity = k;
        }
        w += advances_[i];
        if (breakAfter_[i] == 1) opportunity = i;
    }
    emit(begin, chars_.size());

    // Number the lines as Text numbers its characters: without the "\n"s.
    for (Line& l : lines_) {
        l.begin -= newlinesBefore_[l.begin];
        l.end -= newlinesBefore_[l.end];
    }

    lineStep_ = metrics.lineHeight(s.font, size) * s.lineSpacing;
    width_ = 0;
    for (const Line& l : lines_) width_ = std::max(width_, l.width);
    height_ = static_cast<float>(lines_.size()) * lineStep_;
    fits_ = (s.box.x <= 0 || width_ <= s.box.x + kEdge) && (s.box.y <= 0 || height_ <= s.box.y + kEdge);
}

void TextLayout::compute(std::string_view text, const TextLayoutSettings& s, const FontMetrics& metrics) {
    findBreaks(text);
    const int largest = std::max(1, s.fontSize);
    const int smallest = s.minFontSize > 0 && s.minFontSize < largest ? s.minFontSize : largest;
    for (fontSize_ = largest;; --fontSize_) {
        breakLines(s, metrics, static_cast<float>(fontSize_));
        // A word cut between its letters ("Awesome" over "!") is a last resort:
        // a smaller size that keeps every word whole comes first.
        if ((fits_ && !brokeInsideWord_) || fontSize_ <= smallest) break;
    }
    if (text.empty()) lines_.clear(), width_ = 0, height_ = 0;
    // Hand out the characters without the "\n"s, as Text numbers them.
    std::erase(chars_, U'\n');
}

}  // namespace engine
