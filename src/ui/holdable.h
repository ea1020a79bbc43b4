// Holdable: a strip on a quest row that reports a long press (HOLD seconds) with the SLOT index
// under the finger, and on a mouse-only device a 0.5 s hover, so the quest screen can explain the
// skulls and hazard icons in an info card. It passes every press on to the row beneath, so a tap
// still opens the quest. `held` says whether a press raised it (its release must not start the
// quest) or a hover did (nothing is held back then).
#pragma once

#include "engine/ui/control.h"

namespace vt {

class Holdable : public Control {
public:
    static constexpr double HOLD = 0.35;
    static constexpr double HOVER = 0.5;
    static constexpr double SLOT = 18.0;

    explicit Holdable(std::string name = "Holdable");

    // index, the point on the screen, and whether a press (not a hover) raised it.
    Signal<int, Vec2, bool> held;
    Signal<bool> released;  // true: the release of the press that raised the card

    // Whether the device lacks a touch screen (hover cards); tests may force it.
    static inline int touch_override = -1;

    void _process(double delta) override;
    void _gui_input(InputEvent& event) override;
    void _ready() override;

private:
    static bool _has_touch();
    void _fire(bool by_press);
    bool _down = false;
    bool _hovering = false;
    bool _emitted = false;
    bool _by_press = false;
    double _clock = 0.0;
    Vec2 _at;
};

}  // namespace vt
