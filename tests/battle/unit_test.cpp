/*
 * Checks how a battle unit is filled from a form record and its stats, and how its turn counts,
 * abilities, body and clock behave afterwards. Several tests set fields on a bare BattleUnit and
 * need neither a battle nor the catalog; form_of supplies a complete form for setup_from, while
 * the last fixture goes through setup, which finds the form by its id. The strike shot links
 * several tests: setup loads its two counts, tick_ss spends the first and then the second, the
 * readiness calls read both, and reset_ss loads them again from the form.
 */
#include "battle/unit.h"

#include <gtest/gtest.h>

#include "engine/core/records.h"
#include "support/service_world.h"

namespace vt {
namespace {

// A small hand-made form, as the catalog loader hands it over (family keys copied in).
Record form_of(const char* move, Record extra = empty_object()) {
    Record f = parse_object(R"({
        "id": "slime_water_2", "name": "Tide Slime", "tier": 2, "rarity": 3, "max_level": 40,
        "hp": 4000, "atk": 900, "spd": 210, "sprite": "monsters/slime_water_2.png",
        "abilities": ["slayer_fire_xl", "anti_block"],
        "combo": {"type": "laser", "power": 1.2},
        "ss": {"name": "Tidal Rush", "type": "power_surge", "turns": 12, "stage2": 4},
        "family": "slime_water", "element": "water", "race": "slime", "arch": "slime", "source": "gacha"})");
    f["move"] = move;
    // Extras go in last and replace whole top-level keys. An extra ss without stage2 therefore
    // leaves the form with no second stage, instead of keeping the 4 from above.
    for (auto& [k, v] : extra.items()) f[k] = v;
    return f;
}

TEST(BattleUnit, SetupFillsTheUnitFromItsFormAndStats) {
    struct Case {
        const char* name;
        const char* move;
        Record stats;
        int64_t atk;
        std::string move_after;
    };
    // A bouncing monster's attack is multiplied by 1.5 and cut to an integer: 1001 gives 1501.5
    // and so 1501, and 7.0 gives 10.5 and so 10. An unknown move counts as bounce for this too, so
    // 10 becomes 15.
    const Case cases[] = {
        {"bounce attack x1.5, truncated",
         "bounce",
         {{"hp", 3100}, {"atk", 1001}, {"spd", 190.5}},
         1501,
         "bounce"},
        {"pierce attack as it stands",
         "pierce",
         {{"hp", 3100}, {"atk", 1001}, {"spd", 190.5}},
         1001,
         "pierce"},
        {"odd attack read as a real", "bounce", {{"hp", 3100}, {"atk", 7.0}, {"spd", 190.5}}, 10, "bounce"},
        {"unknown movement bounces", "hover", {{"hp", 3100}, {"atk", 10}, {"spd", 190.5}}, 15, "bounce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleUnit u;
        u.setup_from(form_of(c.move), 25, c.stats, {{"luck", 33}});
        EXPECT_EQ(u.atk, c.atk);
        EXPECT_EQ(u.move, c.move_after);
        EXPECT_EQ(u.pierces(), c.move_after == "pierce");
        EXPECT_EQ(u.max_hp, 3100);
        EXPECT_DOUBLE_EQ(u.spd, 190.5);
        EXPECT_EQ(u.level, 25);
        EXPECT_EQ(u.element, "water");
        EXPECT_EQ(u.luck, 33);
        EXPECT_EQ(u.abilities, (std::vector<std::string>{"slayer_fire_xl", "anti_block"}));
        EXPECT_EQ(get_str(u.combo, "type"), "laser");
        EXPECT_TRUE(u.sub_combo.is_object() && u.sub_combo.empty());
        EXPECT_EQ(u.ss_charge, 12);
        EXPECT_EQ(u.ss_stage2, 4);
        EXPECT_TRUE(u.gauge.empty());
        EXPECT_EQ(u.luck_skill, "");
        EXPECT_EQ(get_str(u.form, "id"), "slime_water_2");
    }
}

TEST(BattleUnit, SetupReadsOptionalKeysAndFallsBackOnBrokenOnes) {
    BattleUnit u;
    Record extra = {{"sub_combo", {{"type", "heal"}, {"power", 0.5}}},
                    {"gauge", {"pierce_boost", 7, "dash"}},  // a stray number is skipped
                    {"luck_skill", "guide"},
                    {"ss", {{"name", "Nova"}, {"type", "meteor_rain"}, {"turns", 9.0}}}};
    u.setup_from(form_of("pierce", extra), 1, {{"hp", 10}, {"atk", 10}, {"spd", 100}});
    EXPECT_FALSE(u.sub_combo.empty());
    EXPECT_EQ(u.gauge, (std::vector<std::string>{"pierce_boost", "dash"}));
    EXPECT_EQ(u.luck_skill, "guide");
    EXPECT_EQ(u.ss_charge, 9) << "a real turn count from JSON";
    EXPECT_EQ(u.ss_stage2, 0) << "no second stage";
    EXPECT_EQ(u.luck, 1) << "no luck in plus";

    // A form the catalog lacks gives empty stats: the unit keeps its defaults rather than zeros.
    BattleUnit lost;
    lost.setup_from(empty_object(), 3, empty_object());
    EXPECT_EQ(lost.max_hp, 1);
    EXPECT_EQ(lost.atk, 1);
    EXPECT_DOUBLE_EQ(lost.spd, 200.0);
    EXPECT_EQ(lost.element, "fire");
    EXPECT_EQ(lost.move, "bounce");
    EXPECT_TRUE(lost.abilities.empty());
    EXPECT_EQ(lost.ss_charge, 0);
}

TEST(BattleUnit, AbilityGradeByTheWordAfterTheLastUnderscore) {
    BattleUnit u;
    u.abilities = {"anti_block",     "slayer_fire_xl",   "slayer_water_s", "slayer_wood_m",
                   "slayer_light_l", "slayer_dark_huge", "slayer_fire_m"};
    u.extra_abilities = {"slayer_race_xl"};
    struct Case {
        const char* prefix;
        double grade;
    };
    // The ending sets the grade: s 1.5, m 2.0, l 2.5, xl 3.0. Another ending on a matching
    // ability, such as huge or the block of anti_block, counts as 1.5, and a prefix without a
    // match gives 1.0. slayer_fire matches both an xl and an m entry and gives 3.0.
    const Case cases[] = {
        {"slayer_fire", 3.0},  {"slayer_water", 1.5}, {"slayer_wood", 2.0},
        {"slayer_light", 2.5}, {"slayer_dark", 1.5},  {"slayer_race", 1.0},  // extra abilities give no grade
        {"slayer_", 3.0},      {"anti_block", 1.5},   {"anti_wall", 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(u.ability_grade(c.prefix), c.grade) << c.prefix;
    // Unlike ability_grade, has() wants the full name and also looks through extra_abilities.
    EXPECT_TRUE(u.has("slayer_race_xl"));
    EXPECT_TRUE(u.has("anti_block"));
    EXPECT_FALSE(u.has("slayer_fire"));
}

TEST(BattleUnit, StrikeShotTicks) {
    struct Case {
        int charge, stage2, n;
        int charge_after, stage2_after;
    };
    // The charge is spent first, and what is left of a tick that empties it is lost: 1/2 by 2 ends
    // at 0/2, not 0/1. The second count moves only when the charge was already zero, and neither
    // goes below zero.
    const Case cases[] = {
        {5, 2, 1, 4, 2}, {1, 2, 2, 0, 2},  // a tick never spills into the second stage
        {0, 2, 1, 0, 1}, {0, 2, 5, 0, 0}, {0, 0, 1, 0, 0}, {3, 0, 3, 0, 0}, {4, 1, 0, 4, 1},
    };
    for (const Case& c : cases) {
        BattleUnit u;
        u.ss_charge = c.charge;
        u.ss_stage2 = c.stage2;
        u.tick_ss(c.n);
        EXPECT_EQ(u.ss_charge, c.charge_after) << c.charge << "/" << c.stage2 << " by " << c.n;
        EXPECT_EQ(u.ss_stage2, c.stage2_after) << c.charge << "/" << c.stage2 << " by " << c.n;
    }
}

TEST(BattleUnit, StrikeShotReadiness) {
    struct Case {
        int charge, stage2, hex;
        Record tier;  // null: absent
        bool ready, stage_two;
    };
    // Ready needs a spent charge and no hex; the second stage also needs its own count spent and a
    // tier of at least 3. Counts below zero are treated as spent.
    const Case cases[] = {
        {0, 0, 0, 3, true, true},   {0, 0, 0, 4, true, true},
        {0, 0, 0, 2, true, false},  {0, 0, 0, nullptr, true, false},  // no tier counts as 1
        {0, 2, 0, 3, true, false},  {2, 0, 0, 3, false, false},
        {0, 0, 1, 3, false, false}, {-1, -1, 0, 3, true, true},
    };
    for (const Case& c : cases) {
        BattleUnit u;
        // A null tier leaves the key out of the form, which is the case under test, instead of
        // storing a null there.
        if (!c.tier.is_null()) u.form["tier"] = c.tier;
        u.ss_charge = c.charge;
        u.ss_stage2 = c.stage2;
        u.chick_turns = c.hex;
        SCOPED_TRACE(std::to_string(c.charge) + "/" + std::to_string(c.stage2) + " hex " +
                     std::to_string(c.hex) + " tier " + c.tier.dump());
        EXPECT_EQ(u.ss_ready(), c.ready);
        EXPECT_EQ(u.ss_is_stage2(), c.stage_two);
    }
}

TEST(BattleUnit, ChargeRunsToStageTwoAndResetsAfterFiring) {
    BattleUnit u;
    // The tier is raised from form_of's 2 to 3, because a tier-2 unit would not enter its second
    // stage however long it ticked.
    u.setup_from(form_of("bounce", {{"tier", 3}}), 1, {{"hp", 1}, {"atk", 1}, {"spd", 1}});
    // Short counts save ticking through the form's 12 and 4. They also differ from those, so the
    // reset below is shown to read the form.
    u.ss_charge = 0;
    u.ss_stage2 = 2;
    EXPECT_TRUE(u.ss_ready());
    EXPECT_FALSE(u.ss_is_stage2());
    u.tick_ss();
    u.tick_ss();
    EXPECT_TRUE(u.ss_is_stage2());
    u.reset_ss();
    EXPECT_EQ(u.ss_charge, 12);
    EXPECT_EQ(u.ss_stage2, 4);
    EXPECT_FALSE(u.ss_ready());
}

TEST(BattleUnit, StandsOnItsBody) {
    BattleUnit u;
    u.set_position({5, 5});
    u.sync_from_body();  // no body: nothing
    EXPECT_EQ(u.position(), Vec2(5, 5));
    BattleSim sim;
    u.body = sim.add_body(BodyKind::Unit, {140, 396}, BattleUnit::RADIUS);
    u.body->data = NodeRef<Node>(&u);
    EXPECT_EQ(u.body->data_as<BattleUnit>(), &u);
    // Up is negative y, so one step brings the body above its start at 396. The unit takes over
    // the new place through sync_from_body.
    sim.launch(u.body, {0, -1}, 600);
    sim.step(BattleSim::TICK_DT);
    u.sync_from_body();
    EXPECT_EQ(u.position(), u.body->pos);
    EXPECT_LT(u.position().y, 396);
}

TEST(BattleUnit, PulseAndMarkers) {
    BattleUnit u;
    EXPECT_DOUBLE_EQ(u.active_pulse(), 0.5);
    // The pulse is 0.5 + 0.5 x sin(8 t): 0.5 at time zero, and 1.0 at t = pi / 16, where 8 t is pi
    // / 2.
    u.advance_clock(M_PI / 16);  // sin(8 t) = 1
    EXPECT_DOUBLE_EQ(u.active_pulse(), 1.0);
    // Slot 2 gives 2 x 0.37 = 0.74. The clock was moved on above, so this also shows that the
    // phase does not include it.
    u.slot = 2;
    EXPECT_DOUBLE_EQ(u.sprite_phase(), 0.74) << "each slot runs 0.37 s behind the one before";
    EXPECT_TRUE(u.markers().empty());
    u.chick_turns = 2;
    EXPECT_EQ(u.markers(), (std::vector<std::string>{"HEX"}));
    u.stun_turns = 1;
    EXPECT_EQ(u.markers(), (std::vector<std::string>{"HEX", "STUN"}));
    u.chick_turns = 0;
    EXPECT_EQ(u.markers(), (std::vector<std::string>{"STUN"}));
}

TEST(BattleUnit, ClockFollowsTheTreesFrames) {
    SceneTree tree;
    auto* u = tree.root()->make_child<BattleUnit>();
    for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);
    // Thirty frames of 1/60 s make half a second, reached through the tree's steps alone, with no
    // call to advance_clock.
    EXPECT_NEAR(u->anim_clock(), 0.5, 1e-9);
    tree.set_paused(true);
    tree.step(1.0 / 60.0);
    EXPECT_NEAR(u->anim_clock(), 0.5, 1e-9) << "a paused battle's units stand still";
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

class BattleUnitCatalog : public testing::ServiceWorld {};

TEST_F(BattleUnitCatalog, SetupTakesTheFormAndItsStatsFromTheCatalog) {
    start();
    struct Case {
        const char* form;
        int level;
        Record plus;
        int64_t hp, atk;
        double spd;
        int luck;
    };
    // The attack figures already hold the bounce factor: 1200 is 800 x 1.5 and 495 is 330 x 1.5.
    // The 850 hp of the second row includes the 50 from plus. Level 99 must give the same numbers
    // as level 40.
    const Case cases[] = {
        {"slime_fire_2", 40, empty_object(), 2000, 1200, 220.0, 1},  // at the cap, bounce x1.5
        {"slime_fire_2", 1, {{"hp", 50}, {"atk", 10}, {"luck", 7}}, 850, 495, 187.0, 7},
        {"slime_fire_2", 99, empty_object(), 2000, 1200, 220.0, 1},  // past the cap counts as the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " at " + std::to_string(c.level));
        BattleUnit u;
        u.setup(c.form, c.level, c.plus);
        EXPECT_EQ(u.form_id(), c.form);
        EXPECT_EQ(u.element, "fire") << "copied from the family at load";
        EXPECT_EQ(u.max_hp, c.hp);
        EXPECT_EQ(u.atk, c.atk);
        EXPECT_NEAR(u.spd, c.spd, 1e-9);
        EXPECT_EQ(u.luck, c.luck);
        EXPECT_EQ(u.ss_charge, 8);
    }
    BattleUnit lost;
    // An unknown id is logged and leaves the default stats, but the level that was asked for is
    // still kept.
    lost.setup("no_such_form_9", 10);
    EXPECT_TRUE(logged("unknown form no_such_form_9"));
    EXPECT_EQ(lost.max_hp, 1);
    EXPECT_EQ(lost.level, 10);
}

}  // namespace
}  // namespace vt
