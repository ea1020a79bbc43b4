// VScrollBar: a vertical range drawn as a "scroll" track with a "grabber" whose length is the
// page's share (highlighted while hovered, "grabber_pressed" while dragged). Dragging the grabber
// or pressing the track moves the value; the wheel scrolls by an eighth of a page a step.
#pragma once

#include "engine/ui/range.h"

namespace vt {

class VScrollBar : public Range {
public:
    explicit VScrollBar(std::string name = "VScrollBar");
    // The grabber's rectangle in the bar's coordinates.
    Rect2 grabber_rect() const;
    bool is_dragging() const { return _dragging; }
    const char* theme_type() const override { return "VScrollBar"; }
    void _draw(Canvas& canvas) override;
    void _gui_input(InputEvent& event) override;

protected:
    Vec2 _get_minimum_size() const override { return Vec2(get_theme_constant("width", 6), 12); }

private:
    bool _dragging = false;
    double _grab_offset = 0.0;
};

}  // namespace vt
