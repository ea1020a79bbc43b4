/*
 * Checks the co-op lobby in two layers. The first calls the screen's static functions directly: a
 * room's players and a turn order become a four-slot battle party, and a unit sent by a peer is
 * cut down to allowed values. The second opens the real screen against the devserver and plays the
 * other person through a raw socket, reading the JSON messages it gets and sending its own. The
 * first player in a room becomes its host, so tests that need the screen as host wait for it to be
 * seated before the partner connects.
 */
#include "ui/coop_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <limits>

#include "engine/core/args.h"
#include "engine/net/web_socket.h"
#include "engine/ui/line_edit.h"
#include "services/net.h"
#include "services/save_game.h"
#include "support/coop_world.h"
#include "support/screen_world.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// Carries just the form and level, so build_start has to cope with units that lack plus, luck,
// const and rune.
Record unit(const char* form, int level = 10) { return Record{{"form", form}, {"level", level}}; }
// An empty object for the second unit stands for a player who brought one monster; build_start
// then has a slot to fill some other way.
Record player(const char* id, const char* name, bool host, Record u, Record u2 = Record::object()) {
    return Record{{"id", id}, {"name", name}, {"host", host}, {"unit", std::move(u)}, {"unit2", std::move(u2)}};
}
std::vector<std::string> forms(const Record& party) {
    std::vector<std::string> out;
    for (const Record& m : party) out.push_back(get_str(m, "form"));
    return out;
}
// An entry that isn't a string turns into "?", so a wrongly typed list fails the comparison with a
// readable difference.
std::vector<std::string> strings(const Record& list) {
    std::vector<std::string> out;
    for (const Record& v : list) out.push_back(v.is_string() ? v.get<std::string>() : "?");
    return out;
}

// --- The start order --------------------------------------------------------------------------------

struct StartCase {
    // Becomes the suffix of the generated test name, so it must be unique within the table and
    // made of letters and digits.
    const char* name;
    Record players;
    // Player ids in turn order, which may differ from the order of the players list.
    Record order;
    std::vector<std::string> forms;
    // The id of the player who controls each slot, index for index with forms.
    std::vector<std::string> ctrl;
    // The host_id expected in the start info, including the case where no player is flagged as
    // host.
    std::string host;
};

class CoopStartOrder : public ScreenWorld, public ::testing::WithParamInterface<StartCase> {};

// Five things are compared per case: forms, controllers, host, own id and runes. The error is
// asserted first, because a failed start has no party worth comparing.
TEST_P(CoopStartOrder, FillsFourSlotsInTurnOrder) {
    start_world();
    const StartCase& c = GetParam();
    // "p2" is the local player here, and must come back as "me" whoever hosts or leads the order.
    CoopScreen::Start s = CoopScreen::build_start(c.players, c.order, "p2");
    ASSERT_TRUE(s.error.empty()) << s.error;
    EXPECT_EQ(forms(s.party), c.forms);
    EXPECT_EQ(strings(get_ref(s.info, "ctrl")), c.ctrl);
    EXPECT_EQ(get_str(s.info, "host_id"), c.host);
    EXPECT_EQ(get_str(s.info, "me"), "p2");
    // The units go in without a rune and must come out with an empty rune object, not with the key
    // absent.
    for (const Record& m : s.party) EXPECT_EQ(get_ref(m, "rune"), Record::object());
}

// The rows pin the filling rule: first units in turn order, then second units in the same order,
// then copies of the host's unit, controlled by the host, until there are four. With order p2, p1
// and one unit each, p1 hosting, the slots are knight (p2), drake (p1), drake (p1), drake (p1).
// With three players one slot remains, and it goes to the second unit of the first in order. A
// unit of an unknown form takes no slot, so that player's other unit is used.
INSTANTIATE_TEST_SUITE_P(
    Rooms, CoopStartOrder,
    ::testing::Values(
        StartCase{"TwoPlayersWithTwoUnitsEach",
                  Record::array({player("p1", "Ann", true, unit("drake_fire_1"), unit("bird_wood_1")),
                                 player("p2", "Ben", false, unit("knight_water_1"), unit("fairy_light_1"))}),
                  Record::array({"p1", "p2"}),
                  {"drake_fire_1", "knight_water_1", "bird_wood_1", "fairy_light_1"},
                  {"p1", "p2", "p1", "p2"},
                  "p1"},
        StartCase{"AMissingSecondUnitIsACopyOfTheHostsUnit",
                  Record::array({player("p1", "Ann", true, unit("drake_fire_1"), unit("bird_wood_1")),
                                 player("p2", "Ben", false, unit("knight_water_1"))}),
                  Record::array({"p1", "p2"}),
                  {"drake_fire_1", "knight_water_1", "bird_wood_1", "drake_fire_1"},
                  {"p1", "p2", "p1", "p1"},
                  "p1"},
        StartCase{"ThreePlayersGiveTheFirstPlayersSecondUnit",
                  Record::array({player("p1", "Ann", true, unit("drake_fire_1"), unit("bird_wood_1")),
                                 player("p2", "Ben", false, unit("knight_water_1"), unit("fairy_light_1")),
                                 player("p3", "Cy", false, unit("slime_fire_1"))}),
                  Record::array({"p1", "p2", "p3"}),
                  {"drake_fire_1", "knight_water_1", "slime_fire_1", "bird_wood_1"},
                  {"p1", "p2", "p3", "p1"},
                  "p1"},
        StartCase{"TheStartOrderNotTheListOrderDecides",
                  Record::array({player("p1", "Ann", true, unit("drake_fire_1")),
                                 player("p2", "Ben", false, unit("knight_water_1"))}),
                  Record::array({"p2", "p1"}),
                  {"knight_water_1", "drake_fire_1", "drake_fire_1", "drake_fire_1"},
                  {"p2", "p1", "p1", "p1"},
                  "p1"},
        StartCase{"NobodyFlaggedHostMakesTheFirstOfTheOrderHost",
                  Record::array({player("p1", "Ann", false, unit("drake_fire_1")),
                                 player("p2", "Ben", false, unit("knight_water_1"))}),
                  Record::array({"p2", "p1"}),
                  {"knight_water_1", "drake_fire_1", "knight_water_1", "knight_water_1"},
                  {"p2", "p1", "p2", "p2"},
                  "p2"},
        StartCase{"AUnitOfAnUnknownFormIsLeftOut",
                  Record::array({player("p1", "Ann", true, unit("drake_fire_1")),
                                 player("p2", "Ben", false, unit("no_such_form"), unit("bird_wood_1"))}),
                  Record::array({"p1", "p2"}),
                  {"drake_fire_1", "bird_wood_1", "drake_fire_1", "drake_fire_1"},
                  {"p1", "p2", "p1", "p1"},
                  "p1"}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

class CoopUnits : public ScreenWorld {};

// One record holds a value beyond each limit, so the result shows the limits together: level 5000
// becomes 20, hp 1e9 becomes 3000, atk -4 becomes 0, luck 300 becomes 45 and const 99 becomes 6.
TEST_F(CoopUnits, APeersUnitIsClampedToItsCapsAndLosesWhatItShouldNotCarry) {
    start_world();
    // NaN compares false with every number, so a plain min/max clamp could let it through; the
    // expected spd is 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Record wild = Record{{"form", "slime_fire_1"},
                         {"level", 5000},
                         {"plus", Record{{"hp", 1e9}, {"atk", -4}, {"spd", nan}}},
                         {"luck", 300},
                         {"const", 99},
                         {"rune", Record{{"kind", "atk"}, {"value", 1e9}}},
                         {"admin", true}};
    Record checked = CoopScreen::checked_unit(wild);
    // The whole record is compared, not single fields, so a key such as "admin" that survived the
    // check would fail here, as would a rune that kept its contents.
    EXPECT_EQ(checked, parse_object(R"({"form":"slime_fire_1","level":20,"plus":{"hp":3000,"atk":0,"spd":0.0},
                                        "luck":45,"const":6,"rune":{}})"));
    // Wrong types fall back to the plainest values rather than failing the start.
    Record odd = CoopScreen::checked_unit(Record{{"form", "drake_fire_1"}, {"level", "99"}, {"plus", "x"}, {"luck", nullptr}});
    // The text "99" is not parsed as a number: level falls back to 1, the same as luck does for
    // null.
    EXPECT_EQ(get_int(odd, "level"), 1);
    EXPECT_EQ(get_int(odd, "luck"), 1);
    EXPECT_EQ(get_int(get_ref(odd, "plus"), "hp"), 0);
    // An empty record is the answer for a unit that can't be used at all: null, a bare number, no
    // form, a form that isn't text, or a form the catalog doesn't know.
    for (const Record& bad : {Record(), Record(5), Record::object(), Record{{"form", 7}}, Record{{"form", "nope"}}})
        EXPECT_TRUE(CoopScreen::checked_unit(bad).empty()) << dump_json(bad);
}

// Ann has no unit and Ben's form is unknown, so no slot can be filled and there is no host unit to
// copy. The party must stay empty along with the error, so a caller can't start a battle with half
// a result.
TEST_F(CoopUnits, AStartNobodyBroughtAMonsterToIsAnError) {
    start_world();
    Record players = Record::array({player("p1", "Ann", true, Record::object()), player("p2", "Ben", false, unit("x"))});
    CoopScreen::Start s = CoopScreen::build_start(players, Record::array({"p1", "p2"}), "p1");
    EXPECT_FALSE(s.error.empty());
    EXPECT_TRUE(s.party.empty());
    // A number in place of the order array must also end in an error and not in a crash.
    EXPECT_FALSE(CoopScreen::build_start(players, Record(3), "p1").error.empty());
}

// Two hundred codes are drawn so that a rarely picked bad character has a fair chance of showing
// up.
TEST(CoopCodes, FiveCharactersOfTheRoomAlphabet) {
    for (int i = 0; i < 200; ++i) {
        std::string code = CoopScreen::_new_code();
        ASSERT_EQ(code.size(), 5u);
        // Coming back unchanged from room_code means the generated code is already in the form the
        // network layer uses, so host and joiner end up with the same text.
        EXPECT_EQ(Net::room_code(code), code);
        EXPECT_EQ(code.find_first_of("IO01"), std::string::npos) << code;
    }
}

// --- The lobby against the devserver -----------------------------------------------------------------

using testing::CoopLobby;

// Follows one room from an empty lobby to the battle: the screen hosts, Ben joins over his own
// socket, and the start message he receives is checked against what the host's screen does.
TEST_F(CoopLobby, AHostMeetsAPartnerAndBothStartTheSameBattle) {
    CoopScreen* host = lobby(Record{{"mode", "host"}, {"code", "KUPVN"}});
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->_code, "KUPVN");
    ASSERT_TRUE(until([&] { return host->_players.size() == 1; }));
    EXPECT_NE(status(host).find("Room code: KUPVN"), std::string::npos);
    // Alone in the room the button may be hidden or shown disabled; either passes, as long as it
    // can't be pressed.
    EXPECT_FALSE(host->start_button()->is_visible() && !host->start_button()->is_disabled());

    WebSocket* ben = partner("KUPVN", "Ben", "knight_water_1");
    ASSERT_TRUE(until([&] { return host->_players.size() == 2; }));
    EXPECT_TRUE(host->start_button()->is_visible());
    EXPECT_FALSE(host->start_button()->is_disabled());
    EXPECT_EQ(host->start_button()->text(), "Start with 2 players");
    // The partner learns the room's quest from the host.
    EXPECT_EQ(get_str(next(ben, "lobby"), "quest"), "story_verdant_1_normal");

    host->_start();
    Record start = next(ben, "start");
    EXPECT_EQ(get_str(start, "quest"), "story_verdant_1_normal");
    // The default of -1 lies outside the accepted range, so a start without a seed fails the check
    // below instead of reading as seed 0.
    int64_t seed = get_int(start, "seed", -1);
    EXPECT_TRUE(seed >= 0 && seed < CoopScreen::SEED_LIMIT);
    ASSERT_TRUE(until([&] { return main->screen() && main->screen()->name() == "Battle"; }));
    EXPECT_TRUE(singleton<Net>()->ws_open()) << "the battle runs on the lobby's connection";
}

// Pressing start without the stamina to pay must have no effect on either side: no start message
// to Ben, and the host stays on the same lobby screen.
TEST_F(CoopLobby, AHostShortOfStaminaSendsNothing) {
    save().data["stamina"] = 0;
    save().data["stamina_ts"] = 4102444800;  // far ahead: the clock adds nothing
    CoopScreen* host = lobby(Record{{"mode", "host"}, {"code", "KUPVM"}});
    // Seated first, so it is the room's host and only the stamina holds the start back.
    ASSERT_TRUE(until([&] { return host->_players.size() == 1; }));
    WebSocket* ben = partner("KUPVM", "Ben", "knight_water_1");
    ASSERT_TRUE(until([&] { return host->_players.size() == 2; }));
    ASSERT_TRUE(host->is_host());
    if (save().stamina() > 0) GTEST_SKIP() << "the stamina clock refilled";
    host->_start();
    // Gives a wrongly sent start half a second to reach Ben before his queue is read to the end.
    run(0.5);
    while (ben->has_message()) EXPECT_NE(get_str(parse_object(ben->next_message()), "t"), "start");
    EXPECT_EQ(main->screen(), host);
}

// Ann connects first and is therefore the host. She sets the quest before the guest arrives, so
// its card can only be filled from what the room already holds.
TEST_F(CoopLobby, AJoinerGivenACodeConnectsAtOnceAndSeesTheHostPay) {
    WebSocket* ann = partner("ABCDE", "Ann", "drake_fire_1");
    next(ann, "lobby");
    ann->send_text(R"({"t":"quest","quest":"story_verdant_1_normal","name":"Meadow Path"})");
    // The code is given in lower case on purpose; the guest must still land in Ann's room, ABCDE.
    CoopScreen* guest = lobby(Record{{"mode", "join"}, {"code", "abcde"}});
    ASSERT_TRUE(until([&] { return guest->_players.size() == 2; }));
    EXPECT_EQ(guest->_code, "ABCDE");
    EXPECT_EQ(guest->public_list(), nullptr);
    EXPECT_NE(status(guest).find("Waiting for the host to start..."), std::string::npos);
    EXPECT_FALSE(guest->start_button()->is_visible());
    ASSERT_TRUE(until([&] { return guest->quest_card()->is_visible(); }));
    auto* payer = dynamic_cast<Label*>(guest->quest_card()->find_child("Payer"));
    ASSERT_NE(payer, nullptr);
    EXPECT_NE(payer->text().find("(free for you)"), std::string::npos);
    // Choosing the quest is left to the host, so the guest's card has no button for it.
    EXPECT_EQ(guest->quest_card()->find_child("Change"), nullptr);
}

// A start comes from another player's client, so its contents can't be relied on. Both messages
// are valid JSON and differ in the fault: an unknown quest id, and a seed sent as the text "5".
TEST_F(CoopLobby, AStartTheLobbyCannotPlayShowsAnErrorAndStays) {
    struct Case {
        const char* name;
        const char* start;
    };
    for (const Case& c : {Case{"quest not in the catalog", R"({"t":"start","quest":"no_such_quest","seed":5})"},
                          Case{"seed of the wrong type", R"({"t":"start","quest":"story_verdant_1_normal","seed":"5"})"}}) {
        SCOPED_TRACE(c.name);
        WebSocket* ann = partner("ABCDF", "Ann", "drake_fire_1");
        next(ann, "lobby");
        CoopScreen* guest = lobby(Record{{"mode", "join"}, {"code", "ABCDF"}});
        ASSERT_TRUE(until([&] { return guest->_players.size() == 2; }));
        ann->send_text(c.start);
        run(0.5);
        EXPECT_EQ(main->screen(), guest);
        // Both rounds use room ABCDF, so it has to be empty again before the next one. If someone
        // stayed behind, the next Ann would not be first in the room and so not its host.
        ann->send_text(R"({"t":"leave"})");
        main->go_to("home");
        run(0.3);
        partners.clear();
        pump_node->sockets.clear();
    }
}

TEST_F(CoopLobby, LeavingTheLobbyForAnotherScreenLeavesTheRoom) {
    WebSocket* ann = partner("ABCDG", "Ann", "drake_fire_1");
    next(ann, "lobby");
    CoopScreen* guest = lobby(Record{{"mode", "join"}, {"code", "ABCDG"}});
    ASSERT_TRUE(until([&] { return guest->_players.size() == 2; }));
    main->go_to("home");
    // The guest joined second and holds seat p2; Ann hearing of it shows that the room was told,
    // not just that the local socket closed.
    Record left = next(ann, "left");
    EXPECT_EQ(get_str(left, "id"), "p2");
    EXPECT_EQ(singleton<Net>()->ws(), nullptr);
}

TEST_F(CoopLobby, AHostWhoseSocketDroppedComesBackAsHost) {
    CoopScreen* host = lobby(Record{{"mode", "host"}, {"code", "ABCDH"}});
    ASSERT_TRUE(until([&] { return host->_players.size() == 1; }));
    WebSocket* ben = partner("ABCDH", "Ben", "knight_water_1");
    ASSERT_TRUE(until([&] { return host->_players.size() == 2; }));
    // Cuts the connection without a leave message, unlike going to another screen, so the seat can
    // be taken up again.
    singleton<Net>()->ws()->drop();
    // While the host is away the partner acts as host, so the room is never stuck.
    EXPECT_TRUE(until([&] {
        // Earlier lobby messages may still be queued, so each one is read until Ben, at index 1,
        // is marked as host. The short wait returns something other than an object when nothing
        // has come in.
        Record m = next(ben, "lobby", 0.1);
        return m.is_object() && get_bool(get_list(m, "players")[1], "host");
    }));
    ASSERT_TRUE(until([&] { return status(host) == "Disconnected"; }));
    // The host comes back to the same room: its old seat, its old role.
    host = lobby(Record{{"mode", "host"}, {"code", "ABCDH"}});
    // Both conditions are needed: the player count alone would also hold if the screen came back
    // as an ordinary guest.
    ASSERT_TRUE(until([&] { return host->_players.size() == 2 && host->is_host(); }));
    EXPECT_EQ(host->_me, "p1");
}

TEST_F(CoopLobby, APublicRoomIsListedAndPickingItJoinsTheRoom) {
    WebSocket* ann = partner("ABCDK", "Ann", "drake_fire_1");
    next(ann, "lobby");
    ann->send_text(R"({"t":"public","on":true,"quest":"Meadow Path"})");
    // The condition is never true, so this simply keeps things running for 0.3 seconds, letting
    // the server list the room before the guest asks for it.
    until([&] { return false; }, 0.3);
    CoopScreen* guest = lobby(Record{{"mode", "join"}});
    Button* row = nullptr;
    ASSERT_TRUE(until([&] {
        // The list arrives over the network, so the row is looked up again on each pass; the list
        // itself may also be null.
        row = guest->public_list() ? dynamic_cast<Button*>(guest->public_list()->find_child("Room_ABCDK")) : nullptr;
        return row != nullptr;
    }));
    // The quest part is the text Ann sent with her "public" message, followed by the seats taken
    // out of four.
    EXPECT_EQ(row->text(), "Ann - Meadow Path (1/4)");
    row->pressed.emit();
    // The list goes away as soon as a room is picked, before the connection has seated the guest.
    EXPECT_EQ(guest->public_list(), nullptr);
    ASSERT_TRUE(until([&] { return guest->_players.size() == 2; }));
    EXPECT_EQ(guest->_code, "ABCDK");
}

TEST_F(CoopLobby, TypedCodesShorterThanFourDoNothing) {
    CoopScreen* guest = lobby(Record{{"mode", "join"}});
    ASSERT_NE(guest->code_field(), nullptr);
    guest->code_field()->set_text("ab");
    // Setting the text and emitting the signal by hand stands in for typing and pressing Enter.
    guest->code_field()->text_submitted.emit("ab");
    run(0.2);
    EXPECT_EQ(status(guest), "Enter the host's room code, or pick a public room.");
    EXPECT_EQ(singleton<Net>()->ws(), nullptr);
}

// Two kinds of uncleared quests are told apart: in a region with some progress they are listed but
// disabled, with the reason in the row, while a region without any cleared quest gets no heading
// at all.
TEST_F(CoopLobby, ThePickerListsUnclearedQuestsAsDisabledAndLeavesOutEmptyRegions) {
    CoopScreen* host = lobby(Record{{"mode", "host"}, {"code", "ABCDJ"}});
    host->_open_picker();
    ASSERT_NE(host->picker(), nullptr);
    run(0.1);
    Control* picker = host->picker();
    EXPECT_NE(picker->find_child("Region_verdant"), nullptr);
    EXPECT_EQ(picker->find_child("Region_ember"), nullptr) << "nothing cleared there";
    auto* boss = dynamic_cast<Button*>(picker->find_child("Row_story_verdant_5_normal"));
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->is_disabled());
    auto* info = dynamic_cast<Label*>(boss->find_child("Info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), "Clear it solo first");
    auto* first = dynamic_cast<Button*>(picker->find_child("Row_story_verdant_1_normal"));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->is_disabled());
}

}  // namespace
}  // namespace vt
