// MonsterParade: seven monsters hopping left to right across the onboarding's welcome step, 60 px
// apart at 40 px a second, each starting over once it has walked 420 px.
#pragma once

#include <array>

#include "engine/ui/control.h"

namespace vt {

class MonsterParade : public Control {
public:
    static constexpr std::array<const char*, 7> FORMS = {"slime_fire_1",   "bird_water_1", "fairy_wood_1", "knight_light_1",
                                                         "drake_dark_1",   "beast_fire_1", "golem_water_1"};
    MonsterParade() : Control("MonsterParade") { set_mouse_filter(MouseFilter::Ignore); }
    // Where monster i stands at time t (x from -30 to 390, y above the baseline).
    static Vec2 place(int i, double t);
    void _process(double delta) override { _t += delta; }
    void _draw(Canvas& canvas) override;

private:
    double _t = 0.0;
};

}  // namespace vt
