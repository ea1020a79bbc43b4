// HSlider: a horizontal range the player drags: a "slider" track with the value's share filled
// ("grabber_area") and a "grabber" knob. A press on the track jumps the value there and starts a
// drag; the value follows the pointer until release. The mouse wheel nudges it by a step. A drag
// that a scrolling list takes over is cancelled: the value goes back to what it was at the press.
#pragma once

#include "engine/ui/range.h"

namespace vt {

class HSlider : public Range {
public:
    explicit HSlider(std::string name = "HSlider");
    bool is_dragging() const { return _dragging; }
    bool editable() const { return _editable; }
    void set_editable(bool on) { _editable = on; }
    Signal<> drag_started;
    Signal<bool> drag_ended;  // whether the value changed during the drag

    // Ends a drag without a drag_ended and puts back the value from before its press.
    void cancel_drag();
    // Cancels the drag of every slider under root whose rectangle on the window holds point.
    static int cancel_drags_at(Node* root, Vec2 point);

    const char* theme_type() const override { return "HSlider"; }
    void _draw(Canvas& canvas) override;
    void _gui_input(InputEvent& event) override;

protected:
    Vec2 _get_minimum_size() const override;

private:
    double _value_at(double x) const;

    bool _dragging = false;
    bool _editable = true;
    int _pointer = -1;
    double _start_value = 0.0;
};

}  // namespace vt
