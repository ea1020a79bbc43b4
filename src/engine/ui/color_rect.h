// ColorRect: a control filled with one colour (dims behind dialogs, bars, flashes).
#pragma once

#include "engine/ui/control.h"

namespace vt {

class ColorRect : public Control {
public:
    explicit ColorRect(Color color = Color(1, 1, 1), std::string name = "ColorRect") : Control(std::move(name)), _color(color) {}
    Color color() const { return _color; }
    void set_color(Color c) { _color = c; }
    const char* theme_type() const override { return "ColorRect"; }
    void _draw(Canvas& canvas) override { canvas.draw_rect(Rect2(Vec2(), size()), _color); }

private:
    Color _color;
};

}  // namespace vt
