// FontMend: redraws glyphs of a chosen TrueType font that read wrongly at the game's sizes. The body
// font's "5" curls at its top right like an "S", so at 16 px prices and stats read as letters; the
// mend gives it a flat top and a straight left stem on the font's own pixel grid. The rest of the
// font (every other glyph, metrics, kerning, names) is copied unchanged, with the glyph offsets and
// checksums written anew.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

class FontMend {
public:
    struct Point {
        int x, y;
    };
    // Closed outlines, clockwise in font units (y up), of straight edges only.
    using Outline = std::vector<std::vector<Point>>;

    // The mended font, or nothing with why set when the bytes are not a TrueType font with a
    // Unicode character map and a "5".
    static std::optional<std::string> mend(const std::string& ttf, std::string& why);
    // The font with the glyph of code point cp replaced by outline.
    static std::optional<std::string> replace_glyph(const std::string& ttf, unsigned cp, const Outline& outline,
                                                    std::string& why);
    // The flat-topped "5" on the body font's grid (1000 units to the em, about 93 units to a pixel).
    static Outline five();
    // Reads in, writes the mended font to out; a missing input is noted and skipped. Failures count 1.
    static int generate(const std::string& in, const std::string& out);
};

}  // namespace assetgen
