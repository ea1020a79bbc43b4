// CheckButton: an on/off switch with a label: a toggle button whose text sits on the left and
// whose switch (a track in the theme's on or off colour with a knob at its end) sits on the right.
#pragma once

#include "engine/ui/button.h"

namespace vt {

class CheckButton : public Button {
public:
    explicit CheckButton(std::string text = "", std::string name = "CheckButton");

    const char* theme_type() const override { return "CheckButton"; }
    void _draw(Canvas& canvas) override;
    // The switch's rectangle in the button's coordinates.
    Rect2 switch_rect() const;

protected:
    double _reserved_right() const override;
};

}  // namespace vt
