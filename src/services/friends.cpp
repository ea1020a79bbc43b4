/*
 * Derives helper monsters from the quest's theme, the UTC day and the player's progress.
 * story_level() turns cleared bosses into one number, and helpers_for() uses it for the form tier,
 * level and bonuses. A seeded generator makes the rest repeatable, so the order of its draws is
 * part of the result.
 */
#include "services/friends.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

int64_t Friends::story_level() const {
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    int64_t level = 2;
    if (!gd || !save) return level;
    const Record& cleared = get_ref(save->data, "cleared");
    for (const Record& q : gd->quest_list) {
        if (get_str(q, "kind", "story") != "story" || get_int(q, "index", 0) != 4) continue;
        if (!has_key(cleared, get_str(q, "id"))) continue;
        // With three normal bosses and one hard one cleared, the level is 2 + 6 + 1 = 9.
        level += get_str(q, "difficulty", "normal") == "normal" ? 2 : 1;
    }
    return level;
}

Record Friends::helpers_for(const Record& quest) const {
    Record helpers = Record::array();
    auto* gd = singleton<GameData>();
    if (!gd) return helpers;
    auto day = static_cast<int64_t>(std::floor(clock().unix_time() / 86400.0));
    Rng rng(stable_hash(std::to_string(day) + ":" + get_str(quest, "theme")));

    std::string theme = get_str(quest, "theme", "fire");
    std::string good;  // the element that beats the theme
    for (std::string_view el : GameData::ELEMENTS)
        if (GameData::beats(el) == theme) good = el;

    const int64_t s = story_level();
    const int64_t tier = s < 8 ? 1 : (s < 20 ? 2 : 3);
    for (int i = 0; i < HELPERS; ++i) {
        std::string element = good;
        if (i == HELPERS - 1) element = GameData::ELEMENTS[rng.next_u32() % GameData::ELEMENTS.size()];
        Record pool = Record::array();
        for (const auto& [id, fam] : gd->families.items())
            if (get_str(fam, "source") != "starter" && get_str(fam, "element") == element) pool.push_back(fam);
        if (pool.empty()) continue;  // no draws: the next helper still follows the same sequence
        const Record& family = pool[rng.next_u32() % pool.size()];
        // Drawn before the forms are checked, so a helper dropped for having too few forms still
        // uses up both of its draws.
        std::string name = NAMES[rng.next_u32() % NAMES.size()];
        const Record& forms = get_ref(family, "forms");
        if (!forms.is_array() || static_cast<int64_t>(forms.size()) < tier) continue;
        const Record& form = forms[static_cast<size_t>(tier - 1)];
        int64_t cap = std::max<int64_t>(get_int(form, "max_level", 1), 1);
        // At story level 9 this is 22 + 8 = 30 before the limits. The lower limit is itself held
        // to cap, because clamp needs a lower bound that does not exceed the upper one.
        int64_t level = std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(s) * 2.5) + 8,
                                            std::min<int64_t>(5, cap), cap);
        Record h = Record::object();
        h["name"] = name;
        h["form"] = get_str(form, "id");
        h["level"] = level;
        // Story level 9 gives 360 hp and 180 atk; the ceilings are reached at levels 38 and 40.
        h["plus"] = Record{{"hp", std::min<int64_t>(s * 40, 1500)}, {"atk", std::min<int64_t>(s * 20, 800)}, {"spd", 0.0}};
        h["luck"] = std::min<int64_t>(s * 2, GameData::luck_cap(get_int(form, "rarity", 3)));
        h["helper"] = true;
        helpers.push_back(std::move(h));
    }
    return helpers;
}

}  // namespace vt
