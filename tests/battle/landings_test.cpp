// Damage still in flight when the shot stops: the turn resolves only after every landing of the shot
// has run (or its carrier was dropped), so the wave-clear check and the enemy phase see the final state;
// landings scheduled on the battle's clock fall on the fixed tick whatever the frame rate.
#include <gtest/gtest.h>

#include <functional>

#include "battle/battle_world.h"

namespace vt::testing {
namespace {

class LandingsTest : public BattleWorld {
protected:
    Battle* one_enemy(int64_t hp) {
        Record enemy = {{"form", "slime_water_1"}, {"x", 300}, {"y", 60}, {"hp", hp}, {"atk", 1}, {"timer", 1}};
        return begin(one_wave(Record::array({enemy})), party_of({"slime_fire_1"}));
    }
    // Launches straight up along the left side (no enemy in the way) and runs until the shot stopped.
    void shot_stops() {
        battle->launch(Vec2(0, -1), 0.0);
        run_until([&] { return battle->state != Battle::State::MOVING; });
        ASSERT_EQ(battle->state, Battle::State::RESOLVING);
    }
};

TEST_F(LandingsTest, TheTurnWaitsForALandingAndItsKillClearsTheWave) {
    one_enemy(50);
    int turn = battle->turn;
    std::function<void()> missile = battle->_pending_hit([this] {
        for (BattleEnemy* e : battle->alive_enemies()) e->take_damage(1000);
    });
    EXPECT_EQ(battle->pending_hits(), 1);
    shot_stops();
    for (int i = 0; i < 120; ++i) tree->step(1.0 / 60);
    EXPECT_EQ(battle->turn, turn) << "nothing resolves while the missile flies";
    EXPECT_EQ(battle->state, Battle::State::RESOLVING);

    missile();
    EXPECT_EQ(battle->pending_hits(), 0);
    run_until([&] { return !results.empty(); }, 60 * 20);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(get_bool(results[0], "win")) << "the enemy phase never ran against a dead wave";
}

TEST_F(LandingsTest, ALandingDroppedWithoutRunningStillGivesItsCountBack) {
    one_enemy(1000000);
    int turn = battle->turn;
    {
        std::function<void()> lost = battle->_pending_hit([] {});
        EXPECT_EQ(battle->pending_hits(), 1);
        std::function<void()> copy = lost;  // copies share one count
        EXPECT_EQ(battle->pending_hits(), 1);
    }
    EXPECT_EQ(battle->pending_hits(), 0);
    shot_stops();
    run_until([&] { return battle->state == Battle::State::AIM; });
    EXPECT_EQ(battle->turn, turn + 1);
}

TEST_F(LandingsTest, ALandingRunsOnceEvenWhenCalledTwice) {
    one_enemy(1000000);
    int runs = 0;
    std::function<void()> hit = battle->_pending_hit([&runs] { ++runs; });
    hit();
    hit();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(battle->pending_hits(), 0);
}

// Scheduled landings fall on the fixed tick in the order they are due (ties in the order scheduled),
// whatever the frame rate: a frame of 1/30 s runs two ticks, and their landings in tick order.
class LandingRates : public LandingsTest, public ::testing::WithParamInterface<int> {};

TEST_P(LandingRates, ScheduledLandingsRunInTheOrderTheyFallDue) {
    one_enemy(1000000);
    const int fps = GetParam();
    std::string order;
    battle->_land_after(0.1, [&order] { order += "A"; });
    battle->_land_after(0.05, [&order] { order += "B"; });
    battle->_land_after(0.05, [&order] { order += "C"; });
    battle->_land_after(0.0, [&order] { order += "D"; });  // still one tick away, never at once
    EXPECT_EQ(order, "");
    EXPECT_EQ(battle->pending_hits(), 4);
    double t = 0.0;
    while (t + 1.0 / fps < 0.05 - 1e-9) {
        tree->step(1.0 / fps);
        t += 1.0 / fps;
    }
    EXPECT_EQ(order, "D") << "nothing else is due before 0.05 s";
    while (battle->pending_hits() > 0 && t < 1.0) {
        tree->step(1.0 / fps);
        t += 1.0 / fps;
    }
    EXPECT_EQ(order, "DBCA");
    EXPECT_NEAR(t, 0.1, 1.0 / fps + 1e-9) << "the last lands on the frame that reaches 0.1 s";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LandingRates, ::testing::Values(30, 60, 144),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "_fps"; });

}  // namespace
}  // namespace vt::testing
