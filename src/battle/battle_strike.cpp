// Battle: strike shots and luck skills. Firing a charged strike shot after its cut-in (its power,
// speed, size or piercing for this shot, or a side effect), the barrage's volleys during the flight,
// and the luck-skill roll at every launch of a monster that has one.
#include <algorithm>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
// The attack factor and launch-speed factor of the kinds whose effect is only that (the attack
// factor is scaled by the shot's boost).
struct PlainKind {
    const char* kind;
    double buff;
    double speed;
};
constexpr PlainKind PLAIN_KINDS[] = {
    {"power_surge", 2.5, 1.3},
    {"hyper_speed", 1.5, 1.8},
    {"barrage", 1.2, 1.0},
    {"bash_followup", 1.3, 1.0},
};
}  // namespace

// Spends the charge, applies the kind's effect to the unit or the battle, and returns the factor
// for the launch speed. A null unit gives 1.0 and changes nothing. A kind that matches no branch
// still spends the charge and shows its banner, and launches at factor 1.0.
double Battle::_fire_strike_shot(BattleUnit* u) {
    if (!u) return 1.0;
    const std::string kind = get_str(u->ss, "type");
    _ss_kind = kind;
    // Worked out before reset_ss(), while the unit still holds the charge being fired. Stage 2
    // with ss_power 1.2 gives 1.8, which turns the 2.5 of power_surge into 4.5.
    double boost = (u->ss_is_stage2() ? 1.5 : 1.0) * u->ss_power;
    u->reset_ss();
    _ss_armed = false;
    Fx* fx = singleton<Fx>();
    const Color col = GameData::element_color(u->element);
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("ss_fire", 0.8);
    if (fx) fx->flash(col, 0.35, 0.3);
    // The name is translated before the mark is added, so the table needs no entry per boosted name.
    if (hud) hud->banner_small(tr(get_str(u->ss, "name", "Strike Shot")) + (boost > 1.0 ? " +" : ""), col);

    for (const PlainKind& p : PLAIN_KINDS)
        if (kind == p.kind) {
            // Multiplied rather than assigned, so a buff the unit already has is kept and the two
            // combine.
            u->buff_atk *= p.buff * boost;
            if (kind == "bash_followup") _bash_pending = true;
            // The volley clock starts from zero, so the first shot comes a full interval into the
            // flight.
            if (kind == "barrage") _barrage_t = 0.0;
            return p.speed;
        }
    if (kind == "aegis_charge") {
        u->buff_atk *= 1.5 * boost;
        invincible_turns = 1;
        if (fx) fx->ring(u->position(), Color::hex("#e8f4ff"), 54, 0.5, 4.0);
    } else if (kind == "rally") {
        // Heals 30% of the maximum times the boost, cut to a whole number: 1005 HP at boost 1.5
        // gives 452.25, so 452.
        heal_team(static_cast<double>(static_cast<int64_t>(static_cast<double>(team_max_hp) * 0.3 * boost)),
                  u->position());
        // The boost has gone into the heal, so this factor is the same at either stage.
        u->buff_atk *= 1.3;
    } else if (kind == "giant_form") {
        // Set from the constant and not from the current radius, so applying it twice does not
        // double the size again.
        if (u->body) u->body->radius = 2.0 * BattleUnit::RADIUS;
        u->buff_atk *= 1.5 * boost;
    } else if (kind == "phase_shift") {
        // Toggled, not set: a monster that pierces stops piercing, and one that does not starts.
        // weakpoint_hunter below turns it on in either case.
        if (u->body) u->body->pierce = !u->body->pierce;
        u->buff_atk *= 2.0 * boost;
    } else if (kind == "weakpoint_hunter") {
        if (u->body) u->body->pierce = true;
        u->buff_atk *= 1.5 * boost;
    } else if (kind == "meteor_rain") {
        _meteor_rain(u, boost);
    } else if (kind == "chain_command") {
        // Loops over a copy, so a combo that changes the units list cannot invalidate the
        // iteration.
        for (BattleUnit* o : std::vector<BattleUnit*>(units))
            if (o != u) trigger_combo(o);
    }
    return 1.0;
}

void Battle::_meteor_rain(BattleUnit* u, double boost) {
    Fx* fx = singleton<Fx>();
    const double power = static_cast<double>(u->atk) * 1.2 * boost;
    const Color col = Color::hex("#ff8a3a");
    for (int i = 0; i < 8; ++i) {
        // Chosen anew for each meteor, so one enemy may be the target of several. With no target
        // the meteor is left out and its x is not drawn.
        BattleEnemy* e = _random_enemy();
        if (!e) continue;
        // Used only for where the meteor appears, but drawn from the battle's generator even when
        // there is no Fx. Making the draw depend on the visuals would shift every later draw.
        double x = rng.randf_range(20.0, 340.0, "meteor rain x");
        // The eight meteors take from 0.3 s to 0.72 s. The hit and the visual share this value, so
        // they arrive together.
        const double fall = 0.3 + 0.06 * i;
        _combo_hit_later(fall, u, e, power, u->element, [col](BattleEnemy& hit) {
            if (Fx* f = singleton<Fx>()) {
                f->burst(hit.position(), col, 14, 130.0);
                f->shake(2);
            }
        });
        if (fx) fx->meteor(Vec2(arena.left() + x, arena.top()), e->position(), col, fall);
    }
}

void Battle::_barrage_step(double dt) {
    BattleUnit* m = _mover;
    // Volleys fly only while the barrage's mover is in motion; the clock stands still otherwise.
    if (_ss_kind != "barrage" || !m || !m->body || !sim.is_moving()) return;
    _barrage_t += dt;
    // With steps of 0.05 s the clock reads 0.05, 0.10, 0.15 and then 0.20, so the fourth step
    // fires. The excess is dropped by the reset, which also comes before the target search:
    // without an enemy the next try waits a whole interval.
    if (_barrage_t <= 0.18) return;
    _barrage_t = 0.0;
    BattleEnemy* e = nearest_enemy(m->body->pos);
    if (!e) return;
    _combo_hit_later(0.15, m, e, static_cast<double>(m->atk) * 0.35, m->element);
    if (Fx* fx = singleton<Fx>())
        fx->projectile(m->body->pos, e->position(), Color(1, 1, 1), 0.15, nullptr, 3.0);
}

double Battle::luck_chance(int luck) {
    // Luck 0 gives 12%, luck 50 about 21%, and luck 99 or more 30%.
    return 0.12 + 0.18 * std::clamp(static_cast<double>(luck) / 99.0, 0.0, 1.0);
}

void Battle::_roll_luck_skill(BattleUnit* u) {
    if (!u || u->luck_skill.empty()) return;
    // The roll comes before the kind is looked up, so an unknown skill uses up a draw too, while a
    // unit with no skill uses none.
    if (rng.randf("luck") > luck_chance(u->luck)) return;
    const std::string& kind = u->luck_skill;
    const char* text = kind == "critical"     ? "LUCK: CRITICAL"
                       : kind == "shield"     ? "LUCK: SHIELD"
                       : kind == "guide"      ? "LUCK: GUIDE"
                       : kind == "combo_crit" ? "LUCK: COMBO CRIT"
                                              : nullptr;
    if (!text) {
        log_error("battle: unknown luck skill %s of %s", kind.c_str(), u->form_id().c_str());
        return;
    }
    if (Fx* fx = singleton<Fx>()) {
        fx->float_text(u->position() + Vec2(0, -44), text, Color::hex("#fff4b0"));
        fx->burst(u->position(), Color::hex("#ffe98a"), 14, 120.0, "star");
    }
    coach("luck_skill");
    // Unknown kinds have returned above, so the last branch can only be combo_crit. guide keeps a
    // longer count that is still running: 3 stays 3, and 0 becomes 1.
    if (kind == "critical")
        _force_crit = true;
    else if (kind == "shield")
        shield_turns = 1;
    else if (kind == "guide")
        u->guide_turns = std::max(u->guide_turns, 1);
    else
        _combo_crit = true;
}

}  // namespace vt
