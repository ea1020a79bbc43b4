// SummonMachine: the drawn summon machine. A glass dome of coloured balls (the same layout on every
// visit) on a body in its tint, with a chute, a crank on the right and a base. crank() turns the arm
// two full turns and shakes the machine; the shake dies away by itself.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/render/node2d.h"
#include "engine/scene/task.h"
#include "services/ui_theme.h"

namespace vt {

class SummonMachine : public Node2D {
public:
    // The glass dome's centre above the machine's origin, and its radius.
    static constexpr Vec2 DOME = Vec2(0, -28);
    static constexpr double GLASS = 85.0;
    static constexpr double CRANK_SECONDS = 0.8;
    static constexpr double SHAKE_FALL = 3.0;  // per second
    static constexpr uint64_t LAYOUT_SEED = 42;

    struct Ball {
        Vec2 pos;
        Color color;
    };

    SummonMachine();

    Color tint = UiTheme::ACCENT;
    double crank_angle = 0.0;
    double _shake = 0.0;
    double _t = 0.0;
    std::vector<Ball> balls;

    // The ball layout: rows 16 px apart, 14 px high, offset every other row, nudged up to 1.5 px,
    // kept inside the dome; colours from the seven of the palette. Same seed, same layout.
    static std::vector<Ball> layout(uint64_t seed);

    // Turns the crank two full turns in CRANK_SECONDS (quadratic easing) while the machine shakes;
    // returns when the crank stops.
    Task<> crank();

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;
};

}  // namespace vt
