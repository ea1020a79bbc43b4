// ScrollColumn: a TouchScroll holding one column of entries laid top to bottom with a fixed gap,
// the list of the shop, the settings and the More screen's tabs. The entries sit in a vertical box
// as wide as the column, so a wrapped label that grows (a rewritten status, a translation longer
// than the English) pushes the entries below it down. An entry narrower than the column sits in
// its middle; restart() gives a fresh, empty column when a tab is built again.
#pragma once

#include <string>

#include "engine/scene/node_ref.h"
#include "engine/ui/box_container.h"
#include "ui/touch_scroll.h"

namespace vt {

class ScrollColumn : public TouchScroll {
public:
    ScrollColumn(std::string name, double width, double gap);

    // The box the entries go in, in order from the top.
    VBoxContainer* entries() const { return _entries.get(); }
    double column_width() const { return _width; }
    // Keeps entry at least h high (as wide as it is) at the column's end and returns it.
    Control* add(Control* entry, double h);
    // Drops every entry (at the end of the frame) and returns the new, empty box.
    VBoxContainer* restart();

protected:
    void _sort_children() override;

private:
    VBoxContainer* _make_entries();

    NodeRef<VBoxContainer> _entries;
    double _width;
    double _gap;
};

}  // namespace vt
