// FontMend: redraws glyphs of a chosen TrueType font that read wrongly at the game's sizes. The body
// font's "5" curls at its top right like an "S", and its "2", "3" and "9" carry hooks on the left that
// make them read as "8" at 16 px, so prices and stats read wrong; the mend draws those four digits
// plainly on the font's own pixel grid (a flat-topped 5, a stepped 2, a 3 open on the left, a 9 with
// no lower left stem). The rest of the font (every other glyph, metrics, kerning, names) is copied
// unchanged, with the glyph offsets and checksums written anew.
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
    // Unicode character map and the four digits.
    static std::optional<std::string> mend(const std::string& ttf, std::string& why);
    // The font with the glyph of code point cp replaced by outline.
    static std::optional<std::string> replace_glyph(const std::string& ttf, unsigned cp, const Outline& outline,
                                                    std::string& why);
    // The new digit of that character ('2', '3', '5' or '9'; empty for any other) on the body font's
    // grid (1000 units to the em, about 93 units to a pixel, five columns by seven rows).
    static Outline digit(char c);
    // Reads in, writes the mended font to out; a missing input is noted and skipped. Failures count 1.
    static int generate(const std::string& in, const std::string& out);
};

}  // namespace assetgen
