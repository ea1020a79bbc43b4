// Ally combos on a small field: four monsters in their usual places and three tough enemies, A right
// above the second monster, B far away in the upper right, C at the left wall on the second
// monster's row. Each combo kind is fired from the second monster, and the test looks at which
// enemies were hit, how often, and how many draws the battle's generator made.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <set>

#include "battle/battle_world.h"
#include "battle/combos.h"
#include "engine/ui/label.h"
#include "services/singleton.h"
#include "services/fx.h"

namespace vt::testing {
namespace {

constexpr int64_t TOUGH = 1000000000;

class ComboTest : public BattleWorld {
protected:
    Battle* field(Record enemy_extra = Record::object()) {
        Record enemies = Record::array();
        const double places[3][2] = {{140, 300}, {300, 60}, {29, 384}};
        for (const auto& p : places) {
            Record e = {{"form", "slime_water_1"}, {"x", p[0]}, {"y", p[1]}, {"hp", TOUGH}, {"atk", 1}};
            for (auto it = enemy_extra.begin(); it != enemy_extra.end(); ++it) e[it.key()] = it.value();
            enemies.push_back(e);
        }
        Battle* b = begin(one_wave(enemies),
                          party_of({"slime_fire_1", "slime_fire_1", "slime_fire_1", "slime_fire_1"}));
        quiet_party(*b);
        return b;
    }
    BattleUnit* ally() { return battle->units[1]; }
    // Enemies that lost HP, by letter.
    std::string damaged() {
        std::string out;
        const char* names = "ABC";
        for (size_t i = 0; i < battle->enemies.size(); ++i)
            if (battle->enemies[i]->hp < TOUGH) out += names[i];
        return out;
    }
    // Lets every missile and meteor land.
    void land_all() {
        run_until([&] { return battle->pending_hits() == 0; }, 600);
    }
};

TEST_F(ComboTest, EachKindHitsItsTargetsWithItsDraws) {
    struct Case {
        const char* kind;
        const char* damaged;  // "*": whichever the draws picked
        int hits;
        uint64_t draws;
    };
    const Case cases[] = {
        {"blast", "A", 1, 4},
        {"volatile_blast", "AC", 2, 8},
        {"laser_1way", "A", 1, 4},
        {"laser_cross", "AC", 2, 8},
        {"laser_8way", "AC", 2, 8},
        {"homing", "*", 6, 6 + 6 * 4},
        {"homing_pierce", "*", 8, 8 + 8 * 4},
        {"lockon_wave", "ABC", 3, 12},
        {"energy_circle", "A", 1, 4},
        {"frost_nova", "AC", 2, 8},
        {"meteor", "ABC", 9, 9 * 3 + 9 * 4},
        {"chain_lightning", "ABC", 3, 12},
        {"heal_bullet", "", 0, 0},
        {"atk_up", "", 0, 0},
        {"ss_pulse", "", 0, 0},
        {"no_such_combo", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        field();
        ally()->combo = Record{{"type", c.kind}, {"power", 1000}};
        uint64_t before = battle->rng.draw_count();
        int hits = battle->hits;
        battle->trigger_combo(ally());
        land_all();
        if (std::string(c.damaged) != "*") {
            EXPECT_EQ(damaged(), c.damaged);
        }
        EXPECT_EQ(battle->hits - hits, c.hits);
        EXPECT_EQ(battle->rng.draw_count() - before, c.draws);
    }
}

TEST_F(ComboTest, SpreadDrawsTenDirectionsAndHitsAlongThem) {
    field();
    ally()->combo = Record{{"type", "spread"}, {"power", 1000}};
    BattleRng copy = battle->rng;
    uint64_t before = battle->rng.draw_count();
    battle->trigger_combo(ally());
    // Each shot runs 60 percent of the way to the edge; count the enemies each one crosses.
    int expect_hits = 0;
    Vec2 o = ally()->position();
    for (int i = 0; i < 10; ++i) {
        Vec2 d = Vec2::from_angle(copy.randf() * 2.0 * std::numbers::pi);
        Vec2 end = o + d * (0.6 * BattleSim::_ray_rect_exit(o, d, battle->arena));
        for (BattleEnemy* e : battle->alive_enemies())
            if (Combos::_dist_point_segment(e->position(), o, end) <= e->radius) {
                ++expect_hits;
                for (int k = 0; k < 4; ++k) copy.randf();
            }
    }
    EXPECT_EQ(battle->hits, expect_hits);
    EXPECT_EQ(battle->rng.draw_count() - before, static_cast<uint64_t>(10 + 4 * expect_hits));
}

TEST_F(ComboTest, SupportKindsHealBuffAndCharge) {
    field();
    ally()->combo = Record{{"type", "heal_bullet"}};
    battle->trigger_combo(ally());
    EXPECT_EQ(battle->team_hp, 10000 + 1200) << "6 percent of the party maximum";

    // "atk_up" raises the flying monster only; without one in flight nobody.
    field();
    ally()->combo = Record{{"type", "atk_up"}};
    battle->trigger_combo(ally());
    for (BattleUnit* u : battle->units) EXPECT_DOUBLE_EQ(u->buff_atk, 1.0);
    field();
    ally()->combo = Record{{"type", "atk_up"}};
    battle->launch(Vec2(0, -1), 0.0);
    BattleUnit* mover = battle->mover_unit();
    ASSERT_TRUE(mover);
    double buff = mover->buff_atk;
    battle->trigger_combo(ally());
    EXPECT_DOUBLE_EQ(mover->buff_atk, buff * 1.3);

    field();
    ally()->combo = Record{{"type", "ss_pulse"}};
    for (BattleUnit* u : battle->units) u->ss_charge = 4;
    battle->trigger_combo(ally());
    for (BattleUnit* u : battle->units) EXPECT_EQ(u->ss_charge, 3);
}

TEST_F(ComboTest, PowerMultiplier) {
    struct Case {
        const char* name;
        bool combo_crit;
        bool pierce;
        int marked;  // allies marked this shot, the fired one included
        bool inner_strength;
        bool low_hp;
        double mult;
    };
    const Case cases[] = {
        {"a bounce ally alone", false, false, 1, false, false, 1.3 * 1.5},
        {"a pierce ally alone", false, true, 1, false, false, 1.3},
        {"luck doubles combos", true, false, 1, false, false, 2.0 * 1.3 * 1.5},
        {"the second ally stacks x1.25", false, false, 2, false, false, 1.3 * 1.5 * 1.25},
        {"the third ally stacks x1.5", false, false, 3, false, false, 1.3 * 1.5 * 1.5},
        {"inner strength at low HP", false, false, 1, true, true, 1.3 * 1.5 * 1.5},
        {"inner strength at high HP does nothing", false, false, 1, true, false, 1.3 * 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field();
        battle->_combo_crit = c.combo_crit;
        BattleUnit* a = ally();
        a->move = c.pierce ? "pierce" : "bounce";
        if (c.inner_strength) a->abilities.emplace_back("inner_strength");
        battle->team_hp = c.low_hp ? 9999 : 10000;
        for (int i = 0; i < c.marked - 1; ++i) battle->trigger_combo(battle->units[static_cast<size_t>(i == 0 ? 0 : i + 1)]);
        battle->trigger_combo(a);
        EXPECT_DOUBLE_EQ(battle->combo_power_mult(a), c.mult);
    }
}

TEST_F(ComboTest, BlastFalloffByRimDistance) {
    struct Case {
        const char* name;
        double rim;  // px between the blast's centre and the enemy's rim
        double falloff;
    };
    const Case cases[] = {
        {"a rim touching the centre takes the whole power", 0.0, 1.0},
        {"30 px away takes 0.6", 30.0, 0.6},
        {"70 px away takes the 0.35 floor", 70.0, 0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field();
        BattleEnemy* a = battle->enemies[0].get();
        Vec2 origin = ally()->position();
        a->set_position(origin + Vec2(0, -(a->radius + c.rim)));
        ally()->combo = Record{{"type", "blast"}, {"power", 1000}};
        BattleRng copy = battle->rng;
        battle->trigger_combo(ally());
        int64_t want = static_cast<int64_t>(1000 * 1.3 * 1.5 * c.falloff * copy.randf_range(0.9, 1.1));
        EXPECT_EQ(TOUGH - a->hp, want);
    }
}

TEST_F(ComboTest, HexedAllyShieldedEnemyAndOncePerShot) {
    field({{"shield", 2}});
    ally()->combo = Record{{"type", "energy_circle"}, {"power", 1000}};
    ally()->chick_turns = 1;
    BattleEnemy* a = battle->enemies[0].get();
    BattleRng copy = battle->rng;
    battle->trigger_combo(ally());
    // Fire against water: the ally's element is at a disadvantage (x0.66).
    int64_t want = static_cast<int64_t>(1000 * 0.3 * 1.3 * 1.5 * 0.66 * 0.2 * copy.randf_range(0.9, 1.1));
    EXPECT_EQ(TOUGH - a->hp, want);
    EXPECT_EQ(a->shielded, 2) << "a combo never strips the shield";
    int hits = battle->hits;
    battle->trigger_combo(ally());
    EXPECT_EQ(battle->hits, hits) << "an ally fires once per shot";
}

TEST_F(ComboTest, BlastSetsOffNearbyAlliesInPartyOrderButNotTheMover) {
    field();
    // A volatile blast reaches the first and third monsters (83 px) but not the fourth (160 px).
    ally()->combo = Record{{"type", "volatile_blast"}, {"power", 10}};
    battle->launch(Vec2(0, -1), 0.0);  // the first monster flies
    battle->trigger_combo(ally());
    ASSERT_EQ(battle->triggered().size(), 2u);
    EXPECT_EQ(battle->triggered()[0], ally());
    EXPECT_EQ(battle->triggered()[1], battle->units[2]) << "the mover is never set off";

    // During a strike shot's cut-in there is no mover: the shooter itself may be set off.
    field();
    ally()->combo = Record{{"type", "volatile_blast"}, {"power", 10}};
    battle->trigger_combo(ally());
    ASSERT_EQ(battle->triggered().size(), 3u);
    EXPECT_EQ(battle->triggered()[1], battle->units[0]);
    EXPECT_EQ(battle->triggered()[2], battle->units[2]);
}

TEST_F(ComboTest, LasersStopAtLaserBarriers) {
    field();
    // A barrier between the second monster and enemy A takes the beam.
    Vec2 mid = (ally()->position() + battle->enemies[0]->position()) * 0.5 - battle->arena.position;
    battle->spawn_gimmick(Record{{"type", "laser_barrier"}, {"x", mid.x}, {"y", mid.y}, {"r", 10}});
    ally()->combo = Record{{"type", "laser_1way"}, {"power", 1000}};
    battle->trigger_combo(ally());
    EXPECT_EQ(damaged(), "");
}

TEST_F(ComboTest, SubComboFiresAfterTheComboWithItsNameHigher) {
    field();
    ally()->combo = Record{{"type", "energy_circle"}, {"power", 1000}};
    ally()->sub_combo = Record{{"type", "lockon_wave"}, {"power", 1000}};
    battle->trigger_combo(ally());
    EXPECT_EQ(battle->hits, 1 + 3);
}

// The floating names of allies that fire together stay apart, each rectangle of text clear of the rest.
TEST_F(ComboTest, NamesOfAlliesCloseTogetherDoNotOverlap) {
    field();
    for (int i = 1; i <= 3; ++i) battle->units[i]->set_position(Vec2(170 + 12 * i, 420));
    for (int i = 1; i <= 3; ++i) battle->show_combo_name(battle->units[i], "ENERGY CIRCLE", false);
    battle->show_combo_name(battle->units[2], "LOCK-ON WAVE", true);
    std::vector<Rect2> names;
    Node* world = singleton<Fx>()->world();
    ASSERT_NE(world, nullptr);
    for (const auto& c : world->children())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && (l->text() == "ENERGY CIRCLE" || l->text() == "LOCK-ON WAVE"))
            names.push_back(Fx::shown_text_rect(l));
    ASSERT_EQ(names.size(), 4u);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) EXPECT_FALSE(names[i].intersection(names[j]).has_area()) << i << " " << j;
}

// Hits in a row on one enemy: each number stays clear of its countdown and of the numbers before it.
// Nine-digit hits are wide enough to reach the countdown wherever the jitter puts them.
TEST_F(ComboTest, NumbersOnAnEnemyKeepClearOfItsCountdownAndEachOther) {
    field();
    BattleEnemy* a = battle->enemies[0].get();
    for (int i = 0; i < 3; ++i) battle->combo_hit(ally(), a, 1e8, "fire", false);
    std::vector<Rect2> numbers;
    for (const auto& c : singleton<Fx>()->world()->children())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && !l->text().empty() && std::isdigit(static_cast<unsigned char>(l->text()[0])))
            numbers.push_back(Fx::shown_text_rect(l));
    ASSERT_EQ(numbers.size(), 3u);
    std::vector<Rect2> badges = a->badge_rects();
    ASSERT_FALSE(badges.empty());
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_FALSE(numbers[i].intersection(badges[0]).has_area()) << "number " << i << " covers the countdown";
        for (size_t j = i + 1; j < numbers.size(); ++j) EXPECT_FALSE(numbers[i].intersection(numbers[j]).has_area());
    }
}

TEST(ComboChainText, StandsBelowTheAllyUnlessThatRunsUnderTheCards) {
    const Rect2 arena(0.0, 36.0, 360.0, 468.0);  // its bottom edge at 504, the cards below
    struct Case {
        const char* name;
        Vec2 ally;
        Vec2 text;
    } cases[] = {
        {"in the field", Vec2(180, 300), Vec2(180, 322)},
        {"at its usual place", Vec2(60, 444), Vec2(60, 466)},
        {"pushed against the bottom wall", Vec2(60, 488), Vec2(60, 428)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 at = Battle::friend_text_point(c.ally, arena);
        EXPECT_EQ(at, c.text);
        EXPECT_LE(at.y + Battle::FRIEND_HALF_HEIGHT, arena.end().y);
    }
}

}  // namespace
}  // namespace vt::testing
