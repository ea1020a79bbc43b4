// Layout: the screen metrics singleton ("Layout"). Every screen lays itself out in a logical frame
// 360 wide and at least 640 high (the window scales it to fit, see engine/render/window.h), and
// keeps its top bar and bottom controls clear of a phone's notch and gesture bar through the
// safe-area insets given here. UiTheme gives the look; Layout gives the geometry.
//
// "--fake-notch=N" simulates a notch of N logical pixels at the top and a 34 px gesture bar at the
// bottom on any platform, so notched layouts can be checked on a desktop.
#pragma once

#include "engine/core/vec2.h"
#include "engine/scene/node.h"

namespace vt {

class Window;

class Layout : public Node {
public:
    static constexpr const char* NAME = "Layout";
    static constexpr double WIDTH = 360.0;
    static constexpr double MIN_HEIGHT = 640.0;
    static constexpr double FAKE_NOTCH_BOTTOM = 34.0;
    static constexpr double CORNER_MARGIN = 8.0;

    struct Insets {
        double top = 0.0;
        double bottom = 0.0;
    };

    Layout() : Node(NAME) {}

    // Width 360; height the visible logical height of the window, at least 640 (640 without one).
    Vec2 size() const;
    // Top and bottom safe-area insets in logical pixels, worked out afresh on every call so a
    // rotation or a resize shows at once.
    Insets insets() const;
    double safe_top() const { return insets().top; }
    // The height between both insets.
    double safe_height() const;
    // Room kept from the screen's rounded corners: 8 when there is a bottom inset, else 0.
    double corner_margin() const;

    // The size for a logical frame whose visible height is visible_height.
    static Vec2 size_for_visible_height(double visible_height);
    // The window measured (default: the open one); tests hand in their own.
    void set_window(Window* w) { _window = w; }
    // Whether the platform has notches to respect (mobile builds); tests may force it.
    static bool is_mobile();
    static void set_mobile_override(int mobile) { _mobile_override = mobile; }

private:
    Window* _measured_window() const;

    Window* _window = nullptr;
    static inline int _mobile_override = -1;  // -1: the build decides
};

}  // namespace vt
