/*
 * Sets up a preview label and a button in _ready, then lets each serve call point them at a field
 * and move the strip to just above the touch keyboard. The served field is held by a NodeRef and
 * looked up when the button is pressed, so a press with no field does nothing. Visibility and the
 * mouse filter change together: Stop while shown, Ignore while hidden.
 */
#include "ui/keyboard_bar.h"

#include <algorithm>

#include "engine/ui/style_box_flat.h"
#include "engine/platform/os.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "services/layout.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/screen.h"

namespace vt {

KeyboardBar::KeyboardBar(Screen* screen) : Control("KeyboardBar"), _screen(screen) {}

void KeyboardBar::_ready() {
    set_z_index(45);
    set_size(Vec2(Layout::WIDTH, BAR_H));
    add_theme_stylebox_override("panel", UiTheme::box(UiTheme::INK, UiTheme::PANEL_HI, 2, 0, 8));
    draw_hook = [this](Canvas& c) { get_theme_stylebox("panel")->draw(c, Rect2(Vec2(), size())); };
    auto preview = singleton<UiTheme>() ? singleton<UiTheme>()->label("", 16) : std::make_unique<Label>("");
    // The preview repeats what the player typed, which must not be looked up as a translation key.
    preview->set_auto_translate(false);
    preview->set_ellipsis(true);
    preview->set_vertical_alignment(VAlign::Center);
    preview->set_rect(Rect2(10, 8, Layout::WIDTH - 134, BAR_H - 16));
    preview->set_mouse_filter(MouseFilter::Ignore);
    _preview = NodeRef<Label>(add_child(std::move(preview)));
    Button* ok = _screen->button("OK", UiTheme::GOOD, 16, this);
    ok->set_name("Ok");
    ok->set_focus_mode(FocusMode::None);  // the field keeps the focus until it is submitted
    // Room for the longest label ("Continue") without the button growing off its place.
    ok->set_rect(Rect2(Layout::WIDTH - 114, 8, 104, BAR_H - 16));
    ok->pressed.connect(this, [this] {
        if (LineEdit* f = _edit.get()) _screen->submit_field(f);
    });
    _ok = NodeRef<Button>(ok);
    hide();
    set_mouse_filter(MouseFilter::Ignore);
}

// An 800 high canvas with no known keyboard height counts 336 as covered and gives 800 - 336 - 56
// - 4 = 404. The floor of 60 keeps the bar on the canvas above a very tall keyboard.
double KeyboardBar::top_for(double canvas_h, double keyboard_h) {
    if (keyboard_h <= 0.0) keyboard_h = canvas_h * KEYBOARD_SHARE;
    return std::max(canvas_h - keyboard_h - BAR_H - 4.0, 60.0);
}

void KeyboardBar::serve(LineEdit* field, const std::string& label) {
    if (!field) {
        _edit.reset();
        if (is_visible()) hide();
        set_mouse_filter(MouseFilter::Ignore);
        return;
    }
    _edit = NodeRef<LineEdit>(field);
    if (Label* p = _preview.get()) {
        bool empty = field->text().empty();
        p->set_text(empty ? field->placeholder() : field->text());
        p->set_modulate(Color(1, 1, 1, empty ? 0.5 : 1.0));
    }
    if (Button* ok = _ok.get()) ok->set_text(label);
    Vec2 canvas = singleton<Layout>() ? singleton<Layout>()->size() : Vec2(Layout::WIDTH, Layout::MIN_HEIGHT);
    double kb = 0.0;
    Window* w = Window::current();
    int px = Os::get().virtual_keyboard_height();
    // Converts window pixels to canvas units: 900 px in a 2400 px window is 300 on an 800 high
    // canvas. Otherwise kb stays 0 and top_for uses its fixed share.
    if (w && px > 0 && w->window_size().y > 0) kb = px * canvas.y / w->window_size().y;
    // The bar's parent is the screen, which starts T under the window's top.
    set_position(Vec2(0, top_for(canvas.y, kb) - _screen->T));
    if (!is_visible()) show();
    set_mouse_filter(MouseFilter::Stop);
}

}  // namespace vt
