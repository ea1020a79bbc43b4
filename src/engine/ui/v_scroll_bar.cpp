/*
 * Turns pointer and wheel input into value changes of the range and draws the outcome. The
 * grabber's rectangle is worked out afresh from the value for drawing and for input, so what is
 * drawn and what can be grabbed agree. A press on the grabber starts a drag, and motion and
 * release are handled only while it lasts.
 */
#include "engine/ui/v_scroll_bar.h"

#include <algorithm>
#include <cmath>

namespace vt {

VScrollBar::VScrollBar(std::string name) : Range(std::move(name)) { set_step(0); }

Rect2 VScrollBar::grabber_rect() const {
    double span = max_value() - min_value();
    double h = size().y;
    // With h 200, a page of 50 and a span of 200 the grabber is 50 long. The lower bound is
    // min(12, h) because std::clamp needs its low bound no higher than its high one.
    double gh = span > 0 ? std::clamp(h * page() / span, std::min(12.0, h), h) : h;
    double gy = (h - gh) * ratio();
    return Rect2(0, std::round(gy), size().x, std::round(gh));
}

void VScrollBar::_draw(Canvas& canvas) {
    get_theme_stylebox("scroll")->draw(canvas, Rect2(Vec2(), size()));
    const char* name = _dragging ? "grabber_pressed" : (is_hovered() ? "grabber_highlight" : "grabber");
    get_theme_stylebox(name)->draw(canvas, grabber_rect());
}

void VScrollBar::_gui_input(InputEvent& e) {
    Rect2 g = grabber_rect();
    double travel = size().y - g.size.y;
    if (e.type == InputType::PointerDown && e.button == BUTTON_LEFT) {
        if (g.has_point(e.local)) {
            _dragging = true;
            _grab_offset = e.local.y - g.position.y;
        } else {
            // A press on the track pages toward it.
            set_value(value() + (e.local.y < g.position.y ? -page() : page()));
        }
        accept_event();
    } else if (e.type == InputType::PointerMotion && _dragging) {
        // A grabber as long as the bar leaves no travel to divide by.
        if (travel > 0) set_ratio((e.local.y - _grab_offset) / travel);
        accept_event();
    } else if (e.type == InputType::PointerUp && e.button == BUTTON_LEFT && _dragging) {
        _dragging = false;
        accept_event();
    } else if (e.type == InputType::Wheel && e.wheel.y != 0) {
        set_value(value() - e.wheel.y * page() / 8.0);
        accept_event();
    }
}

}  // namespace vt
