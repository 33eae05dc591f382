/*
 * Asks fontconfig for its fonts in order of preference and takes the first whose character set
 * holds every needed character. The pattern is parsed, completed by substitution and then sorted
 * against; out is written only on a match. The pattern and the font set are released on both
 * outcomes once the search has begun.
 */
#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <vector>

#include "platform/ui/Utf8.h"

namespace engine {

bool FontLocator::locate(std::string_view pattern, std::string_view mustHave, FontFile& out, std::string& error) {
    if (!FcInit()) {
        error = "fontconfig could not start";
        return false;
    }
    std::vector<char32_t> needed;
    for (size_t pos = 0; pos < mustHave.size();) needed.push_back(utf8::next(mustHave, pos));

    // FcNameParse reads up to a terminating null, which a string_view need not have.
    const std::string text(pattern);
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!pat) {
        error = "fontconfig could not read the pattern '" + text + "'";
        return false;
    }
    // Both substitutions must come before the sort, which expects a pattern with the configured
    // rules and defaults filled in.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new characters over earlier ones stay in
    // the list.
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    bool found = false;
    std::string firstAnswer;
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        // Kept for the error message, to show which font came nearest when none qualifies.
        if (firstAnswer.empty()) firstAnswer = reinterpret_cast<const char*>(file);
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
        bool covers = true;
        for (char32_t c : needed) covers = covers && FcCharSetHasChar(chars, static_cast<FcChar32>(c));
        if (!covers) continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcChar8* family = nullptr;
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        // These strings belong to the font's pattern, so they are copied before the set is
        // destroyed.
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        out.family = family ? reinterpret_cast<const char*>(family) : "";
        found = true;
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pat);
    // Fontconfig's configuration stays loaded: the SVG pictures' lettering
    // (drawn through pango) shares it, and finishing it under pango's feet
    // fails fontconfig's own checks.
    if (!found)
        error = "no installed font for '" + text + "' has the characters \"" + std::string(mustHave) + "\"" +
                (firstAnswer.empty() ? std::string() : " (fontconfig's nearest answer, " + firstAnswer + ", lacks them)");
    return found;
}

}  // namespace engine
