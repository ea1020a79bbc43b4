/*
 * Drives CoopRooms entirely in memory: fake peers stand in for sockets and record what the rooms
 * send, close or drop. The fixture's join() opens a connection under a room code and sends the
 * join message, and say() hands over later frames as raw text. The rooms answer by calling back
 * into the peers during that call, so a test can check the result on the next line without
 * waiting. The fixture owns the peers until the test ends, because a test keeps using a peer's
 * pointer after its connection has closed.
 */
#include "coop_rooms.h"

#include <gtest/gtest.h>

#include <memory>

namespace vt::dev {
namespace {

// A socket as the rooms see it: what was sent to it and whether it was closed.
struct FakePeer : Peer {
    explicit FakePeer(uint64_t id) : id(id) {}
    // Frames are parsed on arrival, so tests compare fields and not the text's spacing or key
    // order.
    void send(const std::string& text) override { sent.push_back(parse_object(text)); }
    void close() override { closed = true; }
    void drop() override { dropped = true; }
    uint64_t conn_id() const override { return id; }
    // Searches from the newest frame back, so a repeated kind such as "lobby" or "error" gives its
    // latest state. A kind that never arrived gives a default Record, not a test failure.
    Record last(const std::string& kind) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (get_str(*it, "t") == kind) return *it;
        return Record();
    }
    // Counts over the peer's whole life. A test that sends the same kind again has to compare with
    // an earlier count.
    int count(const std::string& kind) const {
        int n = 0;
        for (auto& m : sent) n += get_str(m, "t") == kind;
        return n;
    }
    uint64_t id;
    std::vector<Record> sent;
    bool closed = false, dropped = false;
};

struct RoomsTest : ::testing::Test {
    CoopRooms rooms;
    std::vector<std::unique_ptr<FakePeer>> peers;

    // Connection ids run from 1 in join order and are separate from the "p1", "p2" ids the room
    // gives out. An empty seat is left out of the message altogether. The returned pointer stays
    // good as more peers join, since growing the vector moves the unique_ptrs and not the peers.
    FakePeer* join(const std::string& name, const std::string& seat = "", const std::string& code = "KUPVN") {
        peers.push_back(std::make_unique<FakePeer>(peers.size() + 1));
        FakePeer* p = peers.back().get();
        rooms.open(p, code);
        Record j = Record::object();
        j["t"] = "join";
        j["name"] = name;
        if (!seat.empty()) j["seat"] = seat;
        rooms.message(p, dump_json(j));
        return p;
    }
    // Takes raw text, not a Record, so that frames which are not valid JSON can be sent too.
    void say(FakePeer* p, const char* json) { rooms.message(p, json); }
};

TEST(RoomCodes, OnlyFourToSixCharactersOfTheAlphabet) {
    for (const char* ok : {"KUPVN", "ABCD", "Z23456"}) EXPECT_TRUE(CoopRooms::valid_code(ok)) << ok;
    for (const char* bad : {"", "ABC", "ABCDEFG", "kupvn", "ABIO", "AB0D", "AB/CD", "AB CD"})
        EXPECT_FALSE(CoopRooms::valid_code(bad)) << bad;
}

TEST_F(RoomsTest, LobbyIsPersonalisedAndTheFirstJoinerHosts) {
    FakePeer* a = join("Ann");
    FakePeer* b = join("Ben");
    Record la = a->last("lobby"), lb = b->last("lobby");
    EXPECT_EQ(get_str(la, "you"), "p1");
    EXPECT_EQ(get_str(lb, "you"), "p2");
    // The player list is the same for both; only "you" differs between the two lobbies.
    EXPECT_EQ(get_list(lb, "players"), get_list(la, "players"));
    EXPECT_TRUE(get_bool(get_list(la, "players")[0], "host"));
    EXPECT_FALSE(get_bool(get_list(la, "players")[1], "host"));
    EXPECT_EQ(get_str(get_list(la, "players")[1], "name"), "Ben");
}

TEST_F(RoomsTest, AFifthPlayerIsTurnedAway) {
    for (const char* n : {"A", "B", "C", "D"}) join(n);
    FakePeer* e = join("E");
    EXPECT_EQ(get_str(e->last("error"), "msg"), "Room is full");
    EXPECT_TRUE(e->closed);
    // The refused fifth join must not show up in the lobby of those already seated.
    EXPECT_EQ(get_list(peers[0]->last("lobby"), "players").size(), 4u);
}

TEST_F(RoomsTest, BattleMessagesGoToEveryoneButTheSender) {
    FakePeer* a = join("A");
    FakePeer* b = join("B");
    FakePeer* c = join("C");
    for (const char* kind : {"shot", "sync", "continue"}) {
        say(b, (std::string("{\"t\":\"") + kind + "\",\"x\":1}").c_str());
        EXPECT_EQ(a->count(kind), 1) << kind;
        EXPECT_EQ(c->count(kind), 1) << kind;
        EXPECT_EQ(b->count(kind), 0) << kind;
    }
    // Nothing that is not a JSON object, and nothing before a join, counts.
    peers.push_back(std::make_unique<FakePeer>(99));
    // Opened but never joined, so this peer has no seat and its shot must reach nobody.
    rooms.open(peers.back().get(), "KUPVN");
    say(peers.back().get(), R"({"t":"shot"})");
    say(a, "[1]");
    say(a, "junk");
    // b sent the loop's shot itself and so still has none, while c keeps just the one it got
    // there.
    EXPECT_EQ(b->count("shot"), 0);
    EXPECT_EQ(c->count("shot"), 1);
}

// Frames nested just under, just over and far over the cap: only the first is relayed, and the room lives on.
TEST_F(RoomsTest, FramesNestedPastTheCapAreDropped) {
    FakePeer* a = join("A");
    FakePeer* b = join("B");
    struct Case {
        const char* name;
        int depth;
        bool relayed;
    };
    // Depth counts the outer object as well, so the value gets depth - 1 nested arrays: a cap of N
    // is met by one object around N - 1 brackets. The last case is 399999 bracket pairs, about 800
    // KB.
    for (const Case& c : {Case{"at the cap", MAX_JSON_DEPTH, true}, Case{"one over", MAX_JSON_DEPTH + 1, false},
                          Case{"800 KB deep", 400000, false}}) {
        // The same peer collects frames from all the cases, so only the difference tells whether
        // this one came through.
        const int before = a->count("shot");
        say(b, (R"({"t":"shot","v":)" + std::string(c.depth - 1, '[') + std::string(c.depth - 1, ']') + "}").c_str());
        EXPECT_EQ(a->count("shot") - before, c.relayed ? 1 : 0) << c.name;
    }
    // A plain frame afterwards shows that b is still seated and relayed after its deep frames were
    // dropped.
    say(b, R"({"t":"shot","v":1})");
    EXPECT_EQ(get_int(a->last("shot"), "v"), 1);
}

TEST_F(RoomsTest, RelayedBattleMessagesNameTheirSenderWhateverItClaims) {
    FakePeer* a = join("A", "0000000a");
    FakePeer* b = join("B");
    // b joined second and is p2, so the "p1" it claims here has to be overwritten. The shot from a
    // below carries no "from" at all and must gain one.
    say(b, R"({"t":"sync","turn":2,"from":"p1"})");
    say(b, R"({"t":"continue","yes":true,"from":"p1"})");
    say(a, R"({"t":"shot","turn":2})");
    EXPECT_EQ(get_str(a->last("sync"), "from"), "p2");
    EXPECT_EQ(get_str(a->last("continue"), "from"), "p2");
    EXPECT_EQ(get_str(b->last("shot"), "from"), "p1");
    // The sync a rejoiner is given names its sender too.
    rooms.closed(a);
    // The same seat string makes this a rejoin. The sync handed over is the one b sent earlier,
    // stored with its real sender.
    EXPECT_EQ(get_str(get_map(join("A", "0000000a")->last("rejoin"), "sync"), "from"), "p2");
}

TEST_F(RoomsTest, WhileTheHostIsAwayTheFirstPresentPlayerHostsUntilItComesBack) {
    FakePeer* host = join("Host", "000000a1");
    FakePeer* b = join("B", "000000b2");
    FakePeer* c = join("C", "000000c3");
    say(host, R"({"t":"public","on":true,"quest":"Q"})");
    // A closed connection is not a leave: the host keeps its seat and stays first in the player
    // list, but loses the role while it is away.
    rooms.closed(host);
    // The lobbies are told who acts as host now, and the list counts only who is there.
    Record lobby = c->last("lobby");
    EXPECT_FALSE(get_bool(get_list(lobby, "players")[0], "host"));
    EXPECT_TRUE(get_bool(get_list(lobby, "players")[1], "host"));
    ASSERT_EQ(rooms.public_rooms().size(), 1u);
    // Three seats are taken but only B and C are connected, so the public list shows 2.
    EXPECT_EQ(get_int(rooms.public_rooms()[0], "players"), 2);
    EXPECT_EQ(get_str(rooms.public_rooms()[0], "host"), "B");
    // Being present is not enough. C comes after B in join order, so only B acts as host.
    say(c, R"({"t":"quest","quest":"q2","name":"Q2"})");
    EXPECT_EQ(get_str(c->last("error"), "msg"), "Only the host can choose the quest");
    say(b, R"({"t":"quest","quest":"q2","name":"Q2"})");
    EXPECT_EQ(get_str(c->last("quest"), "quest"), "q2");

    // The host's seat takes its place and its role back.
    FakePeer* again = join("Host", "000000a1");
    lobby = again->last("lobby");
    EXPECT_EQ(get_str(lobby, "you"), "p1");
    EXPECT_TRUE(get_bool(get_list(lobby, "players")[0], "host"));
    EXPECT_FALSE(get_bool(get_list(lobby, "players")[1], "host"));
    EXPECT_EQ(get_int(rooms.public_rooms()[0], "players"), 3);

    // With the host away the acting host can start; the order still holds every seat.
    rooms.closed(again);
    say(b, R"({"t":"start","quest":"q2","seed":9})");
    // p1 is away but still has its turn in the order, so its seat can be taken back during the
    // battle.
    EXPECT_EQ(get_list(c->last("start"), "order"), parse_json(R"(["p1","p2","p3"])").value());
}

TEST_F(RoomsTest, OnlyTheHostChoosesListsAndStarts) {
    FakePeer* host = join("Host");
    FakePeer* guest = join("Guest");
    struct Case {
        const char* msg;
        const char* error;
    };
    for (const Case& c : {Case{R"({"t":"quest","quest":"q1","name":"Q"})", "Only the host can choose the quest"},
                          Case{R"({"t":"public","on":true})", "Only the host can list the room"},
                          Case{R"({"t":"start","quest":"q1","seed":5})", "Only the host can start"}}) {
        say(guest, c.msg);
        EXPECT_EQ(get_str(guest->last("error"), "msg"), c.error);
    }
    // The guest's refused start must not have reached the host either.
    EXPECT_EQ(host->count("start"), 0);
    EXPECT_TRUE(rooms.public_rooms().empty());

    say(host, R"({"t":"quest","quest":"q1","name":"Quest One"})");
    EXPECT_EQ(get_str(guest->last("quest"), "quest"), "q1");
    say(host, R"({"t":"public","on":true,"quest":"Quest One"})");
    Record list = rooms.public_rooms();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], parse_object(R"({"code":"KUPVN","host":"Host","quest":"Quest One","players":2})"));

    // The seed has to be a number within range: -1 and 1000000000 are both refused, and so is "7"
    // because it is a string. The last frame has a good seed but no quest.
    for (const char* bad : {R"({"t":"start","quest":"q1","seed":-1})", R"({"t":"start","quest":"q1","seed":1000000000})",
                            R"({"t":"start","quest":"q1","seed":"7"})", R"({"t":"start","seed":7})"}) {
        say(host, bad);
        EXPECT_EQ(get_str(host->last("error"), "msg"), "Bad start message") << bad;
    }
    say(host, R"({"t":"start","quest":"q1","seed":123})");
    // A start goes to its sender as well, unlike the battle messages, so both sides get the same
    // seed and order.
    for (FakePeer* p : {host, guest})
        EXPECT_EQ(p->last("start"), parse_object(R"({"t":"start","quest":"q1","seed":123,"order":["p1","p2"]})"));
    // Starting takes the room off the public list, although the host never sent "on": false.
    EXPECT_TRUE(rooms.public_rooms().empty());
}

TEST_F(RoomsTest, AKnownSeatTakesItsPlaceBackWithTheLastSync) {
    FakePeer* a = join("A", "0000000a");
    FakePeer* b = join("B", "0000000b");
    say(a, R"({"t":"sync","turn":4,"state":{}})");
    // The seat outlives its connection: the others hear "away" now, and "back" with the same id
    // once the seat string returns.
    rooms.closed(b);
    EXPECT_EQ(get_str(a->last("away"), "id"), "p2");
    FakePeer* b2 = join("B", "0000000b");
    EXPECT_EQ(get_str(a->last("back"), "id"), "p2");
    EXPECT_EQ(get_int(get_map(b2->last("rejoin"), "sync"), "turn"), 4);
    EXPECT_EQ(get_str(b2->last("lobby"), "you"), "p2");
    // A seat that is not 8 hex digits claims nothing: a newcomer.
    FakePeer* c = join("C", "0000000B");
    // Apart from the capital B this is b's own seat string. The upper case alone makes the joiner
    // a newcomer, p3.
    EXPECT_EQ(get_str(c->last("lobby"), "you"), "p3");
    // A rejoin before any sync carries none.
    FakePeer* d = join("D", "000000dd", "ABCDE");
    // This room has its own code and saw no sync. The one sent in the first room must not leak
    // into it.
    rooms.closed(d);
    EXPECT_FALSE(has_key(join("D", "000000dd", "ABCDE")->last("rejoin"), "sync"));
}

TEST_F(RoomsTest, LeaveHandsTheHostOnAndAnEmptyRoomIsForgotten) {
    FakePeer* a = join("A");
    FakePeer* b = join("B");
    FakePeer* c = join("C");
    // Leaving gives the seat up, where a lost connection would keep it: the list shrinks to two,
    // and p2 moves to the front with its id unchanged.
    say(a, R"({"t":"leave"})");
    EXPECT_TRUE(a->closed);
    EXPECT_EQ(get_str(b->last("left"), "id"), "p1");
    Record lobby = c->last("lobby");
    ASSERT_EQ(get_list(lobby, "players").size(), 2u);
    EXPECT_TRUE(get_bool(get_list(lobby, "players")[0], "host"));
    EXPECT_EQ(get_str(get_list(lobby, "players")[0], "id"), "p2");
    say(b, R"({"t":"leave"})");
    say(c, R"({"t":"leave"})");
    FakePeer* fresh = join("New");
    // The code is the same as before, yet numbering starts again at p1 and not p4, which shows
    // that the old room is gone.
    EXPECT_EQ(get_str(fresh->last("lobby"), "you"), "p1");
}

TEST_F(RoomsTest, KnobsDropAndInjectReachTheRoomsSockets) {
    FakePeer* a = join("A");
    FakePeer* b = join("B");
    FakePeer* other = join("O", "", "ABCDE");
    std::vector<std::string> frames{R"({"t":"x"})", "raw"};
    // Naming a seat limits the injection to that one socket, so a gets nothing. "raw" is not JSON,
    // because injected frames need not be well formed.
    EXPECT_EQ(rooms.inject("KUPVN", frames, "p2"), 1);
    EXPECT_EQ(b->count("x"), 1);
    EXPECT_EQ(a->count("x"), 0);
    // Both sockets of this room are dropped, and the room under the other code is left alone.
    EXPECT_EQ(rooms.drop_room("KUPVN"), 2);
    EXPECT_TRUE(a->dropped && b->dropped);
    EXPECT_FALSE(other->dropped);
}

}  // namespace
}  // namespace vt::dev
