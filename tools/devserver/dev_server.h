// DevServer: the loopback game server's sockets. It listens on one port (0 picks a free one), serves
// the HTTP API of GameApi and the co-op rooms of CoopRooms over websockets at "/api/coop/<code>",
// all on one io_context and one thread. Beside the game's API it offers test knobs under "/dev/"
// (loopback only): faults per path (reply delay, a raw status and body, a close without answer),
// refusing connections for a while, dropping every socket of a room, injecting raw frames, a skewed
// server clock, the state, and a log of every request and frame in order. With tls set it speaks
// HTTPS with a fresh self-signed certificate, so tests can prove the client refuses it.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <string>
#include <vector>

#include "coop_rooms.h"
#include "game_api.h"

namespace vt::dev {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    bool tls = false;
    std::string state_file;  // empty: state in memory only
    std::string data_dir;    // where products.json and weekly_events.json are read, if given
};

// One fault rule: the next `times` calls of a path (and method, when given) are answered so.
struct Fault {
    std::string method;
    std::string path;
    int times = 1;  // < 0: forever
    int delay_ms = 0;
    bool hangup = false;
    int status = 0;  // 0: the real answer (after the delay)
    std::string body;
};

class DevServer {
public:
    DevServer(boost::asio::io_context& io, ServerOptions options);
    ~DevServer();
    // Binds and starts accepting; false (with the reason) when the port cannot be had.
    bool start(std::string* error);
    int port() const { return _port; }
    bool tls() const { return _opts.tls; }

    // Used by the sessions.
    struct Answer {
        int status = 200;
        std::string body;
        bool hangup = false;
        int delay_ms = 0;
    };
    Answer answer(const ApiCall& call);
    CoopRooms& rooms() { return _rooms; }
    boost::asio::ssl::context& tls_context() { return _tls; }
    boost::asio::io_context& io() { return _io; }
    void log_entry(Record entry);
    uint64_t next_conn_id() { return ++_conn_ids; }
    double now() const;

private:
    Answer _admin(const ApiCall& call);
    void _accept();
    bool _listen(std::string* error);
    void _refuse(double seconds);
    void _save_state();

    boost::asio::io_context& _io;
    ServerOptions _opts;
    boost::asio::ssl::context _tls;
    boost::asio::ip::tcp::acceptor _acceptor;
    boost::asio::steady_timer _reopen;
    int _port = 0;
    CoopRooms _rooms;
    GameApi _api;
    std::vector<Fault> _faults;
    Record _log = Record::array();
    double _skew = 0.0;
    uint64_t _conn_ids = 0;
};

}  // namespace vt::dev
