// One battle of the shipped catalog played headless and captured as PNGs for a person to look at:
// the aim with its guide and gauge, a shot in flight, the boss warning, the boss cut-in, the defeat
// dialog and the stage-clear banner. The files land in the build folder's tools/out/battle.
#include <gtest/gtest.h>

#include "battle/shipped_battle_world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_event.h"
#include "engine/ui/label.h"

namespace vt::testing {
namespace {

class BattleCapture : public ShippedBattleWorld {
protected:
    void SetUp() override {
        ShippedBattleWorld::SetUp();
        out = std::string(VANTARO_BUILD_DIR) + "/tools/out/battle";
        make_dirs(out);
    }
    // Steps n frames of 1/60 s (real time too, so hitstops end) and paints the last one.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            fake_clock.advance(1.0 / 60);
            tree->step(1.0 / 60);
        }
    }
    // Frames, real time included, until done (false if it never came).
    template <class Pred>
    bool play_until(Pred done, int max_frames) {
        for (int i = 0; i < max_frames && !done(); ++i) frames(1);
        return done();
    }
    bool shot(const std::string& name) {
        window.draw(tree->root());
        bool ok = window.save_frame(out + "/" + name + ".png");
        written.push_back(name);
        return ok;
    }

    std::string out;
    std::vector<std::string> written;
};

TEST_F(BattleCapture, OneBattleFromAimToStageClear) {
    start();
    Record q = get_map(gd().quests, "story_ember_5_hard");
    ASSERT_FALSE(q.empty()) << "the shipped catalog has the quest";
    Battle* b = begin(q, party_of({"pup_water_3", "frog_water_3", "chick_wood_3", "beetle_fire_3"}, 30), 11);
    data()["cleared"]["tut_3"] = 1;  // the tutorial is over: the gauge shows
    data()["gems"] = 10;
    ASSERT_EQ(b->state, Battle::State::AIM);

    // Jump to the boss wave, as the developer harness does, and catch its warning banner.
    const int last = b->battle_count() - 1;
    b->spawn(b->_start_wave(last));
    frames(50);
    EXPECT_TRUE(shot("1_boss_warning"));
    ASSERT_TRUE(play_until([&] { return b->state == Battle::State::AIM; }, 60 * 10));

    // Aim: press above the active monster and pull down-left, holding the drag.
    BattleUnit* u = b->active_unit();
    Vec2 start = u->position() + Vec2(0, -40);
    InputEvent down = InputEvent::pointer_down(start);
    b->_unhandled_input(down);
    Vec2 pull(-30, 70);
    InputEvent move = InputEvent::pointer_motion(start + pull, pull, 1);
    b->_unhandled_input(move);
    frames(20);
    EXPECT_TRUE(shot("2_aim_guide"));

    // Release: the shot flies.
    InputEvent up = InputEvent::pointer_up(start + pull);
    b->_unhandled_input(up);
    EXPECT_EQ(b->state, Battle::State::MOVING);
    frames(14);
    EXPECT_TRUE(shot("3_mid_flight"));
    ASSERT_TRUE(play_until([&] { return b->state == Battle::State::AIM || !results.empty(); }, 60 * 30));

    // The boss cut-in of an attack, mid-hold.
    BattleEnemy* boss = nullptr;
    for (auto& e : b->enemies)
        if (e && e->is_boss && !e->dead) boss = e.get();
    ASSERT_TRUE(boss);
    b->spawn(b->hud->boss_cutin(boss, Battle::attack_name("all")));
    frames(24);
    EXPECT_TRUE(shot("4_boss_cutin"));
    frames(60);

    // Defeat: the party falls and the continue dialog opens.
    b->team_hp = 0;
    b->hud_refresh();
    b->state = Battle::State::RESOLVING;
    b->spawn(b->_defeat());
    ASSERT_TRUE(play_until([&] { return b->hud->dialog != nullptr; }, 60 * 10));
    frames(10);
    EXPECT_TRUE(shot("5_defeat_dialog"));

    // Revive, then clear the wave: the stage-clear banner.
    Button* revive = nullptr;
    for (auto& c : b->hud->dialog->find_child("Panel", false)->children())
        if (auto* btn = dynamic_cast<Button*>(c.get()); btn && !revive) revive = btn;
    ASSERT_TRUE(revive);
    revive->pressed.emit();
    ASSERT_TRUE(play_until([&] { return b->state == Battle::State::AIM; }, 60 * 10));
    for (BattleEnemy* e : b->alive_enemies()) {
        e->armor = 0;
        e->take_damage(e->hp + 1000000000, false);
    }
    b->launch(Vec2(0.2, -1).normalized(), 0.5);
    ASSERT_TRUE(play_until([&] { return b->hud->banner_label && b->hud->banner_label->text() == "STAGE CLEAR!"; },
                          60 * 30));
    frames(24);
    EXPECT_TRUE(shot("6_victory_banner"));
    ASSERT_TRUE(play_until([&] { return !results.empty(); }, 60 * 10));
    EXPECT_TRUE(get_bool(results[0], "win"));
    for (const auto& name : written) EXPECT_TRUE(file_exists(out + "/" + name + ".png")) << name;
}

}  // namespace
}  // namespace vt::testing
