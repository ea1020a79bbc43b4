// Battle: the enemies' life on the field: spawning, deaths with their drops, and linked enemies.
#include <algorithm>
#include <map>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "engine/scene/tween.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"

namespace vt {

// Returns null when def is not an object. The entity layer owns the node, while `enemies` holds a
// NodeRef to it. setup runs before the body is filled in, because the body takes its radius from
// the enemy.
BattleEnemy* Battle::_spawn_enemy(const Record& def) {
    if (!def.is_object()) return nullptr;
    auto e = std::make_unique<BattleEnemy>();
    e->rng = &rng;
    e->setup(def);
    auto body = std::make_shared<SimBody>();
    body->kind = BodyKind::Enemy;
    body->radius = e->radius;
    body->pos = _arena_point(Vec2(get_real(def, "x", 180.0), get_real(def, "y", 120.0)));
    e->body = sim.add_body(body);
    BattleEnemy* raw = _entity_layer->add_child(std::move(e));
    raw->body->data = NodeRef<Node>(raw);
    raw->sync_from_body();
    raw->died.connect(this, [this](BattleEnemy* dead) { _on_enemy_died(dead); });
    enemies.emplace_back(raw);
    // The enemy starts invisible and fades in over 0.4 s; the tween holds a NodeRef, so it does
    // nothing once the enemy is gone.
    raw->set_modulate(Color(1, 1, 1, 0));
    auto tw = raw->create_tween();
    NodeRef<BattleEnemy> ref(raw);
    tw->tween_value<double>(
        [ref](double a) {
            if (ref) ref->set_modulate(Color(1, 1, 1, a));
        },
        0.0, 1.0, 0.4);
    return raw;
}

void Battle::_on_enemy_died(BattleEnemy* e) {
    if (!e) return;
    Fx* fx = singleton<Fx>();
    Vec2 at = e->position();
    if (!e->is_boss && rng.randf("drop") < 0.22) {
        // Repeated names are the weights: heart 3 in 7, sword 2 in 7, the other two 1 in 7 each.
        // With the 0.22 chance above, about 9.4% of non-boss deaths leave a heart.
        static const char* ITEMS[7] = {"heart", "heart", "heart", "sword", "sword", "hourglass", "guide"};
        const char* item = ITEMS[rng.randi_mod(7, "drop_item")];
        // Screen position turned into arena coordinates: with the arena at (0, 36), a death at
        // (100, 236) is recorded as (100, 200).
        Record d{{"type", item}, {"x", at.x - arena.position.x}, {"y", at.y - arena.position.y}};
        spawn_gimmick(d);
        coach(item);
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("enemy_die", 0.7);
    if (fx) {
        fx->burst(at, Fx::PALE, 16, 140.0);
        fx->burst(at, GameData::element_color(e->element), 14, 120.0);
        fx->ring(at, Color(1, 1, 1), 1.8 * e->radius, 0.4);
    }
    if (e->is_boss && fx) {
        fx->flash(Color(1, 1, 1), 0.8, 0.5);
        fx->shake(10);
        if (!is_coop()) fx->spawn(fx->hitstop(0.12));
    }
    int sparks = e->is_boss ? 9 : 3;
    // The offsets are drawn even without an Fx, so the battle's random sequence does not depend on
    // whether effects are shown.
    for (int i = 0; i < sparks; ++i) {
        double dx = rng.randf_range(-12.0, 12.0, "spark_x");
        double dy = rng.randf_range(-12.0, 12.0, "spark_y");
        if (fx) fx->burst(at + Vec2(dx, dy), Color::hex("#ffd84a"), 1, 90.0, "dot", 0.6, 25.0, Fx::UP, 200.0);
    }
    double d = e->play_death();
    NodeRef<BattleEnemy> ref(e);
    // The dead enemy is hidden, not removed, since _check_links may still revive it; rotation and
    // scale go back to normal for that case.
    auto hide_after = [ref] {
        if (!ref) return;
        ref->hide();
        ref->set_rotation(0.0);
        ref->set_scale(1.0);
        ref->fade.reset();
    };
    auto tw = e->create_tween();
    e->fade = tw;
    auto set_alpha = [ref](double a) {
        if (ref) ref->set_modulate(Color(1, 1, 1, a));
    };
    if (d > 0.0) {
        tw->tween_interval(d);
        tw->tween_value<double>(set_alpha, 1.0, 0.0, 0.4);
    } else {
        // One full turn, clockwise or counter-clockwise by which side of x = 180 in the arena the
        // enemy died on.
        double turn = (at.x - arena.position.x > 180.0 ? 1.0 : -1.0) * 2.0 * 3.141592653589793;
        tw->set_parallel();
        tw->tween_value<double>(
            [ref](double r) {
                if (ref) ref->set_rotation(r);
            },
            0.0, turn, 0.45);
        tw->tween_value<double>(
            [ref](double s) {
                if (ref) ref->set_scale(s);
            },
            1.0, 0.2, 0.45);
        tw->tween_value<double>(set_alpha, 1.0, 0.0, 0.45);
        // Ends the parallel group, so hide_after waits for the spin, shrink and fade instead of
        // running beside them.
        tw->chain();
    }
    tw->tween_callback(hide_after);
}

// Revives the dead members of a linked group while at least one member still lives; a group that
// is wholly dead stays dead. `order` keeps the groups in the order they first appear in `enemies`,
// which the map, sorted by key, would lose.
void Battle::_check_links() {
    std::vector<std::string> order;
    std::map<std::string, std::vector<BattleEnemy*>> groups;
    for (auto& e : enemies) {
        if (!e || e->link.empty()) continue;
        if (!groups.count(e->link)) order.push_back(e->link);
        groups[e->link].push_back(e.get());
    }
    Fx* fx = singleton<Fx>();
    for (const std::string& key : order) {
        auto& members = groups[key];
        bool any_dead = false, all_dead = true;
        for (BattleEnemy* m : members) {
            any_dead |= m->dead;
            all_dead &= m->dead;
        }
        if (!any_dead || all_dead) continue;
        // One member's count stands for the group, because a revival writes c + 1 to all of them,
        // living or dead. Once it reaches LINK_REVIVES the links are cleared, so later checks skip
        // these enemies.
        int c = members.front()->link_revives;
        if (c >= LINK_REVIVES) {
            for (BattleEnemy* m : members) {
                m->link.clear();
                if (fx)
                    fx->float_text(m->position() + Vec2(0, -m->radius - 10), "LINK BROKEN",
                                   Color::hex("#ffd84a"));
            }
            continue;
        }
        for (BattleEnemy* m : members) {
            m->link_revives = c + 1;
            if (m->dead) {
                m->revive(0.5);
                if (fx) {
                    fx->burst(m->position(), Color::hex("#ff5c8a"), 14, 120.0, "star");
                    fx->float_text(m->position() + Vec2(0, -m->radius - 10), "LINK REVIVE",
                                   Color::hex("#ff5c8a"));
                }
            }
        }
    }
}

}  // namespace vt
