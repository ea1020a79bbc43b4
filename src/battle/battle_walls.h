// BattleWalls: the drawing of a wave's damaging walls, above the battle's entity layer. Each side
// that hurts on a bounce glows with layered orange light, a row of flickering flame tongues and a
// bright edge line, and breathes embers that drift into the arena. It holds no rules: the battle
// hands it the arena and the wave's "damage_walls" record at each wave start. Ember draws come from
// the general generator, never the battle's, so the fire never moves the battle's draw order.
#pragma once

#include <vector>

#include "engine/core/records.h"
#include "engine/core/vec2.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"

namespace vt {

class BattleWalls : public Node2D {
public:
    // One listed side: the arena edge from a to b and the direction into the arena.
    struct Side {
        Vec2 a, b, inward;
    };
    struct Ember {
        Vec2 pos, vel;
        double age = 0.0, life = 1.0;
    };

    BattleWalls() : Node2D("Walls") {}

    bool reduced = false;  // reduced effects: a quarter of the embers

    // The sides of walls inside arena (left, right, top; any other key the bottom), in record order.
    static std::vector<Side> sides_of(const Record& walls, const Rect2& arena);
    // A new wave's walls; the embers of the old ones go.
    void set_walls(const Record& walls, const Rect2& arena);
    const std::vector<Side>& sides() const { return _sides; }
    const std::vector<Ember>& embers() const { return _embers; }

    void _process(double delta) override;
    void _draw(Canvas& c) override;

private:
    std::vector<Side> _sides;
    std::vector<Ember> _embers;
    double _clock = 0.0;
};

}  // namespace vt
