// WebSocket: one client connection (ws or wss) on Boost.Beast, driven without threads. The owner
// calls poll() once a frame, which runs whatever network work is ready on this socket's own
// io_context and never blocks. Text frames that arrived wait in an inbox in arrival order. Sends are
// queued and go out in order; close() sends its close frame only after every queued send has gone.
// drop() ends the connection abruptly (no close frame), as a lost network would. A peer that
// falls silent is pinged, and after IDLE_TIMEOUT without a frame the connection ends as dropped. wss verifies the
// server's certificate chain and host name against the system's trust store.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace vt {

class WebSocket {
public:
    enum class State { Connecting, Open, Closing, Closed };
    // The close code used when the connection ended without a close frame.
    static constexpr int ABNORMAL_CLOSE = 1006;
    // Seconds without any frame from the peer after which the connection counts as dropped (a ping
    // goes out at half of it, so a live peer always answers in time).
    static constexpr double IDLE_TIMEOUT = 20.0;

    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting to a "ws://" or "wss://" URL. False when it cannot even start (a bad URL);
    // the state is then Closed.
    bool connect(std::string_view url);
    // Changes the idle time-out for connections made after it (tests shorten it).
    void set_idle_timeout(double seconds);
    // Runs the ready network work: connecting, reading into the inbox, sending, closing.
    void poll();
    State state() const;

    // Queues a text frame; ignored unless the connection is open.
    bool send_text(std::string text);
    // Sends the close frame after the queued sends, then waits for the peer's.
    void close(int code = 1000, std::string reason = "");
    // Ends the connection at once without a close frame.
    void drop();

    bool has_message() const;
    // The oldest waiting text frame (empty when none).
    std::string next_message();

    // The peer's close code and reason (ABNORMAL_CLOSE and a description when none came).
    int close_code() const;
    const std::string& close_reason() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// The parts of a ws:// or wss:// URL; ok false when it is not one.
struct WsUrl {
    bool ok = false;
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};
WsUrl parse_ws_url(std::string_view url);

}  // namespace vt
