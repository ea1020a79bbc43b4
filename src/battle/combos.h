// Combos: what an ally's combo does when the flying monster bumps it. Blasts (which set off the
// allies around them), lasers (cut at laser barriers), homing missiles, a lock-on wave, energy circles
// and frost novas, meteors, chain lightning, a spread of shots, a heal, an attack buff for the shooter
// and a strike-shot charge pulse. Class-level functions only: the battle side (which allies fired this
// shot, the power multiplier, one combo hit on an enemy, the floating name) lives in Battle
// (battle_combos.cpp), and every draw goes through the battle's `rng` in the order fixed here, so
// co-op peers stay in step. Hits that land later (missiles, meteors) are counted as damage in flight.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/core/vec2.h"
#include "engine/render/rect2.h"

namespace vt {

class Battle;
class BattleUnit;

class Combos {
public:
    struct Name {
        const char* kind;
        const char* name;
    };
    // Every kind in table order.
    static const std::array<Name, 16> NAMES;

    // The display name of a kind; an unknown kind shows its own key.
    static std::string name_of(std::string_view kind);
    // Fires combo record c ("type", "power") of the ally in battle b; nothing when c is empty.
    static void fire(Battle& b, BattleUnit* ally, const Record& c, bool sub = false);
    // p + the normalised d times the distance to the arena's edge along it.
    static Vec2 _ray_to_arena_edge(const Rect2& arena, Vec2 p, Vec2 d);
    // Distance from p to the segment a-b.
    static double _dist_point_segment(Vec2 p, Vec2 a, Vec2 b);

private:
    static void _blast(Battle& b, BattleUnit* ally, Vec2 origin, double power, double radius);
    static void _beam(Battle& b, BattleUnit* ally, Vec2 origin, Vec2 dir, double power);
    static void _homing(Battle& b, BattleUnit* ally, Vec2 origin, double power, int count);
    static void _meteors(Battle& b, BattleUnit* ally, double power);
    static void _chain(Battle& b, BattleUnit* ally, Vec2 origin, double power);
    static void _spread(Battle& b, BattleUnit* ally, Vec2 origin, double power);
    // Each alive enemy whose rim lies closer than reach to origin takes power.
    static void _circle(Battle& b, BattleUnit* ally, Vec2 origin, double power, double reach, const std::string& element);
};

}  // namespace vt
