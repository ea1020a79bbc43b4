// HomePedestal: the glowing stand under the home screen's leader: a faint disc in the element's
// colour, three rings that grow outward and fade across its lower half, and a two-tone slab under
// the monster's feet. Drawn every frame; ignores pointer input.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace vt {

class HomePedestal : public Control {
public:
    HomePedestal() : Control("HomePedestal") { set_mouse_filter(MouseFilter::Ignore); }
    std::string element = "fire";
    void _process(double delta) override { _t += delta; }
    void _draw(Canvas& canvas) override;

private:
    double _t = 0.0;
};

}  // namespace vt
