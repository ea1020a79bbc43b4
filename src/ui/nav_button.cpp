/*
 * Turns pointer input into a held state, a drawn face and the `pressed` signal. The input handler
 * and the mouse_exited connection write `_down`, and drawing reads it to sink or raise the face.
 * `_t` is the running clock behind the badge's ring.
 */
#include "ui/nav_button.h"

#include <cmath>

#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

void NavButton::_ready() {
    mouse_exited.connect(this, [this] {
        if (_down) {
            _down = false;
            _queue_redraw();
        }
    });
}

// Swings between 5.2 and 6.8, so the ring stays wider than the 4.5 dot drawn over it.
double NavButton::badge_radius() const { return 6.0 + 0.8 * std::sin(5.0 * _t); }

void NavButton::_process(double delta) {
    _t += delta;
    if (badge) _queue_redraw();
}

void NavButton::_gui_input(InputEvent& e) {
    if (!e.is_pointer()) return;
    if (e.is_press()) {
        _down = true;
        _queue_redraw();
        accept_event();
    } else if (e.is_release()) {
        // Worked out before `_down` is cleared, and emitted last, so a handler of `pressed` finds
        // the button already raised.
        bool fire = _down && has_point(e.local);
        _down = false;
        _queue_redraw();
        accept_event();
        if (fire) pressed.emit();
    } else if (e.is_motion() && _down && !has_point(e.local)) {
        _down = false;  // left while held: the press is gone
        _queue_redraw();
        // Wheel events fall through every branch unaccepted.
        accept_event();
    } else if (e.type != InputType::Wheel) {
        accept_event();
    }
}

void NavButton::_draw(Canvas& canvas) {
    Vec2 s = size();
    double dy = _down ? 2.0 : 0.0;
    canvas.draw_rect(Rect2(Vec2(), s), UiTheme::INK);
    Color face = _down ? UiTheme::PANEL_HI.darkened(0.15) : UiTheme::PANEL_HI;
    // Held, the top edge drops from 2 to 4 and the height shrinks by the same 2, so the bottom
    // edge stays at s.y - 2 in both states.
    canvas.draw_rect(Rect2(2, 2 + dy, s.x - 4, s.y - 4 - (_down ? 2 : 0)), face);
    canvas.draw_rect(Rect2(2, 2 + dy, s.x - 4, 3), face.lightened(0.18));
    if (tex) canvas.draw_texture_rect(tex, Rect2((s.x - ICON) * 0.5, 4 + dy, ICON, ICON));
    auto* theme = singleton<UiTheme>();
    if (theme && theme->font_small() && !label.empty()) {
        if (_caption.font() != theme->font_small()) {
            _caption.set_font(theme->font_small());
            _caption.set_size(8);
        }
        _caption.set_text(tr(label));
        Vec2 ts = _caption.size();
        _caption.draw(canvas, Vec2(std::floor((s.x - ts.x) * 0.5), s.y - ts.y - 6 + dy), UiTheme::TEXT, 5, UiTheme::INK);
    }
    if (badge) {
        Vec2 c(s.x - 8, 8 + dy);
        canvas.draw_circle(c, badge_radius(), UiTheme::INK);
        canvas.draw_circle(c, 4.5, UiTheme::BAD);
    }
}

}  // namespace vt
