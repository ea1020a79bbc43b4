/*
 * Times a press or a hover with one shared clock. _gui_input starts and ends the wait, _process
 * counts it and calls _fire, and _emitted then stops the count until a press, a release or, for a
 * hover card, the pointer's exit clears it.
 */
#include "ui/holdable.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"

namespace vt {

Holdable::Holdable(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void Holdable::_ready() {
    mouse_exited.connect(this, [this] {
        _hovering = false;
        // A card raised by a press stays until the release, so leaving the strip ends only a hover
        // card.
        if (_emitted && !_down) {
            _emitted = false;
            released.emit(false);
        }
    });
}

bool Holdable::_has_touch() { return touch_override >= 0 ? touch_override == 1 : Os::get().has_touchscreen(); }

void Holdable::_fire(bool by_press) {
    _emitted = true;
    _by_press = by_press;
    Vec2 local = _at - global_position();
    // A point 40 px into the strip gives slot 2 (40 / 18 = 2.2); the result is held within 0 to
    // 99.
    int index = std::clamp(static_cast<int>(std::floor(local.x / SLOT)), 0, 99);
    held.emit(index, _at, by_press);
}

void Holdable::_process(double) {
    if (_emitted) return;
    double dt = tree() ? tree()->frame_real_dt() : 0.0;
    if (_down) {
        _clock += dt;
        if (_clock >= HOLD) _fire(true);
    } else if (_hovering) {
        _clock += dt;
        if (_clock >= HOVER) _fire(false);
    }
}

void Holdable::_gui_input(InputEvent& e) {
    if (!e.is_pointer()) return;
    if (e.is_press()) {
        if (_emitted && !_by_press) released.emit(false);  // a hover card gives way to the press
        _down = true;
        _emitted = false;
        _clock = 0.0;
        _at = e.position;
    } else if (e.is_release()) {
        // Read before the flags are cleared, or released(true) would never be sent.
        bool was = _emitted && _by_press;
        _down = false;
        _emitted = false;
        _hovering = false;
        _clock = 0.0;
        if (was) released.emit(true);
    } else if (e.is_motion() && !_down && !_has_touch() && !e.left_held()) {
        if (!_hovering) {
            _hovering = true;
            _clock = 0.0;
        }
        _at = e.position;
    }
    // Not accepted: the row beneath sees the same event.
}

}  // namespace vt
