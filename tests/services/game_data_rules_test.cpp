/*
 * Checks the rules GameData works out from its tables, comparing each result with numbers or texts
 * written out by hand. The element tests call static functions and need no loaded catalog; the
 * rest run in RulesWorld, whose data member is the GameData under test. The rules build on one
 * another: team totals start from stats at a level, then add constellation, rune and leader
 * bonuses, so a changed growth rule also breaks the party test. The closing fixture loads a
 * catalog without its items file, to show which answers depend on it and what stands in for them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "services/rules_fixture.h"

namespace vt::testing {
namespace {

using GameRules = RulesWorld;

// The expected value comes from a list of winning pairs: fire against wood is listed, so it gives
// 1.33, and wood against fire is its reverse, so it gives 0.66. Pairs listed in neither direction,
// an element against itself included, stay at 1.0.
TEST(GameRulesElements, MultiplierOverEveryPair) {
    const std::set<std::pair<std::string, std::string>> advantage = {
        {"fire", "wood"}, {"wood", "water"}, {"water", "fire"}, {"light", "dark"}, {"dark", "light"}};
    std::vector<std::string> all(GameData::ELEMENTS.begin(), GameData::ELEMENTS.end());
    // "none" has no winning pair, so it must be neutral both as attacker and as defender.
    all.push_back("none");
    for (const std::string& a : all) {
        for (const std::string& d : all) {
            double expected = 1.0;
            if (advantage.count({a, d})) expected = 1.33;
            // Light and dark are listed in both directions. Without the second condition the
            // reverse rule would overwrite their 1.33 with 0.66.
            if (advantage.count({d, a}) && !advantage.count({a, d})) expected = 0.66;
            EXPECT_DOUBLE_EQ(GameData::element_mult(a, d), expected) << a << " vs " << d;
        }
    }
    // Written as plain numbers, so the mutual bonus stays pinned even if the loop's own logic is
    // edited.
    EXPECT_DOUBLE_EQ(GameData::element_mult("light", "dark"), 1.33);
    EXPECT_DOUBLE_EQ(GameData::element_mult("dark", "light"), 1.33);
    // An element the game does not know is neutral, not an error.
    EXPECT_DOUBLE_EQ(GameData::element_mult("plasma", "wood"), 1.0);
}

TEST(GameRulesElements, ColoursFallBackToNone) {
    EXPECT_EQ(GameData::element_color("fire"), Color::hex("#f2703b"));
    EXPECT_EQ(GameData::element_color("dark"), Color::hex("#a36ee0"));
    EXPECT_EQ(GameData::element_color("none"), Color::hex("#e8e2d0"));
    // An unknown element gets the same colour as "none", so callers can draw any string.
    EXPECT_EQ(GameData::element_color("plasma"), Color::hex("#e8e2d0"));
}

// Growth runs in a straight line from level 1 to the form's cap: hp and atk from 0.4 to 1.0 of
// their full value, spd from 0.85 to 1.0. At level 50 of 99 the way covered is 49/98 = 0.5, so k =
// 0.4 + 0.6 x 0.5 = 0.7 and the spd factor is 0.85 + 0.15 x 0.5 = 0.925. A cap of 1 would make
// that division 0/0, which is why such a form has rows of its own.
TEST_F(GameRules, StatsAtLevelTable) {
    struct Case {
        const char* form;
        int64_t level;
        Record plus;
        int64_t hp, atk;
        double spd;
    };
    const Case cases[] = {
        // 1000/400/200 at max level 20.
        {"slime_fire_1", 1, {}, 400, 160, 170.0},
        {"slime_fire_1", 20, {}, 1000, 400, 200.0},
        {"slime_fire_1", 0, {}, 400, 160, 170.0},     // below 1 counts as 1
        {"slime_fire_1", 500, {}, 1000, 400, 200.0},  // above the cap counts as the cap
        // Max level 1: 0.4 of hp and atk, 0.85 of spd at any level.
        {"dragon_dark_1", 1, {}, 800, 400, 170.0},
        {"dragon_dark_1", 60, {}, 800, 400, 170.0},
        // Max level 99 at 50: k = 0.7, spd factor 0.925.
        {"golem_light_1", 50, {}, 6930, 3465, 277.5},
        // 35 x 0.7 = 24.5 and 15 x 0.7 = 10.5: halves round away from zero.
        {"sprout_wood_1", 2, {}, 25, 11, 92.5},
        // Bonuses: whole parts of hp and atk, spd kept as a real.
        {"slime_fire_1", 20, {{"hp", 10.9}, {"atk", 5}, {"spd", 1.25}}, 1010, 405, 201.25},
    };
    for (const Case& c : cases) {
        // A row with {} for its bonuses holds a null Record, so an empty object is passed in its
        // place.
        Record s = data->stats_at(c.form, c.level, c.plus.is_object() ? c.plus : Record::object());
        EXPECT_EQ(get_int(s, "hp"), c.hp) << c.form << " lv " << c.level;
        EXPECT_EQ(get_int(s, "atk"), c.atk) << c.form << " lv " << c.level;
        EXPECT_DOUBLE_EQ(get_real(s, "spd"), c.spd) << c.form << " lv " << c.level;
        // Pins the stored type: hp has to be a whole number in the record itself, not a real that
        // happens to compare equal.
        EXPECT_TRUE(s["hp"].is_number_integer());
    }
    EXPECT_TRUE(data->stats_at("no_such_form", 5).empty());
}

// The tier follows the stars a family starts with, not those of the evolved form. Rows with an
// empty name expect no skill.
TEST_F(GameRules, LeaderSkillsByNaturalStars) {
    struct Case {
        const char* form;
        const char* name;  // "" for no skill
        int tier;
        const char* text;
        std::vector<std::pair<std::string, std::string>> lines;
    };
    const Case cases[] = {
        {"slime_water_1", "", 0, "", {}},  // one natural star
        {"pirate_fire_1", "", 0, "", {}},  // two natural stars
        {"slime_fire_1", "Flame Rally", 3, "Fire allies ATK +10%", {{"fire", "ATK+10%"}}},
        // An evolved 5-star form of a 3-star family leads as its family does.
        {"slime_fire_3", "Flame Rally", 3, "Fire allies ATK +10%", {{"fire", "ATK+10%"}}},
        // Starters always lead with tier 3, whatever their stars.
        {"partner_water_1", "Tide Rally", 3, "Water allies ATK +10%", {{"water", "ATK+10%"}}},
        {"golem_light_1",
         "Dawn Command",
         4,
         "Light allies ATK +20%, HP +10%",
         {{"light", "ATK+20%"}, {"light", "HP +10%"}}},
        // Six natural stars lead with tier 5.
        {"dragon_dark_1",
         "Dusk Sovereign",
         5,
         "All allies ATK +15%. Dark allies also ATK +25%, HP +20%, SPD +10%",
         {{"all", "ATK+15%"}, {"dark", "ATK+25%"}, {"dark", "HP +20%"}, {"dark", "SPD+10%"}}},
    };
    for (const Case& c : cases) {
        Record skill = data->leader_skill(c.form);
        // A form without a skill gives an empty record, so there are no fields left to compare.
        if (!*c.name) {
            EXPECT_TRUE(skill.empty()) << c.form;
            continue;
        }
        EXPECT_EQ(get_str(skill, "name"), c.name) << c.form;
        EXPECT_EQ(get_int(skill, "tier"), c.tier) << c.form;
        EXPECT_EQ(get_str(skill, "text"), c.text) << c.form;
        // The lines are pairs of element and label, and their order counts in the comparison.
        // Labels pad the stat to three letters, hence "HP +10%" beside "ATK+10%".
        Record lines = Record::array();
        for (const auto& [el, label] : c.lines) lines.push_back(Record::array({el, label}));
        EXPECT_EQ(skill["lines"], lines) << c.form;
    }
    // The bonuses are also stored as fractions: 0.15 here is the 15% of the text.
    Record sovereign = data->leader_skill("dragon_dark_1");
    EXPECT_EQ(get_str(sovereign, "title"), "Sovereign");
    EXPECT_EQ(get_str(sovereign, "element"), "dark");
    EXPECT_DOUBLE_EQ(get_real(sovereign, "atk_all"), 0.15);
    EXPECT_DOUBLE_EQ(get_real(sovereign, "spd_el"), 0.1);
    EXPECT_TRUE(data->leader_skill("no_such_form").empty());
}

// Each member's own bonuses come first and the leader's last. The base totals stop before the
// leader's step, so comparing both sets shows what the leader adds.
TEST_F(GameRules, TeamStatsOfAWorkedParty) {
    Record party = Record::array({
        // Light leader (Dawn Command: light ATK +20%, HP +10%) at C6 with an ATK rune of 12.5%.
        {{"form", "golem_light_1"},
         {"level", 99},
         {"plus", {{"hp", 100}, {"atk", 50}, {"spd", 2.5}}},
         {"const", 6},
         {"rune", {{"uid", 1}, {"type", "atk"}, {"grade", 2}}}},
        // Light ally at level 1: 4800 / 2400 / 272.
        {{"form", "golem_light_3"},
         {"level", 1},
         {"plus", Record::object()},
         {"rune", Record::object()},
         {"const", 0}},
        // Fire ally at C1 with an HP rune of 10%: no leader bonus.
        {{"form", "slime_fire_1"}, {"level", 20}, {"const", 1}, {"rune", {{"type", "hp"}, {"grade", 1}}}},
        // Dark helper: no rune, no constellation.
        {{"name", "Mika"}, {"form", "dragon_dark_1"}, {"level", 1}, {"helper", true}},
    });
    Record t = data->team_stats(party);
    // Leader: hp 10000 x 1.08 x 1.12 = 12096, x 1.1 = 13305; atk 5000 x 1.08 x 1.12 x 1.125 = 6804, x 1.2 =
    // 8164; spd 302.5 x 1.06 = 320.65. Ally: 5280 / 2880 / 272. Fire: 1080 x 1.1 = 1188 / 400 / 200. Helper:
    // 800 / 400 / 170.
    EXPECT_EQ(get_int(t, "base_hp"), 12096 + 4800 + 1188 + 800);
    EXPECT_EQ(get_int(t, "base_atk"), 6804 + 2400 + 400 + 400);
    // The leader's exact products are 13305.6 hp and 8164.8 atk, and the fraction is dropped. This
    // differs from the stats at a level, where halves round up.
    EXPECT_EQ(get_int(t, "hp"), 13305 + 5280 + 1188 + 800);
    EXPECT_EQ(get_int(t, "atk"), 8164 + 2880 + 400 + 400);
    // Speed is the mean of the four members, not a sum, and the light leader's skill leaves it
    // alone.
    EXPECT_NEAR(get_real(t, "spd"), (320.65 + 272.0 + 200.0 + 170.0) / 4.0, 1e-9);
    EXPECT_EQ(get_str(t["lead"], "name"), "Dawn Command");
    // The helper is counted among the elements like any other member.
    EXPECT_EQ(t["elements"], Record({{"light", 2}, {"fire", 1}, {"dark", 1}}));
}

// The same form leads with Dusk Sovereign when it is not a helper, and both members are dark, so a
// bonus applied by mistake would show in the totals.
TEST_F(GameRules, TeamLedByAHelperHasNoLeaderBonus) {
    Record party = Record::array({{{"form", "dragon_dark_1"}, {"level", 1}, {"helper", true}},
                                  {{"form", "dragon_dark_3"}, {"level", 1}}});
    Record t = data->team_stats(party);
    EXPECT_TRUE(t["lead"].empty());
    EXPECT_EQ(get_int(t, "hp"), get_int(t, "base_hp"));
    EXPECT_EQ(get_int(t, "atk"), get_int(t, "base_atk"));
    EXPECT_EQ(get_int(t, "hp"), 800 + 2000);

    // With no members the mean speed must come out as 0 instead of dividing by zero.
    Record empty = data->team_stats(Record::array());
    EXPECT_EQ(get_int(empty, "hp"), 0);
    EXPECT_DOUBLE_EQ(get_real(empty, "spd"), 0.0);
}

TEST_F(GameRules, DexCountsNonStarterFormsOfTwoStarsOrMore) {
    std::vector<std::string> water = data->dex_universe("water");
    // slime_water (one star) and partner_water (a starter) do not count.
    EXPECT_EQ(water, (std::vector<std::string>{"pirate_water_1", "pirate_water_2"}));
    // Without an element the universe spans the whole catalog.
    std::vector<std::string> all = data->dex_universe();
    EXPECT_EQ(all.front(), "slime_fire_1");
    EXPECT_EQ(std::count(all.begin(), all.end(), "slime_fire_3"),
              1);  // evolved forms are entries of their own
    EXPECT_EQ(std::count(all.begin(), all.end(), "partner_fire_1"), 0);

    Record seen = {{"pirate_water_1", true}, {"slime_water_1", true}};
    // One of the two counted water forms is seen. The seen slime_water_1 lies outside the universe
    // and must not count, or the result would be 100.
    EXPECT_EQ(data->dex_percent(seen, "water"), 50);
    EXPECT_EQ(data->dex_percent(Record::object(), "water"), 0);
    EXPECT_EQ(data->dex_percent(seen, "none"), 0);  // an empty universe
    // Three light forms of four seen: 75; two wood forms of nine: whole part of 22.2.
    Record light = {{"golem_light_1", true}, {"golem_light_3", true}, {"brute_light_2", true}};
    EXPECT_EQ(data->dex_universe("light").size(), 4u);
    EXPECT_EQ(data->dex_percent(light, "light"), 75);
    Record two_of_nine = {{"ranger_wood_1", true}, {"ranger_wood_2", true}};
    EXPECT_EQ(data->dex_universe("wood").size(), 9u);
    EXPECT_EQ(data->dex_percent(two_of_nine, "wood"), 22);
}

// Clearing the second training is not enough; the third one decides.
TEST_F(GameRules, TutorialDoneAfterTheThirdTrainingOrForLegacyDocuments) {
    EXPECT_FALSE(data->tutorial_done());
    clear("tut_2");
    EXPECT_FALSE(data->tutorial_done());
    clear("tut_3");
    EXPECT_TRUE(data->tutorial_done());
    // The cleared list is emptied first, so that the legacy mark alone has to make the tutorial
    // count as done.
    doc()["cleared"] = Record::object();
    doc()["legacy"] = true;
    EXPECT_TRUE(data->tutorial_done());
}

TEST_F(GameRules, DisplayTextsFromTheTables) {
    struct Case {
        const char* key;
        const char* text;
    };
    // Elemental slayers take their factor from the end of the key: none or _s gives 1.5, _m 2, _l
    // 2.5 and _xl 3. The race slayer stays at x2 even with _l. A key without an entry, such as
    // gauge_pierce_up, is turned into capitalised words.
    const Case abilities[] = {
        {"anti_wall", "Wall Guard: no damage from damage walls."},
        {"slayer_race", "Race Slayer: x2 damage to one enemy race."},
        {"slayer_race_l", "Race Slayer: x2 damage to one enemy race."},
        {"slayer_fire_m", "Fire Slayer: x2 damage to Fire enemies."},
        {"slayer_wood_s", "Wood Slayer: x1.5 damage to Wood enemies."},
        {"slayer_dark_l", "Dark Slayer: x2.5 damage to Dark enemies."},
        {"slayer_light_xl", "Light Slayer: x3 damage to Light enemies."},
        {"slayer_water", "Water Slayer: x1.5 damage to Water enemies."},
        {"gauge_pierce_up", "Gauge Pierce Up"},
    };
    for (const Case& c : abilities) EXPECT_EQ(data->ability_text(c.key), c.text) << c.key;
    EXPECT_EQ(data->ability_name("anti_wall"), "Wall Guard");
    EXPECT_EQ(data->ability_name("slayer_fire_m"), "Fire Slayer");
    EXPECT_EQ(data->ability_name("gauge_pierce_up"), "Gauge Pierce Up");

    EXPECT_EQ(data->combo_text("blast"), "Blast: damages enemies nearby.");
    // Combo, shot and luck texts fall back to the raw key, unlike abilities, which get a readable
    // name.
    EXPECT_EQ(data->combo_text("laser_cross"), "laser_cross");
    EXPECT_EQ(data->ss_text("speed_up"), "Speeds the shooter up.");
    EXPECT_EQ(data->luck_text("critical"), "Critical: a luck hit deals triple damage.");
    EXPECT_EQ(data->luck_text("heal"), "heal");

    Record atk_a = {{"uid", 3}, {"type", "atk"}, {"grade", 2}};
    EXPECT_DOUBLE_EQ(data->rune_value(atk_a), 12.5);
    EXPECT_EQ(data->rune_name(atk_a), "Fury A");
    // The text shows a whole number, 12 for 12.5, while the value used in the team totals keeps
    // its half.
    EXPECT_EQ(data->rune_text(atk_a), "ATK +12%");
    Record spd_s = {{"type", "spd"}, {"grade", 3}};
    EXPECT_EQ(data->rune_name(spd_s), "spd S");  // a type without a name shows its key
    EXPECT_EQ(data->rune_text(spd_s), "SPD +4");
    EXPECT_EQ(data->rune_name({{"type", "hp"}, {"grade", 0}}), "Vigor C");
    // A grade beyond the table or an unknown type is worth 0, so such a rune changes nothing.
    EXPECT_DOUBLE_EQ(data->rune_value({{"type", "hp"}, {"grade", 7}}), 0.0);
    EXPECT_DOUBLE_EQ(data->rune_value({{"type", "luck"}, {"grade", 1}}), 0.0);
}

// Evolving does not change the value: slime_fire_3 has five stars but keeps the 0.9 of its 3-star
// family.
TEST_F(GameRules, PedigreeByNaturalStars) {
    EXPECT_DOUBLE_EQ(data->pedigree("partner_fire_3"), 1.0);
    EXPECT_DOUBLE_EQ(data->pedigree("slime_water_1"), 0.75);
    EXPECT_DOUBLE_EQ(data->pedigree("pirate_fire_3"), 0.8);
    EXPECT_DOUBLE_EQ(data->pedigree("slime_fire_3"), 0.9);
    EXPECT_DOUBLE_EQ(data->pedigree("golem_light_1"), 1.1);
    EXPECT_DOUBLE_EQ(data->pedigree("dragon_dark_1"), 1.0);  // six stars are not listed
}

// The same world without "data/items.json": every text falls back to its key.
class GameRulesWithoutTexts : public ScratchCatalogWorld {
protected:
    // Names the files the scratch catalog holds; leaving items.json out is what this fixture is
    // for.
    std::vector<std::pair<std::string, std::string>> catalog_files() const override {
        return {{"monsters.json", fixture_file("monsters.json")}};
    }
};

TEST_F(GameRulesWithoutTexts, TextsFallBackToTheirKeys) {
    // Shows that the monsters did load, so the fallbacks below come from the absent texts and not
    // from an empty catalog.
    ASSERT_FALSE(data->forms.empty());
    EXPECT_EQ(data->ability_text("anti_wall"), "Anti Wall");
    EXPECT_EQ(data->ability_name("anti_wall"), "Anti Wall");
    // Slayer texts are built from the key, so they survive without the file.
    EXPECT_EQ(data->ability_text("slayer_fire_m"), "Fire Slayer: x2 damage to Fire enemies.");
    EXPECT_EQ(data->combo_text("blast"), "blast");
    EXPECT_EQ(data->ss_text("speed_up"), "speed_up");
    EXPECT_EQ(data->luck_text("critical"), "critical");
    Record rune = {{"type", "atk"}, {"grade", 3}};
    // Rune values live in the same file as the texts. Without them the value is 0 and the rune's
    // text is empty, but its name still has the key and the grade letter.
    EXPECT_DOUBLE_EQ(data->rune_value(rune), 0.0);
    EXPECT_EQ(data->rune_name(rune), "atk S");
    EXPECT_EQ(data->rune_text(rune), "");
    EXPECT_EQ(get_str(data->item("prism"), "name"), "prism");
    // Stats do not need the texts.
    EXPECT_EQ(get_int(data->stats_at("slime_fire_1", 20), "hp"), 1000);
}

}  // namespace
}  // namespace vt::testing
