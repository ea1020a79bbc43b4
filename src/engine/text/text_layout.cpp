/*
 * Breaks text into lines of placed glyphs, measures them and draws them with an optional outline.
 * Setters only mark the layout dirty; the next query or draw runs _update, which splits the text
 * at newlines, lets _place_paragraph resolve, measure and wrap each part, and then applies the
 * line limit and ellipsis. Lines are index ranges into the shared _glyphs list, so shortening a
 * line works only at the end of that list. Drawing fetches the images from GlyphCache again, by
 * font, size and outline.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/render/canvas.h"
#include "engine/text/font.h"
#include "engine/text/glyph_cache.h"

namespace vt {

// Scripts written without spaces between words. Korean puts spaces between its words, so Hangul
// breaks only there (a word wider than the line is still cut).
bool breaks_anywhere(uint32_t cp) {
    // This range lies inside the first one below, so it has to be ruled out first.
    if (cp >= 0x3130 && cp <= 0x318F) return false;  // Hangul compatibility jamo
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||   // CJK radicals, kana, ideographs, CJK punctuation
           (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full-width forms
           (cp >= 0x20000 && cp <= 0x2FFFF);   // ideograph extensions
}

// Closing marks that never begin a line and opening ones that never end one, so a comma, a full
// stop or a colon stays on the line of the word before it and a bracket with the word after it.
bool no_break_before(uint32_t cp) {
    // The ASCII marks matter beside a glyph that breaks anywhere; between Latin letters there is
    // no break to forbid, and after a space the break stays allowed.
    switch (cp) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01:
        case 0xFF1F: case 0xFF09: case 0xFF3D: case 0xFF5D: case 0x3009: case 0x300B: case 0x300D:
        case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0x30FC: case 0xFF05: case 0x2026:
        case 0x00B7: case 0x30FB: case ',': case '.': case ':': case ';': case '!': case '?': case ')':
        case ']': case '}': case '%':
            return true;
        default: return false;
    }
}
bool no_break_after(uint32_t cp) {
    switch (cp) {
        case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x3008: case 0x300A: case 0x300C: case 0x300E:
        case 0x3010: case 0x3014: case 0x3016: case '(': case '[': case '{':
            return true;
        default: return false;
    }
}

void TextLayout::set_font(std::shared_ptr<Font> font) {
    // Compared by pointer: passing the same font again after changing its fallbacks keeps the
    // present layout.
    if (font == _font) return;
    _font = std::move(font);
    _dirty = true;
}
void TextLayout::set_size(int size) {
    // Clamped before the comparison, so going from 1 to 0 does not cause a new layout.
    size = std::max(1, size);
    if (size != _size) _dirty = true;
    _size = size;
}
void TextLayout::set_text(std::string_view text) {
    if (text == _text) return;
    _text.assign(text);
    _dirty = true;
}
void TextLayout::set_width(double width) {
    width = std::max(0.0, width);
    if (width != _width) _dirty = true;
    _width = width;
}
void TextLayout::set_wrap(bool on) {
    if (on != _wrap) _dirty = true;
    _wrap = on;
}
void TextLayout::set_ellipsis(bool on) {
    if (on != _ellipsis) _dirty = true;
    _ellipsis = on;
}
void TextLayout::set_uppercase(bool on) {
    if (on != _upper) _dirty = true;
    _upper = on;
}
void TextLayout::set_max_lines(int n) {
    n = std::max(0, n);
    if (n != _max_lines) _dirty = true;
    _max_lines = n;
}
void TextLayout::set_line_spacing(int px) {
    if (px != _line_spacing) _dirty = true;
    _line_spacing = px;
}

int TextLayout::line_height() {
    _update();
    // The tallest fallback in use can raise every line: a font height of 20, a fallback of 24 and
    // a spacing of 2 give 26. The spacing may be negative.
    return std::max(_font ? _font->line_height(_size) : _size, _fallback_height) + _line_spacing;
}

Vec2 TextLayout::size() {
    _update();
    return _measured;
}

std::vector<std::string> TextLayout::line_texts() {
    _update();
    std::vector<std::string> out;
    for (const Line& l : _lines) {
        std::string text;
        // Built from the placed glyphs, so the result shows capitals and the ellipsis, and lacks
        // the spaces dropped at line ends.
        for (size_t k = l.begin; k < l.end; ++k) utf8_append(text, _glyphs[k].cp);
        out.push_back(std::move(text));
    }
    return out;
}

int TextLayout::line_count() {
    _update();
    return static_cast<int>(_lines.size());
}

void TextLayout::_update() {
    if (!_dirty) return;
    // Cleared before the work because line_height(), called at the end, enters _update again; with
    // the flag still set it would never return.
    _dirty = false;
    _glyphs.clear();
    _lines.clear();
    _measured = Vec2();
    _fallback_ascent = _fallback_height = 0;
    // Without a font there are no lines, and draw() relies on that to return before it uses _font.
    if (!_font) return;
    std::string upper;
    std::string_view text = _text;
    if (_upper) {
        // Kept in a variable of the whole function, since text is only a view of it.
        upper = to_upper(_text);
        text = upper;
    }
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        // Empty parts count: "a\n\nb" gives three lines, and an empty text gives one line of zero
        // width.
        _place_paragraph(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (_max_lines > 0 && static_cast<int>(_lines.size()) > _max_lines) {
        _lines.resize(static_cast<size_t>(_max_lines));
        if (_ellipsis) _apply_ellipsis(_lines.back());
    }
    // Only a change of font is measured, which skips the repeated work in a run of glyphs from one
    // fallback.
    const Font* seen = _font.get();
    for (const Placed& p : _glyphs) {
        if (p.font == seen) continue;
        seen = p.font;
        int asc = p.font->ascent(_size);
        _fallback_ascent = std::max(_fallback_ascent, asc);
        _fallback_height = std::max(_fallback_height, asc + p.font->descent(_size));
    }
    double widest = 0.0;
    for (const Line& l : _lines) widest = std::max(widest, l.width);
    // Has to follow the loop above, as line_height() includes the fallback height found there.
    _measured = Vec2(widest, static_cast<double>(_lines.size()) * line_height());
}

void TextLayout::_place_paragraph(std::string_view para) {
    _para.clear();
    for (size_t i = 0; i < para.size();) {
        uint32_t cp = utf8_next(para, i);
        // Dropped so that text with CRLF line ends shows no glyph for the carriage return.
        if (cp == '\r') continue;
        const Font* f = _font->resolve(cp);
        // Taken from the resolved font, because a scaled variation in the chain has a pixel size
        // of its own.
        int px = f->pixel_size(_size);
        const Glyph& g = GlyphCache::instance().get(*f->face(), px, 0, cp);
        _para.push_back(Placed{f, cp, px, 0.0, g.advance + f->extra_spacing()});
    }
    auto is_space = [](uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; };
    size_t i = 0, n = _para.size();
    do {
        // One line from i: take glyphs while they fit; remember the last place a break may go.
        size_t line_start = i, brk = std::string::npos;
        double x = 0.0;
        size_t j = i;
        for (; j < n; ++j) {
            const Placed& p = _para[j];
            bool can_break_before = j > line_start && (is_space(_para[j - 1].cp) || breaks_anywhere(p.cp) ||
                                                       breaks_anywhere(_para[j - 1].cp));
            // Only a break already allowed looks back: at a line's start there is no glyph before.
            if (can_break_before && !is_space(_para[j - 1].cp) &&
                (no_break_before(p.cp) || no_break_after(_para[j - 1].cp)))
                can_break_before = false;
            // Recorded only before a visible glyph, so that the next line starts with a word and
            // not with the spaces before it.
            if (can_break_before && !is_space(p.cp)) brk = j;
            // With a width of 50 and advances of 10, "ab cdef" overflows at "e", where x is 50.
            // The last break is before "c", so the line is "ab" and "cdef" follows. Spaces never
            // overflow, the small margin absorbs rounding in the sums, and j > line_start puts at
            // least one glyph on each line, so the loop moves on.
            if (_wrap && _width > 0 && !is_space(p.cp) && x + p.adv > _width + 1e-6 && j > line_start) {
                if (brk == std::string::npos) brk = j;  // one word wider than the line: cut it
                break;
            }
            x += p.adv;
        }
        size_t end = j < n ? brk : n;
        if (j >= n) end = n;
        // Trailing spaces do not count toward the line's width.
        size_t vis_end = end;
        while (vis_end > line_start && is_space(_para[vis_end - 1].cp)) --vis_end;
        Line line{_glyphs.size(), 0, 0.0};
        double lx = 0.0;
        for (size_t k = line_start; k < vis_end; ++k) {
            Placed p = _para[k];
            p.x = lx;
            lx += p.adv;
            _glyphs.push_back(p);
        }
        line.end = _glyphs.size();
        line.width = lx;
        // Done while this line's glyphs are still the last in _glyphs, and before the line is
        // copied into _lines.
        if (!_wrap && _ellipsis && _width > 0 && line.width > _width + 1e-6) _apply_ellipsis(line);
        _lines.push_back(line);
        // Spaces at a break belong to neither line; those that open a paragraph are kept.
        i = end;
        while (i < n && is_space(_para[i].cp)) ++i;
    } while (i < n);
}

// Shortens the line and appends the mark, and everything in _glyphs after this line is dropped, so
// the line must be the last one kept.
void TextLayout::_apply_ellipsis(Line& line) {
    // "…" when the chain has it, else three dots; glyphs go from the end until it fits.
    uint32_t mark = 0x2026;
    const Font* f = _font->resolve(mark);
    int count = 1;
    // resolve() falls back to the base font when none has the mark, so the font has to be asked
    // again.
    if (!f->has_glyph(mark)) {
        mark = '.';
        f = _font->resolve(mark);
        count = 3;
    }
    int px = f->pixel_size(_size);
    double adv = GlyphCache::instance().get(*f->face(), px, 0, mark).advance + f->extra_spacing();
    // At a width of 100, three dots of 4 leave 88 for the text. Without a width, the mark takes
    // its room from the line's own length. If the room is negative, all glyphs go and the mark
    // stands alone.
    double room = (_width > 0 ? _width : line.width) - adv * count;
    while (line.end > line.begin) {
        const Placed& last = _glyphs[line.end - 1];
        // A space left at the end goes too, so the mark follows a visible glyph directly.
        if (last.x + last.adv <= room + 1e-6 && last.cp != ' ') break;
        --line.end;
    }
    _glyphs.resize(line.end);
    double x = line.end > line.begin ? _glyphs[line.end - 1].x + _glyphs[line.end - 1].adv : 0.0;
    for (int k = 0; k < count; ++k) {
        _glyphs.push_back(Placed{f, mark, px, x, adv});
        x += adv;
    }
    line.end = _glyphs.size();
    line.width = x;
}

void TextLayout::draw(Canvas& canvas, Vec2 pos, Color color, int outline_size, Color outline_color) {
    _update();
    if (_lines.empty()) return;
    GlyphCache& cache = GlyphCache::instance();
    // Lines are aligned within the set width, or within the widest line when none is set.
    double block_w = _width > 0 ? _width : _measured.x;
    // All lines use the largest ascent, so a tall fallback glyph does not rise above pos.y and
    // mixed fonts share a baseline.
    int ascent = std::max(_font->ascent(_size), _fallback_ascent);
    int lh = line_height();
    // Half the outline size, rounded down but at least 1: sizes 1 to 3 give 1, and 4 gives 2.
    int radius = outline_size > 0 ? std::max(1, outline_size / 2) : 0;
    // The outlines of all lines are drawn before any fill, so no outline covers a neighbouring
    // glyph. Without an outline only the second pass runs.
    for (int pass = radius > 0 ? 0 : 1; pass < 2; ++pass) {
        int outline = pass == 0 ? radius : 0;
        Color c = pass == 0 ? outline_color : color;
        for (size_t li = 0; li < _lines.size(); ++li) {
            const Line& line = _lines[li];
            double off = 0.0;
            // Floored to a whole pixel: a line of 61 in a block of 100 starts at 19, not 19.5.
            if (_align == HAlign::Center) off = std::floor((block_w - line.width) * 0.5);
            if (_align == HAlign::Right) off = block_w - line.width;
            double baseline = pos.y + static_cast<double>(li) * lh + ascent;
            for (size_t k = line.begin; k < line.end; ++k) {
                const Placed& p = _glyphs[k];
                const Glyph& g = cache.get(*p.font->face(), p.px, outline, p.cp);
                if (g.page < 0) continue;
                // The pen is rounded before the offset, itself in whole pixels, is added, so
                // outline and fill share one rounded pen position and stay aligned.
                double gx = std::round(pos.x + off + p.x) + g.offset.x;
                double gy = std::round(baseline) + g.offset.y;
                canvas.draw_texture_rect_region(cache.page(g.page), Rect2(Vec2(gx, gy), g.src.size), g.src, c);
            }
        }
    }
}

}  // namespace vt
