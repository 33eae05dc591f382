#pragma once
// Finds font files through fontconfig. Fontconfig always answers with some
// font, the closest it has, so the answer is checked for the characters the
// caller needs: the first font in fontconfig's order of preference that has
// all of them wins.

#include <string>
#include <string_view>

namespace engine {

struct FontFile {
    std::string path;
    int index = 0;       ///< face in a collection (.ttc); pass to the font opener
    std::string family;  ///< as fontconfig names it
};

class FontLocator {
public:
    /// The best font for `pattern` (fontconfig syntax: "Noto Sans CJK JP",
    /// "Noto Sans CJK JP:bold") that has every character of `mustHave` (UTF-8).
    /// False, with the reason in `error`, when no installed font has them.
    static bool locate(std::string_view pattern, std::string_view mustHave, FontFile& out, std::string& error);
};

}  // namespace engine
