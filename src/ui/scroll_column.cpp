/*
 * Keeps a scrolling list's box at a fixed width and sizes its rows. The constructor and restart()
 * both build the box through _make_entries(), which points _entries at the new one.
 */
#include "ui/scroll_column.h"

#include <algorithm>

#include "engine/ui/box_container.h"

namespace vt {

ScrollColumn::ScrollColumn(std::string name, double width, double gap)
    : TouchScroll(std::move(name)), _width(width), _gap(gap) {
    _make_entries();
}

VBoxContainer* ScrollColumn::_make_entries() {
    auto* box = make_child<VBoxContainer>("Entries");
    box->add_theme_constant_override("separation", static_cast<int>(_gap));
    box->set_custom_minimum_size(Vec2(_width, 0));
    _entries = NodeRef<VBoxContainer>(box);
    return box;
}

VBoxContainer* ScrollColumn::restart() {
    if (VBoxContainer* old = _entries.get()) old->queue_free();
    return _make_entries();
}

Control* ScrollColumn::add(Control* entry, double h) {
    // Reads the entry's current size, so that has to be set first: in a 336 column a 328-wide
    // label keeps 328 and is centred, while a 400-wide one gets 336.
    const double w = std::min(entry->size().x, _width);
    entry->set_size_flags_horizontal(w < _width ? SIZE_SHRINK_CENTER : SIZE_FILL);
    entry->set_custom_minimum_size(Vec2(w, h));
    return entry;
}

void ScrollColumn::_sort_children() {
    TouchScroll::_sort_children();
    // The scroll gives its content all its width while the bar is hidden; the column keeps its own.
    if (VBoxContainer* box = _entries.get()) box->set_size(Vec2(_width, box->size().y));
}

}  // namespace vt
