// SummonCapsule: the capsule a summon drops. A round capsule in three metal shades with an ink
// outline, a highlight and a band; a gold one adds pulsing halo rings and circling sparkles; a
// glowing one adds turning rays and rings in its glow colour that spread with `glow`, and the whole
// capsule jitters by up to `shake` px.
#pragma once

#include <array>

#include "engine/core/color.h"
#include "engine/render/node2d.h"

namespace vt {

class SummonCapsule : public Node2D {
public:
    static constexpr double RADIUS = 22.0;

    SummonCapsule() : Node2D("SummonCapsule") {}

    Color color = Color(1, 1, 1);
    std::array<Color, 3> metal = {Color(0.5, 0.5, 0.5), Color(0.75, 0.75, 0.75), Color(1, 1, 1)};  // dark, mid, highlight
    bool gold = false;
    bool glowing = false;
    double glow = 0.0;
    double shake = 0.0;
    double _t = 0.0;

    void _process(double delta) override { _t += delta; }
    void _draw(Canvas& canvas) override;
};

}  // namespace vt
