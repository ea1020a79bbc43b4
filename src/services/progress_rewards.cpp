// Progress: what a won quest pays (experience, gold, gems, monsters, items, runes, friend points) and
// the records it leaves (clears, statistics, tower and abyss bests). The rest of the class lives in
// progress.cpp and progress_monsters.cpp.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/endgame.h"
#include "services/friends.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

namespace {

using Weights = std::vector<std::pair<std::string, int64_t>>;

// Walks a weighted table with a draw in [0, total): the key at which the draw falls below 0. The
// table's total must be above 0; weights below 0 count as 0.
const std::string& weighted_pick(const Weights& table, int64_t total) {
    // With weights 40 and 25, a draw of 50 leaves 10 after the first key and -15 after the second,
    // so the second is picked. A key of weight 0 can't be picked in the loop, as it never moves
    // the draw below 0.
    auto r = static_cast<int64_t>(global_rng().below(static_cast<uint32_t>(total)));
    for (const auto& [key, w] : table) {
        r -= std::max<int64_t>(w, 0);
        if (r < 0) return key;
    }
    return table.back().first;
}

// Must cut negative weights to 0 exactly as weighted_pick does, or the draws would no longer match
// the table.
int64_t total_weight(const Weights& table) {
    int64_t total = 0;
    for (const auto& [key, w] : table) total += std::max<int64_t>(w, 0);
    return total;
}

// The catalog's table without a "drop_table", by difficulty; "%s" is the element.
Weights default_table(const std::string& difficulty, int64_t index) {
    const bool normal = difficulty == "normal";
    const bool extreme = difficulty == "extreme";
    // Weights are relative and needn't add up to 100. Away from index 4 the finished table totals
    // 89 on normal, 123 on hard and 155 on extreme, so a small shard is 40 in 89 on normal.
    Weights t = {{"shard_%s_s", 40}, {"exp_s", 25}, {"exp_m", normal ? 8 : 20},
                 {"egg_hp", 6},      {"egg_atk", 6}, {"egg_spd", 4}};
    if (!normal) {
        t.emplace_back("shard_%s_l", difficulty == "hard" ? 18 : 30);
        t.emplace_back("exp_l", difficulty == "hard" ? 4 : 10);
    }
    // Extreme has prisms at each index; other difficulties only at index 4, with the lower weight.
    if (extreme || index == 4) t.emplace_back("prism", extreme ? 14 : 6);
    return t;
}

// Accepts several shapes: a boolean speaks for itself, an empty object, array or string means no
// helper, and a number counts as one whatever its value.
bool has_helper(const Record& result) {
    const Record& h = get_ref(result, "helper");
    if (h.is_null()) return false;
    if (h.is_boolean()) return h.get<bool>();
    if (h.is_object() || h.is_array() || h.is_string()) return !h.empty() && h != "";
    return true;
}

// Skips empty and non-string entries but keeps duplicates, so a form listed twice is twice as
// likely in an even draw.
std::vector<std::string> string_list(const Record& list) {
    std::vector<std::string> out;
    if (list.is_array())
        for (const Record& v : list)
            if (v.is_string() && !v.get<std::string>().empty()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace

double Progress::chance_drop_rate(const Record& quest) const {
    // The event doubles the quest's own rate as well as the default: 0.3 becomes 0.6.
    return get_real(quest, "drop_rate", DROP_RATE) * (event_active("drops") ? 2.0 : 1.0);
}

double Progress::boss_drop_rate(const Record& quest) const {
    return get_real(quest, "boss_drop_rate", BOSS_DROP_RATE) * (event_active("drops") ? 2.0 : 1.0);
}

// The abyss chance holds on replays too, while the tower pays only on a first clear of floors 20,
// 25, 30 and so on; floor 15 or 22 gives nothing.
double Progress::star_core_chance(const Record& quest, bool first) {
    const std::string kind = get_str(quest, "kind", "story");
    const int64_t index = get_int(quest, "index", 0);
    if (kind == "abyss") return 0.25;
    if (kind == "event") return get_str(quest, "difficulty", "normal") == "extreme" ? 0.12 : 0.0;
    if (kind == "tower") return first && index >= 20 && index % 5 == 0 ? 1.0 : 0.0;
    return 0.0;
}

// Only rolls: nothing is added to the save here. grant_quest_rewards uses it for the main roll and
// again for each luck chest, then adds the merged result itself.
Record Progress::roll_items(const Record& quest, const Record& result, bool first) const {
    Record items = Record::object();
    std::string el = get_str(quest, "theme", "fire");
    if (get_bool(quest, "element_of_day")) {
        el = today_element();
        // Drawn once per call, so the shards of one roll share an element even on a day that
        // allows all of them.
        if (el == "all") el = GameData::ELEMENTS[global_rng().below(GameData::ELEMENTS.size())];
    }
    const bool speed = get_bool(result, "speed_clear");
    Weights table;
    int rolls;
    const Record& drop_table = get_ref(quest, "drop_table");
    if (drop_table.is_object()) {
        for (const auto& [key, w] : drop_table.items()) {
            // The short shard keys are turned into patterns so that the element is filled in
            // below; other keys pass through as they are.
            std::string item = key == "shard_s" ? "shard_%s_s" : (key == "shard_l" ? "shard_%s_l" : key);
            table.emplace_back(item, to_int(w));
        }
        // A quest with its own table gets 3 to 6 rolls; the default table gives 2 to 4.
        rolls = 3 + (speed ? 2 : 0) + (first ? 1 : 0);
    } else {
        table = default_table(get_str(quest, "difficulty", "normal"), get_int(quest, "index", 0));
        rolls = 2 + (speed ? 1 : 0) + (first ? 1 : 0);
    }
    int64_t total = total_weight(table);
    // Has to come before the loop, because weighted_pick needs a total above 0 and a table with an
    // entry.
    if (total <= 0) return items;  // an empty table, or weights that add up to nothing
    for (int i = 0; i < rolls; ++i) {
        std::string id = replace_all(weighted_pick(table, total), "%s", el);
        // Rolls are independent, so the same id can come up again and its count grows.
        items[id] = get_int(items, id) + 1;
    }
    return items;
}

// Works on the save in place and opens no transaction here. The order of steps matters: gold
// passes through its multipliers in turn, the party is read at several points, and the clear
// record is written only after the first-clear rewards are decided. Missions and Endgame are
// optional; without them their parts are skipped.
Record Progress::grant_quest_rewards(const Record& quest, const Record& result) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    auto* missions = singleton<Missions>();
    auto* endgame = singleton<Endgame>();
    if (!save || !gd) return Record::object();
    Record& data = save->data;
    const std::string id = get_str(quest, "id");
    const std::string kind = get_str(quest, "kind", "story");
    const std::string difficulty = get_str(quest, "difficulty", "normal");
    const int64_t index = get_int(quest, "index", 0);
    // A co-op win never counts as a first clear, so it brings no first-clear gems, ally or extra
    // roll.
    const bool coop = get_bool(quest, "coop");
    const bool speed = get_bool(result, "speed_clear");

    // 1-6: the base pay and its multipliers.
    const bool first = !has_key(get_ref(data, "cleared"), id) && !coop;
    int64_t exp = get_int(quest, "exp");
    auto gold = static_cast<int64_t>(static_cast<double>(get_int(quest, "gold")) * get_real(quest, "gold_mult", 1.0) *
                                     (coop ? COOP_GOLD : 1.0));
    double gold_runes = 0.0;
    for (const Record& uid : save->deck()) {
        if (!endgame || !is_number(uid)) continue;
        Record rune = endgame->rune_of(save->monster(to_int(uid)));
        // Rune values add up over the party before they are applied: 10 and 15 make 25 percent, so
        // 1000 gold becomes 1250, and 2500 during the gold event.
        if (get_str(rune, "type") == "gold") gold_runes += gd->rune_value(rune);
    }
    gold = static_cast<int64_t>(static_cast<double>(gold) * (1.0 + gold_runes / 100.0));
    if (event_active("gold")) gold *= 2;
    const bool replay_of_tutorial = kind == "tutorial" && !first;
    // Clears the pay only. The party's experience further down is computed from the quest again
    // and isn't affected.
    if (replay_of_tutorial) exp = gold = 0;
    int64_t gems = 0;
    Record drops = Record::array();

    // 7. Rune quests.
    Record rune_names = Record::array();
    if (kind == "rune" && endgame) {
        // A fast extreme clear rolls 3 + 1 = 4 runes; a slow normal one rolls 1.
        int count = (difficulty == "hard" ? 2 : difficulty == "extreme" ? 3 : 1) + (speed ? 1 : 0);
        for (const Record& r : endgame->roll_runes(difficulty, count)) rune_names.push_back(gd->rune_name(r));
    }
    // 8-9.
    if (speed) gold = static_cast<int64_t>(static_cast<double>(gold) * SPEED_CLEAR_GOLD);
    if (first) gems = get_int(quest, "first_clear_gems");

    // 10. The ally a first clear guarantees.
    std::string joined = first ? get_str(quest, "guaranteed") : "";
    if (!joined.empty()) {
        Record got = save->obtain(joined, GUARANTEED_LEVEL);
        Record& deck = save->deck();
        // Only a newly gained ally takes a free party slot. It is then in the party for the luck
        // chests and the deck experience below, but came too late for the gold runes above.
        if (get_bool(got, "new") && deck.size() < SaveGame::DECK_SIZE) deck.push_back(got["uid"]);
    }
    // 11. The tutorial's parting gift.
    const bool gift = first && kind == "tutorial" && get_int(quest, "tutorial") == 3;
    if (gift && missions)
        missions->send_mail(TUTORIAL_MAIL, Record{{"item", "summon_ticket"}, {"n", TUTORIAL_TICKETS}});

    // 12-14. Monsters.
    const std::vector<std::string> pool = string_list(get_ref(quest, "drops"));
    // Puts the monster into the save at once, at level 1, and notes it for the reply.
    auto drop = [&](const std::string& form, bool boss_reward) {
        Record got = save->obtain(form, 1);
        drops.push_back(Record{{"form", form}, {"new", get_bool(got, "new")}, {"boss_reward", boss_reward}});
    };
    // The pool must not be empty, or there would be nothing to draw from; both callers below check
    // that first.
    auto from_pool = [&]() -> const std::string& { return pool[global_rng().below(static_cast<uint32_t>(pool.size()))]; };
    const bool region_boss = kind == "story" && index == 4 && difficulty == "normal";
    // The guaranteed drop comes on top of the chance drop and the boss drop, so one clear can
    // bring three monsters here.
    if (first && (region_boss || get_bool(quest, "guarantee_first")) && !pool.empty()) drop(from_pool(), true);
    if (!pool.empty() && global_rng().randf() < chance_drop_rate(quest))
        drop(from_pool(), false);
    std::string boss_drop = get_str(quest, "boss_drop");
    if (!boss_drop.empty() && global_rng().randf() < boss_drop_rate(quest))
        drop(boss_drop, false);

    // 15-17. Items: the roll, the star core, the luck chests.
    Record items = replay_of_tutorial ? Record::object() : roll_items(quest, result, first);
    double core = star_core_chance(quest, first);
    // No draw is made when the chance is 0. The core is merged into the rolled items, so it
    // reaches the save with them.
    if (core > 0.0 && global_rng().randf() < core) items["star_core"] = get_int(items, "star_core") + 1;
    int64_t chests = 0;
    if (!replay_of_tutorial) {
        for (const Record& uid : Record(save->deck())) {
            Record m = is_number(uid) ? save->monster(to_int(uid)) : Record::object();
            if (m.empty()) continue;
            // Luck is the chance in percent: luck 25 opens a chest when the draw is below 0.25.
            // Each party member draws for itself.
            if (global_rng().randf() >= static_cast<double>(get_int(m, "luck", 1)) / 100.0) continue;
            ++chests;
            // Rolled with an empty result and no first clear, so the chest gets no speed or
            // first-clear rolls.
            Record chest = roll_items(quest, Record::object(), false);
            if (chest.empty()) continue;
            // A chest pays just the first entry of its roll, with its full count: if that id came
            // up twice, it pays 2.
            auto it = chest.items().begin();
            items[it.key()] = saturating_add(get_int(items, it.key()), to_int(it.value()));
        }
    }
    // 18-21. The no-continue gem, held items, friend points, currencies.
    if (get_int(result, "continues") == 0 && (kind == "event" || kind == "tower" || kind == "abyss")) ++gems;
    // Held items are added only now, when the roll, the star core and the chests have all been
    // merged. It must also precede the move of items into the reply.
    for (const auto& [item, n] : items.items()) save->add_item(item, to_int(n));
    const bool helper = has_helper(result);
    if (helper) data["friend_points"] = saturating_add(get_int(data, "friend_points"), Friends::FP_PER_HELPER);
    // Credited once, after the last multiplier, so the save and the reply carry the same amount.
    data["gold"] = saturating_add(get_int(data, "gold"), gold);
    data["gems"] = saturating_add(get_int(data, "gems"), gems);

    Record rewards = Record::object();
    rewards["exp"] = exp;
    rewards["gold"] = gold;
    rewards["gems"] = gems;
    rewards["drops"] = std::move(drops);
    if (kind == "rune") rewards["runes"] = std::move(rune_names);
    if (!joined.empty()) rewards["joined"] = joined;
    if (gift) rewards["gift"] = TUTORIAL_GIFT;
    rewards["items"] = std::move(items);
    rewards["luck_chests"] = chests;
    if (helper) rewards["fp"] = Friends::FP_PER_HELPER;

    Record& stats = data["stats"];
    // Repaired before count_clear or the later statistics write into it.
    if (!stats.is_object()) stats = Record::object();
    auto count_clear = [&]() {
        data["stats"]["quests"] = get_int(data["stats"], "quests") + 1;
        if (missions) missions->track("quest_clear");
    };
    // 22. Stadium, boss rush and co-op wins leave no clear record and train no monster.
    if (kind == "stadium" || kind == "bossrush" || coop) {
        count_clear();
        rewards["rank_ups"] = save->add_exp(exp);
        return rewards;
    }
    // 23-27. Records.
    Record& cleared = data["cleared"];
    if (!cleared.is_object()) cleared = Record::object();
    Record entry = get_map(cleared, id);
    entry["clears"] = get_int(entry, "clears") + 1;
    // Fewer turns are better: a stored 12 and a win in 9 leave 9. The 9999 default lets a first
    // win set the record.
    entry["best_turns"] = std::min(get_int(entry, "best_turns", 9999), get_int(result, "turns", 9999));
    cleared[id] = std::move(entry);
    count_clear();
    if (kind == "tower") {
        Record& tower = _tower_state();
        // Each floor is listed once, however often it is cleared, and the best floor never goes
        // down.
        if (!list_has(tower["cleared"], index)) tower["cleared"].push_back(index);
        tower["best"] = std::max(get_int(tower, "best"), index);
    } else if (kind == "abyss") {
        Record& abyss = data["abyss"];
        if (!abyss.is_object()) abyss = Record::object();
        abyss["best"] = std::max(get_int(abyss, "best"), index);
    }
    // Counts each story clear at index 4 on any difficulty and on replays, unlike region_boss
    // above, which asks for normal.
    if (kind == "story" && index == 4) {
        data["stats"]["bosses"] = get_int(data["stats"], "bosses") + 1;
        if (missions) missions->track("boss");
    }
    data["stats"]["max_hits"] = std::max(get_int(data["stats"], "max_hits"), get_int(result, "max_hits"));

    // 28. Deck experience, from the quest's own "exp" (tutorial replays still train the party).
    int64_t monster_exp = get_int(quest, "exp") * MONSTER_EXP_FACTOR * (event_active("exp") ? 2 : 1);
    Record level_ups = Record::array();
    for (const Record& uid : Record(save->deck())) {
        if (!is_number(uid)) continue;
        // Members that gain no level get no entry in the reply. The monster is read again
        // afterwards, so "level" is the new one.
        int ups = save->add_monster_exp(to_int(uid), monster_exp);
        if (ups <= 0) continue;
        Record m = save->monster(to_int(uid));
        level_ups.push_back(Record{{"form", get_str(m, "form")}, {"level", get_int(m, "level")}, {"ups", ups}});
    }
    // 29-30.
    rewards["rank_ups"] = save->add_exp(exp);
    rewards["level_ups"] = std::move(level_ups);
    // Stays an empty list on replays, so the key is there either way.
    Record unlocked = Record::array();
    if (first)
        for (const std::string& name : unlocked_by(id)) unlocked.push_back(name);
    rewards["unlocked"] = std::move(unlocked);
    return rewards;
}

}  // namespace vt
