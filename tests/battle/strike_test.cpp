// Strike shots and luck skills on a real battle: each strike-shot kind fired from a monster whose
// charge is spent, with its attack and speed factors and side effects; the second stage and the
// constellation boost; the barrage's volleys in flight; and the luck roll with its single draw.
#include <gtest/gtest.h>

#include "battle/battle_world.h"
#include "engine/ui/label.h"

namespace vt::testing {
namespace {

// Tests reach a shot in two ways. Calling _fire_strike_shot directly applies its effects with
// nobody in flight, which suits exact factors. Calling toggle_ss and then launch goes through the
// cut-in and the flight, which speed, duration and end-of-turn checks need.
class StrikeTest : public BattleWorld {
protected:
    // Two monsters, the first holding a strike shot of the kind, ready; one tough enemy far right.
    Battle* ready(const char* kind, const char* form = "slime_fire_1") {
        // A billion hp lets the enemy outlast the shots under test, so a kill does not end the
        // battle early.
        Record enemy = {{"form", "slime_water_1"}, {"x", 300}, {"y", 60}, {"hp", 1000000000}, {"atk", 1}};
        Battle* b = begin(one_wave(Record::array({enemy})), party_of({form, "slime_fire_1"}));
        BattleUnit* u = b->units[0];
        u->ss = Record{{"type", kind}, {"name", "Test Shot"}, {"turns", 5}};
        // Zero charge makes the shot ready without playing its five turns. With ss_stage2 at zero
        // too, a tier-3 form is already in its second stage, so a test that wants the first stage
        // has to raise ss_stage2 after this call.
        u->ss_charge = 0;
        u->ss_stage2 = 0;
        quiet_party(*b);
        return b;
    }
    std::string small_banner() const { return battle->hud->small_banner->text(); }
};

TEST_F(StrikeTest, EachKindsAttackSpeedAndSideEffect) {
    struct Case {
        const char* kind;
        double buff;
        double speed;
    };
    // The last row is a kind the battle does not know. It still fires, recharges and shows its
    // name, but with both factors at 1.0 and no side effect.
    const Case cases[] = {
        {"power_surge", 2.5, 1.3},   {"hyper_speed", 1.5, 1.8},      {"aegis_charge", 1.5, 1.0},
        {"rally", 1.3, 1.0},         {"barrage", 1.2, 1.0},          {"giant_form", 1.5, 1.0},
        {"phase_shift", 2.0, 1.0},   {"weakpoint_hunter", 1.5, 1.0}, {"meteor_rain", 1.0, 1.0},
        {"chain_command", 1.0, 1.0}, {"bash_followup", 1.3, 1.0},    {"no_such_shot", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ready(c.kind);
        BattleUnit* u = battle->units[0];
        // The speed factor comes back as the return value, while the attack factor stays on the
        // unit in buff_atk.
        EXPECT_DOUBLE_EQ(battle->_fire_strike_shot(u), c.speed);
        EXPECT_DOUBLE_EQ(u->buff_atk, c.buff);
        EXPECT_EQ(battle->_ss_kind, c.kind);
        EXPECT_EQ(u->ss_charge, 5) << "the charge starts again";
        EXPECT_FALSE(battle->is_ss_armed());
        EXPECT_EQ(small_banner(), "Test Shot") << "no boost, no plus";

        // The checks below compare against the kind by name, so they also assert that the other
        // kinds leave that state alone.
        const std::string k = c.kind;
        EXPECT_EQ(battle->invincible_turns, k == "aegis_charge" ? 1 : 0);
        EXPECT_EQ(battle->team_hp, k == "rally" ? 10000 + 6000 : 10000);
        EXPECT_DOUBLE_EQ(u->body->radius, k == "giant_form" ? 32.0 : 16.0);
        // phase_shift turns the monster's own way around, so the bouncing slime_fire_1 pierces
        // here; weakpoint_hunter pierces whatever that way is.
        EXPECT_EQ(u->body->pierce, k == "phase_shift" || k == "weakpoint_hunter");
        EXPECT_EQ(battle->_bash_pending, k == "bash_followup");
        EXPECT_EQ(battle->triggered().size(), k == "chain_command" ? 1u : 0u);
    }
}

TEST_F(StrikeTest, SecondStageAndConstellationBoostTheShot) {
    struct Case {
        const char* name;
        const char* form;
        int stage2_left;
        double ss_power;
        double buff;
        const char* banner;
    };
    // The boost multiplies the shot's own factor: 2.5 x 1.5 = 3.75 for the second stage, 2.5 x 1.2
    // = 3.0 for the constellation. The plus on the banner goes with either boost. In the third row
    // the spent second count changes nothing, because the form's tier is too low.
    const Case cases[] = {
        {"a tier-3 form with both counts spent fires at 1.5", "slime_fire_3", 0, 1.0, 2.5 * 1.5,
         "Test Shot +"},
        {"a tier-3 form before its second stage fires at 1", "slime_fire_3", 2, 1.0, 2.5, "Test Shot"},
        {"a tier-1 form has no second stage", "slime_fire_1", 0, 1.0, 2.5, "Test Shot"},
        {"constellation 6 fires at 1.2", "slime_fire_1", 0, 1.2, 2.5 * 1.2, "Test Shot +"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready("power_surge", c.form);
        BattleUnit* u = battle->units[0];
        u->ss_stage2 = c.stage2_left;
        u->ss_power = c.ss_power;
        battle->_fire_strike_shot(u);
        EXPECT_DOUBLE_EQ(u->buff_atk, c.buff);
        EXPECT_EQ(small_banner(), c.banner);
    }
}

TEST_F(StrikeTest, AnArmedLaunchFiresAfterTheCutInFasterAndGiantOnlyForOneShot) {
    ready("hyper_speed");
    BattleUnit* u = battle->units[0];
    battle->toggle_ss();
    ASSERT_TRUE(battle->is_ss_armed());
    // Taken before the launch, so this is the speed without the shot's factor. The 1.8 is applied
    // to it first and the cap of MAX_SPEED afterwards.
    double base = u->spd * BattleSim::SPEED_SCALE;
    battle->launch(Vec2(0, -1), 0.0);
    EXPECT_EQ(battle->state, Battle::State::INTRO) << "the cut-in plays first";
    run_until([&] { return battle->state == Battle::State::MOVING; }, 300);
    ASSERT_EQ(battle->state, Battle::State::MOVING);
    double want = std::min(base * 1.8, BattleSim::MAX_SPEED);
    EXPECT_NEAR(u->body->vel.length(), want, want * 0.02);
    // The shot's 1.5 multiplies what the unit already carries after a real launch, here 1.02,
    // giving 1.53. Fired directly, the same kind gives a plain 1.5.
    EXPECT_DOUBLE_EQ(u->buff_atk, 1.02 * 1.5);

    ready("giant_form");
    // ready() began another battle, so the unit has to be fetched again; the old pointer belongs
    // to the previous one.
    u = battle->units[0];
    battle->toggle_ss();
    battle->launch(Vec2(0, -1), 0.0);
    run_until([&] { return battle->state == Battle::State::MOVING; }, 300);
    EXPECT_DOUBLE_EQ(u->body->radius, 32.0);
    run_until([&] { return battle->state != Battle::State::MOVING; });
    EXPECT_DOUBLE_EQ(u->body->radius, 16.0) << "the stop restores the size";
}

TEST_F(StrikeTest, MeteorRainDrawsATargetAndAPlacePerMeteorAndNothingWithoutEnemies) {
    ready("meteor_rain");
    uint64_t before = battle->rng.draw_count();
    int hits = battle->hits;
    battle->_fire_strike_shot(battle->units[0]);
    // Firing queues the eight hits instead of dealing them, so the hits and the draws are compared
    // after the queue has run empty.
    EXPECT_EQ(battle->pending_hits(), 8);
    run_until([&] { return battle->pending_hits() == 0; }, 300);
    EXPECT_EQ(battle->hits - hits, 8);
    // The total is 48 draws: two for each of the eight meteors, its target and its place, and four
    // more for each hit. An added or dropped draw would shift the random numbers that follow it.
    EXPECT_EQ(battle->rng.draw_count() - before, 8u * 2 + 8u * 4);

    ready("meteor_rain");
    // Twice the enemy's hp, so nobody is left alive to aim at, and the number still fits a 32-bit
    // int.
    for (BattleEnemy* e : battle->alive_enemies()) e->take_damage(2000000000);
    before = battle->rng.draw_count();
    battle->_fire_strike_shot(battle->units[0]);
    EXPECT_EQ(battle->rng.draw_count(), before);
    EXPECT_EQ(battle->pending_hits(), 0);
}

TEST_F(StrikeTest, BarrageVolleysHitTheNearestEnemyDuringTheFlight) {
    // The shot flies straight up the left side; A stands beside its path, B far off to the right.
    Record a = {{"form", "slime_water_1"}, {"x", 20}, {"y", 200}, {"hp", 1000000000}, {"atk", 1}};
    // B has to stay farther from the flight path than A, or the nearest enemy would change on the
    // way and B would lose hp.
    Record b = {{"form", "slime_water_1"}, {"x", 300}, {"y", 60}, {"hp", 1000000000}, {"atk", 1}};
    begin(one_wave(Record::array({a, b})), party_of({"slime_fire_1", "slime_fire_1"}));
    BattleUnit* u = battle->units[0];
    u->ss = Record{{"type", "barrage"}, {"name", "Test Shot"}, {"turns", 5}};
    u->ss_charge = 0;
    battle->toggle_ss();
    battle->launch(Vec2(0, -1), 0.0);
    run_until([&] { return battle->state == Battle::State::MOVING; }, 300);
    int ticks = 0;
    // The predicate doubles as the tick counter. It counts while the monster is moving, so the
    // cut-in stays out of the number, and it also stops on a result in case the battle ends
    // instead of returning to AIM.
    run_until([&] {
        if (battle->state == Battle::State::MOVING) ++ticks;
        return battle->state == Battle::State::AIM || !results.empty();
    });
    EXPECT_LT(battle->enemies[0]->hp, 1000000000) << "the volleys go to the nearest enemy";
    EXPECT_EQ(battle->enemies[1]->hp, 1000000000);
    EXPECT_EQ(battle->pending_hits(), 0);
    // One volley each time the clock passes 0.18 s (every 11th tick at 60 a second).
    EXPECT_NEAR(battle->max_hits, ticks / 11, 1);
}

TEST_F(StrikeTest, PiercingStrikeShotsSwitchTheBodyForThatShotOnly) {
    struct Case {
        const char* kind;
        const char* form;
        bool pierce;
    };
    const Case cases[] = {
        {"phase_shift", "slime_fire_1", true},       // a bouncing monster passes through
        {"phase_shift", "slime_fire_3", false},      // a piercing monster rebounds
        {"weakpoint_hunter", "slime_fire_1", true},  // always pierces
        {"weakpoint_hunter", "slime_fire_3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + c.form);
        ready(c.kind, c.form);
        BattleUnit* u = battle->units[0];
        battle->toggle_ss();
        battle->launch(Vec2(0, -1), 0.0);
        run_until([&] { return battle->state == Battle::State::MOVING; }, 300);
        EXPECT_EQ(u->body->pierce, c.pierce);
        run_until([&] { return battle->state == Battle::State::AIM || !results.empty(); });
        // Back to its own way at its next launch.
        battle->current = 0;
        // A charge of 5 means the strike shot is not ready, so the second launch is a plain one.
        // Turn and state are set by hand because the first shot may have passed the turn on or
        // ended in a result.
        u->ss_charge = 5;
        battle->state = Battle::State::AIM;
        battle->launch(Vec2(0, -1), 0.0);
        // pierces() answers from the monster's move, which the strike shot leaves alone; the shot
        // switches the flag on the body.
        EXPECT_EQ(u->body->pierce, u->pierces());
        run_until([&] { return battle->state == Battle::State::AIM || !results.empty(); });
    }
}

TEST_F(StrikeTest, AegisChargeBlocksTheEnemyPhaseOfItsTurnOnly) {
    Record enemy = {{"form", "slime_water_1"},
                    {"x", 300},
                    {"y", 60},
                    {"hp", 1000000000},
                    {"atk", 400},
                    {"timer", 1},
                    {"attacks", Record::array({"single"})}};
    begin(one_wave(Record::array({enemy})), party_of({"slime_fire_1", "slime_fire_1"}));
    BattleUnit* u = battle->units[0];
    u->ss = Record{{"type", "aegis_charge"}, {"name", "Test Shot"}, {"turns", 5}};
    u->ss_charge = 0;
    const int64_t full = battle->team_hp;
    battle->toggle_ss();
    battle->launch(Vec2(0, -1), 0.0);
    run_until([&] { return battle->state == Battle::State::AIM && battle->turn == 1; });
    EXPECT_EQ(battle->team_hp, full) << "the enemy attacked into the shield";
    EXPECT_EQ(battle->invincible_turns, 0) << "the shield lasts one turn";
    // This plain shot is the control. Full hp after the first turn would also be seen if the enemy
    // had not attacked at all, and the loss here shows that it does attack.
    shoot_at_enemy();
    EXPECT_LT(battle->team_hp, full) << "the next turn's attack lands";
}

TEST_F(StrikeTest, ChainCommandSetsOffEveryOtherAllyWithoutAMover) {
    ready("chain_command");
    battle->units[1]->combo = Record{{"type", "atk_up"}};
    battle->_fire_strike_shot(battle->units[0]);
    ASSERT_EQ(battle->triggered().size(), 1u);
    EXPECT_EQ(battle->triggered()[0], battle->units[1]);
    EXPECT_DOUBLE_EQ(battle->units[0]->buff_atk, 1.0) << "during the cut-in nobody is in flight";
}

// The luck roll at a chance of 12 percent (luck 0) up to 30 (luck 99 and above), with the one draw
// landing just at or under the chance, or just over it.
struct LuckCase {
    const char* name;
    const char* skill;
    int luck;
    // The chance is 0.12 + 0.18 x luck / 99, with luck counted up to 99. Luck 50 gives about
    // 0.211, and luck 150 gives 0.30 just as 99 does.
    double chance;
    bool lucky;
};

// The parameter comes through WithParamInterface because StrikeTest already brings in the test
// base class; TestWithParam would bring it in a second time.
class LuckTest : public StrikeTest, public ::testing::WithParamInterface<LuckCase> {
protected:
    // Seeds the battle's generator so that its next draw lies in (lo, hi].
    void next_draw_in(double lo, double hi) {
        // Tries seeds 1, 2, 3 and so on until the first number of a fresh generator falls in the
        // window. There is no upper limit, so a window outside the range of randf() would loop
        // forever.
        for (uint64_t s = 1;; ++s) {
            double v = BattleRng(s).randf();
            if (v > lo && v <= hi) {
                battle->rng.seed(s);
                return;
            }
        }
    }
};

TEST_P(LuckTest, OneDrawDecidesAndTheSkillHoldsForTheShot) {
    const LuckCase& c = GetParam();
    ready("power_surge");
    BattleUnit* u = battle->units[0];
    u->luck_skill = c.skill;
    u->luck = c.luck;
    // The windows meet at the chance itself: at 0.12 a lucky draw lies in (0.11, 0.12] and an
    // unlucky one in (0.12, 0.13]. A draw equal to the chance therefore counts as lucky.
    if (c.lucky)
        next_draw_in(c.chance - 0.01, c.chance);
    else
        next_draw_in(c.chance, c.chance + 0.01);
    singleton<Coach>()->enabled = true;
    data()["cleared"]["tut_3"] = 1;  // the luck lesson waits for the end of the tutorial
    battle->_coach_q.clear();
    battle->_roll_luck_skill(u);
    const std::string k = c.skill;
    // The count is read without a starting value, so nothing else may draw between the seeding and
    // the roll. Without a skill the roll is skipped entirely, although that row is marked lucky.
    EXPECT_EQ(battle->rng.draw_count(), k.empty() ? 0u : 1u);
    const bool on = c.lucky && !k.empty();
    EXPECT_EQ(battle->_force_crit, on && k == "critical");
    EXPECT_EQ(battle->shield_turns, on && k == "shield" ? 1 : 0);
    EXPECT_EQ(u->guide_turns, on && k == "guide" ? 1 : 0);
    EXPECT_EQ(battle->_combo_crit, on && k == "combo_crit");
    EXPECT_EQ(battle->_coach_q, on ? std::vector<std::string>{"luck_skill"} : std::vector<std::string>{})
        << "the luck lesson is queued only when it fires";
}

// The case names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rolls, LuckTest,
    ::testing::Values(LuckCase{"critical_at_luck_0_under", "critical", 0, 0.12, true},
                      LuckCase{"critical_at_luck_0_over", "critical", 0, 0.12, false},
                      LuckCase{"shield_at_luck_50_under", "shield", 50, 0.12 + 0.18 * 50.0 / 99.0, true},
                      LuckCase{"shield_at_luck_50_over", "shield", 50, 0.12 + 0.18 * 50.0 / 99.0, false},
                      LuckCase{"guide_at_luck_99_under", "guide", 99, 0.30, true},
                      LuckCase{"guide_at_luck_99_over", "guide", 99, 0.30, false},
                      LuckCase{"combo_crit_above_99_still_30_percent", "combo_crit", 150, 0.30, true},
                      LuckCase{"combo_crit_above_99_over", "combo_crit", 150, 0.30, false},
                      LuckCase{"no_skill_makes_no_draw", "", 99, 0.30, true}),
    [](const ::testing::TestParamInfo<LuckCase>& i) { return std::string(i.param.name); });

TEST_F(StrikeTest, ALuckyCriticalHoldsForTheShotItWasRolledIn) {
    // The launch clears the luck flags before it rolls, so a critical rolled now survives into the flight.
    ready("power_surge");
    BattleUnit* u = battle->units[0];
    u->luck_skill = "critical";
    // The unit's luck is not set here. It need not be, since 0.12 is the lowest chance and a draw
    // at or under it succeeds at any luck.
    for (uint64_t s = 1;; ++s)
        if (BattleRng(s).randf() <= 0.12) {
            battle->rng.seed(s);
            break;
        }
    battle->launch(Vec2(0, -1), 0.0);
    EXPECT_TRUE(battle->_force_crit);
}

}  // namespace
}  // namespace vt::testing
