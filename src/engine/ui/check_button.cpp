/*
 * Adds a switch to a toggle button by reserving a strip on the right, which Button leaves free of
 * content, and painting track and knob there after the normal drawing.
 */
#include "engine/ui/check_button.h"

#include <cmath>

namespace vt {

CheckButton::CheckButton(std::string text, std::string name) : Button(std::move(text), std::move(name)) {
    set_toggle_mode(true);
    set_alignment(HAlign::Left);
    // While the Button constructor ran, its own _reserved_right() of 0 was in force, so the
    // minimum is measured again with the switch included.
    update_minimum_size();
}

double CheckButton::_reserved_right() const {
    return get_theme_constant("switch_width", 36) + (text().empty() ? 0 : get_theme_constant("h_separation", 4));
}

Rect2 CheckButton::switch_rect() const {
    auto sb = get_theme_stylebox("normal");
    Rect2 content = sb->content_rect(Rect2(Vec2(), size()));
    double w = get_theme_constant("switch_width", 36), h = get_theme_constant("switch_height", 18);
    return Rect2(content.end().x - w, content.position.y + std::floor((content.size.y - h) * 0.5), w, h);
}

void CheckButton::_draw(Canvas& canvas) {
    Button::_draw(canvas);
    Rect2 sw = switch_rect();
    bool on = is_button_pressed();
    Color track = get_theme_color(on ? "switch_on_color" : "switch_off_color", Color(0.3, 0.3, 0.3));
    if (is_disabled()) track = track.darkened(0.4);
    canvas.draw_rect(sw, track);
    // The knob keeps 2 pixels from the track's edges: in a 36x18 track it is 14 wide and starts at
    // 2 when off, 20 when on.
    double knob = sw.size.y - 4;
    double kx = on ? sw.end().x - 2 - knob : sw.position.x + 2;
    canvas.draw_rect(Rect2(kx, sw.position.y + 2, knob, knob), get_theme_color("knob_color", Color(1, 1, 1)));
}

}  // namespace vt
