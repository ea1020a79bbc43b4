/*
 * Feeds text, flags and theme values into one TextLayout that serves both measuring and drawing.
 * _configure copies everything into _layout, and each method that reads the layout calls it first,
 * so setters only store a value and, where the size may change, ask for a new minimum size. The
 * alignment setters skip that request.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/text/font.h"

namespace vt {

Label::Label(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    // Lets presses and hover reach the control beneath, such as a button that holds the label.
    set_mouse_filter(MouseFilter::Ignore);
    _refresh();
}

void Label::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _refresh();
}

// Translates from _text each time, so a locale change starts from the source text and not from an
// earlier translation.
void Label::_refresh() {
    _shown = translated(_text);
    update_minimum_size();
}

void Label::_translation_changed() { _refresh(); }

void Label::set_autowrap(bool on) {
    _wrap = on;
    update_minimum_size();
}
void Label::set_clip_text(bool on) {
    _clip_text = on;
    update_minimum_size();
}
void Label::set_ellipsis(bool on) {
    _ellipsis = on;
    update_minimum_size();
}
void Label::set_uppercase(bool on) {
    _upper = on;
    update_minimum_size();
}
void Label::set_max_lines_visible(int n) {
    _max_lines = n;
    update_minimum_size();
}

void Label::_configure() const {
    auto sb = get_theme_stylebox("normal");
    Vec2 margins = sb->minimum_size();
    _layout.set_font(get_theme_font());
    _layout.set_size(get_theme_font_size());
    _layout.set_text(_shown);
    _layout.set_uppercase(_upper);
    _layout.set_wrap(_wrap);
    _layout.set_ellipsis(_ellipsis);
    _layout.set_max_lines(_max_lines);
    _layout.set_line_spacing(get_theme_constant("line_spacing", 0));
    bool cut = _wrap || _clip_text || _ellipsis;
    // A width of 0 means unbounded. Otherwise the text gets what the margins leave: 100 wide with
    // margins of 16 gives 84, and a label narrower than its margins gives 0.
    _layout.set_width(cut ? std::max(0.0, size().x - margins.x) : 0.0);
    _layout.set_align(_halign);
}

Vec2 Label::_get_minimum_size() const {
    _configure();
    Vec2 margins = get_theme_stylebox("normal")->minimum_size();
    Vec2 text = _layout.size();
    if (_wrap) {
        // Wrapping asks no width; its height follows the width it is given.
        if (size().x <= margins.x) return Vec2(margins.x, margins.y + _layout.line_height());
        return Vec2(margins.x, margins.y + text.y);
    }
    // The maximum keeps one line's height for an empty text.
    if (_clip_text || _ellipsis) return Vec2(margins.x, margins.y + std::max<double>(text.y, _layout.line_height()));
    return text + margins;
}

// Only a wrapped text has a height that depends on the width.
void Label::_size_changed() {
    if (_wrap) update_minimum_size();
}

int Label::line_count() {
    _configure();
    return _layout.line_count();
}

Vec2 Label::text_size() {
    _configure();
    return _layout.size();
}

void Label::_draw(Canvas& canvas) {
    _configure();
    auto sb = get_theme_stylebox("normal");
    Rect2 box(Vec2(), size());
    sb->draw(canvas, box);
    Rect2 content = sb->content_rect(box);
    Vec2 text = _layout.size();
    double y = content.position.y;
    // Floored to whole units: a content height of 40 with text 15 high shifts it by 12, not 12.5.
    if (_valign == VAlign::Center) y += std::floor((content.size.y - text.y) * 0.5);
    if (_valign == VAlign::Bottom) y += content.size.y - text.y;
    double x = content.position.x;
    // A layout with a width has already aligned its lines through set_align; shifting here as well
    // would move them twice.
    if (_layout.width() <= 0) {
        // Unbounded layouts align inside the label's own width.
        if (_halign == HAlign::Center) x += std::floor((content.size.x - text.x) * 0.5);
        if (_halign == HAlign::Right) x += content.size.x - text.x;
    }
    bool clip = _clip_text;
    if (clip) canvas.push_clip(content);
    _layout.draw(canvas, Vec2(x, y), get_theme_color("font_color", Color(1, 1, 1)), get_theme_constant("outline_size", 0),
                 get_theme_color("font_outline_color", Color(0, 0, 0)));
    if (clip) canvas.pop_clip();
}

}  // namespace vt
