// Battle: what an enemy does when its countdown runs out. The choice by worth, the telegraph and
// wind-up, the fourteen attack kinds, and the party damage they deal through _damage_unit. Every
// draw comes from `rng` in the order written here, so co-op peers replaying an attack stay in step.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "engine/core/portable_math.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
// Compares centres and ignores the unit's radius, so a unit whose edge reaches into the band is
// not hit. The test is strict: a centre exactly `half` away misses. The band is 2 * half wide, the
// same width that _telegraph draws for laser and cross.
bool in_row(const BattleUnit& u, const BattleEnemy& e, double half) {
    return std::fabs(u.position().y - e.position().y) < half;
}
bool in_col(const BattleUnit& u, const BattleEnemy& e, double half) {
    return std::fabs(u.position().x - e.position().x) < half;
}
}  // namespace

// Estimates how much a kind is worth right now, in multiples of the enemy's atk for the damage
// kinds: the share dealt per unit times the units it would reach. These factors repeat the shares
// in _enemy_attack, so change both together. Zero means the kind would be wasted, and _pick_attack
// drops it. Nothing is drawn from `rng` here, so it can be called freely.
double Battle::_attack_value(BattleEnemy& e, std::string_view kind) const {
    double n = static_cast<double>(units.size());
    auto count = [&](auto pred) {
        double c = 0;
        for (BattleUnit* u : units) c += pred(*u) ? 1.0 : 0.0;
        return c;
    };
    if (kind == "single") return 1.0;
    if (kind == "all") return 0.3 * n;
    if (kind == "laser") return 1.4 * count([&](const BattleUnit& u) { return in_row(u, e, LASER_HALF); });
    if (kind == "cross")
        return 0.8 * count([&](const BattleUnit& u) {
                   return in_row(u, e, CROSS_HALF) || in_col(u, e, CROSS_HALF);
               });
    if (kind == "wave")
        return 0.5 * count([&](const BattleUnit& u) {
                   return u.position().distance_to(e.position()) < WAVE_RADIUS;
               });
    // Six missiles of 0.3 each, whoever they land on.
    if (kind == "homing") return 1.8;
    // Closed form of the chain's falling damage, 0.45 + 0.45 * 0.85 + ... with one term per unit.
    // Three units give 0.45 * (1 - 0.614125) / 0.15, about 1.16. An empty party gives 0.
    if (kind == "chain") return 0.45 * (1.0 - portable_pow(0.85, static_cast<int>(units.size()))) / 0.15;
    if (kind == "repel") {
        double near = count([&](const BattleUnit& u) {
            // The gap is measured edge to edge, unlike the centre tests of laser, cross and wave,
            // so a large enemy feels crowded at the same reach as a small one.
            return u.position().distance_to(e.position()) - e.radius - u.radius() < REPEL_REACH;
        });
        // It takes two units close by to make repel worthwhile, but the worth then grows with the
        // whole party, because _repel pushes distant units too. With four units it is 0.5 + 0.25 *
        // 4 = 1.5.
        return near >= 2 ? 0.5 + 0.25 * n : 0.0;
    }
    if (kind == "paralyze") return count([](const BattleUnit& u) { return !u.ward; }) > 0 ? 0.9 : 0.0;
    if (kind == "hex")
        return count([](const BattleUnit& u) { return !u.ward && u.chick_turns <= 0; }) > 0 ? 0.8 : 0.0;
    // Worth nothing while poison is still running, since a second cast sets the counter again and
    // does not add to it.
    if (kind == "poison") return poison_turns > 0 ? 0.0 : 0.8;
    if (kind == "heal") {
        // One living enemy below 85% of its bar is enough, and that may be the attacker itself.
        for (BattleEnemy* o : alive_enemies())
            if (static_cast<double>(o->hp) < 0.85 * static_cast<double>(o->bar_max)) return 0.9;
        return 0.0;
    }
    if (kind == "revive") {
        for (const auto& o : enemies)
            if (o && o->dead && !o->is_boss) return 1.0;
        return 0.0;
    }
    if (kind == "summon") return alive_enemies().size() < 5 && !e.summon.empty() ? 0.8 : 0.0;
    // A kind without a rule above still gets a middling worth and can be picked.
    return 1.0;
}

// Chooses by weighted chance among the kinds that have some worth now. Repel gets an extra chance
// first; if that fails, it still takes part in the normal pick. An empty result means nothing is
// useful, and _enemy_attack then ends without acting.
std::string Battle::_pick_attack(BattleEnemy& e) {
    bool has_repel = std::find(e.attacks.begin(), e.attacks.end(), "repel") != e.attacks.end();
    // The order of these tests matters: the "repel_first" draw is made only when the enemy has
    // repel and repel has worth. Moving the draw forward would shift the later draws.
    if (has_repel && _attack_value(e, "repel") > 0.0 && rng.randf("repel_first") < REPEL_PRIORITY)
        return "repel";
    std::vector<std::string> kinds;
    std::vector<double> weights;
    for (const std::string& k : e.attacks) {
        // A kind listed twice counts once, so repeating it in the enemy's data does not raise its
        // chance.
        if (std::find(kinds.begin(), kinds.end(), k) != kinds.end()) continue;
        double w = _attack_value(e, k);
        if (w <= 0.0) continue;
        kinds.push_back(k);
        // Squaring favours the better kinds: worths of 1.8 and 0.9 become 3.24 and 0.81, which is
        // an 80% to 20% choice instead of two to one.
        weights.push_back(w * w);
    }
    if (kinds.empty()) return "";
    double total = 0.0;
    for (double w : weights) total += w;
    double pick = rng.randf("attack_pick") * total;
    // Walks the weights as segments laid end to end. With weights 3.24 and 0.81, a pick of 3.5
    // passes the first, leaves 0.26 and lands in the second.
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (pick < weights[i]) return kinds[i];
        pick -= weights[i];
    }
    // Reached only if rounding in the subtractions leaves `pick` just past the last segment.
    return kinds.back();
}

void Battle::_impact(Vec2 pos, Color col, std::string_view element, double strength) {
    Fx* fx = singleton<Fx>();
    if (!fx) return;
    fx->element_hit(pos, element, strength);
    fx->burst(pos, Color(1, 1, 1), static_cast<int>(6 * strength), 110.0, "star");
    fx->ring(pos, col.lightened(0.3), 26 * strength, 0.3);
}

// Shows where the blow is going to fall during the wind-up. It is display only: hits are worked
// out again after the wait, from the positions at that time. Kinds not named here, such as homing
// or repel, get no danger mark.
void Battle::_telegraph(BattleEnemy& e, std::string_view kind, BattleUnit* target) {
    Fx* fx = singleton<Fx>();
    if (!fx) return;
    auto circle_on = [&](BattleUnit* u) {
        // Equal end points and zero width leave just the circle, drawn 8 px wider than the unit.
        if (u) fx->telegraph(u->position(), u->position(), DANGER, 0.0, WINDUP, u->radius() + 8);
    };
    Vec2 left(arena.position.x, e.position().y), right(arena.end().x, e.position().y);
    if (kind == "single" || kind == "paralyze" || kind == "hex") {
        circle_on(target);
    } else if (kind == "all" || kind == "chain") {
        for (BattleUnit* u : units) circle_on(u);
    } else if (kind == "laser") {
        fx->telegraph(left, right, DANGER, LASER_HALF * 2, WINDUP);
    } else if (kind == "cross") {
        fx->telegraph(left, right, DANGER, CROSS_HALF * 2, WINDUP);
        fx->telegraph(Vec2(e.position().x, arena.position.y), Vec2(e.position().x, arena.end().y), DANGER,
                      CROSS_HALF * 2, WINDUP);
    } else if (kind == "wave") {
        fx->telegraph(e.position(), e.position(), DANGER, 0.0, WINDUP, WAVE_RADIUS);
    }
}

// The path by which the attacks here hurt the party. Units have no separate health in this step:
// the damage comes off the shared team_hp, while the unit hit decides the element and barrier
// factors.
void Battle::_damage_unit(BattleUnit* u, double amount, std::string_view element) {
    if (!u) return;
    Fx* fx = singleton<Fx>();
    // Returns before the damage roll, so a blocked hit uses no draw. Peers must therefore agree on
    // invincible_turns to stay in step.
    if (invincible_turns > 0) {
        if (fx) fx->float_text(u->position() + Vec2(0, -26), "BLOCK", Color::hex("#fff4b0"));
        return;
    }
    double mult = GameData::element_mult(element, u->element);
    if (u->has("barrier")) mult *= 0.75;
    // Barrier and shield multiply: with both, 0.75 * 0.5 leaves 37.5% of the damage.
    if (shield_turns > 0) mult *= 0.5;
    int64_t damage = static_cast<int64_t>(amount * mult * rng.randf_range(0.9, 1.1, "enemy_damage"));
    // _absorb_lethal keeps the result from going below zero. With 30 left and 50 damage it gets
    // -20 and returns 0, or 1 if the last stand is still unspent, which this call then uses up.
    team_hp = _absorb_lethal(team_hp - damage);
    coach("team_hp");
    if (fx) {
        fx->burst(u->position(), UiTheme::BAD, 10, 100.0);
        fx->damage_number(u->position() + Vec2(0, -22), damage, false, Color::hex("#ff7a7a"), true);
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("hurt", 0.7);
    hud_refresh();
}

// Runs one attack from choice to closing pause. The enemy may be freed or the battle may end
// during a wait, so `er` and ended() are tested again before the code goes on. A non-empty
// `forced` skips _pick_attack together with its draws.
Task<void> Battle::_enemy_attack(NodeRef<BattleEnemy> er, std::string forced) {
    if (!er) co_return;
    std::string kind = forced.empty() ? _pick_attack(*er) : forced;
    if (kind.empty()) co_return;
    Fx* fx = singleton<Fx>();
    Sfx* sfx = singleton<Sfx>();
    Color col = GameData::element_color(er->element);
    // Element and atk are copied before the first wait, so the whole attack uses the values it
    // began with and delayed callbacks need no enemy to read from.
    std::string element = er->element;
    int64_t atk = er->atk;
    if (er->is_boss && hud) {
        co_await hud->boss_cutin(er.get(), attack_name(kind));
        if (ended() || !er) co_return;
    }
    if (sfx) sfx->play("enemy_attack", 0.6);
    std::vector<BattleUnit*> pool;
    if (kind == "hex" || kind == "paralyze")
        for (BattleUnit* u : units)
            if (!u->ward) pool.push_back(u);
    // Hex and paralyze prefer units without a ward. If all are warded the pool falls back to the
    // whole party; hex then fizzles, while paralyze still deals its damage.
    if (pool.empty()) pool = units;
    // The target is drawn for kinds that do not need one as well, such as heal or poison. Skipping
    // the draw for them would change the random sequence.
    BattleUnit* target =
        pool.empty()
            ? nullptr
            : pool[static_cast<size_t>(rng.randi_mod(static_cast<int64_t>(pool.size()), "attack_target"))];
    if (target) er->lunge(target->position());
    if (fx) fx->charge(er->position(), col.lightened(0.3), 1.6 * er->radius, WINDUP);
    _telegraph(*er, kind, target);
    co_await wait_seconds(WINDUP);
    if (ended() || !er) co_return;
    // Read after the wind-up, as are the units' positions below, so anyone who moved meanwhile is
    // judged by where they are now.
    Vec2 epos = er->position();
    // Cuts the share to a whole number before the factors in _damage_unit apply: atk 33 at 0.3
    // gives 9, not 9.9.
    auto share = [atk](double s) {
        return static_cast<double>(static_cast<int64_t>(static_cast<double>(atk) * s));
    };

    if (kind == "single") {
        if (target) {
            if (fx) fx->heavy_beam(epos, target->position(), col, 10, 0.35);
            _impact(target->position(), col, element);
            _damage_unit(target, share(1.0), element);
        }
    } else if (kind == "all") {
        if (fx) fx->flash(col, 0.3, 0.25);
        for (BattleUnit* u : units) {
            // Drawn outside the `fx` test, so the sequence is the same with or without effects.
            double dx = rng.randf_range(-30.0, 30.0, "meteor_x");
            Vec2 from(u->position().x + dx, arena.position.y);
            // The meteor's callback runs later, so it holds a checked reference and does nothing
            // if the unit is gone by then.
            NodeRef<BattleUnit> ur(u);
            if (fx)
                fx->meteor(from, u->position(), col, 0.3, [this, ur, col, element] {
                    if (!ur) return;
                    _impact(ur->position(), col, element);
                    if (Fx* f = singleton<Fx>()) f->ring(ur->position(), Color(1, 1, 1), 30, 0.3);
                });
        }
        // Matches the 0.3 given to the meteors, so the damage comes as they land.
        co_await wait_seconds(0.3);
        if (ended()) co_return;
        for (BattleUnit* u : units) _damage_unit(u, share(0.3), element);
    } else if (kind == "laser" || kind == "cross") {
        if (sfx) sfx->play("laser", 0.8);
        bool laser = kind == "laser";
        if (fx) {
            fx->heavy_beam(Vec2(arena.position.x, epos.y), Vec2(arena.end().x, epos.y), col, laser ? 22 : 16,
                           laser ? 0.8 : 0.7);
            if (!laser)
                fx->heavy_beam(Vec2(epos.x, arena.position.y), Vec2(epos.x, arena.end().y), col, 16, 0.7);
        }
        bool any = false;
        for (BattleUnit* u : units) {
            bool hit = laser ? in_row(*u, *er, LASER_HALF)
                             : (in_row(*u, *er, CROSS_HALF) || in_col(*u, *er, CROSS_HALF));
            if (!hit) continue;
            any = true;
            _impact(u->position(), col, element);
            _damage_unit(u, share(laser ? 1.4 : 0.8), element);
        }
        // A laser that hits nobody says so; a cross that misses stays silent.
        if (laser && !any && fx)
            fx->float_text(Vec2(arena.center().x, epos.y), "MISS", Color::hex("#8f9bb8"));
    } else if (kind == "wave") {
        if (fx) {
            fx->ring(epos, col, WAVE_RADIUS, 0.4, 6);
            fx->ring(epos, col, WAVE_RADIUS, 0.52, 4);
            fx->ring(epos, col, WAVE_RADIUS, 0.64, 2);
            fx->burst(epos, col, 24, 160.0);
        }
        for (BattleUnit* u : units)
            if (u->position().distance_to(epos) < WAVE_RADIUS) {
                _impact(u->position(), col, element);
                _damage_unit(u, share(0.5), element);
            }
    } else if (kind == "homing") {
        if (sfx) sfx->play("homing", 0.6);
        for (int i = 0; i < 6; ++i) {
            if (units.empty()) break;
            // Each missile picks afresh, so one unit can take several of the six.
            BattleUnit* u =
                units[static_cast<size_t>(rng.randi_mod(static_cast<int64_t>(units.size()), "missile"))];
            NodeRef<BattleUnit> ur(u);
            double dmg = share(0.3);
            auto land = [this, ur, col, element, dmg] {
                // An earlier missile may have ended the battle while this one was still in flight.
                if (!ur || ended()) return;
                _impact(ur->position(), col, element, 0.6);
                _damage_unit(ur.get(), dmg, element);
            };
            if (fx)
                fx->missile(epos, static_cast<Node2D*>(u), col, 0.5 + 0.07 * i, land, 4.0);  // a size up on a combo's, easy to follow
            else
                land();
        }
        // The last missile is given 0.5 + 0.07 * 5 = 0.85, so this wait outlasts it and the
        // landings come before the closing shake.
        co_await wait_seconds(0.95);
        if (ended()) co_return;
    } else if (kind == "chain") {
        co_await _chain_lightning(er, target);
        if (ended()) co_return;
    } else if (kind == "heal") {
        for (BattleEnemy* o : alive_enemies()) {
            // 15% of the full bar, cut to a whole number and capped: with bar_max 250 the amount
            // is 37, and an enemy at 230 stops at 250.
            int64_t amount = static_cast<int64_t>(0.15 * static_cast<double>(o->bar_max));
            o->hp = std::min(o->bar_max, o->hp + amount);
            if (fx) {
                fx->burst(o->position(), UiTheme::GOOD, 12, 90.0, "dot", 0.6, 60.0, Fx::UP, -40.0);
                fx->ring(o->position(), UiTheme::GOOD, o->radius * 1.5, 0.4);
                fx->float_text(o->position() + Vec2(0, -o->radius - 8),
                               format("+%lld", static_cast<long long>(amount)), UiTheme::GOOD);
            }
        }
        if (sfx) sfx->play("heal", 0.5);
    } else if (kind == "poison") {
        coach("poison");
        poison_turns = 3;
        if (fx) {
            Color purple = Color::hex("#a070e8");
            fx->burst(epos, purple, 18, 120.0);
            fx->ring(epos, purple, 220, 0.5);
            for (BattleUnit* u : units) fx->burst(u->position(), purple, 6, 60.0);
            fx->float_text(Vec2(arena.center().x, arena.center().y), "POISONED!", purple, true);
        }
    } else if (kind == "paralyze") {
        // A ward stops the stun but not the damage further down.
        if (target && !target->ward) {
            target->stun_turns = 1;
            coach("paralyze");
        }
        if (sfx) sfx->play("zap", 0.7);
        if (target) {
            if (fx) {
                fx->lightning(epos, target->position(), Color::hex("#ffe14a"), 3, 0.35);
                fx->float_text(target->position() + Vec2(0, -28), "PARALYZED!", Color::hex("#ffe14a"));
            }
            _damage_unit(target, share(0.5), element);
        }
    } else if (kind == "revive") {
        for (auto& o : enemies) {
            if (!o || !o->dead || o->is_boss) continue;
            o->revive(0.5);
            if (fx) {
                fx->burst(o->position(), Fx::PALE, 14, 110.0);
                fx->ring(o->position(), Fx::PALE, o->radius * 1.6, 0.4);
                fx->float_text(o->position() + Vec2(0, -o->radius - 8), "REVIVED", Fx::PALE);
            }
            // One revival per attack: the first fallen enemy in list order that is not a boss.
            break;
        }
    } else if (kind == "summon") {
        // Tested again because the field may have changed during the wind-up, and a forced summon
        // has not been through _attack_value at all.
        if (alive_enemies().size() < 5 && !er->summon.empty()) {
            // A copy, so that writing the position does not alter the enemy's own summon record.
            Record d = er->summon;
            Vec2 rel = epos - arena.position;
            d["x"] = std::clamp(rel.x + rng.randf_range(-90.0, 90.0, "summon_x"), 30.0, 330.0);
            // The inner max keeps the upper limit from falling below the lower one, which
            // std::clamp does not allow. An arena 160 high would give 20, so 40 is used instead.
            d["y"] = std::clamp(rel.y + rng.randf_range(40.0, 110.0, "summon_y"), 40.0,
                                std::max(40.0, arena.size.y - 140.0));
            BattleEnemy* ne = _spawn_enemy(d);
            if (fx && ne) {
                Color purple = Color::hex("#a070e8");
                fx->lightning(epos, ne->position(), purple, 3, 0.35);
                fx->ring(ne->position(), purple, ne->radius * 1.6, 0.4);
                fx->burst(ne->position(), purple, 14, 110.0);
                fx->float_text(ne->position() + Vec2(0, -ne->radius - 8), "SUMMON", purple);
            }
        }
    } else if (kind == "repel") {
        co_await _repel(er, col);
        if (ended()) co_return;
    } else if (kind == "hex") {
        // Leaves before the shake and the closing pause, so a warded hex ends sooner than other
        // attacks.
        if (!target || target->ward) co_return;
        coach("hexed");
        target->chick_turns = 2;
        if (fx) {
            Color purple = Color::hex("#c070ff");
            fx->lightning(epos, target->position(), purple, 3, 0.35);
            fx->burst(target->position(), purple, 12, 90.0);
            fx->ring(target->position(), purple, 30, 0.4);
            fx->float_text(target->position() + Vec2(0, -28), "HEXED!", purple);
        }
    }
    bool heavy = kind == "laser" || kind == "cross" || kind == "all" || kind == "wave";
    if (fx) fx->shake(heavy ? 6 : 4);
    hud_refresh();
    co_await wait_seconds(0.7);
}

// Strikes `first`, then keeps jumping to the nearest unit not yet struck until the whole party has
// been hit once. The list of those left is taken at the start, so the chain cannot return to a
// unit.
Task<void> Battle::_chain_lightning(NodeRef<BattleEnemy> e, BattleUnit* first) {
    if (!e || !first) co_return;
    std::vector<BattleUnit*> remaining;
    for (BattleUnit* u : units)
        if (u != first) remaining.push_back(u);
    Vec2 from = e->position();
    BattleUnit* u = first;
    // Kept as a fraction and cut only when dealt, so rounding does not build up along the chain.
    // With atk 100 the hits are 45, 38 (from 38.25) and 32 (from 32.51), before the factors in
    // _damage_unit.
    double damage = 0.45 * static_cast<double>(e->atk);
    std::string element = e->element;
    while (u) {
        if (Sfx* sfx = singleton<Sfx>()) sfx->play("zap", 0.7);
        if (Fx* fx = singleton<Fx>()) {
            fx->lightning(from, u->position(), CHAIN_COLOR, 4, 0.6);
            fx->burst(u->position(), CHAIN_COLOR, 10, 100.0);
            fx->ring(u->position(), CHAIN_COLOR, 26, 0.3);
        }
        _damage_unit(u, static_cast<double>(static_cast<int64_t>(damage)), element);
        damage *= 0.85;
        from = u->position();
        BattleUnit* next = nullptr;
        double best = 0.0;
        for (BattleUnit* r : remaining) {
            // Squared distance is enough for finding the nearest. On a tie the unit earlier in the
            // party order wins, which keeps the path the same for all peers.
            double d = r->position().distance_squared_to(from);
            if (!next || d < best) {
                next = r;
                best = d;
            }
        }
        if (next) remaining.erase(std::find(remaining.begin(), remaining.end(), next));
        u = next;
        co_await wait_seconds(0.22);
        if (ended()) co_return;
    }
}

// Hurts and pushes away the units without "anti_wind", near or far. Damage is dealt at once in the
// loop, while the movement is gathered in one parallel tween and awaited at the end.
Task<void> Battle::_repel(NodeRef<BattleEnemy> e, Color col) {
    if (!e) co_return;
    Fx* fx = singleton<Fx>();
    Vec2 epos = e->position();
    if (fx) {
        fx->ring(epos, col, 220, 0.5);
        fx->ring(epos, Color(1, 1, 1), 160, 0.4);
        fx->burst(epos, col, 20, 150.0);
        fx->flash(col, 0.25, 0.2);
    }
    if (Sfx* sfx = singleton<Sfx>()) {
        sfx->play("blast", 0.6);
        sfx->play("repel", 0.9, 0.0);
    }
    auto tw = create_tween();
    tw->set_parallel().set_trans(Trans::Quad).set_ease(EaseType::Out);
    bool moved = false;
    int64_t atk = e->atk;
    double erad = e->radius;
    std::string element = e->element;
    for (BattleUnit* u : units) {
        if (u->has("anti_wind")) {
            if (fx) fx->float_text(u->position() + Vec2(0, -26), "RESIST", Color::hex("#a8e0ff"));
            continue;
        }
        Vec2 d = u->position() - epos;
        // A unit practically on top of the enemy has no usable direction, so it is sent straight
        // down.
        Vec2 dir = d.length() <= 1.0 ? Vec2(0, 1) : d.normalized();
        // A unit nearly level with the enemy, or nearly above or below it, is turned 30 to 50
        // degrees to a random side, so it is not simply pushed along the same line. The two draws
        // happen only in this case.
        if (std::fabs(d.x) < 36.0 || std::fabs(d.y) < 36.0) {
            double deg = rng.randf_range(30.0, 50.0, "repel_turn");
            bool clockwise = rng.randf("repel_side") < 0.5;
            dir = dir.rotated((clockwise ? 1.0 : -1.0) * deg * std::numbers::pi / 180.0);
        }
        Vec2 goal = u->position() + dir * 130.0;
        // Makes sure of a 90 px gap between the edges. With radii 40 and 20 the minimum is 150, so
        // a unit starting on the enemy's centre, pushed 130, is moved out to 150.
        double min_d = erad + u->radius() + 90.0;
        if (goal.distance_to(epos) < min_d) goal = epos + dir * min_d;
        double r = u->radius();
        // Done last, so staying inside the arena wins over the minimum gap: a unit by a wall may
        // end up closer.
        goal.x = std::clamp(goal.x, arena.position.x + r, arena.end().x - r);
        goal.y = std::clamp(goal.y, arena.position.y + r, arena.end().y - r);
        if (fx) fx->float_text(u->position() + Vec2(0, -26), "PUSHED!", col.lightened(0.3));
        NodeRef<BattleUnit> ur(u);
        tw->tween_value<Vec2>(
            [ur](const Vec2& p) {
                if (!ur) return;
                // Body and node are moved together, so the two do not drift apart during the push.
                if (ur->body) ur->body->pos = p;
                ur->set_position(p);
            },
            u->position(), goal, 0.35);
        moved = true;
        _damage_unit(u, static_cast<double>(static_cast<int64_t>(static_cast<double>(atk) * 0.25)), element);
    }
    // If everyone resisted, the tween holds no steps, so it is dropped instead of awaited.
    if (moved)
        co_await tw->finished;
    else
        tw->kill();
}

}  // namespace vt
