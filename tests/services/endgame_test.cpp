// Runes (add, equip, fuse, roll), sigils and connect-skill conditions, on the economy fixture.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/random.h"
#include "services/endgame.h"
#include "services/save_transaction.h"
#include "support/economy_world.h"

namespace vt {
namespace {

// Adds rune helpers to the economy fixture. They go through the service itself, so runes get real
// uids and the counter moves on as in play.
class EndgameTest : public testing::EconomyWorld {
protected:
    Endgame& eg() { return *singleton<Endgame>(); }
    int64_t rune_uid(const char* type, int grade) { return get_int(eg().add_rune(type, grade), "uid"); }
    // Counts runes that a monster holds as well as free ones, which the fusing tests rely on.
    int64_t count_runes(const char* type, int grade) {
        int64_t n = 0;
        for (const Record& r : eg().runes()) n += get_str(r, "type") == type && get_int(r, "grade") == grade;
        return n;
    }
};

TEST_F(EndgameTest, AddedRunesTakeFreshUidsAndClampedGrades) {
    EXPECT_EQ(eg().add_rune("atk", 2), Record::parse(R"({"uid": 1, "type": "atk", "grade": 2})"));
    EXPECT_EQ(get_int(eg().add_rune("hp", 9), "grade"), 3);
    EXPECT_EQ(get_int(eg().add_rune("hp", -4), "grade"), 0);
    // The counter stores the next uid to hand out, so it stands at 4 after uids 1, 2 and 3.
    EXPECT_EQ(get_int(data(), "next_rune"), 4);
    EXPECT_EQ(eg().runes().size(), 3u);
    EXPECT_EQ(get_str(eg().rune(2), "type"), "hp");
    EXPECT_TRUE(eg().rune(7).empty());
    EXPECT_FALSE(file_exists(SaveGame::path()));  // no save
}

TEST_F(EndgameTest, AFallenBehindCounterNeverReusesAUid) {
    // One uid is written as a real number, 9.0, and it must still count as the highest.
    data()["runes"] = Record::parse(R"([{"uid": 4, "type": "atk", "grade": 0}, {"uid": 9.0, "type": "hp", "grade": 1}])");
    data().erase("next_rune");
    EXPECT_EQ(get_int(eg().add_rune("gold", 0), "uid"), 10);
    data()["next_rune"] = 3;
    // The counter says 3, but uid 10 is in use, so the new rune takes 11 and the counter is put
    // right to 12. Trusting the counter would in time hand out a uid that is already taken.
    EXPECT_EQ(get_int(eg().add_rune("gold", 0), "uid"), 11);
    EXPECT_EQ(get_int(data(), "next_rune"), 12);
}

TEST_F(EndgameTest, EquipMovesTheRuneBetweenMonstersAndTakesItOff) {
    int64_t a = add("angel_light_1"), b = add("wolf_water_2");
    int64_t r = rune_uid("atk", 1);
    ASSERT_TRUE(eg().equip(a, r));
    EXPECT_EQ(eg().rune_of(save().monster(a)), eg().rune(r));
    EXPECT_EQ(get_int(eg().holder_of(r), "uid"), a);
    ASSERT_TRUE(eg().equip(b, r));
    EXPECT_TRUE(eg().rune_of(save().monster(a)).empty());
    // The link is stored on the monster, so moving a rune has to erase the key from the old
    // holder. If it stayed, two monsters would claim one rune.
    EXPECT_FALSE(has_key(save().monster(a), "rune"));
    EXPECT_EQ(get_int(eg().holder_of(r), "uid"), b);
    EXPECT_EQ(get_int(saved()["box"][1], "rune"), r);  // saved
    // A rune uid of -1 takes the rune off.
    ASSERT_TRUE(eg().equip(b, -1));
    EXPECT_TRUE(eg().holder_of(r).empty());
    // A monster or a rune that is not there changes nothing.
    Record before = data();
    EXPECT_FALSE(eg().equip(99, r));
    EXPECT_FALSE(eg().equip(a, 42));
    EXPECT_EQ(data(), before);
}

TEST_F(EndgameTest, OnlyFormsOfFiveStarsOrMoreHoldRunes) {
    struct Case {
        const char* form;
        bool can;
    };
    for (const Case c : {Case{"slime_fire_3", true}, Case{"slime_fire_4", true}, Case{"slime_fire_2", false},
                         Case{"imp_fire_1", false}, Case{"unknown_form", false}})
        EXPECT_EQ(eg().can_hold_rune(Record{{"form", c.form}}), c.can) << c.form;
}

TEST_F(EndgameTest, FusingTakesTheFirstThreeFreeRunes) {
    // The held rune is created first and gets uid 1, so fusing must step over it and use 2, 3 and
    // 4. The hp rune takes 5, which leaves 6 for the result.
    int64_t held = rune_uid("atk", 0);
    int64_t holder = add("angel_light_1");
    ASSERT_TRUE(eg().equip(holder, held));
    for (int i = 0; i < 3; ++i) rune_uid("atk", 0);
    rune_uid("hp", 0);
    ASSERT_TRUE(eg().fuse("atk", 0));
    EXPECT_EQ(count_runes("atk", 0), 1);  // the held one stays
    EXPECT_FALSE(eg().rune(held).empty());
    EXPECT_EQ(count_runes("atk", 1), 1);
    EXPECT_EQ(count_runes("hp", 0), 1);
    EXPECT_EQ(save().item_count("rune_dust"), 1);
    EXPECT_EQ(get_int(eg().runes().back(), "uid"), 6);  // uids are never reused
    // Fusing writes the save itself; no other call here does it.
    EXPECT_EQ(saved()["runes"], data()["runes"]);
    // The held one alone is not enough; freeing it by removing its monster is.
    EXPECT_FALSE(eg().fuse("atk", 0));
    rune_uid("atk", 0);
    rune_uid("atk", 0);
    // Three runes of this type and grade exist again, but one is held, so just two are free.
    EXPECT_FALSE(eg().fuse("atk", 0));
    save().remove_monster(holder);
    EXPECT_TRUE(eg().fuse("atk", 0));
    EXPECT_EQ(count_runes("atk", 1), 2);
}

TEST_F(EndgameTest, FusingRefusesAtGradeSAndWithoutThreeAndUndoesAFailedSave) {
    for (int i = 0; i < 6; ++i) rune_uid("hp", 3);
    rune_uid("combo", 1);
    rune_uid("combo", 1);
    for (int i = 0; i < 3; ++i) rune_uid("gold", 2);
    Record before = data();
    // Six runes are plenty, so the refusal comes from the grade: 3 is the highest and has nothing
    // above it.
    EXPECT_FALSE(eg().fuse("hp", 3));
    EXPECT_FALSE(eg().fuse("combo", 1));
    // The three gold runes are of grade 2 and do not count for another grade; -1 lies below the
    // lowest grade.
    EXPECT_FALSE(eg().fuse("gold", 1));
    EXPECT_FALSE(eg().fuse("gold", -1));
    EXPECT_EQ(data(), before);
    fail_next_save();
    EXPECT_FALSE(eg().fuse("gold", 2));
    // When the save fails, the three used runes, the new rune, the dust and the uid counter must
    // all be back as they were.
    EXPECT_EQ(data(), before);
    // The failure applies to one save, so the same fusion now goes through and shows that the
    // runes were really restored.
    EXPECT_TRUE(eg().fuse("gold", 2));
    EXPECT_EQ(count_runes("gold", 3), 1);
}

TEST_F(EndgameTest, RollingDrawsTheGradeThenTheType) {
    // This is a copy, so drawing from it leaves the shared generator where the roll expects it.
    Rng script = global_rng();  // the same sequence the roll will see
    Record rolled = eg().roll_runes("hard", 5);
    ASSERT_EQ(rolled.size(), 5u);
    const char* types[] = {"atk", "hp", "gold", "combo"};  // table order
    const int weights[] = {30, 45, 20, 5};
    for (const Record& r : rolled) {
        // Walks the weights by subtraction. On hard, a draw of 29 gives grade 0, 30 gives grade 1,
        // 94 gives grade 2 and 95 gives grade 3. The weights add up to 100, so g cannot pass 3.
        int g = 0, left = static_cast<int>(script.below(100));
        while ((left -= weights[g]) >= 0) ++g;
        EXPECT_EQ(get_int(r, "grade"), g);
        // The type takes the second draw of a rune. Drawing it first, or drawing all the grades
        // before the types, would put the two generators out of step.
        EXPECT_EQ(get_str(r, "type"), types[script.below(4)]);
    }
    // The list was empty before the roll, so it must now hold the rolled runes in the same order.
    EXPECT_EQ(eg().runes(), rolled);
}

TEST_F(EndgameTest, GradeSharesByDifficulty) {
    struct Case {
        const char* difficulty;
        double shares[4];
    };
    // The nightmare row repeats the shares of normal: a difficulty the table does not know falls
    // back to them.
    const Case cases[] = {
        {"normal", {0.70, 0.25, 0.05, 0.0}},
        {"hard", {0.30, 0.45, 0.20, 0.05}},
        {"extreme", {0.05, 0.35, 0.40, 0.20}},
        {"nightmare", {0.70, 0.25, 0.05, 0.0}},
    };
    for (const Case& c : cases) {
        data()["runes"] = Record::array();
        const int n = 10000;
        std::map<int64_t, int> count;
        for (const Record& r : eg().roll_runes(c.difficulty, n)) ++count[get_int(r, "grade")];
        // With 10000 rolls the standard deviation of a share is at most about 0.005, so the
        // tolerance is roughly three of them. Fewer rolls would need a wider one.
        for (int g = 0; g < 4; ++g) EXPECT_NEAR(count[g] / double(n), c.shares[g], 0.015) << c.difficulty << g;
        // A share of zero has to be exactly zero; the tolerance alone would let up to about 150
        // such runes pass.
        if (c.shares[3] == 0.0) {
            EXPECT_EQ(count[3], 0) << c.difficulty;
        }
    }
}

TEST_F(EndgameTest, AnEmptyRuneTableRollsNothing) {
    gd().texts["runes"] = Record::object();
    EXPECT_TRUE(eg().roll_runes("extreme", 3).empty());
    EXPECT_TRUE(eg().runes().empty());
    EXPECT_TRUE(eg().roll_runes("normal", 0).empty());
}

TEST_F(EndgameTest, BadgePowerCountsTheLuckOfSixStarMonstersOfTheElement) {
    int64_t a = add("wolf_water_3");
    save().find_monster(a)->operator[]("luck") = 20;
    add("wolf_water_3");  // luck 1
    save().find_monster(add("wolf_water_2"))->operator[]("luck") = 50;  // 5 stars: not counted
    save().find_monster(add("slime_fire_4"))->operator[]("luck") = 70;
    Record no_luck = save().add_monster("wolf_water_3");
    // The monster is looked up again by uid so that the key is erased from the one in the save.
    save().find_monster(get_int(no_luck, "uid"))->erase("luck");  // counts 1
    // 20 + 1 + 1 = 22: the set luck, the default luck and the missing one. The 50 of the five-star
    // wolf is left out.
    EXPECT_EQ(eg().badge_power("water"), 22);
    EXPECT_EQ(eg().badge_power("fire"), 70);
    EXPECT_EQ(eg().badge_power("dark"), 0);
}

TEST_F(EndgameTest, SigilToggleRules) {
    save().find_monster(add("wolf_water_3"))->operator[]("luck") = 30;
    struct Step {
        const char* element;
        const char* id;
        const char* answer;
        const char* equipped;  // the element's list afterwards
    };
    // The steps share one save and build on each other, so their order matters. Water has a power
    // of 30 and fire 0: ward needs 10 and might 40, while quick is allowed even at 0. Taking ward
    // off and putting it on again moves it to the end of the list.
    const Step steps[] = {
        {"water", "might", "Needs 40 Water badge power", "[]"},
        {"water", "ward", "", "[\"ward\"]"},
        {"water", "quick", "", "[\"ward\", \"quick\"]"},
        {"water", "nova", "Unknown sigil", "[\"ward\", \"quick\"]"},
        {"fire", "ward", "Needs 10 Fire badge power", "[]"},
        {"fire", "quick", "", "[\"quick\"]"},
        {"water", "ward", "", "[\"quick\"]"},
        {"water", "ward", "", "[\"quick\", \"ward\"]"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(eg().toggle_sigil(s.element, s.id), s.answer) << s.element << " " << s.id;
        EXPECT_EQ(eg().equipped(s.element), Record::parse(s.equipped)) << s.element << " " << s.id;
    }
    save().find_monster(add("wolf_water_3"))->operator[]("luck") = 20;  // power 50 now
    // A power of 50 now meets the 40 that might needs, so the refusal can only come from the two
    // sigils already equipped.
    EXPECT_EQ(eg().toggle_sigil("water", "might"), "Only 2 sigils per element");
    // An equipped sigil stays when the power falls, and taking one off always works.
    data()["box"] = Record::array();
    EXPECT_EQ(eg().equipped("water"), Record::parse(R"(["quick", "ward"])"));
    EXPECT_EQ(eg().toggle_sigil("water", "ward"), "");
    EXPECT_EQ(saved()["sigils"], Record::parse(R"({"water": ["quick"], "fire": ["quick"]})"));
}

TEST_F(EndgameTest, ConnectConditions) {
    // Builds a party member; with the helper flag off the key is absent, not false.
    auto member = [](const char* form, int luck = 1, bool helper = false) {
        Record m{{"form", form}, {"level", 1}, {"luck", luck}};
        if (helper) m["helper"] = true;
        return m;
    };
    struct Case {
        const char* form;
        Record party;
        bool met;
    };
    // The wolf_water_3 rows mark the edge of the luck condition: 60 + 40 = 100 meets it and 60 +
    // 38 + 1 = 99 does not. The pirate_dark_2 rows differ only in the helper flag, so one helper
    // in the party is enough to break that condition.
    const Case cases[] = {
        {"slime_fire_3", Record::array({member("slime_fire_3"), member("imp_fire_1"), member("drake_fire_1")}), true},
        {"slime_fire_3", Record::array({member("slime_fire_3"), member("imp_fire_1"), member("wolf_water_1")}), false},
        {"angel_light_2", Record::array({member("angel_light_2"), member("imp_fire_1"), member("wolf_water_1")}), true},
        {"angel_light_2", Record::array({member("angel_light_2"), member("wolf_water_1"), member("bird_wood_1")}),
         false},  // angel, beast, beast
        {"wolf_water_3", Record::array({member("wolf_water_3", 60), member("imp_fire_1", 40)}), true},
        {"wolf_water_3", Record::array({member("wolf_water_3", 60), member("imp_fire_1", 38), member("imp_fire_1")}),
         false},
        {"pirate_dark_2", Record::array({member("pirate_dark_2"), member("imp_fire_1")}), true},
        {"pirate_dark_2", Record::array({member("pirate_dark_2"), member("imp_fire_1", 1, true)}), false},
        {"wolf_water_2", Record::array({member("wolf_water_2")}), false},  // an unknown condition
        {"imp_fire_1", Record::array({member("imp_fire_1")}), false},      // no connect skill
    };
    for (const Case& c : cases) EXPECT_EQ(eg().connect_met(c.form, c.party), c.met) << c.form << c.party.dump();
}

}  // namespace
}  // namespace vt
