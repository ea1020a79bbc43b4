/*
 * Checks an enemy's own state first, then how a battle uses its enemies. The first group builds
 * enemies straight from records under the scene root, with no battle, and reads back HP bars,
 * armour, weak points and skin scaling. The second starts a one-wave battle and calls its attack
 * choice and damage steps directly instead of playing turns. Both groups also count generator
 * draws, since one draw more or less would shift every later random result.
 */
#include "battle/enemy.h"

#include <gtest/gtest.h>

#include "battle/battle_world.h"

namespace vt::testing {
namespace {

class EnemyTest : public BattleWorld {
protected:
    // The generator is set before setup(), so draws made there or later come from the fixture's
    // seeded one. The tree takes ownership and the returned pointer is only borrowed. Deaths of
    // all enemies made in one test add to the same counter.
    BattleEnemy* make(Record def) {
        if (!tree) start();
        auto e = std::make_unique<BattleEnemy>();
        e->rng = &rng;
        e->setup(def);
        e->died.connect([this](BattleEnemy*) { ++deaths; });
        return tree->root()->add_child(std::move(e));
    }
    BattleRng rng{5};
    int deaths = 0;
};

TEST_F(EnemyTest, BarsAndBossWeakPointHp) {
    struct Case {
        Record def;
        std::vector<int64_t> bars;
        double radius;
    };
    // A boss's bars are multiplied by its weak points: 100 and 200 with 3 points become 300 and
    // 600. The radius is 10.8 px per unit of scale (21.6 at 2.0), so the defaults 16.2 and 37.8
    // amount to scales of 1.5 and 3.5.
    const Case cases[] = {
        {{{"form", "slime_water_1"},
          {"x", 0},
          {"y", 0},
          {"hp", Record::array({100, 200})},
          {"boss", true},
          {"weak_points", 3}},
         {300, 600},
         37.8},
        {{{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", Record::array({100, 200})}, {"boss", true}},
         {100, 200},
         37.8},
        {{{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", 500}, {"weak_points", 1}}, {500}, 16.2},
        {{{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", 500.0}, {"scale", 2.0}}, {500}, 21.6},
    };
    for (const auto& c : cases) {
        BattleEnemy* e = make(c.def);
        EXPECT_EQ(e->bars, c.bars);
        EXPECT_EQ(e->bar_max, c.bars.front());
        EXPECT_EQ(e->hp, c.bars.front());
        EXPECT_NEAR(e->radius, c.radius, 1e-9);
        // A negative index stands for "no weak point".
        EXPECT_EQ(e->weak_index >= 0, get_int(c.def, "weak_points", 0) > 0);
    }
}

TEST_F(EnemyTest, DamageOverflowsIntoLaterBarsAndDeathEmitsOnce) {
    BattleEnemy* e =
        make({{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", Record::array({100, 200, 200})}});
    e->hp = 100;
    // 100 ends the first bar and the other 150 comes off the next one of 200, leaving 50 with two
    // bars to go.
    EXPECT_EQ(e->take_damage(250), 250);
    EXPECT_EQ(e->hp, 50);
    EXPECT_EQ(e->total_bars(), 2);
    // The return value is the damage asked for, not the HP lost: only 250 HP were left here.
    EXPECT_EQ(e->take_damage(10000), 10000);
    EXPECT_TRUE(e->dead);
    EXPECT_EQ(e->hp, 0);
    EXPECT_EQ(e->total_bars(), 1);
    // A dead enemy takes nothing and does not emit died again.
    EXPECT_EQ(e->take_damage(5), 0);
    EXPECT_EQ(deaths, 1);
    e->revive(0.5);
    EXPECT_FALSE(e->dead);
    // Half of the last bar's 200; the bars already lost do not come back.
    EXPECT_EQ(e->hp, 100);
    e->revive(0.0);
    EXPECT_EQ(e->hp, 1);  // a revived enemy always has at least 1 HP
}

TEST_F(EnemyTest, ArmourAbsorbsHitsButNotIndirectDamage) {
    BattleEnemy* e = make({{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", 1000}, {"armor", 3}});
    // Damage passed with false is stopped by armour too, but chips none of it. A direct hit takes
    // off one point whatever its size.
    EXPECT_EQ(e->take_damage(500, false), 0);
    EXPECT_EQ(e->armor, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e->take_damage(999999), 0);
    EXPECT_EQ(e->armor, 0);
    EXPECT_EQ(e->hp, 1000);
    EXPECT_EQ(e->take_damage(100), 100);
    EXPECT_EQ(e->hp, 900);
}

TEST_F(EnemyTest, WeakPointsSitOnTheRimAndAlwaysMoveToAnother) {
    BattleEnemy* e = make({{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", 10}, {"weak_points", 4}});
    ASSERT_EQ(e->weak_points.size(), 4u);
    for (const Vec2& w : e->weak_points) EXPECT_NEAR(w.length(), e->radius, 1e-9);
    EXPECT_NEAR(e->weak_points[0].angle(), -M_PI / 2 + 0.4, 1e-9);
    // The pick is random, so it is repeated: if the current point could be drawn again, about one
    // move in four would stay put.
    for (int i = 0; i < 50; ++i) {
        int before = e->weak_index;
        e->rotate_weak_point();
        EXPECT_NE(e->weak_index, before);
    }
    BattleEnemy* single =
        make({{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", 10}, {"weak_points", 1}});
    uint64_t draws = rng.draw_count();
    single->rotate_weak_point();
    EXPECT_EQ(single->weak_index, 0);
    EXPECT_EQ(rng.draw_count(), draws + 1);  // the single point stays, after one draw
    // The plain radius of 16.2 gives 3.56, which is raised to the lower bound of 7.
    EXPECT_NEAR(e->weak_point_size(), std::clamp(e->radius * 0.22, 7.0, 13.0), 1e-12);
}

// A skin's frame and body box are lists; the body box sets both the picture's scale and the offset that
// centres the body on the enemy.
TEST_F(EnemyTest, SkinFrameAndBodyListsSetScaleAndOffset) {
    start();
    gd().boss_skins["tall"] = {{"frame", Record::array({80, 60})},
                               {"body", Record::array({0, 0, 40, 60})},
                               {"names", {{"water", "Tall One"}}},
                               {"anims", {{"idle", {{"frames", 2}, {"fps", 4}}}}}};
    gd().boss_skins["boxless"] = {{"frame", Record::array({64, 64})},
                                  {"body", {{"x", 8}, {"y", 4}, {"w", 48}, {"h", 58}}},
                                  {"pixel", true}};
    struct Case {
        const char* name;
        const char* skin;
        // A scale of 7 gives a radius of 75.6, and 75.6 x 2.6 / 58 = 3.39 rounds to 3.
        double scale;  // the enemy's "scale" key, 0 for the boss default
        double base_scale;
        // Frame centre minus body centre: for "tall" (40, 30) - (20, 30) = (20, 0).
        Vec2 offset;
    };
    const Case cases[] = {
        // 37.8 px radius: 37.8 x 2.6 / 58 rounds to 2 (a whole factor for pixel art).
        {"pixel skin at the default boss size", "golem", 0, 2.0, Vec2(0, -1)},
        {"pixel skin on a bigger boss", "golem", 7.0, 3.0, Vec2(0, -1)},
        // 37.8 x 2.5 / max(40, 51) = 1.85, to the nearest quarter.
        {"smooth skin by quarters", "tall", 0, 1.75, Vec2(20, 0)},
        // A box that is not a list: the whole frame is the body (64 px high: 37.8 x 2.6 / 64 -> 2).
        {"body box given as a record", "boxless", 0, 2.0, Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record def{{"form", "slime_water_1"}, {"x", 0}, {"y", 0}, {"hp", 100}, {"boss", true}, {"skin", c.skin}};
        // Left out when 0, because a written key would replace the boss default.
        if (c.scale > 0) def["scale"] = c.scale;
        BattleEnemy* e = make(def);
        EXPECT_EQ(e->skin, c.skin);
        EXPECT_DOUBLE_EQ(e->base_scale, c.base_scale);
        EXPECT_DOUBLE_EQ(e->skin_offset().x, c.offset.x);
        EXPECT_DOUBLE_EQ(e->skin_offset().y, c.offset.y);
    }
}

class AttackTest : public BattleWorld {};

TEST_F(AttackTest, WorthlessKindsAreNeverChosen) {
    Record laser{
        {"form", "slime_water_1"}, {"x", 180}, {"y", 40}, {"hp", 100}, {"attacks", Record::array({"laser"})}};
    Record revive{{"form", "slime_water_1"},
                  {"x", 100},
                  {"y", 40},
                  {"hp", 100},
                  {"attacks", Record::array({"revive"})}};
    Record repel{
        {"form", "slime_water_1"}, {"x", 260}, {"y", 40}, {"hp", 100}, {"attacks", Record::array({"repel"})}};
    Battle* b =
        begin(one_wave(Record::array({laser, revive, repel})), party_of({"slime_fire_1", "slime_fire_1"}));
    // Each enemy has a single attack, so an empty pick means it was rejected, not outbid: no unit
    // is on the laser's row, nobody is dead to revive and no unit is near enough to push.
    for (auto& e : b->enemies) EXPECT_EQ(b->_pick_attack(*e), "") << e->attacks[0];
    // Put both units beside the repel enemy: now it is worth its push.
    BattleEnemy* r = b->enemies[2].get();
    for (BattleUnit* u : b->units) u->set_position(r->position() + Vec2(0, 40));
    EXPECT_GT(b->_attack_value(*r, "repel"), 0.0);
    EXPECT_EQ(b->_pick_attack(*r), "repel");
}

TEST_F(AttackTest, InvincibilityBlocksDamageWithoutADraw) {
    Battle* b = begin(
        one_wave(Record::array({Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 100}, {"hp", 100}}})),
        party_of({"slime_fire_1"}));
    b->invincible_turns = 1;
    // Counted before the blocked hit, which must return before it draws its spread.
    uint64_t draws = b->rng.draw_count();
    int64_t hp = b->team_hp;
    b->_damage_unit(b->units[0], 5000, "water");
    EXPECT_EQ(b->team_hp, hp);
    EXPECT_EQ(b->rng.draw_count(), draws);
    b->invincible_turns = 0;
    b->_damage_unit(b->units[0], 1e12, "water");
    EXPECT_EQ(b->team_hp, 0);  // never below 0
}

TEST_F(AttackTest, ChainLightningHitsEveryUnitOnceNearestFirst) {
    Record e{{"form", "slime_water_1"}, {"x", 40}, {"y", 100}, {"hp", 100}, {"atk", 1000}};
    Battle* b = begin(one_wave(Record::array({e})),
                      party_of({"slime_fire_1", "slime_fire_1", "slime_fire_1", "slime_fire_1"}));
    // A pool far larger than the chain's damage keeps the stop at 0 HP from hiding part of the
    // loss.
    b->team_max_hp = b->team_hp = 100000000;
    int64_t before = b->team_hp;
    b->spawn(b->_chain_lightning(b->enemies[0], b->units[0]));
    run_until([&] { return b->running_tasks() == 0; }, 600);
    int64_t lost = before - b->team_hp;
    // Four jumps of 450, 382, 325, 276 (each x element and spread 0.9..1.1).
    double base = 450 + 382 + 325 + 276;
    // The record names no element, so the slime's own water applies against the fire units.
    double elem = GameData::element_mult("water", "fire");
    // Each jump is 0.85 of the one before, starting at 0.45 of the attack of 1000. The slack of 4
    // allows for one truncation per hit.
    EXPECT_GE(lost, static_cast<int64_t>(base * elem * 0.9) - 4);
    EXPECT_LE(lost, static_cast<int64_t>(base * elem * 1.1) + 4);
}

}  // namespace
}  // namespace vt::testing
