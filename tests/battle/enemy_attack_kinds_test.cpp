// Each enemy attack kind carried out on a real battle, with the party of four in its slots: how much
// of the enemy's attack reaches the shared HP and which statuses, pushes, heals and new enemies follow.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_world.h"

namespace vt::testing {
namespace {

class AttackKindsTest : public BattleWorld {};

TEST_F(AttackKindsTest, EachKindsEffectOnTheParty) {
    // The party stands at x 60, 140, 220, 300 and y 408, 384, 408, 384 in arena terms.
    struct Case {
        const char* kind;
        double x, y;    // the attacker, in arena terms
        int hits;       // unit hits that take damage
        double share;   // of atk, per hit (the chain's whole total as one "hit")
        int stunned = 0, hexed = 0, poison = 0;
        bool pushed = false;
    };
    const double chain_total = 0.45 * (1 - std::pow(0.85, 4)) / 0.15;
    const Case cases[] = {
        {"single", 180, 100, 1, 1.0},
        {"all", 180, 100, 4, 0.3},
        {"laser", 180, 396, 4, 1.4},   // every unit within 22 px of its row
        {"laser", 180, 100, 0, 1.4},   // nobody on its row: a miss
        {"cross", 60, 100, 1, 0.8},    // only the first unit's column
        {"cross", 330, 408, 2, 0.8},   // the row of the first and third
        {"wave", 100, 396, 3, 0.5},    // the fourth stands 200 px away
        {"homing", 180, 100, 6, 0.3},  // six missiles at drawn units
        {"chain", 180, 100, 1, chain_total},
        {"paralyze", 180, 100, 1, 0.5, 1},
        {"hex", 180, 100, 0, 0.0, 0, 1},
        {"poison", 180, 100, 0, 0.0, 0, 0, 3},
        {"repel", 60, 330, 4, 0.25, 0, 0, 0, true},
    };
    const double atk = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        results.clear();
        Record foe{{"form", "slime_water_1"}, {"x", c.x}, {"y", c.y}, {"hp", 100000},
                   {"atk", atk},             {"element", "none"}, {"timer", 9}};
        Battle* b = begin(one_wave(Record::array({foe})),
                          party_of({"slime_fire_1", "slime_fire_1", "slime_fire_1", "slime_fire_1"}));
        ASSERT_EQ(b->units.size(), 4u);
        b->team_max_hp = b->team_hp = 1000000000;
        std::vector<Vec2> before;
        for (BattleUnit* u : b->units) before.push_back(u->position());
        b->spawn(b->_enemy_attack(b->enemies[0], c.kind));
        ASSERT_TRUE(run_until([&] { return b->running_tasks() == 0; }, 600));

        const int64_t lost = 1000000000 - b->team_hp;
        const double per_hit = std::trunc(c.share * atk);
        // Each hit takes its own spread of 0.9 to 1.1, truncated.
        EXPECT_GE(lost, static_cast<int64_t>(c.hits * (per_hit * 0.9 - 1) - 4));
        EXPECT_LE(lost, static_cast<int64_t>(c.hits * per_hit * 1.1 + 4));
        int stunned = 0, hexed = 0;
        for (BattleUnit* u : b->units) {
            stunned += u->stun_turns == 1;
            hexed += u->chick_turns == 2;
        }
        EXPECT_EQ(stunned, c.stunned);
        EXPECT_EQ(hexed, c.hexed);
        EXPECT_EQ(b->poison_turns, c.poison);
        for (size_t i = 0; i < b->units.size(); ++i) {
            double moved = b->units[i]->position().distance_to(before[i]);
            if (c.pushed) {
                EXPECT_GT(moved, 30.0) << "unit " << i;
                EXPECT_TRUE(b->arena.has_point(b->units[i]->position())) << "unit " << i;
                EXPECT_EQ(b->units[i]->body->pos, b->units[i]->position());
            } else {
                EXPECT_EQ(moved, 0.0) << "unit " << i;
            }
        }
        EXPECT_EQ(b->enemies[0]->timer, 9) << "the turn loop, not the attack, restarts the countdown";
    }
}

TEST_F(AttackKindsTest, HealReviveAndSummonActOnTheEnemies) {
    Record base{{"form", "slime_water_1"}, {"x", 180}, {"y", 100}, {"hp", 1000}, {"atk", 100}, {"timer", 9}};
    Record summoner = base;
    summoner["summon"] = Record{{"form", "slime_water_1"}, {"hp", 300}, {"atk", 50}};
    Record minion = base;
    minion["x"] = 300;
    Record boss = base;
    boss["x"] = 60;
    boss["boss"] = true;
    Battle* b = begin(one_wave(Record::array({summoner, minion, boss})), party_of({"slime_fire_1"}));
    b->team_max_hp = b->team_hp = 1000000;
    auto attack = [&](const char* kind) {
        b->spawn(b->_enemy_attack(b->enemies[0], kind));
        ASSERT_TRUE(run_until([&] { return b->running_tasks() == 0; }, 900));
    };
    BattleEnemy* s = b->enemies[0].get();
    BattleEnemy* m = b->enemies[1].get();
    BattleEnemy* k = b->enemies[2].get();

    // Heal: every living enemy gains 0.15 of its bar, capped at the bar.
    s->hp = 500;
    m->hp = 950;
    attack("heal");
    EXPECT_EQ(s->hp, 650);
    EXPECT_EQ(m->hp, 1000);
    EXPECT_EQ(b->team_hp, 1000000) << "a heal hurts nobody";

    // Revive: the first dead non-boss comes back at half HP; a dead boss never does.
    k->take_damage(1000000);
    m->take_damage(1000000);
    ASSERT_TRUE(k->dead && m->dead);
    attack("revive");
    EXPECT_FALSE(m->dead);
    EXPECT_EQ(m->hp, 500);
    EXPECT_TRUE(k->dead);

    // Summon: a new enemy from the record joins below the summoner, inside the arena's bounds.
    const size_t count = b->enemies.size();
    attack("summon");
    ASSERT_EQ(b->enemies.size(), count + 1);
    BattleEnemy* n = b->enemies.back().get();
    EXPECT_EQ(n->hp, 300);
    EXPECT_FALSE(n->dead);
    Vec2 rel = n->position() - b->arena.position;
    EXPECT_GE(rel.x, 30.0);
    EXPECT_LE(rel.x, 330.0);
    EXPECT_GE(rel.y, 100.0 + 40.0 - 1e-9);
    EXPECT_LE(rel.y, 100.0 + 110.0 + 1e-9);
    // Five alive: no more summons.
    b->_spawn_enemy(Record{{"form", "slime_water_1"}, {"x", 40}, {"y", 40}, {"hp", 10}});
    b->_spawn_enemy(Record{{"form", "slime_water_1"}, {"x", 320}, {"y", 40}, {"hp", 10}});
    ASSERT_EQ(b->alive_enemies().size(), 5u);
    EXPECT_EQ(b->_attack_value(*s, "summon"), 0.0);
    attack("summon");
    EXPECT_EQ(b->enemies.size(), count + 3);
}

TEST_F(AttackKindsTest, LinkedEnemiesReviveTwiceThenTheLinkBreaks) {
    Record a{{"form", "slime_water_1"}, {"x", 100}, {"y", 100}, {"hp", 1000}, {"link", "pair"}, {"timer", 9}};
    Record c = a;
    c["x"] = 260;
    Record loner = a;
    loner["x"] = 180;
    loner["link"] = "alone";
    Battle* b = begin(one_wave(Record::array({a, c, loner})), party_of({"slime_fire_1"}));
    BattleEnemy* first = b->enemies[0].get();
    BattleEnemy* second = b->enemies[1].get();
    BattleEnemy* alone = b->enemies[2].get();
    // The links never draw (deaths do, for drops and sparks).
    auto check_links = [&] {
        const uint64_t draws = b->rng.draw_count();
        b->_check_links();
        EXPECT_EQ(b->rng.draw_count(), draws);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        second->take_damage(5000, false);
        ASSERT_TRUE(second->dead);
        check_links();
        EXPECT_FALSE(second->dead);
        EXPECT_EQ(second->hp, 500);
        EXPECT_EQ(first->link_revives, round + 1);
    }
    second->take_damage(5000, false);
    check_links();
    EXPECT_TRUE(second->dead) << "the third death breaks the link";
    EXPECT_TRUE(first->link.empty());
    EXPECT_TRUE(second->link.empty());
    // A key held by one enemy never revives it; a group killed together stays dead.
    alone->take_damage(5000, false);
    check_links();
    EXPECT_TRUE(alone->dead);
}

TEST_F(AttackKindsTest, DeathDrawsTheDropThenTheSparksInOrder) {
    for (bool boss : {false, true}) {
        SCOPED_TRACE(boss);
        results.clear();
        Record e{{"form", "slime_water_1"}, {"x", 180}, {"y", 100}, {"hp", 10}, {"boss", boss}};
        Record keep{{"form", "slime_water_1"}, {"x", 60}, {"y", 100}, {"hp", 10}};
        Battle* b = begin(one_wave(Record::array({e, keep})), party_of({"slime_fire_1"}));
        BattleEnemy* d = b->enemies[0].get();
        BattleRng copy = b->rng;
        const uint64_t draws = b->rng.draw_count();
        d->take_damage(100);
        ASSERT_TRUE(d->dead);
        uint64_t want = 0;
        if (!boss) {
            ++want;
            if (copy.randf() < 0.22) ++want;  // the item pick
        }
        want += 2 * (boss ? 9 : 3);  // each gold spark: x, then y
        EXPECT_EQ(b->rng.draw_count() - draws, want);
        EXPECT_EQ(b->enemies.size(), 2u) << "the dead stay in the list until the wave ends";
        EXPECT_EQ(b->alive_enemies().size(), 1u);
    }
}

}  // namespace
}  // namespace vt::testing
