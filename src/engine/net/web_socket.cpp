/*
 * Runs one WebSocket connection as a chain of Asio handlers that execute inside poll() on the
 * caller's thread, so the shared Impl needs no locks. connect() parses the URL, picks a plain or
 * TLS Conn and starts resolving; each handler then starts the next step: TCP connect, TLS
 * handshake for wss, WebSocket handshake, read loop. Received text goes to the inbox, and sends
 * pass through the outbox, which pump_writes() empties one frame at a time. Failures and closes
 * meet in Impl::ended(), which ignores calls once the state is Closed.
 */
#include "engine/net/web_socket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(15);
constexpr size_t MAX_MESSAGE = 1 << 20;

// Leaves out ':', '@' and '[', so user names ("user@host") and bracketed IPv6 addresses are
// refused as hosts.
bool host_char_ok(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
}  // namespace

WsUrl parse_ws_url(std::string_view url) {
    WsUrl u;
    std::string_view rest;
    if (starts_with(url, "ws://")) {
        rest = url.substr(5);
    } else if (starts_with(url, "wss://")) {
        rest = url.substr(6);
        u.tls = true;
    } else {
        return u;
    }
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    u.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    size_t colon = authority.rfind(':');
    std::string_view host = authority.substr(0, colon);
    u.port = colon == std::string_view::npos ? (u.tls ? "443" : "80") : std::string(authority.substr(colon + 1));
    // The length test comes first so that stoi cannot overflow, and the leading "0" keeps it from
    // throwing on a port without digits: "abc" becomes "0abc" and reads as 0. The digit loop below
    // then refuses it. "70000" fails here.
    if (host.empty() || u.port.empty() || u.port.size() > 5 || std::stoi("0" + u.port) > 65535) return u;
    for (char c : host)
        if (!host_char_ok(c)) return u;
    for (char c : u.port)
        if (c < '0' || c > '9') return u;
    // The target goes into the HTTP request line of the handshake, where a space or line break
    // would end it early.
    for (char c : u.target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 127) return u;
    u.host = std::string(host);
    u.ok = true;
    return u;
}

// The connection's shared state; the stream itself is a template over plain and TLS transport.
struct WebSocket::Impl {
    // Hides which transport is in use, so Impl can hold either kind of Conn. write_next() needs a
    // non-empty outbox.
    struct Stream {
        virtual ~Stream() = default;
        virtual void start(const tcp::resolver::results_type& eps) = 0;
        virtual void write_next() = 0;
        virtual void close_now() = 0;
        virtual void drop() = 0;
    };

    // Declared before the resolver and the stream, which use it and so must be destroyed first.
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    tcp::resolver resolver{io};
    std::unique_ptr<Stream> stream;
    WsUrl url;
    State state = State::Closed;
    std::deque<std::string> inbox;
    std::deque<std::string> outbox;
    double idle_timeout = WebSocket::IDLE_TIMEOUT;
    // True while a text frame or the close frame is being sent; pump_writes() starts nothing new
    // until the handler clears it.
    bool writing = false;
    bool close_wanted = false;
    bool close_sent = false;
    ws::close_reason wanted_close;
    int code = ABNORMAL_CLOSE;
    std::string reason;

    // Repeated calls are harmless: after drop() the aborted operations still report their errors,
    // and the Closed state makes them no-ops. With frames A (being written), B and C queued, B and
    // C go now and A is popped by its write handler.
    void ended(int c, std::string why) {
        if (state == State::Closed) return;
        state = State::Closed;
        code = c;
        reason = std::move(why);
        // A write still under way reads the front frame until its handler runs and removes it.
        outbox.erase(writing && !outbox.empty() ? outbox.begin() + 1 : outbox.begin(), outbox.end());
    }
    void failed(const char* step, const beast::error_code& ec) {
        if (state == State::Closed) return;
        log_debug("ws: %s failed: %s", step, ec.message().c_str());
        ended(ABNORMAL_CLOSE, std::string(step) + ": " + ec.message());
    }
    // Flushes the outbox, then sends the wanted close frame.
    void pump_writes() {
        // Beast allows one write at a time, so each write handler calls back here for the next
        // frame. Closing counts as well as Open because frames queued before close() must still go
        // out ahead of the close frame.
        if (state != State::Open && state != State::Closing) return;
        if (writing || !stream) return;
        if (!outbox.empty()) {
            writing = true;
            stream->write_next();
        } else if (close_wanted && !close_sent) {
            close_sent = true;
            writing = true;
            stream->close_now();
        }
    }
};

namespace {

template <class WsStream>
class Conn final : public WebSocket::Impl::Stream {
public:
    template <class... A>
    Conn(WebSocket::Impl& s, A&&... a) : _s(s), _ws(std::forward<A>(a)...) {}

    void start(const tcp::resolver::results_type& eps) override {
        auto& low = beast::get_lowest_layer(_ws);
        // One deadline for the TCP connect and the TLS handshake together; it stays armed until
        // handshake() lifts it. Name resolution comes before it and is not covered.
        low.expires_after(CONNECT_TIMEOUT);
        low.async_connect(eps, [this](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return _s.failed("connect", ec);
            // Must be a compile-time choice: the plain stream's next layer has no native_handle()
            // or TLS handshake to call.
            if constexpr (is_tls) {
                auto& ssl = _ws.next_layer();
                // The server name has to be set before the handshake, since a server with several
                // host names uses it to choose its certificate.
                if (!SSL_set_tlsext_host_name(ssl.native_handle(), _s.url.host.c_str()))
                    return _s.failed("tls name", beast::error_code(static_cast<int>(::ERR_get_error()),
                                                                   asio::error::get_ssl_category()));
                ssl.set_verify_mode(asio::ssl::verify_peer);
                ssl.set_verify_callback(asio::ssl::host_name_verification(_s.url.host));
                ssl.async_handshake(asio::ssl::stream_base::client, [this](beast::error_code ec2) {
                    if (ec2) return _s.failed("tls handshake", ec2);
                    handshake();
                });
            } else {
                handshake();
            }
        });
    }

    void write_next() override {
        _ws.text(true);
        // The buffer only points at the front string, which must stay in place until the handler
        // runs. Adding to the back of a deque does not move it, so send_text() may queue more
        // meanwhile.
        _ws.async_write(asio::buffer(_s.outbox.front()), [this](beast::error_code ec, size_t) {
            _s.writing = false;
            // Popped before the error check because ended() keeps this frame for the handler to
            // remove, whether or not the write succeeded.
            _s.outbox.pop_front();
            if (ec) return _s.failed("write", ec);
            _s.pump_writes();
        });
    }

    void close_now() override {
        _ws.async_close(_s.wanted_close, [this](beast::error_code ec) {
            _s.writing = false;
            if (ec && ec != asio::error::operation_aborted) return _s.failed("close", ec);
            // The close handshake is done: the peer's code and reason, else our own.
            auto r = _ws.reason();
            if (r.code != ws::close_code::none)
                _s.ended(r.code, std::string(r.reason.c_str()));
            else
                _s.ended(_s.wanted_close.code, std::string(_s.wanted_close.reason.c_str()));
        });
    }

    void drop() override {
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_ws).socket().close(ignored);
    }

private:
    static constexpr bool is_tls = !std::is_same_v<WsStream, ws::stream<beast::tcp_stream>>;

    void handshake() {
        // From here the WebSocket layer runs its own timers; the connect deadline left armed would
        // cut off a healthy connection.
        beast::get_lowest_layer(_ws).expires_never();
        // A link that dies without a close must still end: after half the idle time without a frame
        // a ping goes out, and a peer silent for the whole idle time counts as gone.
        auto timeouts = ws::stream_base::timeout::suggested(beast::role_type::client);
        // Converted to whole milliseconds to keep fractions: 0.5 s becomes 500 ms.
        timeouts.idle_timeout = std::chrono::milliseconds(static_cast<int64_t>(_s.idle_timeout * 1000.0));
        timeouts.keep_alive_pings = true;
        _ws.set_option(timeouts);
        // A longer message makes the read fail, which ends the connection with ABNORMAL_CLOSE.
        _ws.read_message_max(MAX_MESSAGE);
        std::string host = _s.url.host + ":" + _s.url.port;
        _ws.async_handshake(host, _s.url.target, [this](beast::error_code ec) {
            if (ec) return _s.failed("handshake", ec);
            // drop() may have run after this handler was already queued with success; opening now
            // would revive a closed socket.
            if (_s.state != WebSocket::State::Connecting) return;
            _s.state = WebSocket::State::Open;
            read();
            _s.pump_writes();
        });
    }

    // Keeps one read pending by starting the next from its own handler, until an error ends the
    // loop. It must run even if no messages are expected, because Beast handles pings, pongs and
    // the peer's close frame during reads.
    void read() {
        _ws.async_read(_buf, [this](beast::error_code ec, size_t) {
            if (ec == ws::error::closed) {
                auto r = _ws.reason();
                return _s.ended(r.code, std::string(r.reason.c_str()));
            }
            if (ec == asio::error::operation_aborted && _s.close_sent) return;  // the close handler ends it
            if (ec) return _s.failed("read", ec);
            // Binary messages are discarded. The buffer is emptied either way, or the next message
            // would be appended to this one.
            if (_ws.got_text()) _s.inbox.push_back(beast::buffers_to_string(_buf.data()));
            _buf.consume(_buf.size());
            read();
        });
    }

    WebSocket::Impl& _s;
    WsStream _ws;
    beast::flat_buffer _buf;
};

using PlainWs = ws::stream<beast::tcp_stream>;
using TlsWs = ws::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

WebSocket::WebSocket() : _impl(std::make_unique<Impl>()) {
    beast::error_code ec;
    // The error-code form does not throw, so plain ws still works on a machine without a
    // certificate store.
    _impl->tls.set_default_verify_paths(ec);
    if (ec) log_warn("ws: no system certificates (%s): wss will fail", ec.message().c_str());
}

WebSocket::~WebSocket() {
    // Handlers still queued are destroyed with the io_context, never run.
    if (_impl->stream) _impl->stream->drop();
    _impl->stream.reset();
}

bool WebSocket::connect(std::string_view url) {
    Impl& s = *_impl;
    s.url = parse_ws_url(url);
    if (!s.url.ok) {
        s.state = State::Closed;
        s.reason = "bad address";
        return false;
    }
    if (s.url.tls)
        s.stream = std::make_unique<Conn<TlsWs>>(s, s.io, s.tls);
    else
        s.stream = std::make_unique<Conn<PlainWs>>(s, s.io);
    s.state = State::Connecting;
    s.code = ABNORMAL_CLOSE;
    s.reason.clear();
    // The handler cannot run before the next poll(), so connect() returns true with the outcome
    // still open. Later failures show up as Closed with a reason.
    s.resolver.async_resolve(s.url.host, s.url.port, [&s](beast::error_code ec, tcp::resolver::results_type eps) {
        if (ec) return s.failed("resolve", ec);
        // Cancelling the resolver cannot recall a handler already queued, so a drop() in between
        // is caught here.
        if (s.state != State::Connecting) return;
        s.stream->start(eps);
    });
    return true;
}

void WebSocket::poll() {
    _impl->io.poll();
    // An io_context that runs out of work stops, and would run nothing more until restarted.
    if (_impl->io.stopped()) _impl->io.restart();
}

WebSocket::State WebSocket::state() const { return _impl->state; }

void WebSocket::set_idle_timeout(double seconds) {
    // NaN, infinity, zero and negative values leave the old setting. The value is read when the
    // WebSocket handshake starts.
    if (std::isfinite(seconds) && seconds > 0.0) _impl->idle_timeout = seconds;
}

// True means queued, not delivered: a later failure discards what is still waiting.
bool WebSocket::send_text(std::string text) {
    Impl& s = *_impl;
    if (s.state != State::Open || s.close_wanted) return false;
    s.outbox.push_back(std::move(text));
    s.pump_writes();
    return true;
}

void WebSocket::close(int code, std::string reason) {
    Impl& s = *_impl;
    if (s.state == State::Connecting) {
        // There is no open WebSocket to send a close frame on. drop() records ABNORMAL_CLOSE and
        // "dropped", so the caller's code and reason are written after it.
        drop();
        s.code = code;
        s.reason = std::move(reason);
        return;
    }
    // A second close() stops here, and the first code and reason stand.
    if (s.state != State::Open) return;
    s.state = State::Closing;
    s.close_wanted = true;
    s.wanted_close = ws::close_reason(static_cast<ws::close_code>(code), reason);
    s.pump_writes();
}

void WebSocket::drop() {
    Impl& s = *_impl;
    if (s.state == State::Closed) return;
    s.resolver.cancel();
    if (s.stream) s.stream->drop();
    s.ended(ABNORMAL_CLOSE, "dropped");
}

bool WebSocket::has_message() const { return !_impl->inbox.empty(); }

// An empty text frame also gives "", so has_message() is what tells it from an empty inbox. Ending
// the connection does not clear the inbox, so frames already received can still be read.
std::string WebSocket::next_message() {
    if (_impl->inbox.empty()) return {};
    std::string m = std::move(_impl->inbox.front());
    _impl->inbox.pop_front();
    return m;
}

int WebSocket::close_code() const { return _impl->code; }
const std::string& WebSocket::close_reason() const { return _impl->reason; }

}  // namespace vt
