/*
 * Puts the summon, copy, merge, drop, unlock and pity rules to the services and reports the first
 * one that does not hold. Each check function returns an empty string for a pass and a readable
 * failure otherwise, and checks() wraps them for the harness. Several write keys straight into
 * SaveGame::data, call a service and then read its answer or the save back, so the state of the
 * save matters to them. The fixed random seed and the debug event are undone before the check that
 * set them returns.
 */
#include "harness/suites/test_gacha.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"

namespace vt {

namespace {

// Absolute tolerance for computed chances such as 0.01 and 0.2, where an exact comparison of
// doubles could fail on rounding alone. The sampled rates need a far wider one.
constexpr double CLOSE = 1e-9;

// Empties the box the way the player would, so no deck keeps a uid the box lacks.
void empty_box(SaveGame& sg) {
    // The uids are copied out first, because remove_monster changes the very list the loop would
    // be walking.
    std::vector<int64_t> uids;
    for (const auto& m : get_list(sg.data, "box")) uids.push_back(get_int(m, "uid"));
    for (int64_t uid : uids) sg.remove_monster(uid);
}

// Writes the smallest record that counts as one clear. A quest that already has an entry keeps it,
// and a missing or malformed "cleared" becomes an empty object first.
void mark_cleared(SaveGame& sg, const std::string& quest_id) {
    Record& cleared = sg.data["cleared"];
    if (!cleared.is_object()) cleared = Record::object();
    if (!has_key(cleared, quest_id)) cleared[quest_id] = {{"clears", 1}, {"best_turns", 99}};
}

// Compares sampled frequencies with the table in Gacha::RATES. With 200000 rolls the standard
// error is at most sqrt(0.25 / 200000), about 0.0011, so the allowed 0.006 is more than five of
// them and a correct table practically never fails by chance. Fewer rolls would need a wider
// limit.
std::string rates_match_targets() {
    for (const char* banner : {"standard", "friend"}) {
        const Gacha::Rates* rates = nullptr;
        for (const auto& r : Gacha::RATES)
            if (std::string_view(r.banner) == banner) rates = &r;
        if (!rates) return format("no rates for %s", banner);
        constexpr int ROLLS = 200000;
        std::map<int, int> counts;
        for (int i = 0; i < ROLLS; ++i) ++counts[Gacha::roll_stars(banner)];
        const std::pair<int, double> wanted[] = {{2, rates->two}, {3, rates->three}, {4, rates->four}};
        for (const auto& [stars, rate] : wanted) {
            double seen = static_cast<double>(counts[stars]) / ROLLS;
            if (std::abs(seen - rate) > 0.006)
                return format("%s %d-star rate %.4f, want %.4f", banner, stars, seen, rate);
        }
        // The five-star rate of the friend banner is too small for the limit above, which would
        // accept zero hits. About 20 in 200000 is 0.0001, so the raw count is bounded instead.
        if (std::string_view(banner) == "friend" && (counts[5] < 5 || counts[5] > 45))
            return format("friend 5-star count %d / %d, expected ~20", counts[5], ROLLS);
    }
    return "";
}

std::string every_star_has_a_pool(Gacha& gacha) {
    for (int stars = 2; stars <= 5; ++stars)
        if (gacha.pool(stars).empty()) return format("no %d-star summon pool", stars);
    return "";
}

// Follows nine slimes of one form through the box. The first is new, the eight others are copies
// that stay separate until merged. Six merges raise the constellation from C0 to C6, the remaining
// two each pay MAX_CONST_GOLD, and 9 - 8 = 1 monster is left.
std::string copies_join_box_and_merge_up_to_c6(SaveGame& sg) {
    sg.reset();
    empty_box(sg);
    Record first = sg.obtain("slime_fire_1");
    if (!get_bool(first, "new")) return "first slime should be new";
    int64_t target = get_int(first, "uid");
    std::vector<int64_t> copies;
    for (int i = 0; i < 8; ++i) {
        Record copy = sg.obtain("slime_fire_1");
        if (get_bool(copy, "new") || !get_bool(copy, "dupe")) return "a second slime should come in as a copy";
        copies.push_back(get_int(copy, "uid"));
    }
    size_t box = get_list(sg.data, "box").size();
    int c = sg.constellation("slime_fire");
    // Obtaining a copy must not raise the constellation by itself; only merge_copy may do that.
    if (box != 9 || c != 0)
        return format("copies must stay in the box until merged (box %d, C%d)", static_cast<int>(box), c);
    (*sg.find_monster(copies[0]))["locked"] = true;
    // The two refused merges come before the gold is read and before the loop. The copy is
    // unlocked again afterwards, since the loop needs all eight copies to merge.
    if (get_bool(sg.merge_copy(target, copies[0]), "ok")) return "a locked copy must not merge";
    (*sg.find_monster(copies[0]))["locked"] = false;
    if (get_bool(sg.merge_copy(target, target), "ok")) return "a monster can't merge into itself";
    int64_t gold_before = get_int(sg.data, "gold");
    for (int64_t copy : copies) {
        Record r = sg.merge_copy(target, copy);
        if (!get_bool(r, "ok")) return format("merge failed: %s", get_str(r, "error"));
    }
    c = sg.constellation("slime_fire");
    if (c != 6) return format("6 merges should reach C6, got C%d", c);
    // Eight merges less the six that raise the constellation leave two paid ones.
    if (get_int(sg.data, "gold") - gold_before != 2 * GameData::MAX_CONST_GOLD) return "merges past C6 should pay gold";
    box = get_list(sg.data, "box").size();
    if (box != 1) return format("merged copies should be used up, box has %d", static_cast<int>(box));
    return "";
}

// Builds a save with three separate slimes of one family, all in the same deck, and runs the
// duplicate merge on it directly. The evolved one is added second, so code that simply kept the
// first or the last entry would fail. It also has the highest level, 12 against 5 and 3.
std::string legacy_duplicates_merge(SaveGame& sg) {
    sg.reset();
    empty_box(sg);
    Record uids = Record::array();
    uids.push_back(get_int(sg.add_monster("slime_fire_1", 5), "uid"));
    uids.push_back(get_int(sg.add_monster("slime_fire_2", 12), "uid"));
    uids.push_back(get_int(sg.add_monster("slime_fire_1", 3), "uid"));
    sg.data["decks"][0] = uids;
    sg.data["const_migrated"] = false;
    sg._merge_duplicates();
    const Record& box = get_list(sg.data, "box");
    if (box.size() != 1) return format("expected 1 slime left, got %d", static_cast<int>(box.size()));
    if (get_str(box[0], "form") != "slime_fire_2") return "should keep the evolved copy";
    int c = sg.constellation("slime_fire");
    // Three monsters less the one kept make two extras, hence C2.
    if (c != 2) return format("two extras should give C2, got C%d", c);
    Record decks = get_list(sg.data, "decks");
    Record deck = decks.empty() ? Record::array() : decks[0];
    // All three uids were in the deck, so it must shrink to the kept one without repeating it. An
    // entry that is no number reads as -1 and fails the comparison.
    if (!deck.is_array() || deck.size() != 1 || to_int(deck[0], -1) != get_int(box[0], "uid"))
        return format("deck should hold the kept monster once, got %s", dump_json(deck));
    return "";
}

// Checks the promise of a ten-pull over 300 runs. Each run starts from a reset save, so nothing
// one pull stores there can help the next. The raised box limit keeps a full box from refusing the
// pull.
std::string standard_10x_always_has_a_4_star(SaveGame& sg, Gacha& gacha, GameData& gd) {
    for (int run = 0; run < 300; ++run) {
        sg.reset();
        sg.data["gems"] = 1000;
        sg.data["box_limit"] = 1000;
        Record r = gacha.pull("standard", 10);
        if (!get_bool(r, "ok")) return format("pull failed: %s", get_str(r, "error"));
        bool four = false;
        // A five-star also keeps the promise, hence >= 4 and not an exact match.
        for (const auto& res : get_list(r, "results")) four = four || gd.natural_stars(get_str(res, "form")) >= 4;
        if (!four) return format("10x pull #%d had no 4-star", run);
    }
    return "";
}

// Walks the pools for two to five stars and looks up each form's source, so a family marked
// boss_drop that slips into a pool is named together with its star count.
std::string drop_only_families_never_summoned(Gacha& gacha, GameData& gd) {
    for (int stars = 2; stars <= 5; ++stars)
        for (const auto& id : gacha.pool(stars)) {
            std::string form = id.is_string() ? id.get<std::string>() : std::string();
            if (get_str(gd.form(form), "source") == "boss_drop")
                return format("%s (drop-only) is in the %d-star summon pool", form, stars);
        }
    return "";
}

// Checks that the catalog's references lead somewhere: each boss drop must name a known form with
// a sprite on disk, and each enemy in each wave must name a known form. An unknown form shows up
// as an empty record.
std::string boss_drops_and_pirate_crews_exist(GameData& gd) {
    int dropping = 0;
    for (const auto& q : gd.quest_list) {
        std::string id = get_str(q, "id");
        std::string drop = get_str(q, "boss_drop");
        if (!drop.empty()) {
            ++dropping;
            if (gd.form(drop).empty()) return format("%s drops unknown form %s", id, drop);
            if (!file_exists(data_path(gd.sprite_path(drop)))) return format("%s has no sprite", drop);
        }
        for (const auto& wave : get_list(q, "battles"))
            for (const auto& enemy : get_list(wave, "enemies")) {
                std::string form = get_str(enemy, "form");
                if (gd.form(form).empty()) return format("%s uses unknown enemy form %s", id, form);
            }
    }
    // The loop above also passes on a catalog with no drops at all, so a minimum number makes sure
    // that there was something to check.
    if (dropping < 50) return format("only %d quests drop their boss", dropping);
    std::vector<std::string> universe = gd.dex_universe();
    for (const auto& [fid, family] : gd.families.items()) {
        if (get_str(family, "source") != "boss_drop") continue;
        const Record& forms = get_list(family, "forms");
        if (forms.empty()) continue;
        // Only the first form of a drop family is looked up in the Dex universe; later forms are
        // not checked here.
        std::string first = get_str(forms[0], "id");
        if (std::find(universe.begin(), universe.end(), first) == universe.end())
            return format("%s missing from the Dex", first);
    }
    return "";
}

// Replaces the Dex with ten chosen forms and compares five statistics. The ids explain the
// numbers: pirates in fire, water and wood make 3 crews, and only pirate_wood_3 is a third-stage
// pirate, so 1 captain. Turtle and brute are 2 kinds, while turtle_fire, turtle_dark and
// brute_light are 3 families. Wizard and ranger are 2 classes, with wizard counted once for its
// two families. slime_fire_1 adds to none of them.
std::string drop_family_achievements_count(SaveGame& sg, Missions& missions) {
    Record dex = Record::object();
    for (const char* id : {"pirate_fire_1", "pirate_water_2", "pirate_wood_3", "turtle_fire_1", "turtle_dark_1",
                           "brute_light_2", "slime_fire_1", "wizard_fire_1", "wizard_dark_2", "ranger_wood_3"})
        dex[id] = true;
    sg.data["dex"] = dex;
    const std::pair<const char*, int64_t> wanted[] = {
        {"pirate_crews", 3}, {"captains", 1}, {"boss_kinds", 2}, {"boss_families", 3}, {"adv_classes", 2}};
    for (const auto& [stat, want] : wanted) {
        int64_t got = missions._drop_family_stat(stat);
        if (got != want) return format("%s = %d, want %d", stat, static_cast<int>(got), static_cast<int>(want));
    }
    return "";
}

// Asks for the raid's availability under two forced weekly events. An empty answer means open,
// other text is the reason it is closed, so the two tests at the end look for opposite things.
std::string pirate_raid_only_on_raid_weeks(SaveGame& sg, Progress& progress, GameData& gd) {
    Record raid;
    for (const auto& q : gd.quest_list)
        if (get_str(q, "id") == "raid_normal") raid = q;
    if (raid.is_null()) return "the catalog has no quest raid_normal";
    sg.data["debug_event"] = "gold";
    std::string outside = progress.availability(raid);
    sg.data["debug_event"] = "pirates";
    std::string during = progress.availability(raid);
    // The forced event is removed before the answers are judged, so that neither failure return
    // leaves it in the save.
    sg.data.erase("debug_event");
    if (outside.empty()) return "raid open outside Pirate Raid week";
    if (!during.empty()) return format("raid closed during Pirate Raid week: %s", during);
    return "";
}

// Plays through the unlock order one mode at a time. A mode must be closed on a fresh save,
// visible but locked once its region has begun, and open after the gate quest. Failures are stored
// instead of returned, so that the reset at the end still runs.
std::string modes_unlock_with_region_bosses(SaveGame& sg, Progress& progress) {
    sg.reset();
    std::string failure;
    if (progress.feature_open("daily") || progress.feature_visible("daily"))
        failure = "daily open/visible on a fresh save";
    // The order matters: after each gate is cleared, the next mode in this list must still be
    // closed. The last one has no successor, so that test is skipped for it.
    const char* order[] = {"daily", "coop", "event", "tower", "arena", "stadium", "abyss", "runes", "sigils"};
    const size_t n = std::size(order);
    for (size_t i = 0; i < n && failure.empty(); ++i) {
        std::string gate;
        for (const auto& f : Progress::FEATURE_STORY)
            if (std::string_view(f.key) == order[i]) gate = f.gate;
        // The region's first quest stands for having started it: story_tidal_5_normal becomes
        // story_tidal_1_normal.
        mark_cleared(sg, replace_all(gate, "_5_normal", "_1_normal"));
        if (!progress.feature_visible(order[i]) || progress.feature_open(order[i])) {
            failure = format("%s should be a locked teaser once its region starts", order[i]);
            break;
        }
        mark_cleared(sg, gate);
        if (!progress.feature_open(order[i])) failure = format("%s not open after %s", order[i], gate);
        else if (i + 1 < n && progress.feature_open(order[i + 1])) failure = format("%s opened too early", order[i + 1]);
    }
    if (failure.empty() && progress.unlocked_by("story_tidal_5_normal") != std::vector<std::string>{"Events"})
        failure = "tidal boss should announce Events";
    sg.reset();
    return failure;
}

// Checks the chance curve without drawing anything. The argument is the number of the summon since
// the last five-star, counted from 1. The chance stays at 0.01 up to and including SOFT_PITY, then
// rises strictly to 0.2 at PITY - 1, and reaches 1 at PITY.
std::string soft_pity_curve() {
    if (std::abs(Gacha::five_star_chance(1) - 0.01) > CLOSE ||
        std::abs(Gacha::five_star_chance(Gacha::SOFT_PITY) - 0.01) > CLOSE)
        return "base rate should hold until soft pity";
    double at99 = Gacha::five_star_chance(Gacha::PITY - 1);
    if (std::abs(at99 - 0.2) > CLOSE) return format("summon 99 should be 20%%, got %.3f", at99);
    if (Gacha::five_star_chance(Gacha::PITY) < 1.0) return "summon 100 must be guaranteed";
    // Stops before PITY because that summon is tested on its own above.
    for (int n = Gacha::SOFT_PITY + 1; n < Gacha::PITY; ++n)
        if (!(Gacha::five_star_chance(n) > Gacha::five_star_chance(n - 1)))
            return format("chance should rise every summon after soft pity (n=%d)", n);
    return "";
}

// Makes 60 ten-pulls, 600 summons in all, and counts the summons since the last five-star across
// pull boundaries. The fixed seed makes a failure repeatable.
std::string pity_guarantees_a_five_star(SaveGame& sg, Gacha& gacha, GameData& gd) {
    sg.reset();
    sg.data["gems"] = 1000000;
    sg.data["box_limit"] = 5000;
    global_rng().seed(1234);
    std::string failure;
    int since = 0;
    for (int pull = 0; pull < 60 && failure.empty(); ++pull) {
        Record r = gacha.pull("standard", 10);
        if (!get_bool(r, "ok")) {
            failure = format("pull failed: %s", get_str(r, "error"));
            break;
        }
        for (const auto& res : get_list(r, "results")) {
            ++since;
            // The count goes up before the form is examined, so a five-star on summon 100 is still
            // in time and sets it back to 0. If that one is missed, the next makes 101, and
            // leaving the loop here keeps the count for the test after it.
            if (since > Gacha::PITY) break;
            if (gd.natural_stars(get_str(res, "form")) >= 5) since = 0;
        }
        if (since > Gacha::PITY) failure = format("went %d summons without a 5-star (pity %d)", since, Gacha::PITY);
    }
    if (failure.empty()) {
        int64_t left = gacha.pity_left();
        if (left < 1 || left > Gacha::PITY) failure = format("pity_left out of range: %d", static_cast<int>(left));
    }
    // Both the rich save and the fixed seed would affect whatever runs next, so they are cleared
    // on the failure path too.
    sg.reset();
    randomize_global_rng();
    return failure;
}

}  // namespace

// The services are fetched inside the lambdas, that is when a check runs and not when this list is
// built. The rate and soft pity checks take no service because they use only static members of
// Gacha.
std::vector<SelfCheckSuite::Check> TestGacha::checks() {
    return {
        with_services("test_rates_match_targets", [] { return rates_match_targets(); }),
        with_services("test_every_star_has_a_pool", [] { return every_star_has_a_pool(*gacha()); }),
        with_services("test_copies_join_box_and_merge_up_to_c6", [] { return copies_join_box_and_merge_up_to_c6(*save()); }),
        with_services("test_legacy_duplicates_merge", [] { return legacy_duplicates_merge(*save()); }),
        with_services("test_standard_10x_always_has_a_4_star",
                      [] { return standard_10x_always_has_a_4_star(*save(), *gacha(), *game_data()); }),
        with_services("test_drop_only_families_never_summoned",
                      [] { return drop_only_families_never_summoned(*gacha(), *game_data()); }),
        with_services("test_boss_drops_and_pirate_crews_exist", [] { return boss_drops_and_pirate_crews_exist(*game_data()); }),
        with_services("test_drop_family_achievements_count",
                      [] { return drop_family_achievements_count(*save(), *missions()); }),
        with_services("test_pirate_raid_only_on_raid_weeks",
                      [] { return pirate_raid_only_on_raid_weeks(*save(), *progress(), *game_data()); }),
        with_services("test_modes_unlock_with_region_bosses", [] { return modes_unlock_with_region_bosses(*save(), *progress()); }),
        with_services("test_soft_pity_curve", [] { return soft_pity_curve(); }),
        with_services("test_pity_guarantees_a_five_star",
                      [] { return pity_guarantees_a_five_star(*save(), *gacha(), *game_data()); }),
    };
}

}  // namespace vt
