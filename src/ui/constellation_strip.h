// ConstellationStrip: the monster screen's strip of the six constellation stars in a zig-zag. Lines
// join neighbouring stars (in the element colour where both ends are lit), lit stars glow and pulse,
// and "C1" to "C6" label the points.
#pragma once

#include <array>

#include "engine/core/color.h"
#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class ConstellationStrip : public Control {
public:
    static constexpr double HEIGHT = 64.0;
    // The six star points across a 336-wide strip; C2, C4 and C6 stand higher.
    static constexpr std::array<Vec2, 6> PTS = {{{30, 40}, {86, 22}, {142, 40}, {198, 22}, {254, 40}, {310, 22}}};

    ConstellationStrip() : Control("ConstellationStrip") { set_mouse_filter(MouseFilter::Ignore); }

    int level = 0;
    Color color = Color(1, 1, 1);
    double clock = 0.0;

    void _process(double delta) override { clock += delta; }
    void _draw(Canvas& canvas) override;

private:
    TextLayout _layout;
};

}  // namespace vt
