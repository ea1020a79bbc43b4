// ScrollColumn: a TouchScroll holding one column of entries laid top to bottom with a fixed gap,
// the way the shop and the settings screen list their rows. add() places an entry under the last
// one and grows the column so the list scrolls to its end.
#pragma once

#include <string>

#include "engine/scene/node_ref.h"
#include "ui/touch_scroll.h"

namespace vt {

class Control;

class ScrollColumn : public TouchScroll {
public:
    ScrollColumn(std::string name, double width, double gap);

    // The control the entries go in.
    Control* entries() const { return _entries.get(); }
    double column_width() const { return _width; }
    // Places entry at the column's end with height h (its width is kept) and returns it.
    Control* add(Control* entry, double h);

private:
    NodeRef<Control> _entries;
    double _width;
    double _gap;
    double _y = 0.0;
};

}  // namespace vt
