#include "ui/scroll_column.h"

#include "engine/ui/control.h"

namespace vt {

ScrollColumn::ScrollColumn(std::string name, double width, double gap)
    : TouchScroll(std::move(name)), _width(width), _gap(gap) {
    auto* box = make_child<Control>("Entries");
    box->set_mouse_filter(MouseFilter::Pass);
    box->set_size(Vec2(width, 0));
    _entries = NodeRef<Control>(box);
}

Control* ScrollColumn::add(Control* entry, double h) {
    entry->set_position(Vec2(entry->position().x, _y));
    entry->set_size(Vec2(entry->size().x, h));
    _y += h + _gap;
    if (Control* box = _entries.get()) box->set_custom_minimum_size(Vec2(_width, _y));
    return entry;
}

}  // namespace vt
