/*
 * Asks fontconfig for installed fonts, either one that covers a given code point or the default
 * sans-serif, and loads them through Font::load. Two static tables hold the results of code point
 * lookups: one by code point, misses included, and one by file and face index, so many code points
 * can share one loaded font.
 */
#include "engine/text/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <unordered_map>

#include "engine/text/font.h"

namespace vt {

namespace {

bool fc_ready() {
    // Tried once; if it fails, lookups find nothing for the rest of the run.
    static bool ok = FcInit() == FcTrue;
    return ok;
}

// Opens each matched file once.
std::shared_ptr<Font> open_match(FcPattern* match) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> opened;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The index is part of the key because one collection file holds several faces. The path is
    // copied, since the string belongs to the pattern that the caller destroys.
    auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    auto it = opened.find(key);
    if (it != opened.end()) return it->second;
    FontOptions opt = FontOptions::light();
    opt.face_index = index;
    auto font = Font::load(key.first, opt);
    // A failed load is stored as nullptr, so the file is not tried again for the next code point.
    opened.emplace(key, font);
    return font;
}

}  // namespace

const Font* SystemFonts::font_for(uint32_t cp) {
    // Holds the fonts for the whole run, which keeps the raw pointers returned from here valid.
    static std::unordered_map<uint32_t, std::shared_ptr<Font>> by_cp;
    if (auto it = by_cp.find(cp); it != by_cp.end()) return it->second.get();
    std::shared_ptr<Font> found;
    if (fc_ready()) {
        FcPattern* pat = FcPatternCreate();
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, cp);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // Both substitutions have to come before the match: they add the user's configuration and
        // the default values to the pattern.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        if (match) {
            FcCharSet* have = nullptr;
            // The match is only the closest font and may lack the character, so its own set is
            // checked before the file is opened.
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &have) == FcResultMatch && FcCharSetHasChar(have, cp))
                found = open_match(match);
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(cs);
        FcPatternDestroy(pat);
    }
    // Asks the loaded font as well, since drawing depends on what SDL_ttf finds in the file.
    if (found && !found->has_glyph(cp)) found.reset();
    by_cp.emplace(cp, found);
    return found.get();
}

std::shared_ptr<Font> SystemFonts::default_font() {
    if (!fc_ready()) return nullptr;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    std::shared_ptr<Font> f;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FontOptions opt = FontOptions::light();
            opt.face_index = index;
            // Loaded before the match is destroyed, as the path belongs to it. This does not use
            // the table of opened files, so each call makes a new Font.
            f = Font::load(reinterpret_cast<const char*>(file), opt);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return f;
}

}  // namespace vt
