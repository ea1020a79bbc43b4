// Panel: a control that draws the theme's "panel" style box over its rectangle; a backdrop for
// children placed by hand. PanelContainer (panel_container.h) also lays its children out.
#pragma once

#include "engine/ui/control.h"

namespace vt {

class Panel : public Control {
public:
    explicit Panel(std::string name = "Panel") : Control(std::move(name)) {}
    const char* theme_type() const override { return "Panel"; }
    void _draw(Canvas& canvas) override { get_theme_stylebox("panel")->draw(canvas, Rect2(Vec2(), size())); }
};

}  // namespace vt
