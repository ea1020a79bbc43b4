/*
 * Turns a wave's wall record into arena edges, then animates and paints fire along them. set_walls
 * replaces the edge list and drops the old embers, _process ages the embers and spawns new ones
 * along the edges, and _draw paints both without changing them. They share _sides, _embers and
 * _clock, whose running time drives the flicker.
 */
#include "battle/battle_walls.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/random.h"
#include "engine/render/canvas.h"

namespace vt {

namespace {
const Color ORANGE = Color::hex("#ff7a2a");
const Color YELLOW = Color::hex("#ffe15a");
}  // namespace

std::vector<BattleWalls::Side> BattleWalls::sides_of(const Record& walls, const Rect2& arena) {
    std::vector<Side> out;
    if (!walls.is_object()) return out;
    Vec2 tl = arena.position, br = arena.end();
    Vec2 tr(br.x, tl.y), bl(tl.x, br.y);
    // The keys alone pick the edges; the value stored under a key is not read. With y growing
    // downward, the top edge's inward direction is (0, 1).
    for (auto it = walls.begin(); it != walls.end(); ++it) {
        const std::string& k = it.key();
        if (k == "left")
            out.push_back({tl, bl, Vec2(1, 0)});
        else if (k == "right")
            out.push_back({tr, br, Vec2(-1, 0)});
        else if (k == "top")
            out.push_back({tl, tr, Vec2(0, 1)});
        else
            out.push_back({bl, br, Vec2(0, -1)});
    }
    return out;
}

void BattleWalls::set_walls(const Record& walls, const Rect2& arena) {
    _sides = sides_of(walls, arena);
    _embers.clear();
}

void BattleWalls::_process(double delta) {
    _clock += delta;
    Rng& g = global_rng();
    for (Ember& e : _embers) {
        e.age += delta;
        e.pos += e.vel * delta;
        // The drag applies per call and is not scaled by delta: after 60 calls an ember keeps
        // about 16% of its starting speed.
        e.vel *= 0.97;
    }
    std::erase_if(_embers, [](const Ember& e) { return e.age >= e.life; });
    // Each side spawns at most one ember per call, in about nine calls of ten, or 0.9 * 0.25 =
    // 0.225 of them with reduced effects.
    const double chance = 0.9 * (reduced ? 0.25 : 1.0);
    for (const Side& s : _sides) {
        if (g.randf() >= chance) continue;
        Ember e;
        e.pos = s.a.lerp(s.b, g.randf());
        Vec2 along = (s.b - s.a).normalized();
        e.vel = s.inward * g.randf_range(20.0, 60.0) + along * g.randf_range(-10.0, 10.0) +
                Vec2(0, -g.randf_range(0.0, 12.0));
        e.life = g.randf_range(0.6, 1.3);
        _embers.push_back(e);
    }
}

void BattleWalls::_draw(Canvas& c) {
    if (_sides.empty()) return;
    for (const Side& s : _sides) {
        Vec2 along = s.b - s.a;
        double len = along.length();
        // An edge of zero length has no direction, so a fixed one avoids dividing by zero; the
        // tongue loop then makes no pass.
        Vec2 dir = len > 0 ? along / len : Vec2(1, 0);
        // Four layers of glow, 6 to 27 px deep, faintest widest.
        static constexpr double DEPTHS[4] = {27.0, 18.0, 11.0, 6.0};
        static constexpr double ALPHAS[4] = {0.10, 0.16, 0.24, 0.34};
        for (int i = 0; i < 4; ++i) {
            Vec2 in = s.inward * DEPTHS[i];
            std::array<Vec2, 4> quad{s.a, s.b, s.b + in, s.a + in};
            c.draw_polygon(quad, ORANGE.with_alpha(ALPHAS[i]));
        }
        // Flame tongues every 7 px, orange with a yellow core, flickering.
        for (double d = 3.5; d < len; d += 7.0) {
            Vec2 base = s.a + dir * d;
            // The two waves keep the height between 0 and 12 px, and the d terms put neighbouring
            // tongues out of step.
            double h = 6.0 + 4.0 * std::sin(_clock * 11.0 + d * 0.37) + 2.0 * std::sin(_clock * 17.0 + d);
            Vec2 tip = base + s.inward * h;
            std::array<Vec2, 3> outer{base - dir * 3.5, base + dir * 3.5, tip};
            c.draw_polygon(outer, ORANGE.with_alpha(0.85));
            std::array<Vec2, 3> core{base - dir * 1.6, base + dir * 1.6, base + s.inward * (h * 0.55)};
            c.draw_polygon(core, YELLOW);
        }
        c.draw_line(s.a + s.inward, s.b + s.inward, Color::hex("#fff2b0"), 2.0);
    }
    for (const Ember& e : _embers) {
        double k = std::clamp(e.age / e.life, 0.0, 1.0);
        Color col = YELLOW.lerp(ORANGE, k).with_alpha(1.0 - k);
        c.draw_rect(Rect2(e.pos - Vec2(1.0, 1.0), Vec2(2.0, 2.0)), col);
    }
}

}  // namespace vt
