/*
 * Drives Net nodes through co-op sessions against a dev server process and checks both ends: the
 * signals a node emitted and the frames the server logged. Tests join a room, then step the scene
 * tree until a condition holds, because messages, drops and reconnects are noticed as frames run.
 * Admin requests to the server push raw frames into a room or cut its connections. The mark
 * coop_in_battle decides whether a lost connection is retried or reported as closed, so it has to
 * be set before the drop.
 */
#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "services/net_world.h"

namespace vt::testing {
namespace {

// One co-op client as the game holds it: a Net node and what its signals said.
struct Client {
    Net* net = nullptr;
    std::vector<Record> got;
    int closed = 0;
    int reconnected = 0;

    std::vector<std::string> kinds() const {
        std::vector<std::string> k;
        for (auto& m : got) k.push_back(get_str(m, "t"));
        return k;
    }
    bool has(const std::string& kind) const {
        for (auto& m : got)
            if (get_str(m, "t") == kind) return true;
        return false;
    }
};

class NetCoop : public NetWorld {
protected:
    // The singleton is the first client; others are further Net nodes beside it.
    Client& client(int i) {
        // Fills the indexes up to i in order, so asking for client 1 first still makes client 0
        // the singleton.
        while (static_cast<int>(clients.size()) <= i) {
            auto c = std::make_unique<Client>();
            c->net = clients.empty() ? &net() : tree->root()->make_child<Net>();
            if (!clients.empty()) c->net->set_name("Net" + std::to_string(clients.size()));
            Client* raw = c.get();
            // The handlers keep the Client's heap address, not a reference into the vector, so
            // growing the vector does not invalidate them. The same holds for the references that
            // client() hands out.
            c->net->coop_message.connect(nullptr, [raw](const Record& m) { raw->got.push_back(m); });
            c->net->coop_closed.connect(nullptr, [raw] { ++raw->closed; });
            c->net->coop_reconnected.connect(nullptr, [raw] { ++raw->reconnected; });
            clients.push_back(std::move(c));
        }
        return *clients[i];
    }
    bool join(Client& c, const std::string& code, Record join_msg) {
        bool ok = run(c.net->coop_join(code, join_msg));
        // Stored after the call because coop_join writes a drawn seat into the record. Failed
        // joins are stored too, so the index is the number of the join call, not of the client.
        joined.push_back(join_msg);
        return ok;
    }
    bool until(const std::function<bool()>& f, double seconds = 5.0, double dt = 1.0 / 60.0) {
        return pump_until(*tree, f, seconds, dt);
    }
    // Frames of one kind the server logged, in order.
    std::vector<Record> logged(const std::string& kind) {
        std::vector<Record> out;
        for (auto& e : server.log())
            if (get_str(e, "kind") == kind) out.push_back(e);
        return out;
    }
    void SetUp() override {
        NetWorld::SetUp();
        clients.clear();
    }
    void TearDown() override {
        clients.clear();
        NetWorld::TearDown();
    }

    std::vector<std::unique_ptr<Client>> clients;
    std::vector<Record> joined;
};

Record msg(const char* json) { return parse_object(json); }

TEST_F(NetCoop, TwoPlayersExchangeMessagesInOrderAndKeepTheirSeats) {
    Client& host = client(0);
    Client& guest = client(1);
    ASSERT_TRUE(join(host, "KUPVN", msg(R"({"t":"join","name":"Host"})")));
    ASSERT_TRUE(join(guest, "KUPVN", msg(R"({"t":"join","name":"Guest","seat":"0000abcd"})")));
    // A seat is drawn for a record without one; a given one is kept.
    const std::string seat = get_str(joined[0], "seat");
    EXPECT_EQ(seat.size(), 8u);
    EXPECT_EQ(seat.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(get_str(joined[1], "seat"), "0000abcd");
    EXPECT_EQ(host.net->last_join(), joined[0]);

    ASSERT_TRUE(until([&] { return guest.has("lobby") && host.got.size() >= 2; }));
    Record lobby = guest.got.back();
    EXPECT_EQ(get_list(lobby, "players").size(), 2u);
    EXPECT_EQ(get_str(lobby, "you"), "p2");
    EXPECT_TRUE(get_bool(get_list(lobby, "players")[0], "host"));

    guest.got.clear();
    for (int i = 0; i < 4; ++i) host.net->coop_send(parse_object(format("{\"t\":\"shot\",\"slot\":%d}", i)));
    ASSERT_TRUE(until([&] { return guest.got.size() >= 4; }));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(get_int(guest.got[i], "slot"), i);
    EXPECT_FALSE(host.has("shot"));
}

TEST_F(NetCoop, EachObjectFrameIsOneMessageAndEverythingElseIsDropped) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "ABCDE", msg(R"({"t":"join","name":"A"})")));
    ASSERT_TRUE(until([&] { return a.has("lobby"); }));
    a.got.clear();
    Record inject = msg(R"({"room":"ABCDE"})");
    // Of the six frames only the two objects count; the array, the broken text, the JSON string
    // and the number are dropped. The second object follows three bad frames, so it also shows
    // that the link survived them.
    inject["frames"] = {R"({"t":"x","n":1})", "[1,2]", "not json", "\"text\"", R"({"t":"x","n":2})", "7"};
    server.admin("/dev/inject", inject);
    ASSERT_TRUE(until([&] { return a.got.size() >= 2; }));
    // The wait above ends at the second message; 20 more frames, a third of a second of game time,
    // give a wrongly accepted frame the chance to show up.
    for (int i = 0; i < 20; ++i) tree->step(1.0 / 60.0);
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(get_int(a.got[0], "n"), 1);
    EXPECT_EQ(get_int(a.got[1], "n"), 2);
}

// A frame nested past the cap is dropped like any unreadable frame; the link and the frames after it stay.
TEST_F(NetCoop, FramesNestedPastTheCapAreDropped) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "ABCDE", msg(R"({"t":"join","name":"A"})")));
    ASSERT_TRUE(until([&] { return a.has("lobby"); }));
    a.got.clear();
    auto deep = [](int n, int depth) {
        // The outer object is level 1, so depth - 1 arrays reach the wanted depth: deep(1, 3)
        // gives {"t":"x","n":1,"v":[[]]}. The depth must be at least 2, or v would have no value.
        return format("{\"t\":\"x\",\"n\":%d,\"v\":", n) + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    Record inject = msg(R"({"room":"ABCDE"})");
    // Exactly the cap passes and one level more is dropped. The third frame, with about 800,000
    // brackets, must not bring the client down, and the fourth shows that reading goes on.
    inject["frames"] = {deep(1, MAX_JSON_DEPTH), deep(2, MAX_JSON_DEPTH + 1), deep(3, 400000), R"({"t":"x","n":4})"};
    server.admin("/dev/inject", inject);
    ASSERT_TRUE(until([&] { return a.got.size() >= 2; }));
    for (int i = 0; i < 20; ++i) tree->step(1.0 / 60.0);
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(get_int(a.got[0], "n"), 1);
    EXPECT_EQ(get_int(a.got[1], "n"), 4);
}

TEST_F(NetCoop, NothingArrivesWhilePausedAndAllOfItAfter) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "ABCDE", msg(R"({"t":"join","name":"A"})")));
    ASSERT_TRUE(until([&] { return a.has("lobby"); }));
    a.got.clear();
    tree->set_paused(true);
    Record inject = msg(R"({"room":"ABCDE"})");
    inject["frames"] = {R"({"t":"x","n":1})", R"({"t":"x","n":2})"};
    server.admin("/dev/inject", inject);
    EXPECT_FALSE(until([&] { return !a.got.empty(); }, 0.5));
    tree->set_paused(false);
    // The count is exact: frames that came in during the pause are held, neither lost nor doubled,
    // and got[1] shows that they keep their order.
    ASSERT_TRUE(until([&] { return a.got.size() == 2; }));
    EXPECT_EQ(get_int(a.got[1], "n"), 2);
}

TEST_F(NetCoop, ADropInBattleReconnectsWithTheSameJoinOnce) {
    Client& host = client(0);
    Client& guest = client(1);
    ASSERT_TRUE(join(host, "KUPVN", msg(R"({"t":"join","name":"Host","unit":{"form":"drake_fire_1"}})")));
    ASSERT_TRUE(join(guest, "KUPVN", msg(R"({"t":"join","name":"Guest"})")));
    host.net->coop_in_battle = guest.net->coop_in_battle = true;
    // The wait for the guest's copy makes sure that the server has this sync before the drop; it
    // is what the rejoin message must bring back.
    host.net->coop_send(msg(R"({"t":"sync","turn":3,"state":{"wave":1}})"));
    ASSERT_TRUE(until([&] { return guest.has("sync"); }));
    const auto first_joins = logged("ws_in");

    server.admin("/dev/drop", msg(R"({"room":"KUPVN"})"));
    ASSERT_TRUE(until([&] { return host.reconnected == 1 && guest.reconnected == 1; }, 10.0));
    for (int i = 0; i < 120; ++i) tree->step(1.0 / 60.0);
    EXPECT_EQ(host.reconnected, 1);
    EXPECT_EQ(guest.reconnected, 1);
    EXPECT_EQ(host.closed + guest.closed, 0);
    EXPECT_TRUE(host.net->ws_open());

    // Every join the server saw is byte for byte one of the two first ones.
    std::vector<std::string> joins;
    for (auto& e : logged("ws_in"))
        if (get_str(parse_object(get_str(e, "text")), "t") == "join") joins.push_back(get_str(e, "text"));
    // Two first joins plus one for each reconnected client. Equal text means that the drawn seat
    // and the nested unit were sent again unchanged.
    ASSERT_EQ(joins.size(), 4u);
    EXPECT_EQ(joins[0], dump_json(joined[0]));
    EXPECT_EQ(joins[1], dump_json(joined[1]));
    // The two clients reconnect independently, so either may be logged first.
    EXPECT_TRUE((joins[2] == joins[0] && joins[3] == joins[1]) || (joins[2] == joins[1] && joins[3] == joins[0]));
    // The seats were taken back, and the rejoiner is handed the last sync.
    ASSERT_TRUE(until([&] { return guest.has("rejoin"); }));
    for (auto& m : guest.got)
        if (get_str(m, "t") == "rejoin") {
            EXPECT_EQ(get_int(get_map(m, "sync"), "turn"), 3);
        }
}

TEST_F(NetCoop, AServerThatNeverReturnsClosesAfterTheSixthAttempt) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "KUPVN", msg(R"({"t":"join","name":"A"})")));
    a.net->coop_in_battle = true;
    const double start = tree->game_time();
    server.kill_now();
    // A step of 0.1 s covers the 28.5 s of waits in about 285 frames; at 1/60 s it would take
    // 1710.
    ASSERT_TRUE(until([&] { return a.closed > 0; }, 20.0, 0.1));
    // 1.0 + 2.5 + 4.0 + 5.5 + 7.0 + 8.5 s of waits, in game time.
    EXPECT_GE(tree->game_time() - start, 28.5);
    EXPECT_EQ(a.closed, 1);
    EXPECT_EQ(a.reconnected, 0);
    EXPECT_FALSE(a.net->reconnecting());
}

TEST_F(NetCoop, ReconnectWaitsRunOnWhilePaused) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "KUPVN", msg(R"({"t":"join","name":"A"})")));
    a.net->coop_in_battle = true;
    a.net->ws()->drop();
    tree->step(1.0 / 60.0);  // the drop is seen by the frame's poll
    ASSERT_TRUE(a.net->reconnecting());
    // Paused only once the loop has begun. Unlike incoming messages, the wait and the new
    // connection go on during the pause.
    tree->set_paused(true);
    EXPECT_TRUE(until([&] { return a.reconnected == 1; }, 5.0));
}

TEST_F(NetCoop, CloseDuringTheReconnectLoopStopsIt) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "KUPVN", msg(R"({"t":"join","name":"A"})")));
    a.net->coop_in_battle = true;
    a.net->ws()->drop();
    tree->step(1.0 / 60.0);
    ASSERT_TRUE(a.net->reconnecting());
    a.net->coop_close();
    EXPECT_FALSE(a.net->coop_in_battle);
    // 200 steps of 0.05 s are 10 s of game time, well past the first wait of 1.0 s, so a loop that
    // was still alive would have connected again.
    for (int i = 0; i < 200; ++i) tree->step(0.05);
    EXPECT_EQ(a.reconnected, 0);
    EXPECT_EQ(a.closed, 0);
    EXPECT_EQ(a.net->ws(), nullptr);
    EXPECT_EQ(logged("ws_open").size(), 1u);
}

TEST_F(NetCoop, ANewConnectionMadeWhileAnOldLoopWaitsIsRetriedOnItsOwn) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "KUPVN", msg(R"({"t":"join","name":"A"})")));
    a.net->coop_in_battle = true;
    a.net->ws()->drop();
    tree->step(1.0 / 60.0);
    a.net->coop_close();
    // Joined again before the old loop's first wait is over.
    ASSERT_TRUE(join(a, "KUPVN", msg(R"({"t":"join","name":"A"})")));
    a.net->coop_in_battle = true;
    a.net->ws()->drop();
    tree->step(1.0 / 60.0);
    EXPECT_TRUE(a.net->reconnecting());
    ASSERT_TRUE(until([&] { return a.reconnected == 1; }));
    for (int i = 0; i < 200; ++i) tree->step(0.05);
    // Exactly one reconnect even after 10 s more: the old loop must not wake up and act on the new
    // connection.
    EXPECT_EQ(a.reconnected, 1);
    EXPECT_EQ(a.closed, 0);
    EXPECT_TRUE(a.net->ws_open());
}

TEST_F(NetCoop, ADropOutsideABattleClosesAtOnce) {
    Client& a = client(0);
    ASSERT_TRUE(join(a, "KUPVN", msg(R"({"t":"join","name":"A"})")));
    // The battle mark is left unset here, so the drop is final: one coop_closed, no loop and no
    // second ws_open over the following 10 s.
    server.admin("/dev/drop", msg(R"({"room":"KUPVN"})"));
    ASSERT_TRUE(until([&] { return a.closed == 1; }, 2.0));
    for (int i = 0; i < 200; ++i) tree->step(0.05);
    EXPECT_EQ(a.closed, 1);
    EXPECT_FALSE(a.net->reconnecting());
    EXPECT_EQ(logged("ws_open").size(), 1u);
}

TEST_F(NetCoop, CloseSaysLeaveBeforeItCloses) {
    Client& host = client(0);
    Client& guest = client(1);
    ASSERT_TRUE(join(host, "KUPVN", msg(R"({"t":"join","name":"Host"})")));
    ASSERT_TRUE(join(guest, "KUPVN", msg(R"({"t":"join","name":"Guest"})")));
    host.net->coop_in_battle = true;
    // Sent and closed with no frame stepped in between, so the close has to let the shot out
    // before the leave.
    host.net->coop_send(msg(R"({"t":"shot","slot":0})"));
    host.net->coop_close();
    EXPECT_FALSE(host.net->coop_in_battle);
    EXPECT_EQ(host.net->ws(), nullptr);
    host.net->coop_send(msg(R"({"t":"shot","slot":1})"));  // dropped: no connection
    ASSERT_TRUE(until([&] { return guest.has("left"); }));
    // The server saw the leave, then the end of the socket (whichever side's close came first).
    std::vector<std::string> order;
    ASSERT_TRUE(until([&] {
        // The log keeps growing, so the order is rebuilt from the start on each pass. Connection 1
        // is the host, which joined first. Incoming frames are listed by their t, server output is
        // skipped, and other events keep their kind.
        order.clear();
        for (auto& e : server.log()) {
            std::string k = get_str(e, "kind");
            if (get_int(e, "conn") != 1 || k == "ws_out") continue;
            order.push_back(k == "ws_in" ? get_str(parse_object(get_str(e, "text")), "t") : k);
        }
        return !order.empty() && (order.back() == "ws_close" || order.back() == "ws_lost");
    }));
    // Either ending is accepted, so it is taken off before the exact comparison. The shot with
    // slot 1, sent after the close, would show up here as an extra entry.
    order.pop_back();
    EXPECT_EQ(order, (std::vector<std::string>{"ws_open", "join", "shot", "leave"}));
    EXPECT_EQ(host.closed, 0);
    // Without a connection, close only clears the battle mark.
    guest.net->coop_in_battle = true;
    host.net->coop_close();
    EXPECT_FALSE(host.net->coop_in_battle);
}

TEST_F(NetCoop, RoomCodesAreUpperCasedAndAnythingElseIsRefused) {
    Client& a = client(0);
    // The bad codes are too short, too long, or hold a character that no code may have. ABIO1 has
    // an accepted length, five, and fails only on its characters. A blank inside is refused, while
    // the leading one in " kupvn" further down is stripped.
    for (const char* bad : {"abc", "ABCDEFG", "AB/CD", "ABC?x", "ABIO1", "", "AB CD", "../ab"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(join(a, bad, msg(R"({"t":"join"})")));
    }
    // The refusal happens in the client: the server logged neither an opened nor a refused
    // connection.
    EXPECT_TRUE(logged("ws_open").empty());
    EXPECT_TRUE(logged("ws_refused").empty());
    ASSERT_TRUE(join(a, " kupvn", msg(R"({"t":"join","name":"A"})")));
    EXPECT_EQ(a.net->code(), "KUPVN");
    auto open = logged("ws_open");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(get_str(open[0], "room"), "KUPVN");
}

TEST_F(NetCoop, AJoinThatCannotConnectFails) {
    Client& a = client(0);
    server.kill_now();
    EXPECT_FALSE(join(a, "KUPVN", msg(R"({"t":"join"})")));
    EXPECT_EQ(a.net->ws(), nullptr);
    EXPECT_EQ(a.closed, 0);
}

}  // namespace
}  // namespace vt::testing
