// The quests GameData builds in code rather than reading from the quests catalog: the three tutorial
// quests around the player's starter, the weekly boss rush drawn from a generator seeded by the week
// number (so every device builds the same one) and a stadium quest from another player's team.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/friends.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/time_bases.h"

namespace vt {

namespace {

// The second attack of a stadium enemy, after its form's combo type.
std::string stadium_attack(std::string_view combo) {
    // The prefix tests fold whole groups into one attack: "laser_1way" becomes "laser", while
    // every other type that begins with "laser" becomes "cross".
    if (starts_with(combo, "laser")) return combo == "laser_1way" ? "laser" : "cross";
    if (starts_with(combo, "homing") || starts_with(combo, "spread")) return "homing";
    if (combo == "chain_lightning") return "chain";
    if (combo == "blast" || combo == "volatile_blast" || combo == "energy_circle" || combo == "frost_nova")
        return "wave";
    if (combo == "heal_bullet") return "heal";
    // A type not named above, an empty one included, falls back to "single", so that enemy lists
    // "single" twice.
    return "single";
}

// The fields every built quest shares, in the catalog's key order.
Record built_quest(std::string id, std::string kind, std::string name, std::string theme, std::string region,
                   int64_t level, int64_t exp, int64_t gold, int64_t speed_clear, int64_t first_clear_gems,
                   std::string difficulty) {
    // No "battles" key is set here: the builders below add it before they return the quest, and
    // overwrite the defaults they need, such as "requires" and "gimmicks" in tutorial_quest.
    return {{"id", std::move(id)},
            {"kind", std::move(kind)},
            {"name", std::move(name)},
            {"theme", std::move(theme)},
            {"region", std::move(region)},
            {"level", level},
            {"stamina", 0},
            {"exp", exp},
            {"gold", gold},
            {"speed_clear", speed_clear},
            {"drops", Record::array()},
            {"drop_rate", 0.0},
            {"first_clear_gems", first_clear_gems},
            {"requires", nullptr},
            {"index", 0},
            {"difficulty", std::move(difficulty)},
            {"gimmicks", Record::array()}};
}

}  // namespace

// hp is a Record because it holds either one number, as for common enemies, or an array, as for
// the treant boss of the third quest.
Record GameData::_tut_enemy(std::string_view form, int x, int y, const Record& hp, int64_t atk, int64_t timer,
                            const Record& extra) {
    Record enemy = {{"form", form},
                    {"x", x},
                    {"y", y},
                    {"hp", hp},
                    {"atk", atk},
                    {"timer", timer},
                    {"attacks", Record::array({"single"})}};
    // Extra keys are written last, so they replace the defaults: an "attacks" of "single" and
    // "wave" takes the place of the lone "single", and a new key such as "scale" is added. An
    // extra that is not an object changes nothing.
    if (extra.is_object())
        for (const auto& [k, v] : extra.items()) enemy[k] = v;
    return enemy;
}

Record GameData::tutorial_quest(int n) const {
    // The clamp keeps n - 1 within 0 to 2 for the lookups in TUTORIAL_NAMES and the allies below:
    // 0 builds the first quest and 9 the third.
    n = std::clamp(n, 1, 3);
    const SaveGame* save = singleton<SaveGame>();
    std::string starter = save ? get_str(save->data, "starter") : "";
    if (starter.empty()) starter = "partner_fire_1";
    std::string el = get_str(form(starter), "element");
    // The enemies carry the element that the starter's element beats, so element_mult gives the
    // starter ADVANTAGE against them. A starter whose element beats nothing gets the enemies of a
    // fire starter.
    std::string w(beats(el));
    if (w.empty()) w = beats("fire");
    auto allies = TUTORIAL_ALLIES[0].allies;
    for (const TutorialAllies& row : TUTORIAL_ALLIES)
        if (starter == row.starter) allies = row.allies;

    // Form ids read arch, element, tier: f("beast", 2) gives "beast_", then w, then "_2".
    auto f = [&](const char* kind, int tier) { return format("%s_%s_%d", std::string(kind), w, tier); };
    Record battles = Record::array();
    if (n == 1) {
        battles.push_back({{"enemies", Record::array({_tut_enemy(f("slime", 1), 110, 150, 6000, 350, 3),
                                                      _tut_enemy(f("slime", 1), 250, 190, 6000, 350, 4)})}});
        battles.push_back({{"enemies", Record::array({_tut_enemy(f("beetle", 1), 70, 110, 8000, 400, 3),
                                                      _tut_enemy(f("slime", 1), 180, 80, 7000, 400, 4),
                                                      _tut_enemy(f("beetle", 1), 290, 140, 8000, 400, 3)})}});
    } else if (n == 2) {
        battles.push_back({{"enemies", Record::array({_tut_enemy(f("beast", 1), 80, 120, 9000, 500, 2),
                                                      _tut_enemy(f("slime", 1), 180, 70, 8000, 450, 3),
                                                      _tut_enemy(f("beast", 1), 280, 130, 9000, 500, 2)})}});
        Record big = {{"scale", 2.4}, {"attacks", Record::array({"single", "wave"})}};
        battles.push_back({{"enemies", Record::array({_tut_enemy(f("beast", 2), 180, 130, 42000, 800, 3, big),
                                                      _tut_enemy(f("slime", 1), 70, 230, 8000, 450, 3)})},
                           {"tutorial_ss", true}});
    } else {
        Record hazards = Record::array({{{"type", "mine"}, {"x", 120}, {"y", 220}, {"damage", 400}},
                                        {{"type", "mine"}, {"x", 240}, {"y", 240}, {"damage", 400}},
                                        {{"type", "heal_panel"}, {"x", 180}, {"y", 300}}});
        battles.push_back({{"enemies", Record::array({_tut_enemy(f("slime", 1), 70, 90, 10000, 550, 3),
                                                      _tut_enemy(f("bird", 1), 180, 60, 10000, 550, 2),
                                                      _tut_enemy(f("slime", 1), 290, 90, 10000, 550, 3)})},
                           {"gimmicks", std::move(hazards)}});
        Record boss = {{"boss", true},
                       {"scale", 3.5},
                       {"weak_points", 3},
                       {"attacks", Record::array({"single", "laser"})}};
        battles.push_back(
            {{"enemies", Record::array({_tut_enemy(f("treant", 3), 180, 140, Record::array({12667, 12667}),
                                                   1000, 3, boss)})},
             {"boss", true}});
    }

    // Level and rewards grow with n: quest 2 has level 1 + 2 = 3, exp 60 + 120 = 180 and gold 800,
    // while the 12 for speed_clear and the 5 gems stay the same.
    Record q =
        built_quest("tut_" + std::to_string(n), "tutorial",
                    format("Training %d: %s", n, std::string(TUTORIAL_NAMES[static_cast<size_t>(n - 1)])),
                    "wood", "verdant", 1 + n, 60 + 60 * n, 400 * n, 12, 5, "normal");
    q["tutorial"] = n;
    // This chains the quests: "tut_2" requires "tut_1", and the first requires null. tutorial_done
    // looks for "tut_3", the end of the chain, so the ids must stay in step with it.
    q["requires"] = n > 1 ? Record("tut_" + std::to_string(n - 1)) : Record(nullptr);
    q["index"] = n - 1;
    if (n == 3) q["gimmicks"] = Record::array({"mine"});
    q["guaranteed"] = allies[static_cast<size_t>(n - 1)];
    q["battles"] = std::move(battles);
    return q;
}

Record GameData::boss_rush_quest() const { return boss_rush_for_week(current_week()); }

Record GameData::boss_rush_for_week(int64_t week) const {
    // The seed depends on the week alone, so the sequence of draws is fixed for a week; a change
    // to BOSS_RUSH_SEED would change the bosses drawn.
    Rng rng(static_cast<uint64_t>(week * BOSS_RUSH_SEED));
    std::vector<std::string> archs;
    // A draw picks an arch by its position in this list, so the order of the families in the
    // catalog decides which boss comes out.
    for (const auto& [id, fam] : families.items()) archs.push_back(get_str(fam, "arch"));

    // The draws stay as they are on every device; a drawn boss the catalog lacks gives way to the next
    // existing tier-3 form, looking through the elements and then the archs from the drawn place on.
    auto existing_boss = [&](size_t arch_at, size_t el_at) -> std::string {
        // Offset 0 is the drawn pair itself, and the modulo wraps past the end: with 3 archs and
        // arch_at 2 the archs are tried as 2, 0, 1, each with every element before the next.
        for (size_t a = 0; a < archs.size(); ++a)
            for (size_t e = 0; e < ELEMENTS.size(); ++e) {
                std::string id = format("%s_%s_3", archs[(arch_at + a) % archs.size()],
                                        std::string(ELEMENTS[(el_at + e) % ELEMENTS.size()]));
                if (!form(id).empty()) return id;
            }
        return "";
    };
    static const Record ATTACKS[3] = {Record::array({"single", "laser", "all"}),
                                      Record::array({"homing", "chain", "cross", "wave"}),
                                      Record::array({"laser", "hex", "all"})};

    Record battles = Record::array();
    for (int i = 0; i < 5; ++i) {
        // Both numbers are drawn before any check, element first and arch second. A skipped or
        // swapped draw would shift the later battles and give devices different bosses.
        size_t el_at = rng.next_u32() % ELEMENTS.size();
        uint32_t arch_draw = rng.next_u32();
        // Health climbs from 260000 in the first battle to 620000 in the fifth and stands twice in
        // the boss's hp array; atk climbs from 7000 to 11800.
        int64_t hp = 260000 + i * 90000;
        Record enemies = Record::array();
        // The test for an empty list also keeps the modulo from dividing by zero.
        std::string boss = archs.empty() ? "" : existing_boss(arch_draw % archs.size(), el_at);
        if (boss.empty()) {
            log_error("boss rush: the catalog has no tier-3 form for battle %d", i + 1);
        } else {
            enemies.push_back({{"form", boss},
                               {"boss", true},
                               {"scale", 3.5},
                               {"x", 180},
                               {"y", 150},
                               {"hp", Record::array({hp, hp})},
                               {"atk", 7000 + i * 1200},
                               {"timer", 2},
                               {"timer_start", 3},
                               {"weak_points", 3},
                               {"attacks", ATTACKS[i % 3]}});
        }
        // The battle is added even without a boss, with an empty enemy list, so the quest has five
        // battles in either case.
        battles.push_back({{"boss", true}, {"enemies", std::move(enemies)}});
    }
    Record q = built_quest(format("bossrush_w%lld", static_cast<long long>(week)), "bossrush",
                           "Weekly Boss Rush", "dark", "arena", 45, 400, 3000, 30, 0, "extreme");
    q["battles"] = std::move(battles);
    return q;
}

// Gives the members the same shape as an uploaded team, with form, level and plus, so
// stadium_quest can treat both alike. Without a Friends service the team is empty.
Record GameData::practice_team() const {
    Record team = Record::array();
    const Friends* friends = singleton<Friends>();
    if (!friends) return team;
    for (const Record& helper : friends->helpers_for({{"theme", "fire"}}))
        team.push_back({{"form", get_ref(helper, "form")},
                        {"level", get_ref(helper, "level")},
                        {"plus", get_map(helper, "plus")}});
    return team;
}

Record GameData::stadium_quest(const Record& opponent) const {
    static constexpr int SLOT_X[4] = {80, 280, 130, 230};
    static constexpr int SLOT_Y[4] = {110, 110, 230, 230};

    // Another player's upload: only forms this catalog knows, at levels and bonuses it allows.
    Record team = Record::array();
    const Record& uploaded = get_ref(opponent, "team");
    if (uploaded.is_array()) {
        for (const Record& member : uploaded) {
            // The limit counts accepted members, not uploaded ones: with five uploaded and the
            // second unknown, the first, third, fourth and fifth play.
            if (team.size() == 4) break;
            std::string form_id = get_str(member, "form");
            const Record& f = form(form_id);
            if (f.empty()) {
                log_warn("stadium: skipping an opponent's monster of unknown form");
                continue;
            }
            // std::clamp needs a low bound that is not above the high one, so a max_level of 0 is
            // raised to 1 first.
            int64_t max_level = std::max<int64_t>(get_int(f, "max_level", 1), 1);
            Record plus = get_map(member, "plus");
            team.push_back({{"form", form_id},
                            {"level", std::clamp<int64_t>(get_int(member, "level", 1), 1, max_level)},
                            {"plus",
                             {{"hp", std::clamp<int64_t>(get_int(plus, "hp"), 0, Progress::PLUS_CAP.hp)},
                              {"atk", std::clamp<int64_t>(get_int(plus, "atk"), 0, Progress::PLUS_CAP.atk)},
                              {"spd", std::clamp(get_real(plus, "spd"), 0.0, Progress::PLUS_CAP.spd)}}}});
        }
    }
    if (team.empty()) team = practice_team();

    Record enemies = Record::array();
    // The practice team is not cut to four, so the loop has its own limit; SLOT_X and SLOT_Y hold
    // four places.
    for (size_t i = 0; i < team.size() && i < 4; ++i) {
        const Record& m = team[i];
        std::string form_id = get_str(m, "form");
        Record stats = stats_at(form_id, get_int(m, "level", 1), get_map(m, "plus"));
        std::string attack = stadium_attack(get_str(get_ref(form(form_id), "combo"), "type"));
        // Player stats are rescaled for the enemy side, with the fraction cut off: hp 1000 becomes
        // 9000 and atk 1010 becomes 353. The timer alternates 2, 3, 2, 3 over the slots.
        enemies.push_back({{"form", form_id},
                           {"x", SLOT_X[i]},
                           {"y", SLOT_Y[i]},
                           {"scale", 2.2},
                           {"hp", static_cast<int64_t>(get_real(stats, "hp") * 9.0)},
                           {"atk", static_cast<int64_t>(get_real(stats, "atk") * 0.35)},
                           {"timer", i % 2 == 0 ? 2 : 3},
                           {"attacks", Record::array({"single", attack})},
                           {"weak_points", 1}});
    }

    std::string id = has_key(opponent, "id") ? get_str(opponent, "id") : "ghost";
    std::string name = has_key(opponent, "name") ? get_str(opponent, "name") : "Ghost";
    Record q = built_quest("stadium_" + id, "stadium", "Stadium vs " + name, "light", "arena", 30, 150, 1500,
                           10, 0, "hard");
    // Here a missing id stays empty instead of "ghost", so an invented opponent can be told from a
    // real one.
    q["opponent"] = has_key(opponent, "id") ? get_str(opponent, "id") : "";
    q["battles"] = Record::array({{{"boss", false}, {"enemies", std::move(enemies)}}});
    return q;
}

}  // namespace vt
