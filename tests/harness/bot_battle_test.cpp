/*
 * Plays short one-wave battles with a bot on a real scene tree and checks the outcome that comes
 * back. The fixture's play() spawns the battle as a coroutine on the root and steps the tree by
 * hand until that coroutine has stored its outcome, so a test reads a finished result. The
 * parameterised suite at the end needs no tree: it checks how a partial result record is filled up
 * to a full verdict.
 */
#include "harness/bot_battle.h"

#include <gtest/gtest.h>

#include "battle/battle_world.h"
#include "services/fx.h"

namespace vt::testing {
namespace {

class BotBattleTest : public BattleWorld {
protected:
    // Runs a bot battle to its end on the root.
    BotBattle::Outcome play(const Record& quest, BotBattle::Limits limits) {
        start();
        // Both singletons are looked up and skipped when null, so a world without them can still
        // play.
        if (auto* c = singleton<Coach>()) c->enabled = false;
        // The modes that play bot battles run with reduced effects: no hitstop slows the scaled clock.
        if (auto* fx = singleton<Fx>()) fx->reduced = true;
        std::optional<BotBattle::Outcome> got;
        BotBattle::Aim straight = [](Battle&, BattleUnit& u, BattleEnemy& e) {
            return (e.position() - u.position()).normalized();
        };
        Record party = party_of({"slime_fire_1"}, 40);
        // A coroutine lambda reads its captures through the lambda object. It is therefore a named
        // local that stays alive while the loop below steps it; a temporary would be gone right
        // after spawn.
        auto body = [&]() -> Task<> { got = co_await BotBattle::play(tree->root(), quest, party, straight, limits); };
        tree->root()->spawn(body());
        // The bound of 200000 steps, about 3333 seconds at 60 per second, turns a battle that
        // hangs into a failed test.
        for (int i = 0; i < 200000 && !got; ++i) tree->step(1.0 / 60.0);
        EXPECT_TRUE(got.has_value());
        return got.value_or(BotBattle::Outcome{});
    }
};

TEST_F(BotBattleTest, AWonBattleIsFreedAndLeavesNothingBehind) {
    Record q = one_wave(Record::array({Record{{"form", "slime_fire_1"}, {"x", 180}, {"y", 150}, {"hp", 500}, {"timer", 9}}}));
    BotBattle::Limits limits;
    limits.time_scale = 4.0;
    start();
    size_t children = tree->root()->child_count();
    BotBattle::Outcome out = play(q, limits);
    EXPECT_TRUE(get_bool(out.result, "win"));
    EXPECT_GE(get_int(out.result, "turns"), 1);
    EXPECT_GT(out.hp_share, 0.0);
    EXPECT_LE(out.hp_share, 1.0);
    EXPECT_EQ(tree->root()->child_count(), children) << "the battle is gone";
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
    // Game time is the scaled frames: four times the real time of the frames it ran.
    EXPECT_NEAR(out.game_seconds, out.frames * 4.0 / 60.0, 1e-6);
    for (int i = 0; i < 600; ++i) tree->step(1.0 / 60.0);  // nothing of the battle wakes up later
}

TEST_F(BotBattleTest, ABattleWithoutAResultInTimeIsALoss) {
    // With this much HP the enemy outlasts the 300 frames, so the frame limit has to end the
    // battle.
    Record q = one_wave(Record::array({Record{{"form", "slime_fire_1"}, {"x", 180}, {"y", 150}, {"hp", 100000000}, {"timer", 99}}}));
    BotBattle::Limits limits;
    limits.max_frames = 300;
    BotBattle::Outcome out = play(q, limits);
    // The default is true, so a result without "win" fails here instead of passing as a loss.
    EXPECT_FALSE(get_bool(out.result, "win", true));
    EXPECT_EQ(out.frames, 300);
}

struct CompleteCase {
    const char* name;
    Record given;
    bool win;
    int64_t turns;
};

class BotBattleResult : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(BotBattleResult, AlwaysHasAVerdictAndTurns) {
    // The 7 is the turn count to fall back on. A record with turns 3 but no verdict still gives 7;
    // its own count survives when it is a win.
    Record r = BotBattle::complete_result(GetParam().given, 7);
    EXPECT_EQ(get_bool(r, "win", true), GetParam().win);
    EXPECT_EQ(get_int(r, "turns"), GetParam().turns);
}

INSTANTIATE_TEST_SUITE_P(Cases, BotBattleResult,
                         ::testing::Values(CompleteCase{"Nothing", Record(), false, 7},
                                           CompleteCase{"NoVerdictIsALoss", Record{{"turns", 3}}, false, 7},
                                           CompleteCase{"AWinKeepsItsTurns", Record{{"win", true}, {"turns", 3}}, true, 3},
                                           CompleteCase{"AWinWithoutTurns", Record{{"win", true}}, true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::testing
