// BoxContainer: lays its visible child controls out in a column (VBoxContainer) or a row
// (HBoxContainer), "separation" pixels apart. Each child gets at least its minimum size along the
// axis; children that expand share the extra space by stretch ratio; across the axis each child
// fills or sits by its size flags. The box's minimum is the sum along and the largest across, so
// minimum sizes propagate up through nested boxes. Without expanding children, the alignment
// places the stack at the start, the centre or the end.
#pragma once

#include "engine/ui/control.h"

namespace vt {

enum class BoxAlign { Begin, Center, End };

class BoxContainer : public Control {
public:
    BoxContainer(bool vertical, std::string name) : Control(std::move(name)), _vertical(vertical) {
        set_mouse_filter(MouseFilter::Pass);
    }
    bool vertical() const { return _vertical; }
    BoxAlign alignment() const { return _align; }
    void set_alignment(BoxAlign a) {
        _align = a;
        queue_sort();
    }
    int separation() const { return get_theme_constant("separation", 4); }
    bool is_container() const override { return true; }

protected:
    Vec2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool _vertical;
    BoxAlign _align = BoxAlign::Begin;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(true, std::move(name)) {}
    const char* theme_type() const override { return "VBoxContainer"; }
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(false, std::move(name)) {}
    const char* theme_type() const override { return "HBoxContainer"; }
};

}  // namespace vt
