/*
 * Resolves one ally's combo: fire scales the power, shows the name and picks an effect by the
 * record's kind string. The private helpers then find the enemies in reach and hand each hit to
 * the battle, at once through combo_hit or after a flight time through _combo_hit_later. The class
 * keeps no state; enemies, allies, arena and generator all come from the Battle passed in. Fx and
 * Sfx may be null, so damage and random draws stay outside the checks that guard pictures and
 * sounds.
 */
#include "battle/combos.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/sim.h"
#include "battle/unit.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
constexpr double PI = std::numbers::pi;
// The element passed for blast, lock-on and meteor hits, in place of the ally's own.
const std::string NEUTRAL = "none";
}  // namespace

const std::array<Combos::Name, 16> Combos::NAMES{{
    {"blast", "Blast"},
    {"volatile_blast", "Volatile Blast"},
    {"laser_1way", "Laser"},
    {"laser_cross", "Cross Laser"},
    {"laser_8way", "8-Way Laser"},
    {"homing", "Homing Shot"},
    {"homing_pierce", "Piercing Homing"},
    {"lockon_wave", "Lock-on Wave"},
    {"energy_circle", "Energy Circle"},
    {"meteor", "Meteor"},
    {"chain_lightning", "Chain Lightning"},
    {"spread", "Spread Shot"},
    {"frost_nova", "Frost Nova"},
    {"heal_bullet", "Heal"},
    {"atk_up", "Power Up!"},
    {"ss_pulse", "SS Charge"},
}};

std::string Combos::name_of(std::string_view kind) {
    for (const Name& n : NAMES)
        if (kind == n.kind) return n.name;
    return std::string(kind);
}

Vec2 Combos::_ray_to_arena_edge(const Rect2& arena, Vec2 p, Vec2 d) {
    Vec2 n = d.normalized();
    return p + n * BattleSim::_ray_rect_exit(p, n, arena);
}

// Projects p on the line and clamps to the segment's ends. For a = (0, 0) and b = (10, 0), p = (3,
// 4) gives t = 0.3 and distance 4, while p = (13, 4) clamps to t = 1 and gives 5. The floor of
// 0.001 keeps the division valid when a equals b; the result is then the distance to a.
double Combos::_dist_point_segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double len2 = std::max(ab.length_squared(), 0.001);
    double t = std::clamp((p - a).dot(ab) / len2, 0.0, 1.0);
    return (a + ab * t).distance_to(p);
}

void Combos::fire(Battle& b, BattleUnit* ally, const Record& c, bool sub) {
    if (!ally || !c.is_object() || c.empty()) return;
    const std::string kind = get_str(c, "type");
    double power = get_real(c, "power", 0.0);
    // Both factors multiply: power 1000 with chick_turns running and a battle multiplier of 2
    // becomes 600.
    if (ally->chick_turns > 0) power *= 0.3;
    power *= b.combo_power_mult(ally);
    const Vec2 origin = ally->position();
    b.show_combo_name(ally, name_of(kind), sub);
    Fx* fx = singleton<Fx>();
    const Color col = GameData::element_color(ally->element);

    if (kind == "blast" || kind == "volatile_blast") {
        _blast(b, ally, origin, power, kind == "blast" ? 75.0 : 130.0);
    } else if (kind == "laser_1way") {
        BattleEnemy* e = b.nearest_enemy(origin);
        Vec2 dir = e ? (e->position() - origin).normalized() : Vec2(0, -1);
        // An enemy exactly on the ally gives no direction, so the laser goes up, as it does with
        // no enemy at all.
        if (dir.length_squared() == 0.0) dir = Vec2(0, -1);
        _beam(b, ally, origin, dir, power);
    } else if (kind == "laser_cross") {
        for (Vec2 d : {Vec2(0, -1), Vec2(0, 1), Vec2(-1, 0), Vec2(1, 0)}) _beam(b, ally, origin, d, power);
    } else if (kind == "laser_8way") {
        // From the right, turning clockwise on the screen (y grows downward).
        for (int i = 0; i < 8; ++i) _beam(b, ally, origin, Vec2::from_angle(i * PI / 4), power);
    } else if (kind == "homing" || kind == "homing_pierce") {
        // The two homing kinds differ here in their missile count alone.
        _homing(b, ally, origin, power, kind == "homing" ? 6 : 8);
    } else if (kind == "lockon_wave") {
        for (BattleEnemy* e : b.alive_enemies()) {
            // An enemy with a current weak point is struck there, and combo_hit is told so by its
            // last argument.
            bool weak = e->weak_index >= 0;
            Vec2 at = weak ? e->weak_point_world() : e->position();
            if (fx) fx->ring(at, col.lightened(0.4), 18, 0.3);
            b.combo_hit(ally, e, power, NEUTRAL, weak);
        }
    } else if (kind == "energy_circle") {
        if (fx) fx->ring(origin, col, 90, 0.4, 4.0);
        _circle(b, ally, origin, power, 90.0, ally->element);
    } else if (kind == "frost_nova") {
        if (fx) {
            fx->ring(origin, Color::hex("#bfe8ff"), 100, 0.45, 5.0);
            fx->burst(origin, Color::hex("#dff4ff"), 20, 160.0, "star");
        }
        _circle(b, ally, origin, power, 100.0, ally->element);
    } else if (kind == "meteor") {
        _meteors(b, ally, power);
    } else if (kind == "chain_lightning") {
        _chain(b, ally, origin, power);
    } else if (kind == "spread") {
        _spread(b, ally, origin, power);
    } else if (kind == "heal_bullet") {
        // Heals 6% of the team's maximum with the fraction cut off: 1010 gives 60.6, so 60.
        b.heal_team(static_cast<double>(static_cast<int64_t>(static_cast<double>(b.team_max_hp) * 0.06)),
                    origin);
    } else if (kind == "atk_up") {
        // The buff goes to the flying monster, not to the ally that fired. It multiplies, so two
        // of them give 1.3 * 1.3 = 1.69.
        if (BattleUnit* m = b.mover_unit()) {
            m->buff_atk *= 1.3;
            if (fx) fx->float_text(m->position() + Vec2(0, -30), "ATK UP", Color::hex("#ff9a5c"));
        }
        if (Sfx* sfx = singleton<Sfx>()) sfx->play("heal", 0.5);
    } else if (kind == "ss_pulse") {
        for (BattleUnit* u : b.units) u->tick_ss(1);
        if (fx) {
            fx->ring(origin, Color::hex("#5fd3f2"), 50, 0.35);
            fx->float_text(origin + Vec2(0, -58), "SS -1", Color::hex("#5fd3f2"));
        }
        b.hud_refresh();
    }
}

void Combos::_blast(Battle& b, BattleUnit* ally, Vec2 origin, double power, double radius) {
    if (Fx* fx = singleton<Fx>()) {
        fx->ring(origin, Color::hex("#ffb84a"), radius, 0.35, 4.0);
        fx->burst(origin, Color::hex("#ff8a3a"), 18, radius * 2.0);
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("blast", 0.5);
    for (BattleEnemy* e : b.alive_enemies()) {
        // Measured to the enemy's rim, so a large enemy is reached from further away; d is
        // negative when the blast starts inside it.
        double d = origin.distance_to(e->position()) - e->radius;
        if (d >= radius) continue;
        // With radius 75, a rim 30 px away takes 0.6 of the power; one 60 px away would take 0.2
        // but is raised to 0.35.
        double falloff = std::clamp(1.0 - d / radius, 0.35, 1.0);
        b.combo_hit(ally, e, power * falloff, NEUTRAL);
    }
    // The blast sets off the allies it reaches, each at once, in party order.
    BattleUnit* mover = b.mover_unit();
    // Loops over a copy of the list, because a triggered combo runs in full inside this loop and
    // may itself be a blast. Allies are measured to their centre, unlike enemies.
    for (BattleUnit* u : std::vector<BattleUnit*>(b.units)) {
        if (u == ally || u == mover) continue;
        if (u->position().distance_to(origin) <= radius) b.trigger_combo(u);
    }
}

void Combos::_beam(Battle& b, BattleUnit* ally, Vec2 origin, Vec2 dir, double power) {
    // The hit test below uses the clipped end, so an enemy beyond the cut is spared just as the
    // picture shows. The beam also has 4 px to spare on each side: an enemy of radius 16 is hit up
    // to 20 px from its line.
    Vec2 end = b.clip_laser(origin, _ray_to_arena_edge(b.arena, origin, dir));
    if (Fx* fx = singleton<Fx>())
        fx->heavy_beam(origin, end, GameData::element_color(ally->element), 10.0, 0.25);
    for (BattleEnemy* e : b.alive_enemies())
        if (_dist_point_segment(e->position(), origin, end) <= e->radius + 4.0)
            b.combo_hit(ally, e, power, ally->element);
}

void Combos::_homing(Battle& b, BattleUnit* ally, Vec2 origin, double power, int count) {
    auto alive = b.alive_enemies();
    // With nobody to aim at, leave before drawing, since the draw takes a value modulo the list
    // size.
    if (alive.empty()) return;
    // Every target is drawn at firing; the hits come as the missiles arrive.
    std::vector<BattleEnemy*> targets;
    // Draws are independent, so one enemy may be picked several times.
    for (int i = 0; i < count; ++i)
        targets.push_back(
            alive[static_cast<size_t>(b.rng.randi_mod(static_cast<int64_t>(alive.size()), "homing"))]);
    Fx* fx = singleton<Fx>();
    const Color col = GameData::element_color(ally->element);
    for (int i = 0; i < count; ++i) {
        BattleEnemy* target = targets[static_cast<size_t>(i)];
        // Missiles land one after another: the first after 0.45 s, the sixth after 0.70 s, the
        // eighth after 0.80 s.
        const double flight = 0.45 + 0.05 * i;
        b._combo_hit_later(flight, ally, target, power, ally->element);
        if (fx) fx->missile(origin, target, col, flight, nullptr, 3.0);
    }
}

void Combos::_meteors(Battle& b, BattleUnit* ally, double power) {
    Fx* fx = singleton<Fx>();
    static constexpr double FALLS[3] = {0.3, 0.38, 0.46};
    for (BattleEnemy* e : b.alive_enemies()) {
        for (double fall : FALLS) {
            // Three draws per meteor in a fixed order, taken even without Fx though they only
            // shape the picture. The hit goes to e whatever the jitter, so each enemy gets three
            // hits of full power.
            double x = e->position().x + b.rng.randf_range(-60.0, 60.0, "meteor x");
            double ax = b.rng.randf_range(-8.0, 8.0, "meteor aim x");
            double ay = b.rng.randf_range(-8.0, 8.0, "meteor aim y");
            Vec2 from(x, b.arena.top());
            Vec2 to = e->position() + Vec2(ax, ay);
            b._combo_hit_later(fall, ally, e, power, NEUTRAL);
            if (fx) fx->meteor(from, to, Color::hex("#ff8a3a"), fall);
        }
    }
}

void Combos::_chain(Battle& b, BattleUnit* ally, Vec2 origin, double power) {
    auto alive = b.alive_enemies();
    // The stable sort keeps equally distant enemies in the battle's order, so the chain does not
    // depend on the sort's inner workings.
    std::stable_sort(alive.begin(), alive.end(), [origin](BattleEnemy* l, BattleEnemy* r) {
        return origin.distance_squared_to(l->position()) < origin.distance_squared_to(r->position());
    });
    if (alive.size() > 5) alive.resize(5);
    Fx* fx = singleton<Fx>();
    Vec2 from = origin;
    double p = power;
    // The order is by distance from the ally, not from the previous link. Power 100 falls to 85,
    // 72.25, 61.4 and 52.2 along five enemies.
    for (BattleEnemy* e : alive) {
        if (fx) fx->lightning(from, e->position(), Battle::CHAIN_COLOR, 3.0, 0.35);
        from = e->position();
        b.combo_hit(ally, e, p, ally->element);
        p *= 0.85;
    }
}

void Combos::_spread(Battle& b, BattleUnit* ally, Vec2 origin, double power) {
    Fx* fx = singleton<Fx>();
    const Color col = GameData::element_color(ally->element);
    for (int i = 0; i < 10; ++i) {
        Vec2 d = Vec2::from_angle(b.rng.randf("spread") * 2.0 * PI);
        // Each shot covers 60% of the way to the wall: 120 px when the wall is 200 px off.
        Vec2 end = origin + d * (0.6 * BattleSim::_ray_rect_exit(origin, d, b.arena));
        // Drawn for 0.35 s, long enough to be seen; the hits below land at once.
        if (fx) fx->projectile(origin, end, col.lightened(0.3), 0.35, nullptr, 2.5);
        // The list is fetched anew for each shot, since an earlier one may have felled somebody.
        // One enemy can be hit by several of the ten.
        for (BattleEnemy* e : b.alive_enemies())
            if (_dist_point_segment(e->position(), origin, end) <= e->radius)
                b.combo_hit(ally, e, power, ally->element);
    }
}

void Combos::_circle(Battle& b, BattleUnit* ally, Vec2 origin, double power, double reach,
                     const std::string& element) {
    // An enemy 110 px away with radius 16 has its rim at 94: outside the energy circle's 90,
    // inside the frost nova's 100.
    for (BattleEnemy* e : b.alive_enemies())
        if (origin.distance_to(e->position()) - e->radius < reach) b.combo_hit(ally, e, power, element);
}

}  // namespace vt
