// BotBattle: one battle played by a bot, built directly under the tree's root (no stamina, no results
// screen: the root's quest start is bypassed) and freed afterwards. The play-through and the balance
// runs use it. Each frame in the state AIM with an enemy left, the bot arms a ready strike shot and
// launches along the direction its aim gives; the battle's game time is summed from the scaled frame
// deltas, so a frame the loop clamps or a different frame rate still counts what really ran.
//
// Freeing: the battle node is detached and destroyed at the end of that frame, which destroys every
// coroutine it spawned while suspended (nothing of it is resumed later), and the time scale goes
// back to 1.
#pragma once

#include <functional>

#include "battle/battle.h"
#include "engine/core/records.h"
#include "engine/scene/task.h"

namespace vt {

class BattleEnemy;
class BattleUnit;

class BotBattle {
public:
    // The direction to launch the unit in, given the nearest enemy.
    using Aim = std::function<Vec2(Battle& battle, BattleUnit& unit, BattleEnemy& nearest)>;

    struct Limits {
        double time_scale = 1.0;
        int max_frames = 200000;  // without a result by then: a loss
        int over_frames = 120;    // in OVER without a result for this long: a loss
    };

    struct Outcome {
        Record result = Record::object();  // the battle's result; always has "win" and "turns"
        double hp_share = 0.0;             // shared HP left over its maximum (at least 1)
        double game_seconds = 0.0;         // game time the battle ran
        int frames = 0;
    };

    // Plays the quest with the party (PartyMember records) under root; random seed, no co-op.
    static Task<Outcome> play(Node* root, Record quest, Record party, Aim aim, Limits limits);

    // The battle's result made whole: "win" false and "turns" the battle's turn count when absent.
    static Record complete_result(Record result, int turns);
};

}  // namespace vt
