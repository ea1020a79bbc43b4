// Battle: the player's side of a turn. The drag (anywhere above the arena's bottom edge), the band and
// predicted path, the swinging power gauge, arming the strike shot, and launch().
#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/battle_views.h"
#include "battle/enemy.h"
#include "engine/core/strings.h"
#include "engine/ui/input_event.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

// Rarity gives the number of tiers a unit can reach, held to 2 to 6 and taken as 3 when the form
// has none, so even rarity 1 reaches tier 1 and rarity 6 opens tier 5.
int Battle::gauge_tiers(const BattleUnit& u) {
    return static_cast<int>(std::clamp<int64_t>(get_int(u.form, "rarity", 3), 2, 6));
}

// Finds the highest zone whose start is at or below g, then caps it by the unit's rarity. With g =
// 0.92 the zone is 4, but a rarity 4 unit has four tiers and gets tier 3. The cap also keeps the
// result a valid index into GAUGE_MULT and GAUGE_COLORS.
int Battle::gauge_tier(double g, const BattleUnit& u) {
    int tier = 0;
    for (int i = 0; i < static_cast<int>(GAUGE_ZONES.size()); ++i)
        if (GAUGE_ZONES[static_cast<size_t>(i)] <= g) tier = i;
    return std::min(tier, gauge_tiers(u) - 1);
}

// A triangle wave between 1 and 0: it starts at 1, falls to 0 and climbs back each time _gauge_t
// grows by 2 / 1.4, about 1.43. At _gauge_t = 0.25 the phase is 0.35 and the value 0.65, which is
// zone 2.
double Battle::gauge_value() const { return std::fabs(std::fmod(_gauge_t * 1.4, 2.0) - 1.0); }

void Battle::_unhandled_input(InputEvent& ev) {
    if (state != State::AIM || !is_my_turn()) {
        // A drag still held when the aim ends is dropped on release without a shot. The event
        // stays unhandled here.
        if (_dragging && ev.is_release()) cancel_drag();
        return;
    }
    if (ev.is_press()) {
        // Presses on the portrait row below the arena belong to the cards, never to the aim.
        if (ev.position.y >= arena.end().y) return;
        _dragging = true;
        // Both points start equal, so a tap without motion has a pull of zero and can't launch.
        _drag_start = _drag_now = ev.position;
        if (guide) guide->set_drag(true, guide->to_local(_drag_start), guide->to_local(_drag_now), false);
        ev.handled = true;
        return;
    }
    if (!_dragging) return;
    if (ev.is_motion()) {
        _drag_now = ev.position;
        _update_aim();
        ev.handled = true;
    } else if (ev.is_release()) {
        // Clears the flag and the guide but leaves _drag_start and _drag_now, which the pull below
        // still needs.
        cancel_drag();
        // The shot follows the last motion, not the release point (a lifting finger drifts).
        Vec2 pull = _drag_start - _drag_now;
        ev.handled = true;
        // The pull runs from the current point back to the start, so the monster flies opposite to
        // the drag. Only its direction is passed on; a longer pull gives no extra speed.
        if (pull.length() >= MIN_PULL) launch(pull.normalized());
    }
}

void Battle::cancel_drag() {
    _dragging = false;
    if (guide) {
        guide->clear();
        guide->set_drag(false);
    }
}

void Battle::_update_aim() {
    Vec2 pull = _drag_start - _drag_now;
    bool armed = pull.length() >= MIN_PULL;
    if (!guide) return;
    guide->set_drag(true, guide->to_local(_drag_start), guide->to_local(_drag_now), armed);
    BattleUnit* u = active_unit();
    if (!armed || !u || !u->body) {
        guide->clear();
        return;
    }
    _aim_dir = pull.normalized();
    // The prediction reads these flags from the real body, so they must be current before
    // predict_path() runs; launch() sets them again for the shot itself.
    u->body->pierce = u->pierces();
    u->body->ghost_blocks = u->has("anti_block");
    bool long_guide = has_guide(*u);
    auto path =
        sim.predict_path(u->body->pos, _aim_dir, *u->body, long_guide ? 700.0 : 260.0, long_guide ? 3 : 1);
    // The strength grows with the pull up to 80 px: 40 px gives 0.5, while 14 px would give 0.175
    // and is raised to 0.3.
    guide->show_path(path, GameData::element_color(u->element), std::clamp(pull.length() / 80.0, 0.3, 1.0));
    guide->pierce_marks.clear();
    if (u->pierces()) {
        for (BattleEnemy* e : alive_enemies()) {
            // An enemy is marked when the path's centre line passes closer than both radii
            // together. For a segment from (0,0) to (100,0), an enemy at (40,30) with radius 20
            // and a body of radius 16, t is 0.4 and the distance 30 is under 36, so it is marked.
            double reach = e->radius + u->body->radius;
            for (size_t i = 1; i < path.size(); ++i) {
                Vec2 a = path[i - 1], b = path[i];
                Vec2 ab = b - a;
                // The floor avoids a division by zero when two path points coincide.
                double len2 = std::max(ab.length_squared(), 0.001);
                double t = std::clamp((e->position() - a).dot(ab) / len2, 0.0, 1.0);
                if ((a + ab * t).distance_to(e->position()) < reach) {
                    guide->pierce_marks.push_back(guide->to_local(e->position()));
                    // One mark per enemy, even when several segments cross it.
                    break;
                }
            }
        }
    }
}

void Battle::_show_gauge() {
    if (!guide) return;
    BattleUnit* u = active_unit();
    GameData* gd = singleton<GameData>();
    if (state != State::AIM || !u) {
        guide->gauge = -1.0;
        return;
    }
    bool tutorial_done = gd ? gd->tutorial_done() : true;
    // Until the tutorial is done the guide gets -1, outside the gauge's 0 to 1 range, though
    // launch() still reads gauge_value().
    guide->gauge = tutorial_done ? gauge_value() : -1.0;
    guide->gauge_tiers = gauge_tiers(*u);
    // Centred 8 px below the rim; above the monster when its bottom would leave the arena.
    Vec2 below = u->position() + Vec2(0, UNIT_RADIUS + 8);
    // The 3 px allow for the bar's lower half. With the arena's bottom at 504, a monster at y 478
    // would put the bar at 502, so it moves up to 444.
    if (below.y + 3 > arena.end().y) below = u->position() + Vec2(0, -34);
    // A monster pushed against a side wall keeps the whole 56 px bar inside the arena.
    below.x = std::clamp(below.x, arena.position.x + 30, arena.end().x - 30);
    guide->gauge_pos = guide->to_local(below);
}

void Battle::toggle_ss() {
    if (state != State::AIM || !is_my_turn()) return;
    BattleUnit* u = active_unit();
    Sfx* sfx = singleton<Sfx>();
    if (!u || !u->ss_ready()) {
        if (sfx) sfx->play("error", 0.5);
        return;
    }
    _ss_armed = !_ss_armed;
    if (sfx) sfx->play(_ss_armed ? "ss_ready" : "back", 0.6);
    if (hud) {
        if (_ss_armed)
            hud->banner_small(
                format("%s ARMED - pull and launch!", to_upper(get_str(u->ss, "name", "Strike Shot"))),
                UiTheme::GOLD);
        else
            hud->banner_small("Strike Shot cancelled", UiTheme::MUTED);
    }
    hud_refresh();
}

void Battle::launch(Vec2 dir, double gauge_override) {
    if (guide) guide->set_drag(false);
    if (state != State::AIM) return;
    BattleUnit* u = active_unit();
    if (!u || !u->body) return;
    Fx* fx = singleton<Fx>();
    Sfx* sfx = singleton<Sfx>();
    // Read once, so the gauge sent to co-op peers is the very one that sets this shot's tier. A
    // negative override means the live gauge.
    double g = gauge_override >= 0.0 ? gauge_override : gauge_value();
    if (is_coop()) {
        _shooter = controller(current);
        if (is_my_turn()) {
            _coop_send_shot(dir, g);
            _own_shot_turn = turn;
            // A shot in the same turn this device came back may not have reached the room;
            // _settle_unheard_turn() deals with it before a later aim.
            if (_rejoined_turn == turn) _unheard_turn = turn;
        }
    }

    _mover = u;
    // Reset first, because every bonus below multiplies into it. Tier 3 with a ready sword gives
    // 1.2 x 1.5 = 1.8.
    u->buff_atk = 1.0;
    hits = 0;
    _triggered.clear();
    _walls_touched.clear();
    _in_gravity.clear();
    _boosted.clear();
    _anti_wall_done = false;
    _bash_pending = false;
    _barrage_t = 0.0;
    _mines_held = 0;
    _warps = 0;
    _combo_crit = false;
    _force_crit = false;
    u->body->pierce = u->pierces();
    u->body->radius = UNIT_RADIUS;
    u->extra_abilities.clear();

    int tier = gauge_tier(g, *u);
    _gauge_mult = GAUGE_MULT[static_cast<size_t>(tier)];
    // Gauge abilities last for this shot and need g of at least 0.78 and rarity 4 or more, since
    // lower rarities are capped below tier 3.
    if (tier >= 3) {
        u->extra_abilities = u->gauge;
        if (sfx) sfx->play("ss_ready", 0.6);
    }
    Color tc = GAUGE_COLORS[static_cast<size_t>(tier)];
    Vec2 above = u->position() + Vec2(0, -30);
    if (fx) {
        switch (tier) {
            case 5:
                fx->float_text(above, "LEGENDARY!!!", tc, true);
                fx->burst(u->position(), tc, 24, 160.0, "star");
                fx->ring(u->position(), tc, 50, 0.4);
                fx->shake(3);
                break;
            case 4:
                fx->float_text(above, "PERFECT!!", tc, true);
                fx->burst(u->position(), tc, 18, 140.0, "star");
                break;
            case 3: fx->float_text(above, "FANTASTIC!", tc, true); break;
            case 2: fx->float_text(above, "GOOD", tc, false); break;
            default: break;
        }
    }
    u->buff_atk *= _gauge_mult;
    u->body->ghost_blocks = u->has("anti_block");
    if (u->sword_ready) {
        u->sword_ready = false;
        u->buff_atk *= 1.5;
        if (fx) fx->float_text(above + Vec2(0, -14), "SWORD x1.5", UiTheme::GOLD);
    }
    // Counted down at launch, so a value of 1 still gives the long guide for the aim just made.
    if (u->guide_turns > 0) --u->guide_turns;
    _roll_luck_skill(u);

    double mult = 1.0;
    // The speed setting belongs to one device, so co-op ignores it; otherwise peers would replay
    // the same shot at different speeds.
    if (!is_coop()) {
        SaveGame* sg = singleton<SaveGame>();
        mult = sg ? std::clamp(get_real(get_map(sg->data, "settings"), "launch_mult2", 1.0), 0.5, 2.0) : 1.0;
    }
    double speed = u->spd * BattleSim::SPEED_SCALE * mult;
    if (u->has("dash")) speed *= 1.3;
    if (u->has("power_mode") && u->power_mode_ready) {
        u->buff_atk *= 1.5;
        u->power_mode_ready = false;
        if (fx) fx->float_text(above + Vec2(0, -28), "POWER MODE", UiTheme::ACCENT);
    }
    // Strictly below half: 49 of 100 HP qualifies, 50 does not. Doubling the HP avoids integer
    // rounding.
    if (u->has("inner_strength") && team_hp * 2 < team_max_hp) u->buff_atk *= 1.5;

    if (_ss_armed) {
        // Leaving AIM at once keeps a second launch or a strike toggle out while the cut-in plays.
        state = State::INTRO;
        spawn(_launch_strike(NodeRef<BattleUnit>(u), dir, speed));
        return;
    }
    _fire_shot(u, dir, speed);
}

Task<void> Battle::_launch_strike(NodeRef<BattleUnit> u, Vec2 dir, double speed) {
    if (hud && u) co_await hud->ss_cutin(u.get());
    // The battle may have ended or the unit gone during the cut-in, so both are checked before
    // anything changes.
    if (ended() || !u) co_return;
    _ss_armed = false;
    // The strike fires before the body moves, as its returned factor scales the launch speed.
    speed *= _fire_strike_shot(u.get());
    _fire_shot(u.get(), dir, speed);
}

// Normal and strike shots both end here, with the shot's bonuses already set by launch().
void Battle::_fire_shot(BattleUnit* u, Vec2 dir, double speed) {
    state = State::MOVING;
    if (hud) hud->hint("");
    if (_hand) {
        _hand->queue_free();
        _hand = nullptr;
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("launch", 0.7, 0.02);
    if (Fx* fx = singleton<Fx>())
        fx->burst(u->position(), GameData::element_color(u->element), 10, 90.0, "px", 0.4, 30.0, -dir);
    sim.launch(u->body, dir, speed);
    hud_refresh();
}

}  // namespace vt
