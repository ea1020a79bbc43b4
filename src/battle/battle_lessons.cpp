// Battle: the lessons of the tutorial coach. Events all over the battle queue the key of the lesson
// that explains them; each turn start shows at most one, the most basic first, so a new player meets
// the rules one at a time. Co-op battles teach nothing (a modal lesson on one device would stall the
// other), and keys that cannot show (coach off, lesson seen, already queued) are never queued.
#include <algorithm>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/singleton.h"

namespace vt {

int Battle::coach_priority(std::string_view key) {
    auto it = std::find(COACH_ORDER.begin(), COACH_ORDER.end(), key);
    return it == COACH_ORDER.end() ? 99 : static_cast<int>(it - COACH_ORDER.begin());
}

void Battle::coach(std::string_view key) {
    if (is_coop()) return;
    Coach* c = singleton<Coach>();
    if (!c || !c->enabled || c->seen(key)) return;
    if (std::find(_coach_q.begin(), _coach_q.end(), key) != _coach_q.end()) return;
    // These explain things a new player has not met before the tutorial is over.
    if (key == "gauge" || key == "luck_skill" || key == "connect") {
        GameData* gd = singleton<GameData>();
        if (!gd || !gd->tutorial_done()) return;
    }
    _coach_q.emplace_back(key);
}

Task<void> Battle::_flush_coach() {
    if (_coach_q.empty()) co_return;
    // Keys of equal rank keep their queue order.
    std::stable_sort(_coach_q.begin(), _coach_q.end(), [](const std::string& a, const std::string& b) {
        return coach_priority(a) < coach_priority(b);
    });
    std::string key = _coach_q.front();
    _coach_q.erase(_coach_q.begin());
    // A key seen since it was queued still spends this turn start; the coach then shows nothing.
    if (Coach* c = singleton<Coach>()) co_await c->introduce(key);
}

void Battle::_coach_wave(const Record& w) {
    auto alive = alive_enemies();
    bool edge = std::any_of(units.begin(), units.end(), [&](const BattleUnit* u) {
        return std::any_of(alive.begin(), alive.end(), [&](const BattleEnemy* e) {
            return GameData::element_mult(u->element, e->element) > 1.0;
        });
    });
    if (edge) coach("element");
    if (std::any_of(alive.begin(), alive.end(), [](const BattleEnemy* e) { return e->weak_index >= 0; }))
        coach("weak_point");
    if (get_bool(w, "boss")) coach("boss");
    for (const Record& g : get_list(w, "gimmicks")) {
        std::string type = get_str(g, "type");
        if (type == "speed_up" || type == "slow")
            coach("speed_up_panel");
        else if (!type.empty())
            coach(type);
    }
    if (!get_map(w, "damage_walls").empty()) coach("damage_wall");
    for (const Record& e : get_list(w, "enemies")) {
        if (get_int(e, "shield", 0) > 0) coach("shield");
        if (get_int(e, "armor", 0) > 0) coach("armored");
        if (get_bool(e, "drone")) coach("drone");
        if (!get_str(e, "link").empty()) coach("link");
        const Record& attacks = get_ref(e, "attacks");
        for (const char* kind : {"summon", "repel", "revive"})
            if (attacks.is_array() && std::find(attacks.begin(), attacks.end(), Record(kind)) != attacks.end())
                coach(kind);
    }
}

}  // namespace vt
