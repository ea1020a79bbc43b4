// Dock: the panel along the bottom of the home screen (and the battle HUD): a fill with a dark top
// line and a lighter lip, and a darker dotted band along its foot. It only draws; pointer input
// passes through to whatever stands on it (NavButtons).
#pragma once

#include "engine/ui/control.h"
#include "services/ui_theme.h"

namespace vt {

class Dock : public Control {
public:
    Dock() : Control("Dock") { set_mouse_filter(MouseFilter::Ignore); }
    Color color = UiTheme::PANEL;
    void _draw(Canvas& canvas) override;
};

}  // namespace vt
