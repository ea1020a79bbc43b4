/*
 * Turns the measured window's pixels into a logical frame and safe-area insets, worked out from
 * the window on each call rather than stored. The width is fixed, so size derives a height from
 * the window's proportions; insets scales pixels by that height, and safe_height and corner_margin
 * build on the result.
 */
#include "services/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/window.h"

namespace vt {

Window* Layout::_measured_window() const { return _window ? _window : Window::current(); }

bool Layout::is_mobile() {
    if (_mobile_override >= 0) return _mobile_override != 0;
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

Vec2 Layout::size_for_visible_height(double visible_height) {
    return Vec2(WIDTH, std::max(visible_height, MIN_HEIGHT));
}

Vec2 Layout::size() const {
    Window* w = _measured_window();
    if (!w) return Vec2(WIDTH, MIN_HEIGHT);
    Vec2 px = w->window_size();
    if (px.x <= 0 || px.y <= 0) return Vec2(WIDTH, MIN_HEIGHT);
    // A window of 1080 x 2400 pixels gives 360 * 2400 / 1080 = 800; a square one gives 360, which
    // is raised to 640.
    return size_for_visible_height(WIDTH * px.y / px.x);
}

Layout::Insets Layout::insets() const {
    if (auto notch = user_args().value("--fake-notch=")) {
        double top = 0.0;
        if (parse_real(*notch, top) && top >= 0.0) return Insets{top, FAKE_NOTCH_BOTTOM};
        static bool warned = false;
        if (!warned) log_warn("layout: --fake-notch=%s is not a size in pixels; ignored", notch->c_str());
        warned = true;
    }
    Window* w = _measured_window();
    if (!w || !is_mobile()) return Insets{};
    Vec2 px = w->window_size();
    if (px.y <= 0) return Insets{};
    Rect2 safe = w->safe_area();
    // Logical units per pixel: 800 / 2400 is 1/3, so a safe area starting at pixel 90 gives a top
    // inset of 30.
    double k = size().y / px.y;
    double top = std::max(0.0, std::round(safe.position.y * k));
    double bottom = std::max(0.0, std::round((px.y - (safe.position.y + safe.size.y)) * k));
    return Insets{top, bottom};
}

double Layout::safe_height() const {
    Insets in = insets();
    return size().y - in.top - in.bottom;
}

double Layout::corner_margin() const { return insets().bottom > 0.0 ? CORNER_MARGIN : 0.0; }

}  // namespace vt
