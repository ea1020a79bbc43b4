// Battle: the places where features with their own rules plug into the turn: ally combos, strike-shot
// kinds and luck skills (co-op turns live in battle_coop.cpp). The turn loop calls each of these at
// its fixed place; where a feature is not in the game yet its operation does the neutral thing and
// says so, so that feature can arrive without touching the turn loop.
#include <algorithm>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "services/coach.h"
#include "services/singleton.h"

namespace vt {

// Strike-shot kinds are not in the game yet: firing spends the charge and keeps the launch speed.
double Battle::_fire_strike_shot(BattleUnit* u) {
    if (!u) return 1.0;
    _ss_kind = get_str(u->ss, "type");
    u->reset_ss();
    return 1.0;
}

// Luck skills are not in the game yet: no roll, so no draw is made.
void Battle::_roll_luck_skill(BattleUnit*) {}

}  // namespace vt
