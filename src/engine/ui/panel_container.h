// PanelContainer: draws the "panel" style box and fits every child into the box's content
// rectangle; its minimum size is the largest child minimum plus the style's margins, so a framed
// label grows its frame with its text.
#pragma once

#include "engine/ui/control.h"

namespace vt {

class PanelContainer : public Control {
public:
    explicit PanelContainer(std::string name = "PanelContainer") : Control(std::move(name)) {}
    const char* theme_type() const override { return "PanelContainer"; }
    bool is_container() const override { return true; }
    void _draw(Canvas& canvas) override { get_theme_stylebox("panel")->draw(canvas, Rect2(Vec2(), size())); }

protected:
    Vec2 _get_minimum_size() const override;
    void _sort_children() override;
};

}  // namespace vt
