// Co-op turns on one device: who controls each slot, what each incoming message does in each state,
// hostile messages that must change nothing, and the snapshot's round trip through JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/battle_world.h"
#include "battle/gimmick.h"
#include "services/net.h"

namespace vt::testing {
namespace {

// hp is either a number, for an enemy with one bar, or an array with one entry per bar. Taking it
// as a Record lets both forms pass through unchanged.
Record slime(double x, double y, Record hp, int timer = 3) {
    return Record{{"form", "slime_water_1"}, {"x", x}, {"y", y}, {"hp", std::move(hp)}, {"atk", 100}, {"timer", timer}};
}

// Fixture with one real battle and no second device: the test plays the other players. What the
// battle sends lands in sent, and what the peers would say goes in through receive().
class CoopTurns : public BattleWorld {
protected:
    // A co-op battle on this device as player `me` of the room X (host), Y, Z.
    Battle* begin_coop(const std::string& me, Record enemies = Record::array(), Record wave = Record::object()) {
        // An empty list means the caller doesn't care, so a test can pass just a wave. The default
        // pair covers both hp forms, one enemy with a single bar and one with three, and later
        // tests rely on enemies[1] being the three-bar one.
        if (enemies.empty())
            enemies = Record::array({slime(90, 120, 50000), slime(260, 140, Record::array({4000, 5000, 6000}))});
        start();
        if (auto* c = singleton<Coach>()) c->enabled = false;
        // The index in ctrl is the party slot and the value is its player, so X has slots 0 and 3,
        // Y has 1 and Z has 2. Slot 0 shoots first, so a battle begun as "X" starts on this
        // device's turn and one begun as "Y" or "Z" starts out waiting.
        Record info = {{"me", me},
                       {"host_id", "X"},
                       {"ctrl", Record::array({"X", "Y", "Z", "X"})},
                       {"names", {{"X", "Xena"}, {"Y", "Yuri"}, {"Z", "Zoe"}}}};
        auto b = std::make_unique<Battle>();
        b->configure(one_wave(enemies, wave), party_of({"slime_fire_1", "slime_fire_1", "slime_fire_1", "slime_fire_1"}),
                     info, 99);
        // Both hooks are set before the battle joins the tree, so nothing it sends or reports from
        // its first frame on is lost.
        b->coop_transport = [this](const Record& m) { sent.push_back(m); };
        b->finished.connect([this](const Record& r) { results.push_back(r); });
        // The tree takes ownership here. battle is a plain pointer, usable only while the node
        // stays in the tree.
        battle = tree->root()->add_child(std::move(b));
        // Each test starts from AIM, the state in which a shot or a sync for turn 0 can act at
        // once.
        run_until([&] { return battle->state == Battle::State::AIM; });
        return battle;
    }
    // Goes in through the Net signal the battle listens to rather than by calling the battle. The
    // handlers run before emit returns, so a test may check a sync's effect on the next line. A
    // shot needs a further frame before it flies.
    void receive(const Record& m) { singleton<Net>()->coop_message.emit(m); }
    // Fixed steps of 1/60 second keep the runs repeatable, whatever the speed of the machine.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->step(1.0 / 60.0);
    }
    // A shot that is well formed for its slot and turn: unit direction, gauge within 0 to 1. It
    // has no "from", so the check on the sender doesn't come into play.
    static Record shot(int slot, int turn) {
        return Record{{"t", "shot"}, {"slot", slot}, {"turn", turn}, {"dir", Record::array({0.0, -1.0})},
                      {"ss", false}, {"gauge", 0.5}};
    }
    // A sync for the turn, built from this battle's own snapshot with the given changes.
    Record sync_for(int turn, const Record& changes = Record::object()) {
        // Starting from the battle's own snapshot gives rows that fit its party and enemies, so
        // only the given changes differ.
        Record s = battle->snapshot();
        // A known seed lets a test see that the receiver took it over. The changes are applied
        // afterwards and can replace it.
        s["seed"] = 12345;
        for (const auto& [k, v] : changes.items()) s[k] = v;
        return Record{{"t", "sync"}, {"turn", turn}, {"state", s}};
    }

    // In sending order, so sent[0] is the first message of the battle.
    std::vector<Record> sent;
};

// --- controller -----------------------------------------------------------------------------------

struct ControlCase {
    // Also becomes the test's name in gtest, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    // Player id per slot. It may be shorter than the party or hold something other than a string;
    // both cases must still give a player.
    Record ctrl;
    Record away;
    // The players still in the room. Null keeps the three names from begin_coop; a list without an
    // id means that player has left, which is not the same as being away.
    Record names;
    int slot;
    // The id that controller() must return on Y's device.
    const char* expected;
};

class CoopController : public CoopTurns, public ::testing::WithParamInterface<ControlCase> {};

// controller() must work from the current contents of coop, since ctrl, away and names are
// replaced after the battle has begun. The device is always Y's, which matters for the last
// fallback.
TEST_P(CoopController, PicksTheSlotsPlayer) {
    const ControlCase& c = GetParam();
    begin_coop("Y");
    battle->coop["ctrl"] = c.ctrl;
    battle->coop["away"] = c.away;
    if (!c.names.is_null()) battle->coop["names"] = c.names;
    EXPECT_EQ(battle->controller(c.slot), c.expected);
}

const Record XYZ = {{"X", "Xena"}, {"Y", "Yuri"}, {"Z", "Zoe"}};

// The cases pin the order of fallbacks: the slot's owner, then the host, then the first player
// present, then this device's own player. For slot 1, owned by Y: with Y away it is X, with Y and
// X away it is Z, and with all three away it is Y again, this time as "me". A slot past the end of
// ctrl, or an owner that is the number 7, counts as having no owner and goes to the host.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoopController,
    ::testing::Values(
        ControlCase{"owner_present", Record::array({"X", "Y", "Z", "X"}), Record::array(), Record(), 1, "Y"},
        ControlCase{"owner_away_goes_to_host", Record::array({"X", "Y", "Z", "X"}), Record::array({"Y"}), Record(), 1,
                    "X"},
        ControlCase{"owner_and_host_away_go_to_first_present", Record::array({"X", "Y", "Z", "X"}),
                    Record::array({"Y", "X"}), Record(), 1, "Z"},
        ControlCase{"owner_gone_goes_to_host", Record::array({"X", "Y", "Z", "X"}), Record::array(),
                    Record({{"X", "Xena"}, {"Z", "Zoe"}}), 1, "X"},
        ControlCase{"host_away_keeps_present_owner", Record::array({"X", "Y", "Z", "X"}), Record::array({"X"}),
                    Record(), 2, "Z"},
        ControlCase{"host_away_slot_goes_to_first_present", Record::array({"X", "Y", "Z", "X"}),
                    Record::array({"X"}), Record(), 0, "Y"},
        ControlCase{"short_ctrl_list_goes_to_host", Record::array({"X", "Y"}), Record::array(), Record(), 3, "X"},
        ControlCase{"everyone_away_falls_to_me", Record::array({"X", "Y", "Z", "X"}), Record::array({"X", "Y", "Z"}),
                    Record(), 1, "Y"},
        ControlCase{"non_string_owner_goes_to_host", Record::array({"X", 7, "Z", "X"}), Record::array(), Record(), 1,
                    "X"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoopTurns, TheHudNamesPlayersNeverIds) {
    begin_coop("Y");
    EXPECT_EQ(battle->player_label("Y"), "YOU");
    EXPECT_EQ(battle->player_label("X"), "Xena");
    // Q is in no list, so the label falls back to a neutral word instead of showing the raw id.
    EXPECT_EQ(battle->player_label("Q"), "partner");
    // The cast gives null if the card has no such label, hence the assert before it is used. Card
    // 0 is X's slot and card 1 is this device's own.
    auto* move = dynamic_cast<Label*>(battle->hud->_cards[0]->find_child("Move", false));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->text(), "Xena");
    auto* mine = dynamic_cast<Label*>(battle->hud->_cards[1]->find_child("Move", false));
    EXPECT_EQ(mine->text(), "YOU");
    EXPECT_EQ(battle->hud->hint_label->text(), "Waiting for Xena...");
}

// --- message order --------------------------------------------------------------------------------

TEST_F(CoopTurns, ASyncOfThisTurnWhileAimingSkipsTheShot) {
    begin_coop("Y");
    ASSERT_EQ(battle->turn, 0);
    // The state is taken over without any shot having flown, and the turn goes straight to
    // RESOLVING. current 1 is Y's slot, so once turn 1 begins this device is the one to aim.
    receive(sync_for(0, {{"team_hp", 1234}, {"current", 1}}));
    EXPECT_EQ(battle->state, Battle::State::RESOLVING);
    EXPECT_EQ(battle->team_hp, 1234);
    EXPECT_EQ(battle->rng.seed_value(), 12345u);
    run_until([&] { return battle->state == Battle::State::AIM && battle->turn == 1; });
    EXPECT_EQ(battle->current, 1);
    EXPECT_TRUE(battle->is_my_turn());
}

// A sync for a turn already played must be dropped, not kept: stored in _pending_sync it could
// still be applied later and set the battle back.
TEST_F(CoopTurns, AnEarlierSyncIsIgnored) {
    begin_coop("Y");
    battle->turn = 3;
    int64_t hp = battle->team_hp;
    receive(sync_for(2, {{"team_hp", 1}}));
    EXPECT_EQ(battle->team_hp, hp);
    EXPECT_EQ(battle->state, Battle::State::AIM);
    EXPECT_FALSE(battle->_pending_sync.is_object());
}

// Only one remote shot can wait, and the latest one wins. The shot for slot 1 in turn 1 is held
// while turn 0 is on; the one for slot 0 in turn 0 then takes its place and flies on the next
// frame.
TEST_F(CoopTurns, AShotForALaterSlotWaitsForItsTurn) {
    begin_coop("Z");  // slots 0 and 3 are X's, 1 is Y's, 2 mine
    receive(shot(1, 1));
    frames(5);
    EXPECT_EQ(battle->state, Battle::State::AIM) << "slot 1's shot must not fly in slot 0's turn";
    EXPECT_TRUE(battle->_remote_shot.is_object());
    receive(shot(0, 0));  // a newer shot replaces the waiting one: slot 0's, for now
    frames(1);
    EXPECT_EQ(battle->state, Battle::State::MOVING);
}

TEST_F(CoopTurns, AShotOfAnEarlierTurnIsDroppedAndNeverReplays) {
    begin_coop("Y");
    battle->turn = 2;
    // Slot 2 matches the shot below on purpose, so the turn number, 1 against 2, is the only
    // reason left to drop it.
    battle->current = 2;
    receive(shot(2, 1));
    EXPECT_FALSE(battle->_remote_shot.is_object());
    // Had the shot been stored after all, these frames would launch it and the state would leave
    // AIM.
    frames(5);
    EXPECT_EQ(battle->state, Battle::State::AIM);
}

TEST_F(CoopTurns, ALaterSyncIsCaughtUpByRunningItsTurn) {
    begin_coop("Y");
    // The message is for turn 5 while this battle stands at turn 0. The outer turn is the one just
    // played and the state's turn is the next, hence 5 and 6.
    Record s = sync_for(5, {{"turn", 6}, {"current", 2}, {"team_hp", 777}});
    receive(s);
    EXPECT_EQ(battle->state, Battle::State::RESOLVING);
    EXPECT_EQ(battle->team_hp, 777);
    run_until([&] { return battle->state == Battle::State::AIM && battle->turn == 6; });
    EXPECT_EQ(battle->current, 2);
}

// The shot goes out as soon as it is launched, so peers can play it along; the sync follows once
// the turn is played out. It is marked with turn 0, the turn played, while its state already names
// turn 1 and slot 1.
TEST_F(CoopTurns, MySyncCarriesTheSnapshotAndReseedsFromItsOwnDraw) {
    begin_coop("X");
    ASSERT_TRUE(battle->is_my_turn());
    battle->launch(Vec2(0, -1), 0.5);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(get_str(sent[0], "t"), "shot");
    EXPECT_EQ(get_int(sent[0], "turn", -1), 0);
    run_until([&] { return sent.size() >= 2; });
    ASSERT_EQ(get_str(sent[1], "t"), "sync");
    EXPECT_EQ(get_int(sent[1], "turn", -1), 0);
    Record st = sent[1]["state"];
    EXPECT_EQ(get_int(st, "turn", -1), 1);
    EXPECT_EQ(get_int(st, "current", -1), 1);
    // The shooter reseeds with the number it sent, as the receivers do. Otherwise the devices
    // would draw different random numbers from the next turn on.
    EXPECT_EQ(battle->rng.seed_value(), static_cast<uint64_t>(get_int(st, "seed", -1)));
}

// Slot 0 is X's, so a sync from Z has no say. The same record is then accepted from X, which shows
// that the sender was the only thing wrong with it.
TEST_F(CoopTurns, ASyncFromSomeoneElseThanTheShooterIsIgnored) {
    begin_coop("Y");
    Record s = sync_for(0, {{"team_hp", 5}});
    s["from"] = "Z";
    receive(s);
    EXPECT_EQ(battle->state, Battle::State::AIM);
    s["from"] = "X";
    receive(s);
    EXPECT_EQ(battle->team_hp, 5);
}

// X is both owner and host here, so while X is away slot 0 passes to the first player present, Y.
// The slot is only lent: on "back" it returns to X and the hint names X again.
TEST_F(CoopTurns, AwayAndBackMoveTheSlotAndSayWho) {
    begin_coop("Y");
    receive({{"t", "away"}, {"id", "X"}});
    EXPECT_TRUE(battle->is_away("X"));
    EXPECT_EQ(battle->controller(0), "Y");
    EXPECT_TRUE(battle->is_my_turn());
    EXPECT_EQ(battle->hud->hint_label->text(), "");
    receive({{"t", "back"}, {"id", "X"}});
    EXPECT_FALSE(battle->is_away("X"));
    EXPECT_EQ(battle->hud->hint_label->text(), "Waiting for Xena...");
}

// Run as Z so that the new host, Y, can't be mistaken for the fallback to this device's own
// player. Slot 0 still has X as its owner in ctrl and reaches Y through the new host_id.
TEST_F(CoopTurns, WhenTheHostLeavesTheFirstRemainingPlayerHosts) {
    begin_coop("Z");
    receive({{"t", "left"}, {"id", "X"}});
    EXPECT_EQ(get_str(battle->coop, "host_id"), "Y");
    EXPECT_FALSE(battle->coop["names"].contains("X"));
    EXPECT_EQ(battle->controller(0), "Y");
}

// Snapshots carry positions relative to the arena, so they only mean the same place on two devices
// if both arenas have the same size.
TEST_F(CoopTurns, CoopBattlesShareOneArenaWhateverTheScreen) {
    begin_coop("Y");
    EXPECT_EQ(battle->arena.size.y, Battle::COOP_ARENA_HEIGHT);
    EXPECT_EQ(battle->arena.size.x, 360.0);
}

// --- hostile messages -----------------------------------------------------------------------------

struct HostileCase {
    const char* name;
    Record message;
};

// Each case is one message, given to a fresh battle that is waiting for X's shot in turn 0.
class CoopHostile : public CoopTurns, public ::testing::WithParamInterface<HostileCase> {};

// Every ordered comparison with NaN is false, so a test such as "below 0 or above 1" lets it
// through. Infinity passes isnan. The message checks have to deal with both.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// The outer turn is 0, the turn the battle is in, so the message isn't dropped merely for being
// stale. The key may be one of the fields above or a new one such as "gimmicks" or "party".
Record sync_with(const char* key, Record value) {
    Record st = {{"wave", 0},  {"turn", 1},  {"current", 1}, {"team_hp", 100},
                 {"units", Record::array()}, {"enemies", Record::array()}, {"hits", 0}, {"damage", 0},
                 {"seed", 5}};
    st[key] = std::move(value);
    return Record{{"t", "sync"}, {"turn", 0}, {"state", st}};
}

// The snapshot is compared as text, so a change in any field it holds shows up. The seed and the
// three waiting places are checked on their own, since a message that is merely stored would do
// its harm later; the frames give a stored shot the chance to fly.
TEST_P(CoopHostile, ChangesNothingAndCrashesNothing) {
    begin_coop("Y");
    std::string before = dump_json(battle->snapshot());
    uint64_t seed = battle->rng.seed_value();
    receive(GetParam().message);
    frames(3);
    EXPECT_EQ(battle->state, Battle::State::AIM);
    EXPECT_EQ(dump_json(battle->snapshot()), before);
    EXPECT_EQ(battle->rng.seed_value(), seed);
    EXPECT_FALSE(battle->_pending_sync.is_object());
    EXPECT_FALSE(battle->_remote_shot.is_object());
    EXPECT_FALSE(battle->_host_continue.has_value());
}

// Most cases bend one value: a wrong type, a number out of range, NaN, or a row or list of the
// wrong length. The limits come from the battle: four party slots make current 4 and a fifth unit
// row too many. continue_not_from_host has a proper answer but comes from Z, while X is the host.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoopHostile,
    ::testing::Values(
        HostileCase{"shot_slot_huge", {{"t", "shot"}, {"slot", 1e18}, {"turn", 0}, {"dir", {0, -1}}}},
        HostileCase{"shot_slot_negative", {{"t", "shot"}, {"slot", -1}, {"turn", 0}, {"dir", {0, -1}}}},
        HostileCase{"shot_slot_text", {{"t", "shot"}, {"slot", "0"}, {"turn", 0}, {"dir", {0, -1}}}},
        HostileCase{"shot_dir_nan", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {NaN, -1}}}},
        HostileCase{"shot_dir_infinite", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {INF, -1}}}},
        HostileCase{"shot_dir_zero", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {0, 0}}}},
        HostileCase{"shot_dir_short", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {1}}}},
        HostileCase{"shot_dir_missing", {{"t", "shot"}, {"slot", 0}, {"turn", 0}}},
        HostileCase{"shot_gauge_nan", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {0, -1}}, {"gauge", NaN}}},
        HostileCase{"shot_gauge_above_one", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {0, -1}}, {"gauge", 7}}},
        HostileCase{"shot_ss_text", {{"t", "shot"}, {"slot", 0}, {"turn", 0}, {"dir", {0, -1}}, {"ss", "yes"}}},
        HostileCase{"shot_turn_fraction", {{"t", "shot"}, {"slot", 0}, {"turn", 0.5}, {"dir", {0, -1}}}},
        HostileCase{"sync_turn_missing", {{"t", "sync"}, {"state", Record::object()}}},
        HostileCase{"sync_state_not_record", {{"t", "sync"}, {"turn", 0}, {"state", Record::array({1, 2})}}},
        HostileCase{"sync_wave_huge", sync_with("wave", 1e9)},
        HostileCase{"sync_wave_negative", sync_with("wave", -1)},
        HostileCase{"sync_current_out_of_party", sync_with("current", 4)},
        HostileCase{"sync_team_hp_nan", sync_with("team_hp", NaN)},
        HostileCase{"sync_team_hp_negative", sync_with("team_hp", -5)},
        HostileCase{"sync_units_too_many", sync_with("units", Record::array({{1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0},
                                                                             {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0},
                                                                             {1, 1, 0, 0, 0, 0}}))},
        HostileCase{"sync_unit_short", sync_with("units", Record::array({{1, 1, 0}}))},
        HostileCase{"sync_unit_position_nan", sync_with("units", Record::array({{NaN, 1, 0, 0, 0, 0}}))},
        HostileCase{"sync_unit_counter_negative", sync_with("units", Record::array({{1, 1, -3, 0, 0, 0}}))},
        HostileCase{"sync_enemy_bars_zero", sync_with("enemies", Record::array({{10, 0, false, 1, -1}}))},
        HostileCase{"sync_enemy_dead_text", sync_with("enemies", Record::array({{10, 1, "no", 1, -1}}))},
        HostileCase{"sync_enemy_weak_huge", sync_with("enemies", Record::array({{10, 1, false, 1, 1e12}}))},
        HostileCase{"sync_enemies_not_list", sync_with("enemies", "many")},
        HostileCase{"sync_unit_guide_text", sync_with("units", Record::array({{1, 1, 0, 0, 0, 0, "3", false, true}}))},
        HostileCase{"sync_enemy_armor_negative",
                    sync_with("enemies", Record::array({{10, 1, false, 1, -1, -4, 0, 0}}))},
        HostileCase{"sync_party_short", sync_with("party", Record::array({1, 2}))},
        HostileCase{"sync_party_turns_huge", sync_with("party", Record::array({0, 1e12, 0}))},
        HostileCase{"sync_gimmick_unknown_kind",
                    sync_with("gimmicks", Record::array({{"volcano", 10, 10, 9, 0, true, -1}}))},
        HostileCase{"sync_gimmick_place_nan", sync_with("gimmicks", Record::array({{"mine", NaN, 10, 9, 0, true, -1}}))},
        HostileCase{"sync_gimmick_rider_huge", sync_with("gimmicks", Record::array({{"mine", 10, 10, 9, 0, true, 1e9}}))},
        HostileCase{"sync_gimmicks_not_list", sync_with("gimmicks", "all")},
        HostileCase{"sync_seed_negative", sync_with("seed", -7)},
        HostileCase{"sync_seed_missing", sync_with("seed", Record())},
        HostileCase{"continue_yes_text", {{"t", "continue"}, {"yes", "true"}}},
        HostileCase{"continue_not_from_host", {{"t", "continue"}, {"yes", true}, {"from", "Z"}}},
        HostileCase{"away_id_number", {{"t", "away"}, {"id", 3}}},
        HostileCase{"left_id_missing", {{"t", "left"}}},
        HostileCase{"rejoin_sync_text", {{"t", "rejoin"}, {"sync", "later"}}},
        HostileCase{"rejoin_state_bad", {{"t", "rejoin"}, {"sync", {{"turn", 0}, {"state", {{"turn", NaN}}}}}}},
        HostileCase{"unknown_kind", {{"t", "boom"}, {"slot", 0}}},
        HostileCase{"kind_missing", {{"slot", 0}, {"dir", {0, -1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- snapshot round trip --------------------------------------------------------------------------

TEST_F(CoopTurns, ASnapshotThroughJsonRestoresBarsDeathsAndRevivals) {
    begin_coop("Y", Record::array({slime(90, 120, 50000), slime(260, 140, Record::array({4000, 5000, 6000})),
                                   slime(180, 240, 3000)}));
    // These pointers are used again after both restores, so restore must update the enemies in
    // place and not build new ones.
    BattleEnemy* one = battle->enemies[0].get();
    BattleEnemy* barred = battle->enemies[1].get();
    BattleEnemy* third = battle->enemies[2].get();
    // The sender's battle: the barred enemy down to its last bar, the first dead, the third alive.
    Record sender = battle->snapshot();
    // An enemy row begins with hp, bars left and whether it is dead.
    sender["enemies"][0] = Record::array({0, 1, true, 2, -1});
    sender["enemies"][1] = Record::array({2500, 1, false, 1, -1});
    sender["enemies"][2] = Record::array({1500, 1, false, 3, -1});
    // A unit row begins with x and y relative to the arena; its third, fifth and sixth values are
    // ss_charge, chick_turns and stun_turns.
    sender["units"][2] = Record::array({100.5, 200.25, 3, 1, 2, 1});
    sender["team_hp"] = 1234;
    sender["damage"] = 98765;
    // This device had killed the third enemy and taken nothing from the barred one.
    third->take_damage(third->hp + 1, true);
    ASSERT_TRUE(third->dead);
    // Going through text gives restore what a peer would really deliver, with numbers and lists as
    // the parser makes them.
    Record wire = parse_object(dump_json(sender));
    ASSERT_TRUE(battle->restore(wire));
    EXPECT_TRUE(one->dead);
    EXPECT_FALSE(one->is_visible());
    EXPECT_FALSE(one->body->alive);
    // One bar left of 4000, 5000 and 6000 means the last one, so bar_max must be 6000 with 2500 hp
    // remaining in it.
    EXPECT_EQ(barred->total_bars(), 1);
    EXPECT_EQ(barred->bar_max, 6000);
    EXPECT_EQ(barred->hp, 2500);
    EXPECT_FALSE(third->dead);
    EXPECT_TRUE(third->body->alive);
    EXPECT_EQ(third->hp, 1500);
    EXPECT_EQ(battle->team_hp, 1234);
    EXPECT_EQ(battle->total_damage, 98765);
    BattleUnit* u = battle->units[2];
    EXPECT_EQ(u->body->pos - battle->arena.position, Vec2(100.5, 200.25));
    EXPECT_EQ(u->ss_charge, 3);
    EXPECT_EQ(u->chick_turns, 2);
    EXPECT_EQ(u->stun_turns, 1);
    // Bars given back: a device that dealt more damage locally takes back the sender's three bars.
    Record more = battle->snapshot();
    // Three bars left puts the enemy back on its first bar: bar_max 4000, hp 3000. Bars already
    // used up must therefore be recoverable, not thrown away.
    more["enemies"][1] = Record::array({3000, 3, false, 1, -1});
    ASSERT_TRUE(battle->restore(parse_object(dump_json(more))));
    EXPECT_EQ(barred->total_bars(), 3);
    EXPECT_EQ(barred->bar_max, 4000);
    EXPECT_EQ(barred->hp, 3000);
    // And the round trip of this battle's own snapshot changes nothing.
    std::string own = dump_json(battle->snapshot());
    ASSERT_TRUE(battle->restore(parse_object(own)));
    EXPECT_EQ(dump_json(battle->snapshot()), own);
}

// A device that caught up from a sync without replaying the shot ends with the sender's hazards and
// effects, not its own from before the shot.
TEST_F(CoopTurns, ASnapshotBringsTheSendersHazardsItemsAndEffects) {
    Record wave = {{"gimmicks", Record::array({Record{{"type", "mine"}, {"x", 60}, {"y", 260}, {"damage", 648}},
                                               Record{{"type", "heal_panel"}, {"x", 240}, {"y", 330}}})}};
    begin_coop("Y", Record::array(), wave);
    ASSERT_EQ(battle->gimmicks.size(), 2u);
    BattleGimmick* panel = battle->gimmicks[1].get();
    // Kept as a plain number, because the panel's place in the list changes in the restore below.
    int panel_body = panel->body->id;
    // The sender's shot set off the mine and its kill dropped a heart; it picked up a sword and a
    // guide, broke armour and the party's shield counts down.
    Record sender = parse_object(dump_json(battle->snapshot()));
    // The mine is left out, which must remove it here. The panel moves from index 1 to 0, so a
    // restore that matched hazards by index alone would mix up the two.
    sender["gimmicks"] = Record::array({sender["gimmicks"][1], Record::array({"heart", 200.5, 150.25, 9, 0, true, -1})});
    // The last three values are guide_turns, sword_ready and power_mode_ready.
    sender["units"][0] = Record::array({60, 420, 3, 0, 0, 0, 2, true, false});
    // The last three values are armor, shielded and link_revives.
    sender["enemies"][1] = Record::array({4000, 3, false, 2, -1, 1, 2, 1});
    // In order: invincible_turns, shield_turns and poison_turns.
    sender["party"] = Record::array({1, 2, 3});
    ASSERT_TRUE(battle->restore(parse_object(dump_json(sender))));
    frames(2);
    std::vector<std::string> kinds;
    // Empty places and hazards that are used or on their way out don't count as present.
    for (const auto& g : battle->gimmicks)
        if (g && !g->used && !g->removing()) kinds.push_back(g->type);
    EXPECT_EQ(kinds, (std::vector<std::string>{"heal_panel", "heart"}));
    ASSERT_TRUE(battle->gimmicks[0]);
    EXPECT_EQ(battle->gimmicks[0]->body->id, panel_body) << "a hazard both devices hold keeps its body";
    EXPECT_EQ(battle->gimmicks[1]->center() - battle->arena.position, Vec2(200.5, 150.25));
    EXPECT_TRUE(battle->gimmicks[1]->body->alive);
    BattleUnit* u = battle->units[0];
    EXPECT_EQ(u->guide_turns, 2);
    EXPECT_TRUE(u->sword_ready);
    EXPECT_FALSE(u->power_mode_ready);
    BattleEnemy* e = battle->enemies[1].get();
    EXPECT_EQ(e->armor, 1);
    EXPECT_EQ(e->shielded, 2);
    EXPECT_EQ(e->link_revives, 1);
    EXPECT_EQ(battle->invincible_turns, 1);
    EXPECT_EQ(battle->shield_turns, 2);
    EXPECT_EQ(battle->poison_turns, 3);
    // A used-up mine placed again by a later sender (this device set it off alone) keeps its damage.
    Record again = battle->snapshot();
    // The fifth value is the damage. The mine this device started with is gone by now, so the 648
    // has to arrive with the row.
    again["gimmicks"].push_back(Record::array({"mine", 60, 260, 9, 648, true, -1}));
    ASSERT_TRUE(battle->restore(parse_object(dump_json(again))));
    ASSERT_EQ(battle->gimmicks.size(), 3u);
    EXPECT_EQ(battle->gimmicks[2]->type, "mine");
    EXPECT_EQ(battle->gimmicks[2]->damage, 648);
    // An older peer's snapshot, without any of it, leaves it all as it stands.
    Record old = battle->snapshot();
    // A missing key means "not told", not "none": without "gimmicks" the three hazards stay,
    // whereas an empty list would be a statement that there are none.
    old.erase("gimmicks");
    old.erase("party");
    // Cuts each row to its first six values, so guide_turns and the two flags after it are absent
    // and must keep what they have.
    for (auto& r : old["units"]) r.erase(r.begin() + 6, r.end());
    ASSERT_TRUE(battle->restore(parse_object(dump_json(old))));
    EXPECT_EQ(battle->gimmicks.size(), 3u);
    EXPECT_EQ(u->guide_turns, 2);
    EXPECT_EQ(battle->shield_turns, 2);
}

TEST_F(CoopTurns, NoLessonsNoHandAndNoLaunchSpeedSettingInCoop) {
    begin_coop("X");
    // Set once the battle is running and before the launch, so the launch itself has to leave the
    // setting out.
    data()["settings"] = Record{{"launch_mult2", 2.0}};
    EXPECT_TRUE(battle->_coach_q.empty());
    // Even a direct request for a lesson must queue nothing in co-op.
    battle->coach("aim");
    EXPECT_TRUE(battle->_coach_q.empty());
    battle->launch(Vec2(0, -1), 0.0);
    BattleUnit* u = battle->units[0];
    ASSERT_TRUE(battle->sim.mover);
    // The expected speed comes from the unit's own spd and the simulation's limits alone, values
    // that peers can agree on.
    EXPECT_NEAR(battle->sim.mover->vel.length(), std::min(u->spd * BattleSim::SPEED_SCALE, BattleSim::MAX_SPEED), 1e-6)
        << "the launch-speed setting is the player's own and would split the peers";
}

}  // namespace
}  // namespace vt::testing
