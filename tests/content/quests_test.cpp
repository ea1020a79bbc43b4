// The quest catalog as shipped: the shape of quests, waves, enemies and hazards, the story id rule,
// the "requires" graph, the kinds and slots the schedule expects, and that every battle mechanic is
// used somewhere and difficulty climbs with the recommended level.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/shipped_catalog.h"
#include "content/vocabulary.h"
#include "engine/core/strings.h"

namespace vt::content {
namespace {

// Sum of an enemy's HP bars.
double total_hp(const Record& enemy) {
    // "hp" is either one number or a list with a number for each bar: 500 and [300, 200] both
    // total 500. An empty list totals 0, which the enemy check reports as no hp.
    const Record& hp = get_ref(enemy, "hp");
    if (is_number(hp)) return to_real(hp);
    double sum = 0;
    for (const auto& bar : hp) sum += to_real(bar);
    return sum;
}

// Fixture over the one shared catalog, which the tests only read. quest_list() returns its list by
// value, and a range-for keeps that temporary alive for the whole loop, so the references taken
// inside it stay valid.
class Quests : public ::testing::Test {
protected:
    const ShippedCatalog& cat = ShippedCatalog::get();
    Record quest_list() const { return get_list(cat.quests, "quests"); }
};

TEST_F(Quests, QuestsHaveTheirRequiredKeysAndKnownKinds) {
    // Faults are gathered instead of asserted one at a time, so a single run can report several
    // broken quests together.
    std::vector<std::string> bad;
    std::set<std::string> ids;
    for (const auto& q : quest_list()) {
        std::string id = get_str(q, "id");
        auto fail = [&](const std::string& why) { bad.push_back(id + ": " + why); };
        // insert().second is false when the id was already in the set, which is how a repeat is
        // noticed.
        if (!ids.insert(id).second) fail("duplicate id");
        if (!QUEST_KINDS.count(get_str(q, "kind", "story"))) fail("kind " + get_str(q, "kind"));
        if (get_str(q, "name").empty()) fail("no name");
        // Only presence is tested here: a quest that gives 0 gold passes as long as it says so.
        for (const char* key : {"level", "exp", "gold", "battles"})
            if (!has_key(q, key)) fail(std::string("missing ") + key);
        // The keys with a fallback may be left out: no "difficulty" counts as normal and no
        // "theme" as fire. A value that is given must be a known one.
        std::string d = get_str(q, "difficulty", "normal");
        if (std::find(DIFFICULTIES.begin(), DIFFICULTIES.end(), d) == DIFFICULTIES.end()) fail("difficulty " + d);
        std::string theme = get_str(q, "theme", "fire");
        if (std::find(ELEMENTS.begin(), ELEMENTS.end(), theme) == ELEMENTS.end()) fail("theme " + theme);
        // "damage_wall" is accepted on its own because walls are not entries of a wave's
        // "gimmicks"; they come from its separate "damage_walls" record.
        for (const auto& g : get_list(q, "gimmicks"))
            if (!g.is_string() || (!GIMMICKS.count(g.get<std::string>()) && g != "damage_wall")) fail("shown hazard " + g.dump());
        for (const auto& f : get_list(q, "drops"))
            if (!f.is_string() || !cat.has_form(f.get<std::string>())) fail("drop " + f.dump());
        if (has_key(q, "boss_drop") && !cat.has_form(get_str(q, "boss_drop"))) fail("boss_drop " + get_str(q, "boss_drop"));
        for (const auto& [item, w] : get_ref(q, "drop_table").items()) {
            // The two shard names are valid drops without being entries of the item catalog, so
            // they skip that lookup but still need a positive weight.
            bool shard = item == "shard_s" || item == "shard_l";
            if (!shard && !has_key(get_map(cat.items, "items"), item)) fail("drop_table item " + item);
            if (!is_number(w) || to_real(w) <= 0) fail("drop_table weight of " + item);
        }
        if (get_str(q, "kind") == "temple" && get_str(q, "weekday_element").empty()) fail("temple without weekday_element");
        if (get_str(q, "kind") == "event") {
            // The fallback of -1 lies outside 0..7, so an event with no slot is reported by the
            // same range check.
            int64_t slot = get_int(q, "event_slot", -1);
            if (slot < 0 || slot > 7) fail("event_slot out of 0..7");
        }
        if (get_list(q, "battles").empty()) fail("no battles");
    }
    EXPECT_TRUE(bad.empty()) << listing(bad);
}

TEST_F(Quests, WavesEnemiesAndHazardsUseTheRulesVocabulary) {
    std::vector<std::string> bad;
    const Record skins = get_map(cat.bosses, "skins");
    // Checks one enemy record. With nested set it is the record inside another enemy's "summon",
    // which needs no position; the other rules still hold for it. The caller goes one level down,
    // so a summon within a summon is not visited.
    auto check_enemy = [&](const std::string& where, const Record& e, bool nested) {
        auto fail = [&](const std::string& why) { bad.push_back(where + ": " + why); };
        if (!cat.has_form(get_str(e, "form"))) fail("unknown form " + get_str(e, "form"));
        if (!nested && (!has_key(e, "x") || !has_key(e, "y"))) fail("no position");
        // Both ends are allowed: x runs from 0 to 360 and y from 0 to 468.
        if (!nested && (get_real(e, "x") < 0 || get_real(e, "x") > 360 || get_real(e, "y") < 0 || get_real(e, "y") > 468))
            fail("outside the arena");
        if (!has_key(e, "hp") || total_hp(e) <= 0) fail("no hp");
        for (const auto& a : get_list(e, "attacks"))
            if (!a.is_string() || !ATTACKS.count(a.get<std::string>())) fail("attack " + a.dump());
        bool summons = list_has(get_list(e, "attacks"), "summon");
        // The attack and the record need each other: a "summon" attack without a record, or a
        // record without the attack, is reported.
        if (summons != has_key(e, "summon")) fail("summon attack and summon record disagree");
        // Skin and element are optional, so they are compared with the known ones only when the
        // enemy names them.
        if (has_key(e, "skin") && !has_key(skins, get_str(e, "skin"))) fail("skin " + get_str(e, "skin"));
        if (has_key(e, "element")) {
            std::string el = get_str(e, "element");
            if (std::find(ELEMENTS.begin(), ELEMENTS.end(), el) == ELEMENTS.end()) fail("element " + el);
        }
    };
    for (const auto& q : quest_list()) {
        std::string id = get_str(q, "id");
        int w = 0;
        for (const auto& wave : get_list(q, "battles")) {
            // The number is taken before it is raised, so the messages count waves from 0.
            std::string where = vt::format("%s wave %d", id, w++);
            if (get_list(wave, "enemies").empty()) bad.push_back(where + ": no enemies");
            for (const auto& e : get_list(wave, "enemies")) {
                check_enemy(where, e, false);
                if (has_key(e, "summon")) check_enemy(where + " summon", get_map(e, "summon"), true);
            }
            for (const auto& g : get_list(wave, "gimmicks")) {
                if (!GIMMICKS.count(get_str(g, "type"))) bad.push_back(where + ": hazard " + get_str(g, "type"));
                // "enemy" is an index into this wave's own enemies: with two of them 1 is accepted
                // and 2 is reported. The cast keeps the comparison signed.
                if (has_key(g, "enemy") && get_int(g, "enemy") >= int64_t(get_list(wave, "enemies").size()))
                    bad.push_back(where + ": hazard rides on a missing enemy");
            }
            for (const auto& [side, dmg] : get_ref(wave, "damage_walls").items())
                if (!WALL_SIDES.count(side) || !is_number(dmg)) bad.push_back(where + ": damage wall " + side);
        }
        // The hazards a row shows are the hazards its waves hold.
        std::set<std::string> held;
        // Gather what the waves really hold. Pick-up items are left out, so a quest that lists one
        // among its hazards is reported below; walls are added under the single name
        // "damage_wall", whatever their sides.
        for (const auto& wave : get_list(q, "battles")) {
            for (const auto& g : get_list(wave, "gimmicks"))
                if (!ITEM_GIMMICKS.count(get_str(g, "type"))) held.insert(get_str(g, "type"));
            if (!get_map(wave, "damage_walls").empty()) held.insert("damage_wall");
        }
        std::set<std::string> shown;
        for (const auto& g : get_list(q, "gimmicks")) shown.insert(text_of(g));
        // Comparing sets ignores order and repeats but catches both directions: a hazard shown and
        // not held, and one held and not shown.
        if (shown != held) bad.push_back(id + ": gimmicks list differs from the waves' hazards");
    }
    EXPECT_TRUE(bad.empty()) << listing(bad);
}

TEST_F(Quests, StoryQuestsFollowTheIdRuleInNineRegions) {
    auto regions = get_list(cat.quests, "regions");
    // The loop below indexes STORY_REGIONS with the catalog's positions, so differing sizes must
    // stop the test first. The order of the regions counts too.
    ASSERT_EQ(regions.size(), STORY_REGIONS.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        EXPECT_EQ(get_str(regions[i], "id"), STORY_REGIONS[i]);
        EXPECT_FALSE(get_str(regions[i], "name").empty());
        EXPECT_NE(std::find(ELEMENTS.begin(), ELEMENTS.end(), get_str(regions[i], "element")), ELEMENTS.end());
    }
    for (const auto& region : STORY_REGIONS)
        for (const auto& d : DIFFICULTIES)
            for (int i = 1; i <= 5; ++i) {
                std::string id = vt::format("story_%s_%d_%s", region, i, d);
                // This has to stop the test, since the next line fetches the quest by that id.
                ASSERT_TRUE(cat.has_quest(id)) << id;
                const Record& q = cat.quest(id);
                EXPECT_EQ(get_str(q, "kind", "story"), "story") << id;
                EXPECT_EQ(get_str(q, "region"), region) << id;
                // Ids count from 1 and "index" from 0, so story_verdant_5_normal has index 4.
                EXPECT_EQ(get_int(q, "index"), i - 1) << id;
                EXPECT_EQ(get_str(q, "difficulty", "normal"), d) << id;
                bool boss_wave = false;
                // One wave flagged as boss is enough to set this. The fifth quest of a region must
                // have one, and the first four must have none.
                for (const auto& wave : get_list(q, "battles")) boss_wave |= get_bool(wave, "boss");
                EXPECT_EQ(boss_wave, i == 5) << id << ": region bosses and only they end in a boss wave";
            }
    // Now the other way round: each story quest's id is rebuilt from its own fields, so one that
    // the loop above never asked for must follow the rule too. Region verdant, index 4 and normal
    // give story_verdant_5_normal.
    for (const auto& q : quest_list()) {
        if (get_str(q, "kind", "story") != "story") continue;
        std::string want = vt::format("story_%s_%d_%s", get_str(q, "region"), int(get_int(q, "index")) + 1,
                                      get_str(q, "difficulty", "normal"));
        EXPECT_EQ(get_str(q, "id"), want);
    }
    EXPECT_LE(get_int(cat.quest("story_verdant_5_normal"), "stamina"), 30);
}

TEST_F(Quests, RequiresChainsResolveWithoutCycles) {
    for (const auto& q : quest_list()) {
        std::string id = get_str(q, "id");
        // The ids met on this one walk, starting with the quest itself, so a quest that requires
        // itself is caught at the first step.
        std::set<std::string> path{id};
        std::string at = id;
        // The loop has no end condition of its own: it stops at a quest that requires nothing, or
        // when an assertion fails. Without the cycle check a ring of quests would keep it running
        // forever.
        for (int steps = 0;; ++steps) {
            const Record& cur = cat.quest(at);
            std::string req = get_str(cur, "requires");
            if (req.empty()) break;
            // The id is proved to exist before the next round looks it up.
            ASSERT_TRUE(cat.has_quest(req)) << at << " requires unknown " << req;
            ASSERT_TRUE(path.insert(req).second) << "cycle through " << req << " from " << id;
            at = req;
        }
    }
    // Tower floors are read from the number after the first underscore of "requires".
    for (int f = 2; f <= 30; ++f)
        EXPECT_EQ(get_str(cat.quest(vt::format("tower_%d", f)), "requires"), vt::format("tower_%d", f - 1));
}

TEST_F(Quests, EveryQuestKindAndSlotTheScheduleNeedsExists) {
    for (const auto& id : NAMED_QUESTS) EXPECT_TRUE(cat.has_quest(id)) << id;
    // Sets count distinct values, so two events sharing a slot do not make up for an empty one. As
    // slots are held to 0..7 by the key check, eight distinct values mean that each slot is
    // filled.
    std::set<int64_t> slots;
    std::set<std::string> temple_days, kinds;
    int tower = 0, abyss = 0;
    for (const auto& q : quest_list()) {
        std::string kind = get_str(q, "kind", "story");
        kinds.insert(kind);
        if (kind == "event") slots.insert(get_int(q, "event_slot"));
        if (kind == "temple") temple_days.insert(get_str(q, "weekday_element"));
        if (kind == "tower") ++tower;
        if (kind == "abyss") ++abyss;
    }
    // Equality works both ways: each known kind has a quest, and no quest has a kind outside the
    // list.
    EXPECT_EQ(kinds, QUEST_KINDS);
    EXPECT_EQ(slots.size(), 8u);
    EXPECT_EQ(temple_days.size(), 5u);
    EXPECT_EQ(tower, 30);
    EXPECT_EQ(abyss, 20);
    // Unlike story quests, tower and abyss floors store an "index" that starts at 1 and equals the
    // number in the id.
    for (int f = 1; f <= 30; ++f) EXPECT_EQ(get_int(cat.quest(vt::format("tower_%d", f)), "index"), f);
    for (int f = 1; f <= 20; ++f) EXPECT_EQ(get_int(cat.quest(vt::format("abyss_%d", f)), "index"), f);
}

TEST_F(Quests, AtLeastFiftyQuestsDropTheirBoss) {
    int count = 0;
    // The comparison is a bool, which adds 1 for a quest that names a boss drop and 0 otherwise.
    for (const auto& q : quest_list()) count += !get_str(q, "boss_drop").empty();
    EXPECT_GE(count, 50);
}

TEST_F(Quests, EveryDropOnlyFamilyCanBeWon) {
    // Forms come from two places, the boss drop and the ordinary drop list; either makes a form
    // winnable.
    std::set<std::string> winnable;
    for (const auto& q : quest_list()) {
        if (!get_str(q, "boss_drop").empty()) winnable.insert(get_str(q, "boss_drop"));
        for (const auto& f : get_list(q, "drops")) winnable.insert(text_of(f));
    }
    for (const auto& [id, fam] : cat.families) {
        if (get_str(fam, "source") != "boss_drop") continue;
        bool any = false;
        // One form of the family is enough, whichever it is, because a quest may drop a later form
        // and not the first.
        for (const auto& f : get_list(fam, "forms")) any |= winnable.count(get_str(f, "id")) > 0;
        EXPECT_TRUE(any) << id << " drops nowhere";
    }
}

TEST_F(Quests, EveryBattleMechanicAppearsSomewhere) {
    std::set<std::string> attacks, hazards, enemy_keys;
    bool damage_walls = false, multi_bar = false, multi_wave = false;
    for (const auto& q : quest_list()) {
        // Here "multi" means at least three waves, while two HP bars are enough for an enemy to
        // count as multi-bar.
        multi_wave |= get_list(q, "battles").size() >= 3;
        for (const auto& wave : get_list(q, "battles")) {
            damage_walls |= !get_map(wave, "damage_walls").empty();
            for (const auto& g : get_list(wave, "gimmicks")) hazards.insert(get_str(g, "type"));
            for (const auto& e : get_list(wave, "enemies")) {
                for (const auto& a : get_list(e, "attacks")) attacks.insert(text_of(a));
                // Only keys that some enemy really carries enter the set. The expected size of 9
                // below is the length of this list, so a key added here must raise that number
                // too.
                for (const char* key : {"weak_points", "armor", "shield", "link", "summon", "skin", "drone",
                                        "timer_start", "boss"})
                    if (has_key(e, key)) enemy_keys.insert(key);
                multi_bar |= get_ref(e, "hp").is_array() && get_ref(e, "hp").size() >= 2;
            }
        }
    }
    // The sets must match exactly, so an attack missing from the quests fails, and so does one
    // outside the vocabulary. Attacks are gathered from the waves' own enemies, not from their
    // summon records.
    EXPECT_EQ(attacks, ATTACKS);
    EXPECT_EQ(hazards, GIMMICKS);
    EXPECT_EQ(enemy_keys.size(), 9u);
    EXPECT_TRUE(damage_walls);
    EXPECT_TRUE(multi_bar);
    EXPECT_TRUE(multi_wave);
}

TEST_F(Quests, StoryDifficultyRisesWithTheRecommendedLevel) {
    // Within each difficulty, walking the campaign in order, level and enemy strength never fall.
    for (const auto& d : DIFFICULTIES) {
        // Both marks start again for each difficulty but carry over from region to region, so the
        // first quest of a region is measured against the last of the one before.
        int64_t last_level = 0;
        double last_mob_hp = 0;
        for (const auto& region : STORY_REGIONS)
            for (int i = 1; i <= 5; ++i) {
                const Record& q = cat.quest(vt::format("story_%s_%d_%s", region, i, d));
                int64_t level = get_int(q, "level");
                // Equal levels pass and only a drop fails: 10, 10, 12 is fine, while 10, 12, 11 is
                // not.
                EXPECT_GE(level, last_level) << get_str(q, "id");
                last_level = level;
                // The first enemy of the first wave stands for the quest's strength; bosses and
                // later waves do not enter the comparison.
                const Record e = get_list(get_list(q, "battles")[0], "enemies")[0];
                EXPECT_GE(total_hp(e), last_mob_hp) << get_str(q, "id");
                last_mob_hp = total_hp(e);
            }
    }
    // Hard starts above where Normal ends, Extreme above Hard.
    EXPECT_GT(get_int(cat.quest("story_verdant_1_hard"), "level"), get_int(cat.quest("story_cove_5_normal"), "level"));
    // Across difficulties the step must be strict, so an equal level fails here, and only levels
    // are compared, not HP.
    EXPECT_GT(get_int(cat.quest("story_verdant_1_extreme"), "level"), get_int(cat.quest("story_cove_5_hard"), "level"));
}

}  // namespace
}  // namespace vt::content
