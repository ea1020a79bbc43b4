// The damage chain of a direct hit, factor by factor: a real battle launches its monster, then hit
// events are handed to the battle as the physics would report them, and the dealt damage is checked
// against the factors a player is promised, with the crit and spread taken from a copy of the
// battle's generator (so the order of the draws is checked too).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle/battle_world.h"

namespace vt::testing {
namespace {

class DamageChainTest : public BattleWorld {
protected:
    // A battle against one tough enemy, its monster launched (tier 0 unless the gauge says more).
    Battle* launched(Record enemy, double gauge = 0.0) {
        Record def = {{"form", "slime_water_1"}, {"x", 180}, {"y", 150}, {"hp", 1000000000}, {"atk", 1}};
        for (auto it = enemy.begin(); it != enemy.end(); ++it) def[it.key()] = it.value();
        Battle* b = begin(one_wave(Record::array({def})), party_of({"slime_fire_1"}));
        b->launch(Vec2(0, -1), gauge);
        return b;
    }
    static SimEvent hit_at(BattleUnit* u, BattleEnemy* e, Vec2 pos) {
        return SimEvent::contact(SimEventType::Hit, u->body, e->body, pos, Vec2(0, 1));
    }
    // A point on the enemy's rim away from every weak point (the bottom; weak points sit up top).
    static Vec2 plain_spot(BattleEnemy* e) { return e->position() + Vec2(0, e->radius); }
    // Reseeds the battle's generator so that its next real draw is a crit or not.
    static void seed_for_crit(Battle* b, bool crit) {
        for (uint64_t s = 1;; ++s) {
            BattleRng probe(s);
            if ((probe.randf() < Battle::CRIT_CHANCE) == crit) {
                b->rng.seed(s);
                return;
            }
        }
    }
    // The spread the next hit will draw (its second draw).
    static double next_spread(const Battle* b) {
        BattleRng copy = b->rng;
        copy.randf();
        return copy.randf_range(0.92, 1.08);
    }
    static int64_t expected(const BattleUnit* u, double mult, double spread) {
        return static_cast<int64_t>(static_cast<double>(u->atk) * mult * spread);
    }
};

TEST_F(DamageChainTest, EachFactorAloneAndCombined) {
    struct Case {
        const char* name;
        Record enemy;                       // keys over the plain water slime
        std::vector<const char*> abilities;  // the mover's own abilities
        double gauge = 0.0;                 // tier 0 gives x1.02, 1.0 on a three-star x1.1
        std::vector<WallSide> walls;
        bool weak = false;  // the hit lands on the weak point
        bool bash = false;
        int mines = 0;
        bool crit = false;  // the crit draw comes up
        bool forced = false;
        double mult = 1.0;   // the promised product of every factor
        int shield_after = 0;
        int armor_after = 0;
        bool deals = true;  // false: the armour takes the hit whole
    };
    const Record fire{{"element", "fire"}};
    const Record wood{{"element", "wood"}};
    const Record weak1{{"element", "fire"}, {"weak_points", 1}};
    const Case cases[] = {
        {"neutral element, gauge tier 0", fire, {}, 0.0, {}, false, false, 0, false, false, 1.02},
        {"element advantage", wood, {}, 0.0, {}, false, false, 0, false, false, 1.02 * 1.33},
        {"element disadvantage", Record::object(), {}, 0.0, {}, false, false, 0, false, false, 1.02 * 0.66},
        {"element slayer of the enemy's element", wood, {"slayer_wood_l"}, 0.0, {}, false, false, 0, false, false,
         1.02 * 1.33 * 2.5},
        {"a slayer of another element does nothing", wood, {"slayer_water_l"}, 0.0, {}, false, false, 0, false,
         false, 1.02 * 1.33},
        {"gauge capped by rarity three", fire, {}, 1.0, {}, false, false, 0, false, false, 1.1},
        {"wall boost counts distinct sides", fire, {"wall_boost"}, 0.0,
         {WallSide::Left, WallSide::Left, WallSide::Top}, false, false, 0, false, false, 1.02 * 1.2},
        {"wall boost beside anti-wall", fire, {"wall_boost", "anti_wall"}, 0.0,
         {WallSide::Left, WallSide::Left, WallSide::Top}, false, false, 0, false, false, 1.02 * 1.2},
        {"walls without wall boost", fire, {}, 0.0, {WallSide::Left, WallSide::Top}, false, false, 0, false, false,
         1.02},
        {"weak point", weak1, {}, 0.0, {}, true, false, 0, false, false, 1.02 * 3.0},
        {"weak point with weak killer", weak1, {"weak_killer"}, 0.0, {}, true, false, 0, false, false,
         1.02 * 3.0 * 1.5},
        {"bash", fire, {}, 0.0, {}, false, true, 0, false, false, 1.02 * 5.0},
        {"shield cuts to a tenth", Record{{"element", "fire"}, {"shield", 2}}, {}, 0.0, {}, false, false, 0, false,
         false, 1.02 * 0.1, 1},
        {"shield breaker strips the shield", Record{{"element", "fire"}, {"shield", 2}}, {"shield_breaker"}, 0.0, {},
         false, false, 0, false, false, 1.02, 0},
        {"shield breaker against armour 3 and a shield", Record{{"element", "fire"}, {"shield", 1}, {"armor", 3}},
         {"shield_breaker"}, 0.0, {}, false, false, 0, false, false, 1.02, 0, 0, false},
        {"armour without breaker", Record{{"element", "fire"}, {"armor", 3}}, {}, 0.0, {}, false, false, 0, false,
         false, 1.02, 0, 2, false},
        {"two mines", fire, {}, 0.0, {}, false, false, 2, false, false, 1.02 * 2.0},
        {"mines count at most four", fire, {}, 0.0, {}, false, false, 6, false, false, 1.02 * 3.0},
        {"drawn crit", fire, {}, 0.0, {}, false, false, 0, true, false, 1.02 * 2.0},
        {"forced crit", fire, {}, 0.0, {}, false, false, 0, false, true, 1.02 * 3.0},
        {"forced crit beats a drawn one", fire, {}, 0.0, {}, false, false, 0, true, true, 1.02 * 3.0},
        {"everything at once", Record{{"element", "wood"}, {"weak_points", 1}, {"shield", 1}}, {"slayer_wood_m"},
         1.0, {}, true, true, 1, false, true, 1.1 * 1.33 * 2.0 * 3.0 * 5.0 * 0.1 * 1.5 * 3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        Battle* b = launched(c.enemy, c.gauge);
        ASSERT_EQ(b->state, Battle::State::MOVING);
        BattleUnit* u = b->mover_unit();
        BattleEnemy* e = b->enemies[0].get();
        ASSERT_TRUE(u && e);
        u->abilities.assign(c.abilities.begin(), c.abilities.end());
        for (WallSide side : c.walls) b->_on_wall(SimEvent::wall(u->body, side, b->arena.center()));
        b->_bash_pending = c.bash;
        b->_mines_held = c.mines;
        b->_force_crit = c.forced;
        seed_for_crit(b, c.crit);
        const double spread = next_spread(b);
        const int64_t hp = e->hp;
        const int64_t total = b->total_damage;
        const uint64_t draws = b->rng.draw_count();

        b->_on_enemy_hit(hit_at(u, e, c.weak ? e->weak_point_world() : plain_spot(e)));

        const int64_t want = c.deals ? expected(u, c.mult, spread) : 0;
        const int64_t dealt = hp - e->hp;
        if (!c.deals) {
            EXPECT_EQ(dealt, 0);
        } else if (c.weak) {
            // The break bonus follows the hit: half of it, at least 1.
            const int64_t bonus = std::max<int64_t>(want / 2, 1);
            EXPECT_NEAR(static_cast<double>(dealt), static_cast<double>(want + bonus), 2.0);
        } else {
            EXPECT_NEAR(static_cast<double>(dealt), static_cast<double>(want), 1.0);
        }
        EXPECT_EQ(b->total_damage - total, dealt);
        EXPECT_EQ(b->hits, 1);
        EXPECT_EQ(b->weak_hits, c.weak ? 1 : 0);
        EXPECT_EQ(e->shielded, c.shield_after);
        EXPECT_EQ(e->armor, c.armor_after);
        EXPECT_FALSE(b->_force_crit) << "a forced crit is used up";
        EXPECT_FALSE(b->_bash_pending);
        // Crit and spread are drawn on every hit; a surviving weak point moves with one more draw.
        EXPECT_EQ(b->rng.draw_count() - draws, c.weak ? 3u : 2u);
    }
}

TEST_F(DamageChainTest, ArmourWithAWeakPointChipsCountsAndBreaksForOne) {
    Battle* b = launched(Record{{"element", "fire"}, {"weak_points", 2}, {"armor", 2}});
    BattleUnit* u = b->mover_unit();
    BattleEnemy* e = b->enemies[0].get();
    const int64_t hp = e->hp;
    const int before = e->weak_index;
    b->_on_enemy_hit(hit_at(u, e, e->weak_point_world()));
    EXPECT_EQ(e->hp, hp) << "the hit and the break bonus of 1 are both absorbed";
    EXPECT_EQ(e->armor, 1);
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(b->weak_hits, 1);
    EXPECT_EQ(b->total_damage, 0);
    EXPECT_NE(e->weak_index, before) << "with two weak points the break moves it to the other";
}

TEST_F(DamageChainTest, EveryReboundDrawsItsOwnCritAndSpread) {
    Battle* b = launched(Record{{"element", "fire"}});
    BattleUnit* u = b->mover_unit();
    BattleEnemy* e = b->enemies[0].get();
    b->rng.seed(2024);
    BattleRng copy = b->rng;
    int64_t prev = e->hp;
    std::set<int64_t> amounts;
    for (int i = 0; i < 6; ++i) {
        bool crit = copy.randf() < Battle::CRIT_CHANCE;
        double spread = copy.randf_range(0.92, 1.08);
        b->_on_enemy_hit(hit_at(u, e, plain_spot(e)));
        int64_t dealt = prev - e->hp;
        prev = e->hp;
        EXPECT_NEAR(static_cast<double>(dealt), static_cast<double>(expected(u, 1.02 * (crit ? 2.0 : 1.0), spread)),
                    1.0)
            << "rebound " << i;
        amounts.insert(dealt);
    }
    EXPECT_EQ(b->hits, 6);
    EXPECT_EQ(b->max_hits, 6);
    EXPECT_GT(amounts.size(), 1u) << "each rebound has its own spread";
    EXPECT_EQ(b->rng.draw_count(), copy.draw_count());
}

TEST_F(DamageChainTest, RaceSlayerNeedsTheFormToNameTheRace) {
    Battle* b = launched(Record{{"element", "fire"}});
    BattleUnit* u = b->mover_unit();
    BattleEnemy* e = b->enemies[0].get();
    ASSERT_FALSE(e->race.empty());
    u->abilities = {"slayer_race_m"};
    EXPECT_DOUBLE_EQ(Battle::slayer_mult(*u, *e), 1.0) << "the form names no race";
    u->form["slayer_race"] = e->race;
    EXPECT_DOUBLE_EQ(Battle::slayer_mult(*u, *e), 2.0);
    u->abilities.push_back("slayer_fire");
    EXPECT_DOUBLE_EQ(Battle::slayer_mult(*u, *e), 2.0 * 1.5);
    u->extra_abilities = {"slayer_fire_xl"};
    EXPECT_DOUBLE_EQ(Battle::slayer_mult(*u, *e), 2.0 * 1.5) << "gauge abilities are no slayers";
}

TEST_F(DamageChainTest, DamagingWallsHurtAtEveryBounceAntiWallBoostsOnce) {
    for (bool anti : {false, true}) {
        SCOPED_TRACE(anti);
        results.clear();
        Battle* b = launched(Record{{"element", "fire"}});
        BattleUnit* u = b->mover_unit();
        b->damage_walls = Record{{"left", 100}};
        u->abilities.clear();
        if (anti) u->abilities.push_back("anti_wall");
        const int64_t hp = b->team_hp;
        const double atk = u->buff_atk;
        for (int i = 0; i < 3; ++i) b->_on_wall(SimEvent::wall(u->body, WallSide::Left, b->arena.center()));
        b->_on_wall(SimEvent::wall(u->body, WallSide::Top, b->arena.center()));
        EXPECT_EQ(b->team_hp, anti ? hp : hp - 3 * 100);
        EXPECT_DOUBLE_EQ(u->buff_atk, anti ? atk * 1.3 : atk);
    }
}

}  // namespace
}  // namespace vt::testing
