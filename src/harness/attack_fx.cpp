/*
 * Opens the quest, jumps to its last battle and then runs a fixed series of image sets on that one
 * battle. The sets depend on their order: the boss is first turned into an ordinary enemy, its
 * attacks are shown, it is given a huge hp for the combos, and the armour set comes last. The
 * battle and the boss are passed on as NodeRefs, which are tested again after waits because either
 * may be gone by then.
 */
#include "harness/attack_fx.h"

#include <cmath>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/combos.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/strings.h"
#include "engine/ui/input_event.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "ui/main.h"

namespace vt {

namespace {

DevMode::SetUp attack_setup() {
    DevMode::SetUp s;
    s.out_dir = AttackFx::FOLDER;
    return s;
}

double body_radius(const BattleEnemy& e) { return e.body ? e.body->radius : e.radius; }

// Moves the body and then brings the unit in line with it. A unit without a body is left alone.
void place_unit(BattleUnit& u, Vec2 at) {
    if (!u.body) return;
    u.body->pos = at;
    u.sync_from_body();
}

}  // namespace

AttackFx::AttackFx() : DevMode(MODE, attack_setup()) {}

std::string AttackFx::number_text(double v) { return format("%g", v); }

std::string AttackFx::point_text(Vec2 p) { return format("(%g, %g)", p.x, p.y); }

void AttackFx::make_sparring_target(BattleEnemy& e) {
    e.is_boss = false;
    e.summon = Record{{"form", get_str(e.form, "id")}, {"hp", Record::array({100, 100})}, {"atk", 1}, {"timer", 3}};
    e.attacks.assign(KINDS.begin(), KINDS.end());
}

std::vector<std::string> AttackFx::choice_lines(Battle& b, BattleEnemy& e) {
    std::vector<std::string> lines;
    std::vector<std::string> picks;
    picks.reserve(PICKS);
    // The picks are all drawn before any unit is moved, so the counts per kind describe the battle
    // as it stood.
    for (int i = 0; i < PICKS; ++i) picks.push_back(b._pick_attack(e));
    for (const char* kind : KINDS) {
        int n = 0;
        for (const std::string& p : picks) n += p == kind;
        lines.push_back(format("ATTACKFX value %-8s %.2f picked %d/%d", kind, b._attack_value(e, kind), n, PICKS));
    }

    // Two monsters just below the attacker, 40 px to either side: within repel's reach.
    Vec2 centre = e.body ? e.body->pos : e.position();
    // Keeps each moved unit with its old place, so that the end of the function puts back exactly
    // those that were moved.
    std::vector<std::pair<BattleUnit*, Vec2>> moved;
    for (size_t i = 0; i < b.units.size() && i < 2; ++i) {
        BattleUnit* u = b.units[i];
        if (!u || !u->body) continue;
        moved.emplace_back(u, u->body->pos);
        // For a body radius of 40 the two units stand 60 below the centre, one 40 to the left and
        // one 40 to the right.
        place_unit(*u, centre + Vec2(i == 0 ? -40.0 : 40.0, body_radius(e) + 20.0));
    }
    int repels = 0;
    for (int i = 0; i < PICKS; ++i) repels += b._pick_attack(e) == "repel";
    // 100 repels out of 400 print as "100/400 (25%)".
    lines.push_back(format("ATTACKFX crowded repel %d/%d (%.0f%%)", repels, PICKS, repels * 100.0 / PICKS));
    for (auto& [u, at] : moved) place_unit(*u, at);
    return lines;
}

BattleEnemy* AttackFx::armour_target(const Battle& b) {
    BattleEnemy* found = nullptr;
    // The loop runs to the end, so a later match replaces an earlier one.
    for (const auto& e : b.enemies)
        if (e && !e->is_boss && !e->dead) found = e.get();
    return found;
}

Task<bool> AttackFx::_shot(std::string name) { co_return co_await capture(format("%s/%s.png", out_dir(), name)); }

Task<> AttackFx::_until(double start, double at) {
    // Measuring from a shared start keeps the time spent on captures from adding up: with start 10
    // and at 0.85, a call made at 10.6 waits 0.25 s. Without a tree there is no clock to read, and
    // the whole of `at` is waited.
    double left = tree() ? start + at - tree()->real_time() : at;
    if (left > 0.0) co_await wait(left);
}

Task<> AttackFx::_attack_images(NodeRef<Battle> b, NodeRef<BattleEnemy> e) {
    for (const char* kind : KINDS) {
        if (!b || !e) co_return;
        // Refilled before each kind, so the damage of earlier attacks does not add up over the 13
        // of them.
        b->team_hp = b->team_max_hp;
        b->hud_refresh();
        // The attack is spawned rather than awaited, so it plays on while the captures below are
        // taken at 0.45, 0.85 and 1.3 s.
        b->spawn(b->_enemy_attack(e, kind));
        double start = tree()->real_time();
        for (size_t i = 0; i < SHOTS.size(); ++i) {
            co_await _until(start, SHOTS[i]);
            co_await _shot(format("%s_%d", kind, static_cast<int>(i)));
        }
        co_await wait(2.4);
    }
}

Task<> AttackFx::_combo_images(NodeRef<Battle> b) {
    // The combos are fired by units[1], so at least two units are needed.
    if (!b || b->units.size() < 2) {
        result("ATTACKFX FAILED: no second monster to fire the combos");
        co_return;
    }
    for (const Combos::Name& combo : Combos::NAMES) {
        if (!b) co_return;
        b->clear_triggered();
        Combos::fire(*b, b->units[1], Record{{"type", combo.kind}, {"power", 100}});
        co_await wait(0.2);
        co_await _shot(format("combo_%s_0", combo.kind));
        co_await wait(0.25);
        co_await _shot(format("combo_%s_1", combo.kind));
        co_await wait(1.0);
    }
}

Task<> AttackFx::_gauge_images(NodeRef<Battle> b) {
    BattleUnit* u = b ? b->active_unit() : nullptr;
    if (!u) co_return;
    // The unit holds its own copy of its form: the rarities below leave the catalog alone.
    double bottom = b->arena.end().y;
    place_unit(*u, Vec2(180, bottom - 120));
    // The state is set by hand, so the images need no turn to come round first.
    b->state = Battle::State::AIM;
    for (int rarity = 2; rarity <= 6; ++rarity) {
        u->form["rarity"] = rarity;
        co_await wait(0.3);
        if (!b) co_return;
        co_await _shot(format("gauge_%dstar", rarity));
    }
    if (!b || !b->active_unit()) co_return;
    place_unit(*b->active_unit(), Vec2(60, bottom - 20));
    co_await wait(0.3);
    co_await _shot("gauge_bottom");
}

Task<> AttackFx::_drag_images(NodeRef<Battle> b) {
    if (!b) co_return;
    if (BattleUnit* u = b->active_unit()) place_unit(*u, Vec2(180, b->arena.end().y - 120));
    b->state = Battle::State::AIM;
    struct Drag {
        const char* name;
        Vec2 to;
    };
    // The two drags are about 8.5 and 112 px long: (6, 6) and (-50, 100) from this point.
    const Vec2 from(200, 300);
    for (const Drag& d : {Drag{"drag_short", Vec2(206, 306)}, Drag{"drag_long", Vec2(150, 400)}}) {
        if (!b) co_return;
        InputEvent down = InputEvent::pointer_down(from);
        // The events go straight to the battle's handler, and no release is sent: the drag is
        // cancelled after its image instead.
        b->_unhandled_input(down);
        InputEvent move = InputEvent::pointer_motion(d.to, d.to - from, 1u);
        b->_unhandled_input(move);
        co_await wait(0.1);
        co_await _shot(d.name);
        if (b) b->cancel_drag();
    }
    // Nothing launches from here on.
    if (b) b->state = Battle::State::RESOLVING;
}

Task<> AttackFx::_armour_images(NodeRef<Battle> b) {
    NodeRef<BattleEnemy> e(b ? armour_target(*b) : nullptr);
    if (!e) {
        result("ATTACKFX FAILED: no enemy left for the armour images");
        co_return;
    }
    result(format("ATTACKFX mob at %s r=%s", point_text(e->position()), number_text(body_radius(*e))));
    for (int armour : {12, 108}) {
        e->armor = armour;
        co_await wait(0.1);
        co_await _shot(format("armor_big_%d", armour));
        if (!e) co_return;
    }
    // The name of each image takes the armour value read at that moment, so it runs armor_3,
    // armor_2, armor_1 if a hit takes off one. The hp noted before the three hits is compared at
    // the end, which shows whether the armour kept the damage off.
    e->armor = 3;
    int64_t hp = e->hp;
    for (int i = 0; i < 3; ++i) {
        co_await _shot(format("armor_%d", e->armor));
        if (!e) co_return;
        e->take_damage(999);
        co_await wait(0.15);
        if (!e) co_return;
    }
    co_await _shot("armor_break");
    if (!e) co_return;
    result(format("ATTACKFX armor hp kept=%s armor=%d", e->hp == hp ? "true" : "false", e->armor));
}

Task<int> AttackFx::run() {
    Main* m = main();
    GameData* gd = singleton<GameData>();
    if (!m || !gd || !gd->quests.contains(QUEST)) {
        result(format("ATTACKFX FAILED: no root, catalog or quest %s", QUEST));
        co_return 0;
    }
    (void)m->start_quest(gd->quests[QUEST]);
    co_await wait(0.6);
    NodeRef<Battle> b(dynamic_cast<Battle*>(m->screen()));
    if (!b) {
        result(format("ATTACKFX FAILED: the battle of %s did not open", QUEST));
        co_return 0;
    }
    // Waves count from 0, so a quest of three battles jumps to wave 2.
    b->spawn(b->_start_wave(b->battle_count() - 1));
    double jump = tree()->real_time();
    for (double t : {0.3, 0.6, 0.9}) {
        co_await _until(jump, t);
        co_await _shot(format("advance_%.1f", t));
    }
    co_await _until(jump, 3.5);
    if (!b) co_return 0;

    NodeRef<BattleEnemy> boss;
    for (const auto& e : b->enemies)
        if (e && e->is_boss) boss = e;
    if (!boss) {
        result(format("ATTACKFX FAILED: the last battle of %s has no boss", QUEST));
        co_return 0;
    }
    // This clears is_boss, so the boss has to be found before it. It also lets armour_target
    // return the same enemy later.
    make_sparring_target(*boss);
    for (const std::string& line : choice_lines(*b, *boss)) result(line);

    co_await _attack_images(b, boss);
    if (!b || !boss) co_return 0;
    // Set only after the attack images, so that the combos that follow do not finish the enemy
    // off.
    boss->bars = {UNKILLABLE, UNKILLABLE};
    boss->bar_max = UNKILLABLE;
    boss->hp = UNKILLABLE;
    b->hud_refresh();

    co_await _combo_images(b);
    co_await _gauge_images(b);
    co_await _drag_images(b);
    // The drag images leave the battle in RESOLVING, so this set, which needs no aiming, can
    // follow them.
    co_await _armour_images(b);
    // Printed whenever the sequence gets this far, even if the combo or armour set has printed a
    // FAILED line of its own.
    result("ATTACKFX DONE");
    co_return 0;
}

}  // namespace vt
