// EvolveCompare: the EVOLVE tab's picture of the current form beside the next one, with travelling
// gold arrowheads between them, their names, and the maximum HP, ATK and level cap of each.
#pragma once

#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class EvolveCompare : public Control {
public:
    static constexpr double WIDTH = 340.0;
    static constexpr double HEIGHT = 134.0;

    EvolveCompare() : Control("EvolveCompare") { set_mouse_filter(MouseFilter::Ignore); }

    std::string from_id;
    std::string to_id;
    double clock = 0.0;

    void _process(double delta) override { clock += delta; }
    void _draw(Canvas& canvas) override;

private:
    void _text(Canvas& canvas, const std::string& s, double x, double y, Color color, int align);
    TextLayout _layout;
};

}  // namespace vt
