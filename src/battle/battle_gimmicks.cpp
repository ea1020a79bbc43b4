// Battle: hazards, panels and items at work. Placing them (and the ones riding on enemies), cutting
// combo lasers at laser barriers, gravity fields on every tick of a shot, wind turbines before each
// turn, and what each sensor does when the flying monster enters it.
#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "battle/gimmick.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
// e^(-3.2 x TICK_DT), correctly rounded: the gravity drag of one fixed tick, the same on every build.
constexpr double GRAVITY_TICK_FACTOR = 0x1.e568a2f4b132ap-1;
const Color PURPLE = Color::hex("#b86cff");
}  // namespace

// Returns null when def is not an object. A layer of the stage owns the node and `gimmicks` keeps
// a NodeRef, so entries can go empty and loops over the list must check them.
BattleGimmick* Battle::spawn_gimmick(const Record& def) {
    if (!def.is_object()) return nullptr;
    auto g = std::make_unique<BattleGimmick>();
    g->uid = ++_gimmick_uid;
    g->setup(def, arena);
    const Record& idx = get_ref(def, "enemy");
    // "enemy" is an index into `enemies`, so the enemy has to be spawned before the gimmick that
    // rides on it. An index out of range, or one whose enemy is gone, attaches nothing.
    if (idx.is_number()) {
        int64_t i = get_int(def, "enemy", -1);
        if (i >= 0 && i < static_cast<int64_t>(enemies.size()) && enemies[static_cast<size_t>(i)])
            g->ride(enemies[static_cast<size_t>(i)].get());
    }
    // Some gimmicks have no body, such as gravity fields; those are found by walking `gimmicks`
    // instead of through sensor events.
    if (SimBodyPtr body = g->make_body()) sim.add_body(body);
    bool up_front = g->is_item() || g->type == "block";
    Node2D* layer = up_front ? _entity_layer : _hazard_layer;
    // Without the chosen layer the node goes to the stage, and without a stage to the battle
    // itself.
    if (!layer) layer = _stage ? _stage : static_cast<Node2D*>(this);
    BattleGimmick* raw = layer->add_child(std::move(g));
    gimmicks.emplace_back(raw);
    if (raw->is_item()) {
        // Pops in with a slight overshoot.
        raw->set_scale(0.0);
        NodeRef<BattleGimmick> ref(raw);
        raw->create_tween()
            ->tween_value<double>(
                [ref](double s) {
                    if (ref) ref->set_scale(s);
                },
                0.0, 1.0, 0.25)
            .set_trans(Trans::Back)
            .set_ease(EaseType::Out);
    }
    return raw;
}

// Erasing shifts the list's entries, so call this before a loop over `gimmicks`, not inside one.
void Battle::_prune_gimmicks() {
    std::erase_if(gimmicks, [](const NodeRef<BattleGimmick>& g) { return !g || g->removing(); });
}

// Returns the nearest barrier hit between a and b, or b when nothing is in the way. A beam of no
// length has no direction and returns early.
Vec2 Battle::clip_laser(Vec2 a, Vec2 b) {
    Vec2 end = b;
    Vec2 d = (b - a).normalized();
    if (d.length_squared() == 0.0) return b;
    bool cut = false;
    for (const auto& g : gimmicks) {
        if (!g || g->removing() || g->type != "laser_barrier") continue;
        double t = BattleSim::_ray_circle(a, d, g->center(), g->radius);
        // Compared with the current end, not with b, so the list's order does not matter: hits at
        // 80 and 50 on a beam of 120 end at 50 whichever comes first.
        if (t > 0.0 && t < (end - a).length()) {
            end = a + d * t;
            cut = true;
        }
    }
    // Only the point where the beam really ends is marked (a farther barrier is never reached).
    if (cut)
        if (Fx* fx = singleton<Fx>()) fx->burst(end, Color::hex("#ff5c6a"), 8, 80.0);
    return end;
}

void Battle::_apply_gravity(double delta) {
    BattleUnit* u = _mover;
    if (!u || !u->body) return;
    _prune_gimmicks();
    Fx* fx = singleton<Fx>();
    const bool anti = u->has("anti_gravity");
    // The exact comparison picks the ready constant for the fixed tick; another step length
    // computes its own drag. The constant is about 0.948.
    const double factor = delta == BattleSim::TICK_DT ? GRAVITY_TICK_FACTOR : std::exp(-3.2 * delta);
    // Walks a copy, so a change to `gimmicks` during the loop cannot invalidate the iteration.
    for (const auto& ref : std::vector<NodeRef<BattleGimmick>>(gimmicks)) {
        BattleGimmick* g = ref.get();
        if (!g || g->used || g->type != "gravity") continue;
        // Half the body's radius counts: a field of radius 40 takes hold of a body of radius 16
        // when their centres are less than 48 px apart.
        bool inside = g->center().distance_to(u->body->pos) < g->radius + u->body->radius * 0.5;
        bool was = std::find(_in_gravity.begin(), _in_gravity.end(), g->uid) != _in_gravity.end();
        // _in_gravity remembers the fields the unit is in, so the text appears on entry and not on
        // each tick. Leaving removes the mark, and a later entry is announced again.
        if (inside && !was) {
            _in_gravity.push_back(g->uid);
            if (anti) {
                int key = -g->uid;  // fields have no body: their marks sit below every body id
                // The bonus is given once per field while its key stays in _boosted, even if the
                // unit leaves and comes back.
                if (std::find(_boosted.begin(), _boosted.end(), key) == _boosted.end()) {
                    _boosted.push_back(key);
                    if (fx) fx->float_text(u->position() + Vec2(0, -26), "ANTI-GRAVITY", Color::hex("#9cf07a"));
                    sim.boost(1.1);
                }
            } else if (fx) {
                fx->float_text(u->position() + Vec2(0, -26), "SLOWED", Color::hex("#8fb4d9"));
            }
        } else if (!inside && was) {
            std::erase(_in_gravity, g->uid);
        }
        // The drag applies on each tick inside, once for each field, so overlapping fields add to
        // one another's effect.
        if (inside && !anti) sim.boost(factor);
    }
}

// Moves the unit by one turbine after another, waiting for each. The unit or a gimmick may
// disappear during a wait, hence the NodeRefs and the checks at the top of each pass.
Task<void> Battle::_apply_wind(BattleUnit* unit) {
    _prune_gimmicks();
    NodeRef<BattleUnit> u(unit);
    for (const auto& ref : std::vector<NodeRef<BattleGimmick>>(gimmicks)) {
        if (!u || !ref) co_return;
        BattleGimmick* g = ref.get();
        if (g->used || g->type != "wind") continue;
        if (u->has("anti_wind") || !u->body) co_return;
        Vec2 p = u->body->pos;
        Vec2 c = g->center();
        Vec2 away = (p - c).normalized();
        // A unit exactly on the turbine's centre has no direction away from it, so it is sent
        // straight down.
        if (away.length_squared() == 0.0) away = Vec2(0, 1);
        double gap = p.distance_to(c) - g->radius - u->body->radius;
        // A pull moves at most 60 px and stops 4 px short of touching: a gap of 30 moves the unit
        // 26 px, a gap of 100 moves it 60. A gap under 4 makes the step negative and eases the
        // unit outward. A push is a plain 60 px.
        Vec2 goal = g->pull ? p - away * std::min(60.0, gap - 4.0) : p + away * 60.0;
        double r = u->body->radius;
        goal.x = std::clamp(goal.x, arena.left() + r, arena.right() - r);
        goal.y = std::clamp(goal.y, arena.top() + r, arena.bottom() - r);
        if (Fx* fx = singleton<Fx>()) fx->float_text(p + Vec2(0, -28), "WIND!", Color::hex("#a8e0ff"));
        auto tw = create_tween();
        tw->tween_value<Vec2>(
            [u](const Vec2& at) {
                if (!u || !u->body) return;
                // The body is moved first and the node follows it, so simulation and picture agree
                // while the unit slides.
                u->body->pos = at;
                u->sync_from_body();
            },
            p, goal, 0.35);
        // The next turbine must start from where this one left the unit. The battle may end
        // meanwhile, which the next line checks.
        co_await tw->finished;
        if (ended() || state == State::OVER) co_return;
    }
}

// Applies a gimmick's effect to the unit now moving. Effects that call consume are used up; the
// others stay on the field and can act again.
void Battle::_on_sensor(const SimEvent& ev) {
    BattleGimmick* g = ev.other ? ev.other->data_as<BattleGimmick>() : nullptr;
    BattleUnit* u = _mover;
    if (!g || g->used || !u || !u->body) return;
    Fx* fx = singleton<Fx>();
    Sfx* sfx = singleton<Sfx>();
    const Vec2 at = g->center();
    const std::string& kind = g->type;
    auto say = [&](Vec2 pos, const char* text, Color col) {
        if (fx) fx->float_text(pos + Vec2(0, -22), text, col);
    };
    if (kind == "warp") {
        _prune_gimmicks();
        // An immune unit passes straight through, but the pass is still counted in _warps.
        if (u->has("anti_warp")) {
            ++_warps;
            return;
        }
        std::vector<BattleGimmick*> exits;
        for (const auto& o : gimmicks)
            if (o && o.get() != g && o->type == "warp" && !o->used && o->body) exits.push_back(o.get());
        if (exits.empty()) return;
        BattleGimmick* exit = exits[static_cast<size_t>(rng.randi_mod(static_cast<int64_t>(exits.size()), "warp"))];
        SimBody& m = *u->body;
        Vec2 dir = m.vel.normalized();
        // The unit keeps its direction and comes out 2 px clear of the exit: radii of 20 and 14
        // put it 36 px from the exit's centre.
        m.pos = exit->center() + dir * (exit->radius + m.radius + 2.0);
        m.touching.mark(exit->body->id);  // no second warp straight back
        u->sync_from_body();
        if (fx) {
            fx->ring(at, PURPLE, 26, 0.3);
            fx->ring(exit->center(), PURPLE, 26, 0.3);
        }
        if (sfx) sfx->play("portal", 0.6);
    } else if (kind == "mine") {
        if (u->has("mine_sweeper")) {
            _mines_held = std::min(_mines_held + 1, 4);
            if (fx) fx->float_text(at + Vec2(0, -16), format("MINE x%d", _mines_held), Color::hex("#ffd84a"));
            g->consume();
        } else if (!u->has("flight")) {
            // The larger of the mine's own damage and 5% of the team's maximum, in whole numbers:
            // a maximum of 990 gives 49. A unit with "flight" leaves the mine in place.
            int64_t dmg = std::max<int64_t>(g->damage, team_max_hp * 5 / 100);
            _hurt_team(dmg, at, "BOOM!");
            if (fx) {
                fx->burst(at, Color::hex("#ff8a3a"), 22, 160.0);
                fx->ring(at, Color::hex("#ff3b3b"), 40, 0.35);
                fx->shake(5);
            }
            if (sfx) sfx->play("blast", 0.6);
            g->consume();
        }
    } else if (kind == "hex") {
        // The chick_turns test keeps a second hex from cutting buff_atk again while the first
        // still lasts.
        if (!u->has("anti_hex") && !u->ward && u->chick_turns <= 0) {
            u->chick_turns = 2;
            u->buff_atk *= 0.33;
            if (fx) fx->burst(u->position(), Color::hex("#a55cff"), 16, 110.0, "star");
            say(u->position(), "HEXED!", Color::hex("#c58cff"));
            if (sfx) sfx->play("zap", 0.5);
        }
    } else if (kind == "speed_up") {
        int key = ev.other->id;
        // Each panel boosts once while its body id is in _boosted; "slow" keeps no such mark and
        // works on each entry.
        if (std::find(_boosted.begin(), _boosted.end(), key) != _boosted.end()) return;
        _boosted.push_back(key);
        sim.boost(1.4);
        say(at, "SPEED UP!", UiTheme::GOOD);
        if (sfx) sfx->play("ss_ready", 0.4);
    } else if (kind == "slow") {
        if (u->has("anti_slow")) return;
        sim.boost(0.6);
        say(at, "SLOW", Color::hex("#ff7a7a"));
    } else if (kind == "heal_panel") {
        heal_team(static_cast<double>(team_max_hp * 5 / 100), at);
    } else if (kind == "heart") {
        heal_team(static_cast<double>(team_max_hp * 20 / 100), at);
        g->consume();
    } else if (kind == "sword") {
        u->sword_ready = true;
        say(at, "SWORD!", Color::hex("#ff9a5c"));
        if (sfx) sfx->play("coin", 0.6);
        g->consume();
    } else if (kind == "hourglass") {
        // Ticks the whole team's units, not just the one that picked it up, so the HUD is
        // refreshed afterwards.
        for (BattleUnit* o : units) o->tick_ss(3);
        say(at, "SS -3", Color::hex("#5fd3f2"));
        if (sfx) sfx->play("ss_ready", 0.6);
        hud_refresh();
        g->consume();
    } else if (kind == "guide") {
        u->guide_turns = 3;
        say(at, "GUIDE!", Color::hex("#f5d547"));
        if (sfx) sfx->play("coin", 0.6);
        g->consume();
    }
}

}  // namespace vt
