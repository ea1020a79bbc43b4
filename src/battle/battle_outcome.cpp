// Battle: how waves and battles end. The heal between waves, victory, defeat with the continue offer,
// the retreat, and the BattleResult record emitted once through `finished`.
#include <algorithm>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "engine/scene/scene_tree.h"
#include "services/coach.h"
#include "services/fx.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

// A retreat returns early with only win, turns and retreat, so a reader of that record must not
// expect max_hits or damage. speed_clear and continues are present on a win only.
Record Battle::_result(bool win, bool retreated) const {
    Record r = Record::object();
    r["win"] = win;
    r["turns"] = turn;
    if (retreated) {
        r["retreat"] = true;
        return r;
    }
    r["max_hits"] = max_hits;
    r["damage"] = total_damage;
    if (win) {
        int64_t limit = get_int(quest, "speed_clear", 0);
        // A missing or zero limit means no speed clear. The limit itself still counts: with limit
        // 10, turn 10 passes and turn 11 does not.
        r["speed_clear"] = limit > 0 && turn <= limit;
        r["continues"] = continues;
    }
    return r;
}

void Battle::_emit_result(Record result) {
    if (_result_sent) return;
    // Set before the emit, so a listener that ends up in retreat() or here again cannot send a
    // second record.
    _result_sent = true;
    finished.emit(result);
}

Task<void> Battle::_wave_cleared() {
    // wave counts from zero: with three waves, wave 2 is the last, as 2 + 1 >= 3.
    if (wave + 1 >= battle_count()) {
        co_await _victory();
        co_return;
    }
    // Gives back half of the missing HP, so a team at 400 of 1000 gets 300.
    if (team_hp < team_max_hp)
        heal_team(static_cast<double>((team_max_hp - team_hp) / 2),
                  Vec2(arena.center().x, arena.end().y - 40));
    co_await wait_seconds(0.5);
    // Other code runs during the wait and may end the battle, so this is tested before the next
    // wave is set up.
    if (ended()) co_return;
    _next_unit();
    co_await _start_wave(wave + 1);
}

Task<void> Battle::_victory() {
    state = State::OVER;
    if (SaveGame* sg = singleton<SaveGame>()) {
        // A tutorial entry that is missing or of another type is replaced first, so that a key can
        // be set in it.
        if (!sg->data["tutorial"].is_object()) sg->data["tutorial"] = Record::object();
        sg->data["tutorial"]["done"] = true;
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->spawn(sfx->jingle("victory_fanfare"));
    if (hud) co_await hud->banner("STAGE CLEAR!", UiTheme::GOLD);
    if (ended()) co_return;
    _emit_result(_result(true, false));
}

Task<void> Battle::_defeat() {
    state = State::OVER;
    if (Sfx* sfx = singleton<Sfx>()) sfx->spawn(sfx->jingle("defeat"));
    // Stays false without a HUD, so a solo battle run that way goes straight to the defeat record.
    bool yes = false;
    if (is_coop()) {
        yes = co_await _coop_continue();
        if (ended()) co_return;
    } else {
        if (Coach* c = singleton<Coach>()) co_await c->introduce("continue");
        if (ended()) co_return;
        if (hud) yes = co_await hud->ask_continue();
        if (ended()) co_return;
    }
    // A continue resumes the same wave with full HP and every ss_charge at 0. The turn, hit and
    // damage totals are not reset here, so the final record covers the whole battle.
    if (yes) {
        ++continues;
        state = State::RESOLVING;
        team_hp = team_max_hp;
        for (BattleUnit* u : units) u->ss_charge = 0;
        if (Fx* fx = singleton<Fx>()) fx->flash(UiTheme::GOOD, 0.4, 0.3);
        hud_refresh();
        _next_unit();
        co_await _begin_turn();
        co_return;
    }
    _emit_result(_result(false, false));
}

void Battle::retreat() {
    if (_result_sent) return;
    state = State::OVER;
    _emit_result(_result(false, true));
}

}  // namespace vt
