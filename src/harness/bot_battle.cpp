/*
 * Plays a single battle from creation to release and hands back its outcome. play() adds the
 * battle to the tree, drives it frame by frame until a result arrives or a limit is reached, then
 * restores the time scale and frees the node. complete_result() fills the gaps, so callers can
 * read "win" and "turns" after a timeout as well.
 */
#include "harness/bot_battle.h"

#include <algorithm>
#include <memory>

#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/scene/scene_tree.h"

namespace vt {

Record BotBattle::complete_result(Record result, int turns) {
    if (!result.is_object()) result = Record::object();
    // Without "win" the given turn count replaces a stored one: {"turns": 7} with turns 4 becomes
    // a loss at 4.
    if (!result.contains("win")) {
        // A result without a verdict is no win, whatever else it holds.
        result["win"] = false;
        result["turns"] = turns;
    }
    if (!result.contains("turns")) result["turns"] = turns;
    return result;
}

Task<BotBattle::Outcome> BotBattle::play(Node* root, Record quest, Record party, Aim aim, Limits limits) {
    Outcome out;
    SceneTree* tree = root ? root->tree() : nullptr;
    if (!tree) {
        out.result = complete_result(Record::object(), 0);
        co_return out;
    }
    auto made = std::make_unique<Battle>();
    made->configure(quest, party, Record::object(), -1);
    // The result is kept in a shared cell: the handler may outlive this frame of the coroutine.
    auto got = std::make_shared<Record>();
    // A null cell means the battle is still running. The handler therefore stores an empty object
    // for a result that is not an object, which still ends the loop.
    made->finished.connect([got](const Record& r) { *got = r.is_object() ? r : Record::object(); });
    Battle* battle = root->add_child(std::move(made));
    tree->set_time_scale(limits.time_scale);

    int over_for = 0;
    bool gave_up = false;
    while (got->is_null() && out.frames < limits.max_frames) {
        if (battle->state == Battle::State::OVER) {
            if (over_for++ >= limits.over_frames) {
                gave_up = true;
                break;
            }
        } else if (battle->state == Battle::State::AIM) {
            BattleUnit* unit = battle->active_unit();
            BattleEnemy* enemy = unit ? battle->nearest_enemy(unit->position()) : nullptr;
            if (unit && enemy) {
                // toggle_ss() is a switch, so it is called only while the shot is not armed yet.
                if (unit->ss_ready() && !battle->is_ss_armed()) battle->toggle_ss();
                battle->launch(aim(*battle, *unit, *enemy));
            }
        }
        co_await next_frame();
        ++out.frames;
        out.game_seconds += tree->frame_game_dt();
    }
    (void)gave_up;
    out.result = complete_result(got->is_null() ? Record::object() : *got, battle->turn);
    // Read before the battle is freed; the divisor is at least 1, so a zero maximum cannot divide.
    out.hp_share = static_cast<double>(battle->team_hp) / static_cast<double>(std::max<int64_t>(battle->team_max_hp, 1));
    tree->set_time_scale(1.0);
    battle->queue_free();
    // Lets the frame end, at which the queued battle is destroyed, before the caller goes on.
    co_await next_frame();
    co_return out;
}

}  // namespace vt
