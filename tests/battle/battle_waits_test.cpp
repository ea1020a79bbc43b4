// A retreat while the battle waits (a paralysed turn, the strike-shot cut-in, the continue dialog)
// ends the battle once; nothing of the interrupted step runs after it: no turn hand-over, no shot, no
// gems spent.
#include <gtest/gtest.h>

#include "battle/battle_world.h"
#include "engine/ui/button.h"

namespace vt::testing {
namespace {

// Shares a sturdy foe and the closing check that every case here ends with.
class BattleWaitsTest : public BattleWorld {
protected:
    // A timer of 9 keeps the foe from acting during the single shot a case fires; the continue
    // dialog case lowers it to 1 to force an attack.
    static Record foe(int64_t atk = 100) {
        return Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 100}, {"hp", 100000}, {"atk", atk}, {"timer", 9}};
    }
    // Ten seconds of frames let a leftover wait run out and do its harm before the checks. The
    // ASSERT guards results[0], but it leaves only this helper, so the caller's own checks still
    // run after a failure.
    void expect_one_retreat() {
        for (int i = 0; i < 600; ++i) tree->step(1.0 / 60);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(get_bool(results[0], "retreat"));
        EXPECT_EQ(battle->state, Battle::State::OVER);
    }
};

TEST_F(BattleWaitsTest, RetreatDuringAParalysedTurnKeepsTheTurnWhereItWas) {
    Battle* b = begin(one_wave(Record::array({foe()})), party_of({"slime_fire_1", "slime_fire_1"}));
    // Unit 0 shoots normally; the stun takes effect when the turn reaches unit 1.
    b->units[1]->stun_turns = 1;
    b->launch(Vec2(0, -1), 0.5);
    // The stun is already used up while current is still 1, which pins the moment inside the
    // paralysed wait.
    ASSERT_TRUE(run_until([&] { return b->current == 1 && b->units[1]->stun_turns == 0; }));
    EXPECT_NE(b->state, Battle::State::AIM) << "the paralysed unit waits, it does not aim";
    b->retreat();
    expect_one_retreat();
    // With two units, a resumed hand-over would have moved current back to 0.
    EXPECT_EQ(b->current, 1) << "the skipped turn never handed over";
    EXPECT_EQ(b->turn, 1);
}

TEST_F(BattleWaitsTest, RetreatDuringTheStrikeShotCutInFiresNothing) {
    Battle* b = begin(one_wave(Record::array({foe()})), party_of({"slime_fire_1"}));
    BattleUnit* u = b->units[0];
    // A charge of 0 means ready, and this must come before toggle_ss() so that the shot can be
    // armed.
    u->ss_charge = 0;
    ASSERT_TRUE(u->ss_ready());
    b->toggle_ss();
    ASSERT_TRUE(b->is_ss_armed());
    const Vec2 at = u->position();
    b->launch(Vec2(0, -1), 0.5);
    EXPECT_EQ(b->state, Battle::State::INTRO) << "the cut-in plays first";
    for (int i = 0; i < 10; ++i) tree->step(1.0 / 60);
    b->retreat();
    expect_one_retreat();
    EXPECT_EQ(u->position(), at) << "the shot never left";
    EXPECT_FALSE(b->sim.is_moving());
    // The turn is not counted while the cut-in plays, so an interrupted strike shot leaves it at
    // 0.
    EXPECT_EQ(b->turn, 0);
}

TEST_F(BattleWaitsTest, RetreatWhileTheContinueDialogStandsSpendsNoGems) {
    Battle* b = begin(one_wave(Record::array({foe(100000000)})), party_of({"slime_fire_1"}));
    b->enemies[0]->timer = 1;
    // Enough for the price of 5, so an unchanged purse proves the retreat stopped the purchase,
    // not a lack of gems.
    data()["gems"] = 10;
    b->launch(Vec2(1, 0), 0.5);
    ASSERT_TRUE(run_until([&] { return b->hud->dialog != nullptr; }));
    b->retreat();
    Button* revive = nullptr;
    for (auto& c : b->hud->dialog->find_child("Panel", false)->children())
        if (auto* btn = dynamic_cast<Button*>(c.get()); btn && !revive) revive = btn;
    ASSERT_TRUE(revive);
    // The dialog outlives the retreat, so its button can still be pressed; the press must close it
    // without reviving the team.
    revive->pressed.emit();
    expect_one_retreat();
    EXPECT_EQ(get_int(data(), "gems"), 10);
    EXPECT_EQ(b->continues, 0);
    EXPECT_EQ(b->team_hp, 0);
    EXPECT_EQ(b->hud->dialog, nullptr) << "the dialog still closes";
}

TEST_F(BattleWaitsTest, PauseMenuFreezesTheBattleAndItsRetreatEndsIt) {
    Battle* b = begin(one_wave(Record::array({foe()})), party_of({"slime_fire_1"}));
    b->launch(Vec2(0, -1), 0.5);
    for (int i = 0; i < 5; ++i) tree->step(1.0 / 60);
    b->hud->open_pause();
    ASSERT_TRUE(b->hud->dialog);
    EXPECT_TRUE(tree->paused());
    // Read after the pause begins, mid-flight, and used twice: the shot must hold this exact spot
    // through the paused frames and again after the retreat.
    const Vec2 at = b->units[0]->position();
    for (int i = 0; i < 30; ++i) tree->step(1.0 / 60);
    EXPECT_EQ(b->units[0]->position(), at) << "the shot stands still while paused";
    Button* retreat = nullptr;
    for (auto& c : b->hud->dialog->find_child("Panel", false)->children())
        if (auto* btn = dynamic_cast<Button*>(c.get()); btn && btn->text() == "Retreat") retreat = btn;
    ASSERT_TRUE(retreat);
    // Retreating must also lift the pause, or the tree would stay frozen after the battle is over.
    retreat->pressed.emit();
    EXPECT_FALSE(tree->paused());
    expect_one_retreat();
    EXPECT_EQ(b->units[0]->position(), at) << "the shot in flight stops where it was";
    b->hud->open_pause();
    EXPECT_EQ(b->hud->dialog, nullptr) << "no pause menu after the end";
}

}  // namespace
}  // namespace vt::testing
