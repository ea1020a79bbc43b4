// The game rules that GameData answers besides its tables: elements, stats at a level, leader skills,
// team totals, the dex and the display texts. They read only the catalog and, for the tutorial, the save.
#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

namespace {

// Returns the value of the first pair whose key matches. The view points into the table or at def,
// so neither may be a temporary that ends before the result is used.
template <class Table>
std::string_view find_in(const Table& table, std::string_view key, std::string_view def = "") {
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return def;
}

// Rounding matters: 0.29 * 100 is slightly below 29 in floating point, and a plain cast would show
// 28.
int percent(double fraction) { return static_cast<int>(std::lround(fraction * 100.0)); }

// A text of one of the display-text tables, or def when the table or the entry is missing.
std::string table_text(const Record& texts, std::string_view table, std::string_view key,
                       std::string_view def) {
    const Record& v = get_ref(get_ref(texts, table), key);
    return v.is_string() ? v.get<std::string>() : std::string(def);
}

}  // namespace

// An element without an entry gives an empty view, which element_mult and tutorial_quest both test
// for.
std::string_view GameData::beats(std::string_view element) { return find_in(BEATS, element); }

double GameData::element_mult(std::string_view attacker, std::string_view defender) {
    if (attacker == "none" || defender == "none") return 1.0;
    // The test for an empty result keeps an element that beats nothing from matching an empty
    // defender. Advantage is asked first, so two elements that beat each other would give
    // ADVANTAGE both ways.
    if (!beats(attacker).empty() && beats(attacker) == defender) return ADVANTAGE;
    if (!beats(defender).empty() && beats(defender) == attacker) return DISADVANTAGE;
    return 1.0;
}

Color GameData::element_color(std::string_view element) {
    return Color::hex(find_in(ELEMENT_COLORS, element, find_in(ELEMENT_COLORS, "none")));
}

// Scales the catalog's stats linearly from 40% at level 1 to 100% at max_level, speed from 85%.
// With hp 1000 at level 50 of 99, t is 49 / 98 = 0.5 and k is 0.7, so hp is 700; plus is added
// after that, unscaled. An unknown form gives an empty object.
Record GameData::stats_at(std::string_view form_id, int64_t level, const Record& plus) const {
    const Record& f = form(form_id);
    if (f.empty()) return Record::object();
    int64_t max_level = get_int(f, "max_level", 1);
    double t = 0.0;
    if (max_level > 1) {
        int64_t lv = level < 1 ? 1 : (level > max_level ? max_level : level);
        t = static_cast<double>(lv - 1) / static_cast<double>(max_level - 1);
    }
    double k = 0.4 + 0.6 * t;
    Record out = Record::object();
    out["hp"] = static_cast<int64_t>(std::round(get_real(f, "hp") * k)) + get_int(plus, "hp");
    out["atk"] = static_cast<int64_t>(std::round(get_real(f, "atk") * k)) + get_int(plus, "atk");
    out["spd"] = get_real(f, "spd") * (0.85 + 0.15 * t) + get_real(plus, "spd");
    return out;
}

// A starter is answered before the star table is asked, and a star count without a row counts as
// 1.0.
double GameData::pedigree(std::string_view form_id) const {
    if (get_str(form(form_id), "source") == "starter") return 1.0;
    int stars = natural_stars(form_id);
    for (const auto& [s, factor] : PEDIGREE)
        if (s == stars) return factor;
    return 1.0;
}

// Builds the skill from the LEADER_TIERS row for the form's tier, with numbers for team_stats and
// texts for display. An empty object means no skill, which team_stats tests for.
Record GameData::leader_skill(std::string_view form_id) const {
    const Record& f = form(form_id);
    if (f.empty()) return Record::object();
    // Starters use tier 3 whatever their stars, and forms with more than five stars share tier 5.
    int tier = get_str(f, "source") == "starter" ? 3 : std::min(natural_stars(form_id), 5);
    const LeaderTier* row = nullptr;
    for (const LeaderTier& r : LEADER_TIERS)
        if (r.tier == tier) row = &r;
    if (!row) return Record::object();

    std::string element = get_str(f, "element");
    if (element.empty()) element = "fire";
    std::string el_name = capitalize(element);
    Record skill = {{"title", row->title},     {"atk_el", row->atk_el}, {"hp_el", row->hp_el},
                    {"atk_all", row->atk_all}, {"spd_el", row->spd_el}, {"tier", tier},
                    {"element", element}};
    skill["name"] = std::string(find_in(LEADER_WORD, element, "Bold")) + " " + row->title;

    // With atk_el 0.3, hp_el 0.1 and no atk_all, a fire form reads "Fire allies ATK +30%, HP
    // +10%"; an atk_all of 0.1 puts "All allies ATK +10%. " in front and turns the rest into "Fire
    // allies also ATK +30%, HP +10%".
    std::vector<std::string> gains = {format("ATK +%d%%", percent(row->atk_el))};
    if (row->hp_el > 0) gains.push_back(format("HP +%d%%", percent(row->hp_el)));
    if (row->spd_el > 0) gains.push_back(format("SPD +%d%%", percent(row->spd_el)));
    std::vector<std::string> parts;
    if (row->atk_all > 0) parts.push_back(format("All allies ATK +%d%%", percent(row->atk_all)));
    parts.push_back(
        format(row->atk_all > 0 ? "%s allies also %s" : "%s allies %s", el_name, join(gains, ", ")));
    skill["text"] = join(parts, ". ");

    Record lines = Record::array();
    if (row->atk_all > 0) lines.push_back({"all", format("ATK+%d%%", percent(row->atk_all))});
    lines.push_back({element, format("ATK+%d%%", percent(row->atk_el))});
    if (row->hp_el > 0) lines.push_back({element, format("HP +%d%%", percent(row->hp_el))});
    if (row->spd_el > 0) lines.push_back({element, format("SPD+%d%%", percent(row->spd_el))});
    skill["lines"] = std::move(lines);
    return skill;
}

Record GameData::team_stats(const Record& party) const {
    Record out = {{"hp", 0},
                  {"atk", 0},
                  {"spd", 0.0},
                  {"base_hp", 0},
                  {"base_atk", 0},
                  {"lead", Record::object()},
                  {"elements", Record::object()}};
    if (!party.is_array() || party.empty()) return out;
    const Record& first = party[0];
    // Only the first member can lead, and a helper in that place gives no leader bonus.
    Record lead = get_bool(first, "helper") ? Record::object() : leader_skill(get_str(first, "form"));
    int64_t hp_sum = 0, atk_sum = 0, base_hp = 0, base_atk = 0;
    double spd_sum = 0.0;
    double size = static_cast<double>(party.size());
    Record elements = Record::object();
    for (const Record& member : party) {
        std::string form_id = get_str(member, "form");
        Record stats = stats_at(form_id, get_int(member, "level", 1), get_map(member, "plus"));
        double hp = get_real(stats, "hp"), atk = get_real(stats, "atk"), spd = get_real(stats, "spd");

        int64_t c = get_int(member, "const");
        // The steps build on each other: at 6, hp is multiplied by 1.08 and by 1.12, so 1000
        // becomes 1209 after the cut, and spd by 1.06.
        if (c >= 1) hp *= 1.08;
        if (c >= 2) atk *= 1.08;
        if (c >= 5) spd *= 1.06;
        if (c >= 6) {
            hp *= 1.12;
            atk *= 1.12;
        }

        Record rune = get_map(member, "rune");
        if (!rune.empty()) {
            std::string type = get_str(rune, "type");
            // The rune's value is a percentage: 10 multiplies by 1.1. Other rune types leave these
            // totals alone.
            if (type == "atk") atk *= 1.0 + rune_value(rune) / 100.0;
            if (type == "hp") hp *= 1.0 + rune_value(rune) / 100.0;
        }
        // Base totals include the const steps and the rune but not the leader, so they must be
        // summed before the lead is applied. Each member is cut to a whole number first.
        base_hp += static_cast<int64_t>(hp);
        base_atk += static_cast<int64_t>(atk);

        std::string element = get_str(form(form_id), "element", "none");
        if (!lead.empty()) {
            // The two atk bonuses are added, not multiplied: 0.1 for all and 0.3 for the element
            // give a factor of 1.4.
            double factor = 1.0 + get_real(lead, "atk_all");
            if (element == get_str(lead, "element")) {
                factor += get_real(lead, "atk_el");
                hp *= 1.0 + get_real(lead, "hp_el");
                spd *= 1.0 + get_real(lead, "spd_el");
            }
            atk *= factor;
        }
        hp_sum += static_cast<int64_t>(hp);
        atk_sum += static_cast<int64_t>(atk);
        // Dividing each share by the party size makes the total the average speed.
        spd_sum += spd / size;
        elements[element] = get_int(elements, element) + 1;
    }
    out["hp"] = hp_sum;
    out["atk"] = atk_sum;
    out["spd"] = spd_sum;
    out["base_hp"] = base_hp;
    out["base_atk"] = base_atk;
    out["lead"] = std::move(lead);
    out["elements"] = std::move(elements);
    return out;
}

// Starters and forms below two natural stars are left out, so neither counts in dex_percent. An
// empty element means every element.
std::vector<std::string> GameData::dex_universe(std::string_view element) const {
    std::vector<std::string> ids;
    for (const auto& [id, f] : forms.items()) {
        if (get_str(f, "source") == "starter" || natural_stars(id) < 2) continue;
        if (!element.empty() && get_str(f, "element") != element) continue;
        ids.push_back(id);
    }
    return ids;
}

int GameData::dex_percent(const Record& seen, std::string_view element) const {
    std::vector<std::string> universe = dex_universe(element);
    size_t present = 0;
    for (const std::string& id : universe)
        if (has_key(seen, id)) ++present;
    size_t size = universe.empty() ? 1 : universe.size();
    // Integer division rounds down: 199 of 200 gives 99, so 100 appears only when all are seen. An
    // empty universe gives 0.
    return static_cast<int>(100 * present / size);
}

bool GameData::tutorial_done() const {
    const SaveGame* save = singleton<SaveGame>();
    if (!save) return false;
    return has_key(get_ref(save->data, "cleared"), "tut_3") || get_bool(save->data, "legacy");
}

std::string GameData::ability_text(std::string_view key) const {
    // This must come before the general "slayer_" test, which such a key would pass as well.
    if (starts_with(key, "slayer_race")) return "Race Slayer: x2 damage to one enemy race.";
    if (starts_with(key, "slayer_")) {
        // "slayer_fire_xl" gives "Fire Slayer: x3 damage to Fire enemies."; without a known grade
        // at the end the factor is x1.5.
        std::vector<std::string> parts = split(key, "_");
        std::string target = capitalize(parts.size() > 1 ? parts[1] : "");
        const std::string& g = parts.back();
        std::string grade = g == "m" ? "x2" : g == "l" ? "x2.5" : g == "xl" ? "x3" : "x1.5";
        return format("%s Slayer: %s damage to %s enemies.", target, grade, target);
    }
    return table_text(texts, "abilities", key, capitalize(key));
}

std::string GameData::ability_name(std::string_view key) const {
    std::string text = ability_text(key);
    return text.substr(0, text.find(':'));
}

std::string GameData::combo_text(std::string_view kind) const {
    return table_text(texts, "combos", kind, kind);
}

std::string GameData::ss_text(std::string_view kind) const {
    return table_text(texts, "strike_shots", kind, kind);
}

std::string GameData::luck_text(std::string_view kind) const {
    return table_text(texts, "luck_skills", kind, kind);
}

double GameData::rune_value(const Record& rune) const {
    const Record& values = get_ref(get_ref(get_ref(texts, "runes"), get_str(rune, "type")), "values");
    int64_t grade = get_int(rune, "grade");
    // A grade out of range gives 0.0, which in team_stats means no bonus.
    if (!values.is_array() || grade < 0 || grade >= static_cast<int64_t>(values.size())) return 0.0;
    return to_real(values[static_cast<size_t>(grade)]);
}

std::string GameData::rune_name(const Record& rune) const {
    std::string type = get_str(rune, "type");
    // The clamp keeps the index inside the four letters: grade 0 is C and 3 is S.
    int64_t grade = std::clamp<int64_t>(get_int(rune, "grade"), 0, 3);
    std::string name = get_str(get_ref(get_ref(texts, "runes"), type), "name", type);
    return name + " " + "CBAS"[grade];
}

std::string GameData::rune_text(const Record& rune) const {
    std::string desc = get_str(get_ref(get_ref(texts, "runes"), get_str(rune, "type")), "desc");
    // The shown number drops its fraction, so 12.5 reads 12, while team_stats counts the full
    // value.
    return replace_all(desc, "{v}", std::to_string(static_cast<int64_t>(rune_value(rune))));
}

}  // namespace vt
