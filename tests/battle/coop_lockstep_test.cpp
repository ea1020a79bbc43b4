// Co-op lock-step: two and three devices play one battle over the loopback room and must agree on
// the state at the start of every turn, whatever their frame rates and the time scale, through
// pauses, hitches (a guest so far behind that several partners' shots and syncs reach it at once),
// drops and rejoins, a host who leaves, and a defeat whose continue comes late or never.
#include <gtest/gtest.h>

#include "battle/coop_room.h"

namespace vt::testing {
namespace {

Record enemy(const char* form, double x, double y, Record hp, int timer, int64_t atk = 120) {
    return Record{{"form", form}, {"x", x},     {"y", y}, {"hp", std::move(hp)},
                  {"atk", atk},   {"timer", timer}, {"attacks", Record::array({"single", "all"})}};
}

// Two waves: three enemies, then a two-bar boss with weak points beside a minion.
Record two_waves() {
    Record w1 = {{"enemies", Record::array({enemy("slime_water_1", 90, 130, 9000, 2),
                                            enemy("slime_fire_1", 260, 110, 12000, 3),
                                            enemy("slime_water_1", 180, 230, 7000, 2)})}};
    Record boss = enemy("drake_fire_1", 180, 120, Record::array({9000, 9000}), 2, 200);
    boss["boss"] = true;
    boss["weak_points"] = 2;
    Record w2 = {{"boss", true}, {"enemies", Record::array({boss, enemy("slime_water_1", 80, 240, 6000, 3)})}};
    return Record{{"id", "coop_test"}, {"name", "Co-op Test"}, {"kind", "story"},
                  {"battles", Record::array({w1, w2})}};
}

// Enemies that flatten the party at their first countdown, and cannot be beaten in time.
Record crushing() {
    Record w = {{"enemies", Record::array({enemy("drake_fire_1", 180, 120, 900000000, 1, 90000000)})}};
    return Record{{"id", "coop_crush"}, {"name", "Crush"}, {"kind", "story"}, {"battles", Record::array({w})}};
}

Record party() {
    Record p = Record::array();
    for (const char* f : {"slime_fire_1", "knight_water_1", "bird_wood_1", "drake_fire_1"})
        p.push_back(Record{{"form", f}, {"level", 30}});
    return p;
}

struct Pace {
    const char* name;
    std::vector<double> fps;
    double scale;
    double hitch_every = 0.0;  // the guests' hitches, in real seconds (0: none)
    double hitch_for = 0.0;
};

class CoopLockstep : public CoopRoom, public ::testing::WithParamInterface<Pace> {};

TEST_P(CoopLockstep, EveryDeviceBeginsEveryTurnInTheSameState) {
    const Pace& pace = GetParam();
    open(two_waves(), party(), pace.fps, pace.scale, 4242, pace.hitch_every, pace.hitch_for);
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); })) << "the battle never ended" << report();
    for (size_t j = 1; j < devices.size(); ++j) EXPECT_GE(expect_same_turn_states(0, j), 6);
    for (size_t j = 0; j < devices.size(); ++j) {
        ASSERT_EQ(devices[j]->results.size(), 1u);
        EXPECT_EQ(dump_json(devices[j]->results[0]), dump_json(devices[0]->results[0]));
        EXPECT_EQ(devices[j]->turn_states.size(), devices[0]->turn_states.size()) << devices[j]->id << report();
    }
    EXPECT_TRUE(get_bool(devices[0]->results[0], "win"));
}

INSTANTIATE_TEST_SUITE_P(Paces, CoopLockstep,
                         ::testing::Values(Pace{"two_at_60", {60, 60}, 1}, Pace{"two_at_30_and_144", {30, 144}, 1},
                                           Pace{"three_at_60_30_144", {60, 30, 144}, 1},
                                           Pace{"two_at_60_speed_4", {60, 60}, 4},
                                           Pace{"three_at_144_60_30_speed_4", {144, 60, 30}, 4},
                                           Pace{"two_at_60_guest_hitching", {60, 60}, 1, 5.3, 2.1},
                                           Pace{"three_at_60_guests_hitching_speed_4", {60, 60, 30}, 4, 3.7, 1.3}),
                         [](const auto& info) { return std::string(info.param.name); });

class CoopTroubles : public CoopRoom {
protected:
    // Two devices; at turn 2, its own slot, the host is cut off and shoots anyway, a shot of its own
    // that nobody hears, while the guest, told the host is away, plays the slot for it.
    void host_shoots_turn_two_cut_off() {
        open(two_waves(), party(), {60, 60});
        ASSERT_TRUE(run(now + 400, [&] {
            if (battle(0).turn < 2) return false;
            devices[0]->scripted = false;  // holds back at turn 2
            return true;
        }));
        ASSERT_TRUE(until_aim(0, 2));
        ASSERT_TRUE(until_aim(1, 2));
        drop(0);
        SceneTree::Scope scope(*devices[0]->tree);
        battle(0).launch(Vec2(0.6, -0.8), 0.95);
    }
    // Runs until device j's battle has reached the aim of turn t or a later one (or time runs out).
    bool until_aim(size_t j, int t, double limit = 400.0) {
        return run(now + limit, [&] { return devices[j]->turn_states.lower_bound(t) != devices[j]->turn_states.end(); });
    }
};

TEST_F(CoopTroubles, AGuestPausedThroughTheHostsShotTakesShotAndSyncInOnePoll) {
    open(two_waves(), party(), {60, 60});
    devices[0]->scripted = false;
    ASSERT_TRUE(until_aim(0, 0));
    ASSERT_TRUE(until_aim(1, 0));
    devices[1]->paused = true;
    devices[0]->scripted = true;
    // The host shoots turn 0 and sends its sync while the guest's game stands paused.
    ASSERT_TRUE(run(now + 60, [&] { return last_sync.is_object(); }));
    ASSERT_GE(devices[1]->inbox.size(), 2u);
    EXPECT_EQ(get_str(devices[1]->inbox[0], "t"), "shot");
    devices[1]->paused = false;
    ASSERT_TRUE(until_aim(1, 1)) << report();
    ASSERT_TRUE(until_aim(0, 1)) << report();
    EXPECT_FALSE(battle(1)._remote_shot.is_object()) << "the shot the sync overtook must not replay later";
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); }));
    EXPECT_GE(expect_same_turn_states(0, 1), 6);
    EXPECT_EQ(dump_json(devices[1]->results[0]), dump_json(devices[0]->results[0]));
}

TEST_F(CoopTroubles, AGuestDroppedAndBackWithinTheSameTurnCatchesUp) {
    open(two_waves(), party(), {60, 30});
    ASSERT_TRUE(until_aim(1, 2));
    ASSERT_TRUE(until_aim(0, 2));
    drop(1);
    // The host plays turn 2 while the guest hears nothing; the guest is back before turn 3 begins.
    ASSERT_TRUE(run(now + 60, [&] { return get_int(last_sync, "turn", -1) == 2; }));
    reconnect(1);
    ASSERT_TRUE(until_aim(1, 3));
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); }));
    EXPECT_TRUE(devices[1]->turn_states.count(3));
    EXPECT_GE(expect_same_turn_states(0, 1), 6);
    EXPECT_EQ(dump_json(devices[1]->results[0]), dump_json(devices[0]->results[0]));
}

TEST_F(CoopTroubles, AGuestBackAfterTheHostPlayedItsSlotRunsTheMissedEnemyPhase) {
    open(two_waves(), party(), {60, 60});
    // Turn 2 is the host's slot 2; the guest drops while waiting for that shot.
    ASSERT_TRUE(until_aim(1, 2));
    drop(1);
    // The host plays turn 2 and covers the guest's slot 3 at turn 3; the guest sits on turn 2.
    ASSERT_TRUE(run(now + 120, [&] { return get_int(last_sync, "turn", -1) == 3; }));
    EXPECT_EQ(battle(1).turn, 2);
    reconnect(1);
    ASSERT_TRUE(until_aim(1, 4));
    EXPECT_FALSE(devices[1]->turn_states.count(3)) << "the guest jumps over the turn it missed";
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); }));
    EXPECT_GE(expect_same_turn_states(0, 1), 6);
    EXPECT_EQ(dump_json(devices[1]->results[0]), dump_json(devices[0]->results[0]));
}

TEST_F(CoopTroubles, AHostWhoShotWhileCutOffTakesTheGuestsPlayOfThatTurn) {
    ASSERT_NO_FATAL_FAILURE(host_shoots_turn_two_cut_off());
    ASSERT_TRUE(run(now + 120, [&] { return get_int(last_sync, "turn", -1) == 2; }));
    EXPECT_EQ(get_str(last_sync, "from"), "p2");
    reconnect(0);
    devices[0]->scripted = true;
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); })) << report();
    EXPECT_TRUE(devices[0]->turn_states.count(3));
    EXPECT_GE(expect_same_turn_states(0, 1), 6);
    EXPECT_EQ(dump_json(devices[1]->results[0]), dump_json(devices[0]->results[0]));
}

TEST_F(CoopTroubles, AHostBackBeforeItsStandInsSyncWaitsForItBeforeTheNextAim) {
    ASSERT_NO_FATAL_FAILURE(host_shoots_turn_two_cut_off());
    // The host is back while the guest's stand-in shot still flies, and the guest's machine then
    // stalls: the host ends its own turn long before the guest's sync reaches it.
    ASSERT_TRUE(run(now + 60, [&] { return battle(1).state == Battle::State::MOVING; }));
    reconnect(0);
    devices[1]->paused = true;
    run(now + 2.5);
    devices[1]->paused = false;
    devices[0]->scripted = true;
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); })) << report();
    EXPECT_TRUE(devices[0]->turn_states.count(3));
    EXPECT_GE(expect_same_turn_states(0, 1), 6);
    EXPECT_EQ(dump_json(devices[1]->results[0]), dump_json(devices[0]->results[0]));
}

TEST_F(CoopTroubles, WhenTheHostLeavesTheGuestHostsAndPlaysEverySlot) {
    open(two_waves(), party(), {60, 60, 60});
    ASSERT_TRUE(until_aim(0, 2));
    ASSERT_TRUE(until_aim(1, 2));
    ASSERT_TRUE(until_aim(2, 2));
    leave(0);
    ASSERT_TRUE(run(900.0, [&] { return all_finished(); })) << "the battle must go on without the host";
    EXPECT_EQ(get_str(battle(1).coop, "host_id"), "p2");
    EXPECT_EQ(battle(2).controller(0), "p2");
    EXPECT_EQ(battle(1).controller(0), "p2");
    EXPECT_GE(expect_same_turn_states(1, 2), 6);
    EXPECT_EQ(dump_json(devices[1]->results[0]), dump_json(devices[2]->results[0]));
}

TEST_F(CoopTroubles, AHostsLateContinueRevivesEveryDeviceAlike) {
    open(crushing(), party(), {60, 30});
    {
        SceneTree::Scope scope(*devices[0]->tree);
        singleton<SaveGame>()->data["gems"] = 50;
    }
    devices[0]->scripted = true;
    ASSERT_TRUE(run(now + 120, [&] { return battle(0).hud->dialog != nullptr && devices[1]->defeat_at >= 0; }));
    EXPECT_TRUE(battle(1).awaiting_host);
    // The host thinks for 12 s, then revives.
    run(now + 12);
    EXPECT_TRUE(devices[1]->results.empty());
    ASSERT_TRUE(press_dialog_button(0, 0));
    ASSERT_TRUE(until_aim(1, 1)) << report();
    ASSERT_TRUE(until_aim(0, 1)) << report();
    EXPECT_EQ(battle(1).team_hp, battle(1).team_max_hp);
    EXPECT_EQ(battle(1).continues, 1);
    EXPECT_GE(expect_same_turn_states(0, 1), 2);
    // The second defeat: the host gives up, and so does the guest with it.
    ASSERT_TRUE(run(now + 120, [&] { return battle(0).hud->dialog != nullptr; }));
    ASSERT_TRUE(press_dialog_button(0, 1));
    ASSERT_TRUE(run(now + 60, [&] { return all_finished(); }));
    EXPECT_FALSE(get_bool(devices[1]->results[0], "win"));
    EXPECT_EQ(get_int(devices[1]->results[0], "turns", -1), get_int(devices[0]->results[0], "turns", -2));
}

TEST_F(CoopTroubles, AGuestWhoseHostNeverAnswersGivesUpAfterThirtySeconds) {
    open(crushing(), party(), {60, 60});
    ASSERT_TRUE(run(now + 120, [&] { return devices[1]->defeat_at >= 0; }));
    double defeat = devices[1]->defeat_at;
    ASSERT_TRUE(run(now + 60, [&] { return !devices[1]->results.empty(); }));
    EXPECT_NEAR(now - defeat, Battle::CONTINUE_WAIT, 1.0);
    EXPECT_FALSE(get_bool(devices[1]->results[0], "win"));
    EXPECT_FALSE(get_bool(devices[1]->results[0], "retreat"));
}

TEST_F(CoopTroubles, AGuestWaitingForTheHostCanStillRetreat) {
    open(crushing(), party(), {60, 60});
    ASSERT_TRUE(run(now + 120, [&] { return battle(1).awaiting_host; }));
    {
        SceneTree::Scope scope(*devices[1]->tree);
        battle(1).hud->open_pause();
        ASSERT_TRUE(battle(1).hud->dialog);
        battle(1).retreat();
    }
    run(now + 1);
    ASSERT_EQ(devices[1]->results.size(), 1u);
    EXPECT_TRUE(get_bool(devices[1]->results[0], "retreat"));
}

}  // namespace
}  // namespace vt::testing
