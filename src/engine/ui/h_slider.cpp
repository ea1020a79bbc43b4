/*
 * Maps pointer positions to values and draws the knob by the same geometry, in which the knob's
 * travel is the width less one grabber. A press records the pointer and the starting value; motion
 * and release count only for that pointer, and cancel_drag() restores the starting value.
 */
#include "engine/ui/h_slider.h"

#include <algorithm>
#include <cmath>

namespace vt {

HSlider::HSlider(std::string name) : Range(std::move(name)) { set_focus_mode(FocusMode::All); }

Vec2 HSlider::_get_minimum_size() const {
    double w = get_theme_constant("grabber_width", 10);
    // With the fallback constants this is 20 by 16: two grabbers wide, and the larger of 6 and 10
    // * 1.6 high.
    return Vec2(w * 2, std::max<double>(get_theme_constant("track_height", 6), w * 1.6));
}

double HSlider::_value_at(double x) const {
    double gw = get_theme_constant("grabber_width", 10);
    double span = size().x - gw;
    // Half a grabber is taken off so the knob centres on the pointer. At width 110 and grabber 10,
    // x = 60 gives 55 / 100 = 0.55. A slider with no travel yields the minimum.
    double r = span > 0 ? (x - gw * 0.5) / span : 0.0;
    r = std::clamp(r, 0.0, 1.0);
    return min_value() + r * (max_value() - page() - min_value());
}

void HSlider::_draw(Canvas& canvas) {
    double th = get_theme_constant("track_height", 6), gw = get_theme_constant("grabber_width", 10);
    double ty = std::floor((size().y - th) * 0.5);
    Rect2 track(0, ty, size().x, th);
    get_theme_stylebox("slider")->draw(canvas, track);
    double gx = std::round(ratio() * (size().x - gw));
    // The fill ends under the knob's middle; at zero there is none.
    if (gx > 0) get_theme_stylebox("grabber_area")->draw(canvas, Rect2(0, ty, gx + gw * 0.5, th));
    double gh = std::max(th, std::floor(size().y * 0.8));
    get_theme_stylebox("grabber")->draw(canvas, Rect2(gx, std::floor((size().y - gh) * 0.5), gw, gh));
}

void HSlider::cancel_drag() {
    if (!_dragging) return;
    // Cleared first, so anything set_value() triggers already sees the drag as over.
    _dragging = false;
    _pointer = -1;
    set_value(_start_value);
}

int HSlider::cancel_drags_at(Node* root, Vec2 point) {
    int n = 0;
    if (!root) return 0;
    if (auto* s = dynamic_cast<HSlider*>(root); s && s->_dragging && s->global_rect().has_point(point)) {
        s->cancel_drag();
        ++n;
    }
    for (const auto& c : root->children()) n += cancel_drags_at(c.get(), point);
    return n;
}

void HSlider::_gui_input(InputEvent& e) {
    if (!_editable) return;
    if (e.type == InputType::PointerDown && e.button == BUTTON_LEFT && !_dragging) {
        _dragging = true;
        _pointer = e.pointer;
        // Taken before the jump, so a plain click that moves the value ends with drag_ended(true).
        _start_value = value();
        drag_started.emit();
        set_value(_value_at(e.local.x));
        accept_event();
    } else if (e.type == InputType::PointerMotion && _dragging && e.pointer == _pointer) {
        set_value(_value_at(e.local.x));
        accept_event();
    } else if (e.type == InputType::PointerUp && e.button == BUTTON_LEFT && _dragging && e.pointer == _pointer) {
        _dragging = false;
        _pointer = -1;
        accept_event();
        drag_ended.emit(value() != _start_value);
    } else if (e.type == InputType::Wheel && e.wheel.y != 0) {
        // Only the wheel's sign counts. Without a step it moves a twentieth of the range, 5 for 0
        // to 100.
        set_value(value() + (e.wheel.y > 0 ? 1 : -1) * (step() > 0 ? step() : (max_value() - min_value()) / 20));
        accept_event();
    }
}

}  // namespace vt
