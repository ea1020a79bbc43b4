/*
 * Fires real shots in a running battle and judges each by whether the battle's weak-hit counter
 * rose, once with a piercing form and once with a bouncing one. run() plays both kinds through
 * _play_kind, which builds a fresh save, jumps to the boss wave and returns a Count that decides
 * the verdict. The work is a coroutine with real-time waits, during which the battle or boss may
 * be freed, so both are held by NodeRef and tested again after waiting.
 */
#include "harness/weak_test.h"

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/node_ref.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/main.h"

namespace vt {

namespace {

DevMode::SetUp weak_setup() {
    DevMode::SetUp s;
    s.reset_save = false;  // each kind resets for itself
    s.debug_setup = false;
    s.music_off = false;   // sound effects only, as the run has always done
    return s;
}

Vec2 centre_of(const BattleEnemy& e) { return e.body ? e.body->pos : e.position(); }

}  // namespace

WeakTest::WeakTest() : DevMode(MODE, weak_setup()) {}

std::string WeakTest::_form_with(const std::string& kind) {
    const GameData* gd = singleton<GameData>();
    if (!gd) return "";
    for (const auto& [id, f] : gd->forms.items()) {
        if (get_str(f, "move") != kind || get_int(f, "tier") != 3) continue;
        if (get_str(gd->family(get_str(f, "family")), "source") == "gacha") return id;
    }
    return "";
}

// With the boss at (500, 500), radius 80, the weak point at (580, 500) and a unit radius of 30,
// the distance is 80 + 30 + 60 = 170 and the spot (670, 500). An arena ending at x = 690 shrinks
// to 660, so that spot is refused.
std::optional<Vec2> WeakTest::bounce_spot(Vec2 boss, double boss_radius, Vec2 weak_point, double unit_radius,
                                          const Rect2& arena) {
    Vec2 spot = boss + (weak_point - boss).normalized() * (boss_radius + unit_radius + BOUNCE_GAP);
    Rect2 inner = arena.grown(-unit_radius);
    if (!inner.has_point(spot)) return std::nullopt;
    return spot;
}

std::string WeakTest::line(const std::string& kind, const Count& c) {
    return format("WEAK %s: %d / %d aimed shots hit the weak point", kind, c.hits, c.eligible);
}

// Each early return leaves eligible at 0, which holds() rejects, so a setup that fails also fails
// the verdict.
Task<WeakTest::Count> WeakTest::_play_kind(std::string kind) {
    Count count;
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    Main* m = main();
    save->reset();
    save->debug_setup();
    save->set_setting("sfx", Record(false));
    // A lesson would pause the tree until its button is pressed and hold up the shots.
    if (auto* coach = singleton<Coach>()) coach->enabled = false;
    std::string form = _form_with(kind);
    if (form.empty() || !gd->quests.contains(QUEST)) {
        log_error("weak test: no tier-3 summonable %s form or no quest %s", kind.c_str(), QUEST);
        co_return count;
    }
    // Assigning through the reference changes the save itself. All four monsters share one form,
    // so every turn tests the same way of moving.
    Record& deck = save->deck();
    deck = Record::array();
    for (int i = 0; i < 4; ++i) deck.push_back(get_int(save->add_monster(form, 60), "uid"));
    save->save();
    m->start_quest(gd->quests[QUEST]);
    co_await wait(0.6);
    NodeRef<Battle> battle(dynamic_cast<Battle*>(m->screen()));
    if (!battle) co_return count;
    battle->spawn(battle->_start_wave(battle->battle_count() - 1));
    co_await wait(3.5);
    if (!battle) co_return count;
    NodeRef<BattleEnemy> boss;
    for (const auto& e : battle->enemies)
        if (e && e->is_boss) boss = e;
    if (!boss) co_return count;
    boss->bars = {UNKILLABLE, UNKILLABLE};
    boss->bar_max = UNKILLABLE;
    boss->hp = UNKILLABLE;
    bool captured = false;
    std::string shot_path = data_path(format("tools/out/weak_break_%s.png", kind));

    for (int shot = 0; shot < SHOTS; ++shot) {
        // Waits at most 300 x 0.1 = 30 seconds for the turn to come round.
        for (int i = 0; i < 300 && battle && battle->state != Battle::State::AIM; ++i) co_await wait(0.1);
        if (!battle || battle->state != Battle::State::AIM || !boss || boss->dead) break;
        for (BattleEnemy* e : battle->alive_enemies())
            if (e != boss.get()) e->take_damage(CLEAR_DAMAGE);
        BattleUnit* u = battle->active_unit();
        if (!u || !u->body) break;
        Vec2 centre = centre_of(*boss);
        Vec2 weak = boss->weak_point_world();
        Vec2 aim = weak;
        bool counts = true;
        if (kind == "bounce") {
            double boss_r = boss->body ? boss->body->radius : boss->radius;
            std::optional<Vec2> spot = bounce_spot(centre, boss_r, weak, u->radius(), battle->arena);
            // Without a valid spot the shot is still launched, so the turns go on, but it is left
            // out of the count.
            counts = spot.has_value();
            if (spot) {
                u->body->pos = *spot;
                u->sync_from_body();
            }
            aim = centre;
        }
        int64_t before = battle->weak_hits;
        // The direction is taken after any move: from (670, 500) to a centre at (500, 500) it is
        // (-1, 0).
        battle->launch((aim - u->body->pos).normalized());
        while (battle && battle->state == Battle::State::AIM) co_await wait(0.05);
        while (battle && battle->state == Battle::State::MOVING) {
            if (options().has("--shots") && !captured && battle->weak_hits > before) {
                captured = true;
                co_await wait(0.12);
                co_await capture(shot_path);
            }
            co_await wait(0.05);
        }
        if (!battle) break;
        // Several weak hits in one shot count once: a counter going from 3 to 6 adds a single hit.
        if (counts) {
            ++count.eligible;
            if (battle->weak_hits > before) ++count.hits;
        }
    }
    co_return count;
}

// The second kind is played even when the first fails, and 0 is returned whatever the verdict,
// which shows only in the printed line.
Task<int> WeakTest::run() {
    if (!main() || !singleton<SaveGame>() || !singleton<GameData>()) {
        result("WEAKTEST FAILED: the root or the game's services are missing");
        co_return 0;
    }
    bool verdict = true;
    for (const char* kind : {"pierce", "bounce"}) {
        Count c = co_await _play_kind(kind);
        result(line(kind, c));
        if (!c.holds()) verdict = false;
    }
    result(verdict ? "WEAKTEST OK" : "WEAKTEST FAILED");
    co_return 0;
}

}  // namespace vt
