// TextLayout: a text laid out in one font chain at one size: split into glyph runs by the chain
// (Font::resolve), upper-cased on request, broken into lines at explicit newlines and, with word
// wrap, at spaces and between any two Chinese or Japanese characters (Korean words stay whole) so
// that no line is wider than the width;
// a single line that is too wide can end in an ellipsis instead. size() is the measured block
// (widest line by line count times line height); draw() paints it, outline pass first, with glyphs
// on whole pixels. Labels and buttons keep one each and lay out again only when something changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec2.h"

namespace vt {

class Canvas;
class Font;

enum class HAlign { Left, Center, Right };

class TextLayout {
public:
    void set_font(std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& font() const { return _font; }
    void set_size(int size);
    int size_px() const { return _size; }
    void set_text(std::string_view text);
    const std::string& text() const { return _text; }
    // The width lines wrap (or are cut) at; 0 for none.
    void set_width(double width);
    double width() const { return _width; }
    void set_wrap(bool on);
    void set_ellipsis(bool on);
    void set_uppercase(bool on);
    void set_align(HAlign a) { _align = a; }
    HAlign align() const { return _align; }
    // At most this many lines are kept (0: all); the last kept line gets the ellipsis when on.
    void set_max_lines(int n);
    // Extra pixels between lines.
    void set_line_spacing(int px);

    // Widest line and total height (line count times line height), in pixels. A line holding glyphs
    // of a taller fallback (CJK in a pixel font, scaled up) is as tall as that fallback's glyphs.
    Vec2 size();
    int line_count();
    // The text of each line as laid out (spaces that end a wrapped line left out).
    std::vector<std::string> line_texts();
    int line_height();
    // The block's top-left at pos; lines align within the width (or the widest line).
    void draw(Canvas& canvas, Vec2 pos, Color color, int outline_size = 0, Color outline_color = Color(0, 0, 0, 1));

private:
    struct Placed {
        const Font* font;
        uint32_t cp;
        int px;
        double x;    // from the line's start
        double adv;  // advance plus the font's extra spacing
    };
    struct Line {
        size_t begin, end;  // into _glyphs
        double width;
    };
    void _update();
    void _place_paragraph(std::string_view para);
    void _apply_ellipsis(Line& line);

    std::shared_ptr<Font> _font;
    std::string _text;
    int _size = 16;
    double _width = 0.0;
    bool _wrap = false;
    bool _ellipsis = false;
    bool _upper = false;
    int _max_lines = 0;
    int _line_spacing = 0;
    HAlign _align = HAlign::Left;
    bool _dirty = true;
    std::vector<Placed> _glyphs;
    std::vector<Line> _lines;
    std::vector<Placed> _para;
    Vec2 _measured;
    // Ascent and ascent plus descent of the tallest fallback font placed (0 when none).
    int _fallback_ascent = 0;
    int _fallback_height = 0;
};

// Whether a line may break before or after this code point without a space (CJK scripts).
bool breaks_anywhere(uint32_t cp);
// Punctuation a line may not begin with (closing marks) or end with (opening brackets).
bool no_break_before(uint32_t cp);
bool no_break_after(uint32_t cp);

}  // namespace vt
