/*
 * Exercises the websocket client against the development server's co-op rooms, and against a local
 * peer that goes silent. A pump node polls each registered socket once a frame; state changes and
 * received messages become visible through that polling. The fixture owns the sockets, opens them,
 * joins rooms and collects messages. Joins and departures make the server send lobby messages, so
 * tests drain those first and then look at their own traffic. Closing, dropping and losing the
 * link are told apart by state and close code.
 */
#include "engine/net/web_socket.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <memory>
#include <thread>

#include "devserver/dev_server_process.h"
#include "engine/core/records.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

struct SocketPump : Node {
    // Plain pointers: the sockets belong to the fixture's owned list or to the test and have to
    // live as long as frames are run.
    std::vector<WebSocket*> sockets;
    void _process(double) override {
        for (auto* s : sockets) s->poll();
    }
};

struct WebSocketTest : ::testing::Test {
    DevServerProcess server;
    SceneTree tree;
    SocketPump* pump = tree.root()->make_child<SocketPump>();
    std::vector<std::unique_ptr<WebSocket>> owned;

    std::string room_url(const std::string& code) {
        return "ws" + server.base().substr(4) + "/api/coop/" + code;
    }
    // Returns once the attempt is over, whether it ended open or closed, so callers check the
    // state themselves. Only an address that connect turns down at once fails here.
    WebSocket* open(const std::string& url) {
        owned.push_back(std::make_unique<WebSocket>());
        WebSocket* ws = owned.back().get();
        pump->sockets.push_back(ws);
        EXPECT_TRUE(ws->connect(url));
        pump_until(tree, [&] { return ws->state() != WebSocket::State::Connecting; });
        return ws;
    }
    // Joins a room and reads the lobby that answers.
    WebSocket* join(const std::string& code, const std::string& name) {
        WebSocket* ws = open(room_url(code));
        EXPECT_EQ(ws->state(), WebSocket::State::Open);
        ws->send_text("{\"t\":\"join\",\"name\":\"" + name + "\"}");
        return ws;
    }
    // Two players seated in a room, each past the lobbies their joins brought.
    std::pair<WebSocket*, WebSocket*> two_in_room(const std::string& code) {
        WebSocket* a = join(code, "Ann");
        // Ann gets one lobby for her own join and a second when Ben arrives. Both are read here,
        // or the tests would take them for the messages they wait for.
        drain(a, 1);
        WebSocket* b = join(code, "Ben");
        drain(b, 1);
        drain(a, 1);
        return {a, b};
    }
    // Collects messages over as many frames as needed. Each pass empties the queue, so more than
    // the wanted number can come back; on a timeout there are fewer. Callers therefore check the
    // size before indexing.
    std::vector<std::string> drain(WebSocket* ws, size_t want, double seconds = 3.0) {
        std::vector<std::string> got;
        pump_until(tree, [&] {
            while (ws->has_message()) got.push_back(ws->next_message());
            return got.size() >= want;
        }, seconds);
        return got;
    }
};

TEST_F(WebSocketTest, OrderedSendsReachTheOtherPlayerInOrder) {
    auto [a, b] = two_in_room("ABCD");
    // No frame runs between these sends, so the later ones have to wait in the queue without
    // overtaking each other.
    for (int i = 0; i < 5; ++i) a->send_text("{\"t\":\"shot\",\"slot\":" + std::to_string(i) + "}");
    auto got = drain(b, 5);
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get_int(parse_object(got[i]), "slot"), i);
}

TEST_F(WebSocketTest, CloseSendsQueuedFramesFirstAndKeepsCodeAndReason) {
    WebSocket* a = join("ABCE", "Ann");
    drain(a, 1);
    WebSocket* b = join("ABCE", "Ben");
    drain(b, 1);
    a->send_text("{\"t\":\"sync\",\"turn\":1}");
    a->send_text("{\"t\":\"sync\",\"turn\":2}");
    // Codes from 4000 to 4999 are left to applications by the websocket standard.
    a->close(4001, "done here");
    // Closing starts at once but ends only after frames have run. In between, new sends are
    // refused with false, while the two already queued still go out.
    EXPECT_EQ(a->state(), WebSocket::State::Closing);
    EXPECT_FALSE(a->send_text("{\"t\":\"shot\"}"));
    ASSERT_TRUE(pump_until(tree, [&] { return a->state() == WebSocket::State::Closed; }));
    EXPECT_EQ(a->close_code(), 4001);
    // Ben receives the two sync messages, then word that Ann is away, then a fresh lobby.
    auto got = drain(b, 4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(get_int(parse_object(got[0]), "turn"), 1);
    EXPECT_EQ(get_int(parse_object(got[1]), "turn"), 2);
    EXPECT_EQ(get_str(parse_object(got[2]), "t"), "away");
    // Still in the lobby: the room says who acts as host now.
    Record lobby = parse_object(got[3]);
    EXPECT_EQ(get_str(lobby, "t"), "lobby");
    // Ben joined second, so he is at index 1.
    EXPECT_TRUE(get_bool(get_list(lobby, "players")[1], "host"));
}

TEST_F(WebSocketTest, PeerCloseCodeIsReported) {
    WebSocket* a = join("ABCF", "Ann");
    drain(a, 1);
    // Here the server closes the connection in reply, with 1000, the standard code for a normal
    // end.
    a->send_text("{\"t\":\"leave\"}");
    ASSERT_TRUE(pump_until(tree, [&] { return a->state() == WebSocket::State::Closed; }));
    EXPECT_EQ(a->close_code(), 1000);
}

TEST_F(WebSocketTest, DropEndsAtOnceWithoutACloseFrame) {
    WebSocket* a = join("ABCG", "Ann");
    drain(a, 1);
    WebSocket* b = join("ABCG", "Ben");
    drain(b, 1);
    a->drop();
    // No pumping before these checks: unlike close, drop takes effect inside the call.
    EXPECT_EQ(a->state(), WebSocket::State::Closed);
    EXPECT_EQ(a->close_code(), WebSocket::ABNORMAL_CLOSE);
    // The server still notices the lost connection and tells the player who stayed.
    auto got = drain(b, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(get_str(parse_object(got[0]), "t"), "away");
    EXPECT_EQ(get_str(parse_object(got[1]), "t"), "lobby");
}

// A send goes out at once but its write is only seen done at the next poll; a drop before that poll
// must neither free the frame twice nor send what was queued behind it.
TEST_F(WebSocketTest, ADropRightAfterASendEndsOnceAndSendsNothingMore) {
    auto [a, b] = two_in_room("ABCK");
    // Text this long does not fit a string's internal buffer, so the frame's memory really is
    // allocated and a second free would matter.
    a->send_text(R"({"t":"shot","slot":1,"note":"long enough to live on the heap"})");
    a->send_text(R"({"t":"shot","slot":2,"note":"queued behind the first one"})");
    a->drop();
    // The condition is never met, so this simply runs frames for 0.3 seconds and lets any leftover
    // write finish.
    pump_until(tree, [] { return false; }, 0.3);
    EXPECT_EQ(a->state(), WebSocket::State::Closed);
    EXPECT_EQ(a->close_code(), WebSocket::ABNORMAL_CLOSE);
    EXPECT_FALSE(a->send_text(R"({"t":"shot","slot":3})"));
    std::vector<int> slots;
    // Up to three messages can come: the first shot, the away notice and the lobby. If the shot
    // did not get out, the wait runs to its timeout.
    for (const auto& text : drain(b, 3)) {
        Record m = parse_object(text);
        if (get_str(m, "t") == "shot") slots.push_back(static_cast<int>(get_int(m, "slot")));
    }
    // Whether the first shot left before the drop is a matter of timing, so none or one is
    // accepted; the second must not appear.
    EXPECT_LE(slots.size(), 1u);
    for (int slot : slots) EXPECT_EQ(slot, 1);
}

TEST_F(WebSocketTest, ServerDropIsSeenAsAbnormalClose) {
    WebSocket* a = join("ABCH", "Ann");
    drain(a, 1);
    // The server cuts the room's connections itself, so the client learns of it only while
    // polling.
    server.admin("/dev/drop", parse_object(R"({"room":"ABCH"})"));
    ASSERT_TRUE(pump_until(tree, [&] { return a->state() == WebSocket::State::Closed; }));
    EXPECT_EQ(a->close_code(), WebSocket::ABNORMAL_CLOSE);
}

TEST_F(WebSocketTest, BadAddressesAndRefusedUpgradesNeverOpen) {
    // In turn: wrong scheme, no host, a space in the host, a port above 65535 and a space in the
    // path. All are refused by connect itself, without network traffic to wait for.
    for (const char* url : {"http://127.0.0.1/", "ws://", "ws://host name/", "ws://h:99999/", "wss://a/b c"}) {
        WebSocket ws;
        EXPECT_FALSE(ws.connect(url)) << url;
        EXPECT_EQ(ws.state(), WebSocket::State::Closed);
    }
    // This address is well formed, so connect accepts it; the refusal comes from the server during
    // the handshake.
    WebSocket* bad_code = open(room_url("bad!"));
    EXPECT_EQ(bad_code->state(), WebSocket::State::Closed);
    server.kill_now();
    WebSocket* gone = open(room_url("ABCD"));
    EXPECT_EQ(gone->state(), WebSocket::State::Closed);
}

TEST_F(WebSocketTest, WssToAnUntrustedCertificateIsRefused) {
    DevServerProcess tls({"--tls"});
    ASSERT_TRUE(tls.running());
    // Here five letters, "https", are cut off and replaced by "wss".
    WebSocket* ws = open("wss" + tls.base().substr(5) + "/api/coop/ABCD");
    EXPECT_EQ(ws->state(), WebSocket::State::Closed);
    EXPECT_NE(ws->close_reason().find("tls"), std::string::npos) << ws->close_reason();
}

// A peer that accepts one websocket and then falls silent without closing: it never reads again, so
// pings go unanswered, as over a link that died.
class SilentPeer {
public:
    // Port 0 lets the system pick a free port, which url() then reads back from the acceptor.
    SilentPeer() : _acceptor(_io, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        // The thread starts in the constructor's body, when all members are initialised. Accepting
        // blocks until a client connects, so a test has to connect once before this object is
        // destroyed, or the join would wait forever.
        _thread = std::thread([this] {
            boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(_acceptor.accept());
            // Answers the websocket handshake, so the client gets as far as Open before the
            // silence begins.
            ws.accept();
            while (!_stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }
    ~SilentPeer() {
        // Has to come before the join, since the thread's loop ends only when it sees this flag.
        _stop = true;
        _thread.join();
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(_acceptor.local_endpoint().port()) + "/"; }

private:
    boost::asio::io_context _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

TEST_F(WebSocketTest, ASilentPeerCountsAsDroppedAfterTheIdleTimeButALiveOneStays) {
    constexpr double idle = 0.6;
    SilentPeer silent;
    // Differs from the fixture's open in setting the idle time before connecting and in requiring
    // that the socket opens.
    auto connect = [&](const std::string& url) {
        owned.push_back(std::make_unique<WebSocket>());
        WebSocket* ws = owned.back().get();
        ws->set_idle_timeout(idle);
        pump->sockets.push_back(ws);
        EXPECT_TRUE(ws->connect(url));
        EXPECT_TRUE(pump_until(tree, [&] { return ws->state() != WebSocket::State::Connecting; }));
        EXPECT_EQ(ws->state(), WebSocket::State::Open);
        return ws;
    };
    WebSocket* dead = connect(silent.url());
    WebSocket* live = connect(room_url("ABCJ"));
    // Four idle times: the live peer answers every ping, the silent one is given up.
    pump_until(tree, [] { return false; }, 4 * idle);
    EXPECT_EQ(dead->state(), WebSocket::State::Closed);
    EXPECT_EQ(dead->close_code(), WebSocket::ABNORMAL_CLOSE);
    EXPECT_EQ(live->state(), WebSocket::State::Open);
}

TEST(WsUrl, SplitsSchemeHostPortAndTarget) {
    WsUrl u = parse_ws_url("wss://game.example.com/api/coop/ABCDE");
    EXPECT_TRUE(u.ok);
    EXPECT_TRUE(u.tls);
    EXPECT_EQ(u.host, "game.example.com");
    // No port is given, so the secure scheme's default is filled in. The port stays text.
    EXPECT_EQ(u.port, "443");
    EXPECT_EQ(u.target, "/api/coop/ABCDE");
    WsUrl p = parse_ws_url("ws://127.0.0.1:8080");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.port, "8080");
    // A missing path becomes the root.
    EXPECT_EQ(p.target, "/");
}

}  // namespace
}  // namespace vt
