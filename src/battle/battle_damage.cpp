// Battle: the shot in flight. Each fixed physics tick's events become game effects: wall bounces
// (with damaging walls), direct hits with the full damage chain, weak-point breaks, ally bumps.
#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/battle_views.h"
#include "battle/enemy.h"
#include "engine/core/portable_math.h"
#include "engine/core/strings.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

// Runs the tick's continuous work first (gravity, trail, barrage), then the discrete events in the
// order the simulation reported them. Motion is asked about again after gravity, so a mover that
// gravity brought to rest leaves no trail point.
void Battle::_handle_events(std::vector<SimEvent>& events) {
    if (_mover && sim.is_moving()) {
        _apply_gravity(BattleSim::TICK_DT);
        if (sim.is_moving() && _trail)
            _trail->feed(_mover->body->pos, _mover->body->vel, GameData::element_color(_mover->element),
                         _mover->body->radius);
    }
    _barrage_step(BattleSim::TICK_DT);
    for (const SimEvent& ev : events) {
        // Checked before each event, because an earlier one in the same tick may have ended the
        // battle; the rest are then dropped. A Stop event likewise ends the loop, so nothing
        // queued behind it is handled.
        if (ended()) return;
        switch (ev.type) {
            case SimEventType::Wall: _on_wall(ev); break;
            case SimEventType::Hit: _on_enemy_hit(ev); break;
            case SimEventType::Ally: _on_ally_bump(ev); break;
            case SimEventType::Sensor: _on_sensor(ev); break;
            case SimEventType::Block:
                if (Sfx* sfx = singleton<Sfx>()) sfx->play("wall", 0.5);
                if (Fx* fx = singleton<Fx>()) fx->burst(ev.pos, Color::hex("#9aa4b4"), 6, 70.0);
                break;
            case SimEventType::Stop: _on_stop(); return;
        }
    }
}

void Battle::_on_wall(const SimEvent& ev) {
    coach("walls");
    // Recorded before the damaging-wall branch, so burning and plain walls alike count towards
    // wall_boost in _on_enemy_hit.
    _walls_touched.insert(ev.side);
    Fx* fx = singleton<Fx>();
    Sfx* sfx = singleton<Sfx>();
    std::string side(wall_side_name(ev.side));
    if (has_key(damage_walls, side) && _mover) {
        // With anti_wall the team takes no burn from a damaging wall. The x1.3 attack buff is
        // granted once while _anti_wall_done stays set; later damaging walls neither burn nor
        // stack it.
        if (_mover->has("anti_wall")) {
            if (!_anti_wall_done) {
                _anti_wall_done = true;
                _mover->buff_atk *= 1.3;
                if (fx) fx->float_text(ev.pos + Vec2(0, -20), "ANTI-WALL x1.3", UiTheme::GOLD);
            }
        } else {
            _hurt_team(get_int(damage_walls, side, 0), ev.pos, "BURN!");
            if (fx) {
                Vec2 inward = (arena.center() - ev.pos).normalized();
                fx->burst(ev.pos, Color::hex("#ff8a3a"), 16, 130.0, "px", 0.5, 50.0, inward);
                fx->flash(Color::hex("#ff8a3a"), 0.25, 0.2);
                fx->shake(4);
            }
            if (sfx) sfx->play("blast", 0.45);
        }
    }
    if (sfx) sfx->play("wall", 0.4);
    if (fx) fx->burst(ev.pos, Color::hex("#c8c0b0"), 5, 60.0);
}

// Multiplies the grades of all matching slayer abilities, starting from 1.0 when none match. The
// race test has to come first, since "slayer_race" also starts with "slayer_" and would otherwise
// be read as an element called "race".
double Battle::slayer_mult(const BattleUnit& u, const BattleEnemy& e) {
    double m = 1.0;
    for (const std::string& a : u.abilities) {
        if (starts_with(a, "slayer_race")) {
            if (list_has(get_list(u.form, "slayer_race"), Record(e.race)) ||
                get_str(u.form, "slayer_race") == e.race)
                m *= u.ability_grade("slayer_race");
        } else if (starts_with(a, "slayer_")) {
            // Keeps the part between the prefix and the next underscore: "slayer_fire_m" gives
            // "fire". Without a second underscore the whole rest is the element.
            std::string rest = a.substr(7);
            std::string elem = rest.substr(0, rest.find('_'));
            if (elem == e.element) m *= u.ability_grade("slayer_" + elem);
        }
    }
    return m;
}

// Two tests, depending on whether the mover goes through the enemy or bounces off. The caller must
// have checked ev.other, which is dereferenced here.
bool Battle::_hits_weak_point(const BattleEnemy& e, const SimEvent& ev) const {
    if (e.weak_index < 0 || !ev.body) return false;
    double s = e.weak_point_size();
    Vec2 wp = e.weak_point_world();
    const SimBody& m = *ev.body;
    bool passes = !BattleSim::stops(m, *ev.other);
    if (passes && m.vel.length_squared() > 1.0) {
        Vec2 d = m.vel.normalized();
        // A passing mover is judged by its path, not its contact point: `along` is the distance
        // ahead to the weak point and `off` its sideways distance from the line of travel. With s
        // = 10 and a radius of 20, it hits when the point is less than 22 off the line and no more
        // than about 10 behind.
        double along = (wp - m.pos).dot(d);
        double off = std::fabs((wp - m.pos).cross(d));
        return along > -s && off < s + 0.6 * m.radius;
    }
    // A bouncing or nearly still mover must touch close to the point: with s = 10, within 17 of
    // it.
    return ev.pos.distance_to(wp) <= 1.3 * s + 4.0;
}

void Battle::_on_enemy_hit(const SimEvent& ev) {
    BattleEnemy* e = ev.other ? ev.other->data_as<BattleEnemy>() : nullptr;
    BattleUnit* u = _mover;
    // Leaves before any random draw, so a contact with a dead enemy does not advance `rng`.
    if (!e || e->dead || !u) return;
    Fx* fx = singleton<Fx>();
    Sfx* sfx = singleton<Sfx>();
    double adv = GameData::element_mult(u->element, e->element);
    if (adv > 1.0) coach("element");
    double mult = u->buff_atk * adv * slayer_mult(*u, *e) * u->dmg_mult * (adv > 1.0 ? u->edge_mult : 1.0);
    if (u->has("wall_boost")) mult *= 1.0 + 0.1 * static_cast<double>(_walls_touched.size());
    bool weak = _hits_weak_point(*e, ev);
    if (weak) {
        ++weak_hits;
        coach("weak_point");
        mult *= WEAK_POINT_MULT * u->weak_mult * (u->has("weak_killer") ? 1.5 : 1.0) *
                (_ss_kind == "weakpoint_hunter" ? 2.0 : 1.0);
    }
    // The bash is spent by the first living enemy hit, whatever the damage turns out to be.
    if (_bash_pending) {
        _bash_pending = false;
        mult *= 5.0;
        if (fx) {
            fx->float_text(e->position() + Vec2(0, -e->radius - 10), "BASH!", UiTheme::ACCENT, true);
            fx->shake(5);
        }
    }
    bool breaker = u->has("shield_breaker");
    if (e->armor > 1 && breaker) e->armor = 1;
    // A shield charge cuts the hit to a tenth and is used up by it. A shield breaker removes all
    // charges at once and keeps full damage. Both this and the armor change must precede
    // take_damage.
    if (e->shielded > 0) {
        if (breaker)
            e->shielded = 0;
        else {
            --e->shielded;
            mult *= 0.1;
        }
        if (sfx) sfx->play("shield", 0.6);
        if (fx) fx->burst(ev.pos, Color::hex("#bfe8ff"), 10, 100.0);
    }
    // Each held mine adds 50%, up to four: two give x2, four or more give x3.
    if (_mines_held > 0) mult *= 1.0 + 0.5 * std::min(_mines_held, 4);
    if (_warps > 0 && u->has("anti_warp")) mult *= portable_pow(1.05, _warps);
    // Drawn even when a crit is forced, so each counted hit takes the same two draws, "crit" then
    // "damage". Skipping or swapping them would put co-op peers out of step.
    double roll = rng.randf("crit");
    bool crit = roll < CRIT_CHANCE || _force_crit;
    // A forced crit triples instead of doubling, also when the roll succeeded, and is spent on
    // this hit.
    if (crit) mult *= _force_crit ? 3.0 : 2.0;
    _force_crit = false;
    double spread = rng.randf_range(0.92, 1.08, "damage");
    // The cast drops the fraction: attack 105, multiplier 1 and spread 0.95 give 99.75, so 99.
    int64_t damage = static_cast<int64_t>(static_cast<double>(u->atk) * mult * spread);
    // Totals, drain and the weak-point bonus below all build on what take_damage returns, not on
    // the amount asked for.
    int64_t dealt = e->take_damage(damage);
    e->recoil((e->position() - u->body->pos).normalized(), crit || weak ? 6.0 : 3.0);
    total_damage += dealt;
    ++hits;
    max_hits = std::max(max_hits, hits);
    // The drained amount is a whole number before the heal multiplier scales it.
    if (u->has("drain"))
        heal_team(static_cast<double>(static_cast<int64_t>(static_cast<double>(dealt) * 0.01)), u->position(), false);
    bool strong = crit || weak;
    if (fx) {
        fx->element_hit(ev.pos, u->element, strong ? 1.5 : 1.0);
        fx->damage_number(e->position() + Vec2(0, -e->radius), dealt, strong, Fx::DAMAGE, false, e->badge_rects());
    }
    if (sfx) sfx->hit(strong);
    if (crit) {
        coach("crit");
        if (fx) {
            fx->float_text(e->position() + Vec2(0, -e->radius - 24), "CRITICAL!", Fx::CRIT, true);
            fx->flash(Color(1, 1, 1), 0.35, 0.15);
            fx->shake(5);
            if (!is_coop()) fx->spawn(fx->hitstop(0.06));
        }
        if (sfx) sfx->play("crit", 0.8);
    }
    // Runs before the HUD refresh, so the boss display also reflects the bonus damage.
    if (weak) _break_weak_point(*e, dealt);
    if (hud) {
        hud->show_hits(hits);
        hud->refresh_boss();
    }
}

// Adds bonus damage to the struck enemy and splash to its neighbours. If the hit itself killed the
// enemy, it takes no bonus, but the splash still goes out. None of this raises the hit count.
void Battle::_break_weak_point(BattleEnemy& e, int64_t dealt) {
    if (e.weak_index < 0) return;
    Fx* fx = singleton<Fx>();
    Vec2 wp = e.weak_point_world();
    // At least 1, even when the hit dealt 0.
    int64_t bonus = std::max<int64_t>(static_cast<int64_t>(static_cast<double>(dealt) * WEAK_BREAK_BONUS), 1);
    if (!e.dead) total_damage += e.take_damage(bonus, false);
    for (BattleEnemy* o : alive_enemies()) {
        if (o == &e) continue;
        // Measured from the weak point to the neighbour's edge: one of radius 30 is reached up to
        // 110 away.
        if (o->position().distance_to(wp) <= o->radius + 80.0) {
            int64_t splash =
                std::max<int64_t>(static_cast<int64_t>(static_cast<double>(bonus) * WEAK_SPLASH), 1);
            total_damage += o->take_damage(splash, false);
            o->recoil((o->position() - wp).normalized(), 5.0);
        }
    }
    if (fx) {
        fx->ring(wp, UiTheme::GOLD, 40, 0.35);
        fx->ring(wp, UiTheme::GOLD, 70, 0.5);
        fx->burst(wp, UiTheme::GOLD, 14, 150.0, "star");
        fx->burst(wp, Color(1, 1, 1), 12, 120.0);
        fx->damage_number(wp + Vec2(0, -12), bonus, true, Fx::DAMAGE, false, e.badge_rects());
        fx->float_text(wp + Vec2(0, -36), "WEAK SPOT BREAK!", UiTheme::GOLD, true);
        fx->flash(UiTheme::GOLD, 0.3, 0.2);
        fx->shake(6);
        if (!is_coop()) fx->spawn(fx->hitstop(0.05));
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("blast", 0.7);
    // Last, so that the splash and effects above use the point that was broken.
    if (!e.dead) e.rotate_weak_point();
}

void Battle::_on_ally_bump(const SimEvent& ev) {
    BattleUnit* ally = ev.other ? ev.other->data_as<BattleUnit>() : nullptr;
    if (!ally || !_mover) return;
    Fx* fx = singleton<Fx>();
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("bump", 0.6);
    if (fx) {
        fx->ring(ally->position(), Color(1, 1, 1), 30, 0.3);
        fx->burst(ally->position(), GameData::element_color(ally->element), 10, 110.0, "star");
    }
    int id = ev.other->id;
    // Every bump gets the sound and ring, but an ally already listed gives nothing more. Speed,
    // healing, the charge tick and the combo below come once per ally until the list is cleared.
    if (std::find(_boosted.begin(), _boosted.end(), id) != _boosted.end()) return;
    _boosted.push_back(id);
    coach("speed_up");
    sim.boost(1.1);
    if (fx) fx->float_text(_mover->position() + Vec2(0, -26), "Speed up!", Color(1, 1, 1));
    // The mover's recovery abilities heal at the ally it bumps.
    const BattleUnit& m = *_mover;
    // The first match wins, so a unit with both recovery_s and recovery_m heals 1.5%. The amount
    // is cut to a whole number: 3% of 9999 is 299.
    double share = m.has("recovery_s") ? 0.015 : m.has("recovery") ? 0.03 : m.has("recovery_m") ? 0.045 : 0.0;
    if (share > 0.0)
        heal_team(static_cast<double>(static_cast<int64_t>(static_cast<double>(team_max_hp) * share)),
                  ally->position(), true);
    if (m.has("ss_reducer")) _mover->tick_ss(1);
    trigger_combo(ally);
}

}  // namespace vt
