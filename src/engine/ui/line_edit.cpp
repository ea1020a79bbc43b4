/*
 * Edits _text through a caret counted in code points, which _byte_at turns into byte offsets for
 * each change. Events arrive in _gui_input, the edit methods change the text and emit
 * text_changed, and _draw works out the scroll that keeps the caret visible. _draw also leaves the
 * text's offset in _shift, which the next click needs to find its column. Composed text stays
 * apart in _composition and enters _text only when a text event commits it.
 */
#include "engine/ui/line_edit.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/strings.h"
#include "engine/platform/os.h"
#include "engine/text/font.h"

namespace vt {

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
    set_mouse_filter(MouseFilter::Stop);
}

int LineEdit::_length() const { return static_cast<int>(utf8_length(_text)); }

// Steps over whole code points, so edits never split one: in "aéb" column 2 is byte 3. A column
// past the end gives the text's size.
size_t LineEdit::_byte_at(int column) const {
    size_t i = 0;
    for (int c = 0; c < column && i < _text.size(); ++c) utf8_next(_text, i);
    return i;
}

void LineEdit::set_text(std::string text) {
    _text = _max > 0 ? truncate_code_points(text, static_cast<size_t>(_max)) : std::move(text);
    _caret = _length();
}

void LineEdit::set_max_length(int n) {
    // A negative limit counts as none. text_changed is emitted only if the text was really cut.
    _max = std::max(0, n);
    if (_max > 0 && _length() > _max) {
        _text = truncate_code_points(_text, static_cast<size_t>(_max));
        _caret = std::min(_caret, _max);
        _changed();
    }
}

void LineEdit::set_caret_column(int c) { _caret = std::clamp(c, 0, _length()); }

void LineEdit::_changed() { text_changed.emit(_text); }

// Filters first and counts the room afterwards, so dropped characters use up none of the limit.
// With a limit of 5 and "abc" in the field, inserting "xyz" takes "xy", moves the caret by 2 and
// returns 2. If nothing fits or nothing is left, it returns 0 and emits no signal.
int LineEdit::insert_text_at_caret(std::string_view text) {
    std::string clean;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = utf8_next(text, i);
        if (cp >= 0x20 && cp != 0x7f) utf8_append(clean, cp);  // one line: no control characters
    }
    int room = _max > 0 ? _max - _length() : static_cast<int>(utf8_length(clean));
    if (room <= 0 || clean.empty()) return 0;
    std::string take = truncate_code_points(clean, static_cast<size_t>(room));
    int n = static_cast<int>(utf8_length(take));
    _text.insert(_byte_at(_caret), take);
    _caret += n;
    _changed();
    return n;
}

void LineEdit::delete_char_before_caret() {
    if (_caret <= 0) return;
    // Erases the bytes between two columns, so a multi-byte character goes whole, while a
    // combining accent is a code point of its own and goes without its letter.
    size_t a = _byte_at(_caret - 1), b = _byte_at(_caret);
    _text.erase(a, b - a);
    --_caret;
    _changed();
}

void LineEdit::delete_char_at_caret() {
    if (_caret >= _length()) return;
    size_t a = _byte_at(_caret), b = _byte_at(_caret + 1);
    _text.erase(a, b - a);
    _changed();
}

// Drops a composition on gaining as well as losing focus, so a half-composed word does not linger.
// A read-only field takes the focus without raising the keyboard.
void LineEdit::_focus_changed() {
    _composition.clear();
    if (has_focus() && _editable) Os::get().show_virtual_keyboard();
    else Os::get().hide_virtual_keyboard();
}

// Covers a focused field that is taken out of the tree; has_focus is asked before the base class
// does its own exit work.
void LineEdit::_exit_tree() {
    if (has_focus()) Os::get().hide_virtual_keyboard();
    Control::_exit_tree();
}

Vec2 LineEdit::_get_minimum_size() const {
    auto f = get_theme_font();
    double h = f ? f->line_height(get_theme_font_size()) : 16;
    // The text's length plays no part in the width, since a long text scrolls inside the field.
    return get_theme_stylebox("normal")->minimum_size() + Vec2(8, h);
}

// Finds the caret gap nearest to x by measuring ever longer prefixes. With prefix widths 10 and
// 20, x = 4 gives column 0, x = 6 gives 1 and x = 16 gives 2; beyond the last midpoint it is the
// end.
int LineEdit::_column_at(double x) {
    _measure.set_font(get_theme_font());
    _measure.set_size(get_theme_font_size());
    int n = _length();
    double prev = 0;
    for (int c = 1; c <= n; ++c) {
        _measure.set_text(std::string_view(_text).substr(0, _byte_at(c)));
        double w = _measure.size().x;
        if (x < (prev + w) * 0.5) return c - 1;
        prev = w;
    }
    return n;
}

void LineEdit::_gui_input(InputEvent& e) {
    if (e.type == InputType::PointerDown && e.button == BUTTON_LEFT) {
        Rect2 content = get_theme_stylebox("normal")->content_rect(Rect2(Vec2(), size()));
        // Undoes the offset of the last draw: a click at 50 with content starting at 8 and _shift
        // at -20 lies 62 into the text. Read-only fields place the caret too.
        set_caret_column(_column_at(e.local.x - content.position.x - _shift));
        accept_event();
        return;
    }
    if (!has_focus()) return;
    if (e.type == InputType::Text && _editable) {
        // The committed text takes the place of the composition that led to it.
        _composition.clear();
        insert_text_at_caret(e.text);
        accept_event();
        return;
    }
    if (e.type == InputType::TextEditing && _editable) {
        _composition = e.text;
        accept_event();
        return;
    }
    // Key releases are left unhandled and go on to the parents.
    if (e.type != InputType::Key || !e.pressed) return;
    switch (e.key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: text_submitted.emit(_text); break;
        case SDLK_BACKSPACE:
            // A read-only field changes nothing here but still accepts the key below.
            if (_editable) delete_char_before_caret();
            break;
        case SDLK_DELETE:
            if (_editable) delete_char_at_caret();
            break;
        case SDLK_LEFT: set_caret_column(_caret - 1); break;
        case SDLK_RIGHT: set_caret_column(_caret + 1); break;
        case SDLK_HOME: set_caret_column(0); break;
        case SDLK_END: set_caret_column(_length()); break;
        default: return;  // other keys go on to unhandled handlers
    }
    accept_event();
}

void LineEdit::_draw(Canvas& canvas) {
    const char* style = !_editable ? "read_only" : (has_focus() ? "focus" : "normal");
    auto sb = get_theme_stylebox(style);
    Rect2 box(Vec2(), size());
    sb->draw(canvas, box);
    Rect2 content = sb->content_rect(box);
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    bool empty = _text.empty();
    _layout.set_font(font);
    _layout.set_size(fs);
    _layout.set_text(empty ? std::string_view(translated(_placeholder)) : std::string_view(_text));
    // Keep the caret in view: scroll the text left when the caret passes the right edge.
    _measure.set_font(font);
    _measure.set_size(fs);
    _measure.set_text(std::string_view(_text).substr(0, _byte_at(_caret)));
    double caret_x = empty ? 0 : _measure.size().x;
    // Keeps 2 px free for the caret: with content 100 wide and the caret at 150, _scroll becomes
    // 52 and the caret stands at 98. The next line handles a caret left of the view by putting it
    // at the left edge.
    if (caret_x - _scroll > content.size.x - 2) _scroll = caret_x - content.size.x + 2;
    if (caret_x - _scroll < 0) _scroll = caret_x;
    _shift = -_scroll;
    if (_align != HAlign::Left) {
        // The composition counts towards the width, so centred text moves as it grows. Content of
        // 100 and text of 38 leave room 60 and a shift of 30; with no room left, the scroll offset
        // stands.
        _measure.set_text(std::string(empty ? std::string_view(translated(_placeholder)) : std::string_view(_text)) + _composition);
        double room = content.size.x - 2 - _measure.size().x;  // the caret's 2 px stay inside
        if (room > 0) _shift = _align == HAlign::Center ? std::floor(room * 0.5) : room;
    }
    double ty = content.position.y + std::floor((content.size.y - _layout.line_height()) * 0.5);
    canvas.push_clip(content);
    Color col = empty ? get_theme_color("font_placeholder_color", Color(1, 1, 1, 0.5)) : get_theme_color("font_color", Color(1, 1, 1));
    _layout.draw(canvas, Vec2(content.position.x + _shift, ty), col);
    if (!_composition.empty()) {
        // The composition sits at the caret, underlined, in front of the rest of the text.
        _measure.set_text(_composition);
        double w = _measure.size().x;
        double cx = content.position.x + caret_x + _shift;
        Color fc = get_theme_color("font_color", Color(1, 1, 1));
        // Darkens the text already drawn here, so the composition is readable over it.
        canvas.draw_rect(Rect2(cx, ty, w, _layout.line_height()), Color(0, 0, 0, 0.6));
        _measure.draw(canvas, Vec2(cx, ty), fc);
        canvas.draw_rect(Rect2(cx, ty + _layout.line_height() - 1, w, 1), fc);
        // Puts the caret after the composed text.
        caret_x += w;
    }
    // Half a second on, half off: 1200 ms gives 2, shown; 700 ms gives 1, hidden.
    bool blink_on = (clock().monotonic_ms() / 500) % 2 == 0;
    if (has_focus() && _editable && blink_on)
        canvas.draw_rect(Rect2(std::round(content.position.x + caret_x + _shift), ty, 2, _layout.line_height()),
                         get_theme_color("caret_color", Color(1, 1, 1)));
    canvas.pop_clip();
}

}  // namespace vt
