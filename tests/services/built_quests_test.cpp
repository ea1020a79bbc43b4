/*
 * Builds tutorial, weekly boss rush and stadium quests through the fixture's data object and
 * checks the resulting records, from their top fields down to the forms, hit points and attacks of
 * the enemies. A tutorial quest depends on the starter in the save, a boss rush on the week, and a
 * stadium quest on the opponent record passed in, so a test sets that input before it builds. The
 * exact forms and numbers expected in the first suite belong to the fixture's catalog. The second
 * suite loads the shipped catalog instead and repeats the seeded boss draws itself to predict the
 * forms.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/rules_fixture.h"
#include "services/time_bases.h"

namespace vt::testing {
namespace {

using BuiltQuests = RulesWorld;

// Flattens a quest into its enemy forms, battle by battle and in list order, so comparing two
// results also compares the order. The boundaries between battles are lost, and a quest without
// enemies gives an empty list.
std::vector<std::string> enemy_forms(const Record& quest) {
    std::vector<std::string> out;
    for (const Record& battle : quest["battles"])
        for (const Record& e : battle["enemies"]) out.push_back(get_str(e, "form"));
    return out;
}

// The starter picks both the allies and the element of the enemies, and the two can disagree:
// knight_water_1 has its own row of allies but meets wood enemies, because its form is unknown
// here and counts as fire.
TEST_F(BuiltQuests, TutorialAlliesAndEnemiesFollowTheStarter) {
    struct Case {
        const char* starter;  // "" leaves the save key absent
        const char* foe;      // the element every tutorial enemy has
        std::array<const char*, 3> allies;
    };
    const Case cases[] = {
        {"", "wood", {"chick_wood_1", "pup_light_1", "frog_water_1"}},
        {"partner_fire_1", "wood", {"chick_wood_1", "pup_light_1", "frog_water_1"}},
        {"partner_water_1", "fire", {"chick_fire_1", "pup_light_1", "frog_wood_1"}},
        {"partner_wood_1", "water", {"chick_water_1", "pup_dark_1", "frog_fire_1"}},
        // Rows of the earlier starter set; their forms are not in this catalog, so they count as fire.
        {"drake_fire_1", "wood", {"chick_wood_1", "pup_light_1", "frog_water_1"}},
        {"knight_water_1", "wood", {"chick_fire_1", "pup_light_1", "frog_wood_1"}},
        {"treant_wood_1", "wood", {"chick_water_1", "pup_dark_1", "frog_fire_1"}},
        // A water form that no row names: the first row's allies, enemies of the element water beats.
        {"slime_water_1", "fire", {"chick_wood_1", "pup_light_1", "frog_water_1"}},
    };
    for (const Case& c : cases) {
        // The cases share one save document, so a case without a starter has to erase the key;
        // otherwise a value set earlier would still decide the quest.
        if (*c.starter)
            doc()["starter"] = c.starter;
        else
            doc().erase("starter");
        for (int n = 1; n <= 3; ++n) {
            // Quest numbers start at 1 while the allies array starts at 0, so quest 3 is compared
            // with allies[2].
            Record q = data->tutorial_quest(n);
            EXPECT_EQ(get_str(q, "guaranteed"), c.allies[n - 1]) << c.starter << " quest " << n;
            // The underscore on both sides makes the element match as a whole part of the id:
            // slime_fire_1 contains _fire_, while a family name that merely included those letters
            // would not pass.
            for (const std::string& form : enemy_forms(q))
                EXPECT_NE(form.find(std::string("_") + c.foe + "_"), std::string::npos)
                    << c.starter << " " << form;
        }
    }
}

TEST_F(BuiltQuests, TutorialRecordsAndBattles) {
    // A water starter gives fire enemies, which is why the enemy forms expected below have fire in
    // their ids.
    doc()["starter"] = "partner_water_1";
    Record q1 = data->tutorial_quest(1);
    EXPECT_EQ(get_str(q1, "id"), "tut_1");
    EXPECT_EQ(get_str(q1, "kind"), "tutorial");
    EXPECT_EQ(get_str(q1, "name"), "Training 1: First Flight");
    // The first tutorial has no predecessor and says so with a null; the second names tut_1, which
    // is what chains them.
    EXPECT_TRUE(q1["requires"].is_null());
    EXPECT_EQ(get_int(q1, "level"), 2);
    EXPECT_EQ(get_int(q1, "exp"), 120);
    EXPECT_EQ(get_int(q1, "gold"), 400);
    EXPECT_EQ(get_int(q1, "stamina"), 0);
    EXPECT_EQ(get_int(q1, "first_clear_gems"), 5);
    EXPECT_EQ(get_str(q1, "region"), "verdant");
    EXPECT_EQ(get_str(q1, "theme"), "wood");
    EXPECT_EQ(enemy_forms(q1), (std::vector<std::string>{"slime_fire_1", "slime_fire_1", "beetle_fire_1",
                                                         "slime_fire_1", "beetle_fire_1"}));
    Record first = q1["battles"][0]["enemies"][0];
    // The whole record is compared, so a key that is added, dropped or renamed fails here as well
    // as a changed value.
    EXPECT_EQ(first, Record({{"form", "slime_fire_1"},
                             {"x", 110},
                             {"y", 150},
                             {"hp", 6000},
                             {"atk", 350},
                             {"timer", 3},
                             {"attacks", {"single"}}}));

    Record q2 = data->tutorial_quest(2);
    EXPECT_EQ(get_str(q2, "name"), "Training 2: Friends Together");
    EXPECT_EQ(get_str(q2, "requires"), "tut_1");
    // The index counts from 0 although the id and the name count from 1, so tutorial 2 has index
    // 1.
    EXPECT_EQ(get_int(q2, "index"), 1);
    const Record& big = q2["battles"][1]["enemies"][0];
    EXPECT_EQ(get_str(big, "form"), "beast_fire_2");
    EXPECT_EQ(get_int(big, "hp"), 42000);
    EXPECT_DOUBLE_EQ(get_real(big, "scale"), 2.4);
    EXPECT_EQ(big["attacks"], Record::array({"single", "wave"}));
    // The flag belongs to a single battle and not to the quest: the second battle carries it and
    // the first must not.
    EXPECT_TRUE(get_bool(q2["battles"][1], "tutorial_ss"));
    EXPECT_FALSE(get_bool(q2["battles"][0], "tutorial_ss"));

    Record q3 = data->tutorial_quest(3);
    EXPECT_EQ(get_str(q3, "name"), "Training 3: Grove Guardian");
    EXPECT_EQ(q3["gimmicks"], Record::array({"mine"}));
    EXPECT_EQ(get_int(q3, "gold"), 1200);
    const Record& hazards = q3["battles"][0]["gimmicks"];
    // Stops the test before hazards[1] and hazards[2] are read from a list that is too short.
    ASSERT_EQ(hazards.size(), 3u);
    EXPECT_EQ(hazards[1], Record({{"type", "mine"}, {"x", 240}, {"y", 240}, {"damage", 400}}));
    EXPECT_EQ(get_str(hazards[2], "type"), "heal_panel");
    const Record& boss_wave = q3["battles"][1];
    EXPECT_TRUE(get_bool(boss_wave, "boss"));
    const Record& boss = boss_wave["enemies"][0];
    EXPECT_EQ(get_str(boss, "form"), "treant_fire_3");
    // A boss holds its hit points as an array, here two entries of 12667, where the ordinary
    // enemies above have a plain number. Code that reads hp has to accept both shapes.
    EXPECT_EQ(boss["hp"], Record::array({12667, 12667}));
    EXPECT_EQ(get_int(boss, "weak_points"), 3);
    EXPECT_TRUE(get_bool(boss, "boss"));
    EXPECT_EQ(boss["attacks"], Record::array({"single", "laser"}));
}

TEST_F(BuiltQuests, BossRushIsTheSameAllWeekAndChangesOnMonday) {
    // Wednesday noon and the next Sunday 23:00 local (UTC+9) are in one UTC week.
    Record wed = data->boss_rush_quest();
    // Moving the clock is the only change between the two builds, so equal records show that
    // nothing in the quest depends on the day or hour within the week.
    at(local_time(2026, 3, 8, 23, 0));
    Record sun = data->boss_rush_quest();
    EXPECT_EQ(wed, sun);
    // The clock still stands on Sunday here, so this also ties Wednesday's id to the week number
    // of Sunday.
    EXPECT_EQ(get_str(wed, "id"), "bossrush_w" + std::to_string(current_week()));
    // Monday 08:59 local is still Sunday in UTC; 09:00 local starts the next week.
    at(local_time(2026, 3, 9, 8, 59));
    EXPECT_EQ(data->boss_rush_quest(), wed);
    at(local_time(2026, 3, 9, 9, 0));
    Record next = data->boss_rush_quest();
    // The expected number is counted from Wednesday's fixed date and not from the clock, so a week
    // that failed to advance, or advanced by two, is caught.
    EXPECT_EQ(get_str(next, "id"), "bossrush_w" + std::to_string(week_number(local_time(2026, 3, 4)) + 1));
    // Different weeks are not bound to draw different bosses in general; this holds for these two
    // weeks on this catalog and can change with the catalog or the draws.
    EXPECT_NE(enemy_forms(next), enemy_forms(wed));
}

TEST_F(BuiltQuests, BossRushBattlesAndRecord) {
    // The week is passed in directly, so this test does not depend on the clock.
    Record q = data->boss_rush_for_week(2931);
    EXPECT_EQ(get_str(q, "id"), "bossrush_w2931");
    EXPECT_EQ(get_str(q, "kind"), "bossrush");
    EXPECT_EQ(get_str(q, "name"), "Weekly Boss Rush");
    EXPECT_EQ(get_str(q, "difficulty"), "extreme");
    EXPECT_EQ(get_int(q, "level"), 45);
    EXPECT_EQ(get_int(q, "gold"), 3000);
    EXPECT_EQ(get_str(q, "region"), "arena");
    ASSERT_EQ(q["battles"].size(), 5u);
    // The attack sets repeat after three battles: battles 0 to 4 use sets 0, 1, 2, 0 and 1.
    const Record attacks[3] = {Record::array({"single", "laser", "all"}),
                               Record::array({"homing", "chain", "cross", "wave"}),
                               Record::array({"laser", "hex", "all"})};
    for (int i = 0; i < 5; ++i) {
        const Record& battle = q["battles"][static_cast<size_t>(i)];
        EXPECT_TRUE(get_bool(battle, "boss"));
        // One boss stands alone in its battle; the assertion also protects the access to
        // enemies[0] below.
        ASSERT_EQ(battle["enemies"].size(), 1u);
        const Record& e = battle["enemies"][0];
        // Both entries of the hp array hold this amount, so the third battle (i = 2) expects
        // 440000 twice.
        int64_t hp = 260000 + i * 90000;
        EXPECT_EQ(e["hp"], Record::array({hp, hp}));
        EXPECT_EQ(get_int(e, "atk"), 7000 + i * 1200);
        EXPECT_EQ(e["attacks"], attacks[i % 3]);
        EXPECT_EQ(get_int(e, "timer_start"), 3);
        EXPECT_TRUE(ends_with(get_str(e, "form"), "_3"));
    }
    // Literal values for the last battle back up the formulas in the loop: 260000 + 4 * 90000 =
    // 620000 and 7000 + 4 * 1200 = 11800.
    const Record& fifth = q["battles"][4]["enemies"][0];
    EXPECT_EQ(fifth["hp"], Record::array({620000, 620000}));
    EXPECT_EQ(get_int(fifth, "atk"), 11800);
}

TEST_F(BuiltQuests, BossRushOnlyNamesFormsTheCatalogHas) {
    // This catalog lacks most tier-3 forms, so many draws land on a missing boss: over a year of weeks
    // every boss must still be a form of the catalog.
    for (int64_t week = 2900; week < 2952; ++week)
        for (const std::string& form : enemy_forms(data->boss_rush_for_week(week)))
            EXPECT_FALSE(data->form(form).empty()) << "week " << week << ": " << form;
}

TEST_F(BuiltQuests, BossRushDrawsArePinned) {
    // Every device must build the same rush from the same week: pin the seeded draws on this catalog.
    EXPECT_EQ(enemy_forms(data->boss_rush_for_week(2931)),
              (std::vector<std::string>{"pirate_fire_3", "ranger_wood_3", "ranger_wood_3", "slime_fire_3",
                                        "slime_wood_3"}));
}

TEST_F(BuiltQuests, StadiumMapsCombosToAttacksAndSlots) {
    // The two members differ in level, and only the first has a plus bonus, so the checks below
    // can tell the members apart.
    Record opponent = {
        {"id", "p42"},
        {"name", "Rival"},
        {"team", Record::array({{{"form", "slime_fire_3"}, {"level", 50}, {"plus", {{"hp", 30}}}},
                                {{"form", "golem_light_1"}, {"level", 1}}})}};
    Record q = data->stadium_quest(opponent);
    EXPECT_EQ(get_str(q, "id"), "stadium_p42");
    EXPECT_EQ(get_str(q, "name"), "Stadium vs Rival");
    EXPECT_EQ(get_str(q, "opponent"), "p42");
    EXPECT_EQ(get_str(q, "kind"), "stadium");
    EXPECT_EQ(get_int(q, "level"), 30);
    EXPECT_EQ(get_int(q, "speed_clear"), 10);
    ASSERT_EQ(q["battles"].size(), 1u);
    EXPECT_FALSE(get_bool(q["battles"][0], "boss"));
    const Record& enemies = q["battles"][0]["enemies"];
    ASSERT_EQ(enemies.size(), 2u);
    // Slots are handed out in team order: the first two members share the row at y 110 and stand
    // at x 80 and x 280.
    EXPECT_EQ(get_int(enemies[0], "x"), 80);
    EXPECT_EQ(get_int(enemies[0], "y"), 110);
    EXPECT_EQ(get_int(enemies[1], "x"), 280);
    EXPECT_EQ(get_int(enemies[1], "y"), 110);
    // The bonus is added before the multiplication: 3030 * 9 = 27270. Adding it afterwards would
    // give 27030.
    EXPECT_EQ(get_int(enemies[0], "hp"), (3000 + 30) * 9);
    // The product is cut to a whole number, not rounded; repeating the same double expression
    // keeps the expectation in step with it.
    EXPECT_EQ(get_int(enemies[0], "atk"), static_cast<int64_t>(1200 * 0.35));
    EXPECT_EQ(get_int(enemies[0], "timer"), 2);
    EXPECT_EQ(get_int(enemies[1], "timer"), 3);
    EXPECT_EQ(enemies[0]["attacks"], Record::array({"single", "cross"}));
    EXPECT_DOUBLE_EQ(get_real(enemies[0], "scale"), 2.2);
    EXPECT_EQ(get_int(enemies[0], "weak_points"), 1);

    // Pairs a form with the attack that must stand second in its enemy's list.
    struct Case {
        const char* form;
        const char* attack;
    };
    // The tier matters and not just the family and element: slime_fire_1 gets wave but
    // slime_fire_3 gets cross, and dragon_dark_1 gets chain but dragon_dark_3 gets wave. The wood
    // slime has homing at both tiers listed.
    const Case combos[] = {
        {"slime_fire_3", "cross"},  {"golem_light_1", "laser"}, {"slime_wood_1", "homing"},
        {"slime_wood_3", "homing"}, {"dragon_dark_1", "chain"}, {"dragon_dark_3", "wave"},
        {"slime_fire_1", "wave"},   {"slime_water_1", "heal"},  {"turtle_fire_1", "single"},
    };
    for (const Case& c : combos) {
        // A team of one puts the form under test at enemies[0]. Level, plus and the opponent's
        // name are left out, so this also shows that a quest can be built without them.
        Record one = data->stadium_quest({{"id", "x"}, {"team", Record::array({{{"form", c.form}}})}});
        EXPECT_EQ(one["battles"][0]["enemies"][0]["attacks"][1], c.attack) << c.form;
    }
}

TEST_F(BuiltQuests, StadiumChecksAnUploadedTeam) {
    // Seven entries hold five usable members: the unknown form and the plain string drop out, and
    // the limit of four then cuts the last one.
    Record team = Record::array({
        {{"form", "forged_form_9"}, {"level", 99}},  // unknown: skipped
        {{"form", "slime_fire_1"}, {"level", 500}, {"plus", {{"hp", 99999}, {"atk", -50}}}},  // clamped
        "not a monster",
        {{"form", "slime_water_1"}, {"level", -3}, {"plus", {{"spd", 1e9}}}},
        {{"form", "slime_fire_1"}},
        {{"form", "slime_fire_1"}},
        {{"form", "slime_fire_1"}},  // a fifth valid member: only four fight
    });
    Record q = data->stadium_quest({{"id", "cheat"}, {"name", "Cheater"}, {"team", team}});
    const Record& enemies = q["battles"][0]["enemies"];
    // The limit applies to usable members, not to raw entries. Cutting the list to four before
    // filtering would leave two enemies.
    ASSERT_EQ(enemies.size(), 4u);
    EXPECT_EQ(get_str(enemies[0], "form"), "slime_fire_1");
    // Level 20 (the cap) with an HP bonus of 3000 (the power-up cap) and no negative ATK.
    EXPECT_EQ(get_int(enemies[0], "hp"), (1000 + 3000) * 9);
    // The negative attack bonus counts as 0, so the result is that of the base value alone, 400 *
    // 0.35 = 140.
    EXPECT_EQ(get_int(enemies[0], "atk"), static_cast<int64_t>(400 * 0.35));
    // The string before this member takes up no slot: the fourth team entry becomes the second
    // enemy.
    EXPECT_EQ(get_str(enemies[1], "form"), "slime_water_1");
    EXPECT_EQ(get_int(enemies[1], "hp"), 200 * 9);  // level 1 of a cap-10 form
    EXPECT_EQ(get_int(enemies[2], "x"), 130);
    EXPECT_EQ(get_int(enemies[3], "y"), 230);
}

TEST_F(BuiltQuests, AnEmptyOrUnusableTeamFightsThePracticeTeam) {
    Record practice = data->practice_team();
    // The practice team must match the helpers offered for the fire theme, so a change to those
    // helpers changes the fallback opponent too.
    Record helpers = friends->helpers_for({{"theme", "fire"}});
    // With two empty lists the size check would pass and the loop would compare nothing.
    ASSERT_FALSE(practice.empty());
    ASSERT_EQ(practice.size(), helpers.size());
    // Compares the keys that describe the monster itself; other keys of a helper may differ.
    for (size_t i = 0; i < practice.size(); ++i) {
        EXPECT_EQ(practice[i]["form"], helpers[i]["form"]);
        EXPECT_EQ(practice[i]["level"], helpers[i]["level"]);
        EXPECT_EQ(practice[i]["plus"], helpers[i]["plus"]);
    }
    // Three ways to have nobody to fight: no entries, entries of which none is usable, and a value
    // that is not an array.
    for (const Record& team : {Record::array(), Record::array({{{"form", "forged_1"}}}), Record("lots")}) {
        Record q = data->stadium_quest({{"id", "p1"}, {"name", "Empty"}, {"team", team}});
        const Record& enemies = q["battles"][0]["enemies"];
        ASSERT_EQ(enemies.size(), practice.size());
        for (size_t i = 0; i < enemies.size(); ++i) EXPECT_EQ(enemies[i]["form"], practice[i]["form"]);
    }
}

TEST_F(BuiltQuests, PracticeGhostAndMissingKeys) {
    Record ghost = data->stadium_quest({{"id", ""},
                                        {"name", "Practice Ghost"},
                                        {"team", Record::array({{{"form", "slime_fire_1"}, {"level", 5}}})}});
    EXPECT_EQ(get_str(ghost, "id"), "stadium_");
    EXPECT_EQ(get_str(ghost, "opponent"), "");
    EXPECT_EQ(get_str(ghost, "name"), "Stadium vs Practice Ghost");
    // A missing id falls back to ghost inside the quest id and a missing name to Ghost, but the
    // opponent field does not take that fallback.
    Record bare = data->stadium_quest({{"team", Record::array({{{"form", "slime_fire_1"}}})}});
    EXPECT_EQ(get_str(bare, "id"), "stadium_ghost");
    EXPECT_EQ(get_str(bare, "name"), "Stadium vs Ghost");
    EXPECT_EQ(get_str(bare, "opponent"), "");
}

}  // namespace
}  // namespace vt::testing

namespace vt::testing {
namespace {

// The shipped catalog, as the build copies it next to the executable.
class BuiltQuestsShipped : public RulesWorld {
protected:
    // Pointing the fixture at the build directory is all that separates this suite from the one
    // above.
    std::string catalog_dir() const override { return VANTARO_BUILD_DIR; }
};

TEST_F(BuiltQuestsShipped, EveryBuiltFormIsInTheCatalog) {
    // Ends the test at once when the catalog did not load, instead of reporting a failure for each
    // form.
    ASSERT_FALSE(data->forms.empty());
    for (const GameData::Starter& s : GameData::STARTERS) {
        EXPECT_FALSE(data->form(s.form).empty()) << s.form;
        // The starter has to be in the save before the tutorials are built, because they are
        // derived from it.
        doc()["starter"] = s.form;
        for (int n = 1; n <= 3; ++n) {
            Record q = data->tutorial_quest(n);
            EXPECT_FALSE(data->form(get_str(q, "guaranteed")).empty()) << s.form << " quest " << n;
            for (const std::string& form : enemy_forms(q)) EXPECT_FALSE(data->form(form).empty()) << form;
        }
    }
    // Every arch has its boss in every element here, so the rush is the drawn one: the boss of battle i
    // is the arch and element of the draws, and no draw needs another form.
    for (int64_t week = 2900; week < 2960; ++week) {
        Record q = data->boss_rush_for_week(week);
        // One generator serves all battles of a week, so the draws of a later battle depend on how
        // many were made before it.
        Rng rng(static_cast<uint64_t>(week * GameData::BOSS_RUSH_SEED));
        std::vector<std::string> archs;
        // One entry goes in per family, even if two families share an arch, in the order the
        // catalog lists them. The draw below is an index into this list, so sorting it or removing
        // duplicates would predict other bosses.
        for (const auto& [id, fam] : data->families.items()) archs.push_back(get_str(fam, "arch"));
        for (const Record& battle : q["battles"]) {
            // Two draws are used per battle, the element first and the arch second. Swapping them,
            // or adding a draw between them, would shift every boss that follows.
            std::string el(GameData::ELEMENTS[rng.next_u32() % 5]);
            std::string arch = archs[rng.next_u32() % archs.size()];
            EXPECT_EQ(get_str(battle["enemies"][0], "form"), arch + "_" + el + "_3") << "week " << week;
        }
    }
}

}  // namespace
}  // namespace vt::testing
