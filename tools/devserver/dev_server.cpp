/*
 * Serves the game's HTTP API and co-op sockets from one io_context, with knobs under /dev/ to
 * disturb them. start() loads the data and listens; each accepted connection becomes an
 * HttpSession that passes its requests to answer(), where they are logged, matched against the
 * faults and handed to _api. A valid upgrade moves the stream into a WsSession, which the rooms
 * see as a Peer. Sessions live through the shared pointers in their pending handlers and refer to
 * the DevServer, which must outlive them. The log, faults and rooms are shared without locks, so
 * handlers must run one at a time.
 */
#include "dev_server.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt::dev {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr size_t MAX_BODY = 4 << 20;
constexpr size_t MAX_LOG = 20000;
constexpr size_t MAX_FRAME = 1 << 20;
constexpr int64_t MAX_REPEATED_BODY = int64_t{64} << 20;

// The game's packaged catalog beside the server: the build folder's data/ (the server is built in
// tools/devserver of it) or a data/ folder next to it. "" when neither holds one.
std::string game_catalog_dir() {
    const std::string exe = executable_dir();
    // The first folder with a products.json wins; weekly_events.json is not looked for here, and
    // start() copes without it.
    for (const std::string& dir : {exe + "/data", exe + "/../../data", exe + "/../data"})
        if (file_exists(dir + "/products.json")) return dir;
    return "";
}

// A throw-away key and certificate for 127.0.0.1 that no trust store knows.
bool use_self_signed(asio::ssl::context& ctx) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour back, so a client whose clock runs slightly behind still accepts the
        // dates, until a day ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(ctx.native_handle(), cert) == 1 &&
             SSL_CTX_use_PrivateKey(ctx.native_handle(), key) == 1;
    }
    // The TLS context holds its own references, so both are released here on success and failure
    // alike; freeing null does nothing.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// Splits "/a/b?x=1&y" into the path "/a/b" and the query x="1", y="". Only the first "=" divides a
// part, a repeated key keeps its last value, and the path is left undecoded.
std::pair<std::string, std::map<std::string, std::string>> split_target(std::string_view target) {
    std::map<std::string, std::string> query;
    size_t q = target.find('?');
    std::string path(target.substr(0, q));
    if (q != std::string_view::npos)
        for (const auto& part : split(target.substr(q + 1), "&", true)) {
            size_t eq = part.find('=');
            query[url_decode(part.substr(0, eq))] = eq == std::string::npos ? "" : url_decode(part.substr(eq + 1));
        }
    return {path, query};
}

// One co-op socket: a Peer of the rooms with an ordered send queue.
class WsSession final : public Peer, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(DevServer& srv, beast::tcp_stream&& stream, std::string code)
        : _srv(srv), _ws(std::move(stream)), _code(std::move(code)), _id(srv.next_conn_id()) {}

    // Answers the handshake from a request that HttpSession has already read. If that fails, the
    // rooms never hear of this connection.
    void accept(http::request<http::string_body> req) {
        _ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        _ws.read_message_max(MAX_FRAME);
        _ws.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->_open = true;
            self->_log("ws_open", "");
            // Registered before the first read, so the "join" frame finds its pending entry.
            self->_srv.rooms().open(self.get(), self->_code);
            self->_read();
        });
    }

    void send(const std::string& text) override {
        if (_gone || _closing) return;
        _log("ws_out", text);
        _out.push_back(text);
        _write();
    }
    // Only asks for the close: _write() starts it once the queue is empty, so an error text queued
    // just before is written first. Later sends are discarded.
    void close() override {
        if (_gone || _closing) return;
        _closing = true;
        _write();
    }
    // Leaves _gone unset. The outstanding read then fails and _ended() tells the rooms, after this
    // call has returned; frames still queued are lost.
    void drop() override {
        if (_gone) return;
        _log("ws_drop", "");
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_ws).socket().close(ignored);
    }
    uint64_t conn_id() const override { return _id; }

private:
    void _log(const char* kind, const std::string& text) {
        Record e = Record::object();
        e["kind"] = kind;
        e["room"] = _code;
        e["conn"] = _id;
        if (!text.empty()) e["text"] = text;
        _srv.log_entry(std::move(e));
    }
    void _read() {
        _ws.async_read(_buf, [self = shared_from_this()](beast::error_code ec, size_t) {
            // A completed close handshake is logged as "ws_close", any other end as "ws_lost". No
            // new read is started, which lets the session die once its last handler is done.
            if (ec) return self->_ended(ec == websocket::error::closed);
            std::string text = beast::buffers_to_string(self->_buf.data());
            self->_buf.consume(self->_buf.size());
            // Binary messages are consumed and ignored, without a log entry.
            if (self->_ws.got_text()) {
                self->_log("ws_in", text);
                self->_srv.rooms().message(self.get(), text);
            }
            self->_read();
        });
    }
    // Beast allows one write at a time, so _writing holds the others back and each completion
    // starts the next. The frame stays at the front of _out until it is written, because the
    // buffer refers to that string; push_back on a deque does not move it.
    void _write() {
        if (_writing || _gone) return;
        if (!_out.empty()) {
            _writing = true;
            _ws.text(true);
            _ws.async_write(asio::buffer(_out.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
                self->_writing = false;
                if (ec) return;
                self->_out.pop_front();
                self->_write();
            });
        } else if (_closing && !_close_sent) {
            _close_sent = true;
            _ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
        }
    }
    // The rooms must forget this pointer before the session is destroyed, which may happen as soon
    // as the calling handler is done.
    void _ended(bool clean) {
        if (_gone) return;
        _gone = true;
        _log(clean ? "ws_close" : "ws_lost", "");
        if (_open) _srv.rooms().closed(this);
    }

    DevServer& _srv;
    websocket::stream<beast::tcp_stream> _ws;
    std::string _code;
    uint64_t _id;
    beast::flat_buffer _buf;
    std::deque<std::string> _out;
    bool _open = false, _writing = false, _closing = false, _close_sent = false, _gone = false;
};

// One HTTP connection (plain or TLS): requests in turn, answered by the server, or an upgrade to a
// co-op socket.
template <class Stream>
class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    template <class... A>
    HttpSession(DevServer& srv, A&&... a) : _srv(srv), _stream(std::forward<A>(a)...), _timer(srv.io()) {}

    // Separate from the constructor because shared_from_this() needs the owning shared_ptr to
    // exist already. After a failed TLS handshake nothing holds the session and it is destroyed.
    void run() {
        if constexpr (is_tls) {
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->_read();
                                    });
        } else {
            _read();
        }
    }

private:
    static constexpr bool is_tls = !std::is_same_v<Stream, beast::tcp_stream>;

    void _read() {
        // A Beast parser serves a single message, so each request gets a fresh one; _buf stays, as
        // it may already hold the start of the next request.
        _parser.emplace();
        _parser->body_limit(MAX_BODY);
        http::async_read(_stream, _buf, *_parser, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            // Reached at the end of the connection, and also for a body over MAX_BODY, which gets
            // no HTTP answer.
            if (ec) return self->_shutdown();
            self->_on_request(self->_parser->release());
        });
    }

    void _on_request(http::request<http::string_body> req) {
        auto [path, query] = split_target(std::string_view(req.target().data(), req.target().size()));
        if (websocket::is_upgrade(req)) return _upgrade(std::move(req), path);
        ApiCall call;
        call.method = std::string(req.method_string());
        call.path = path;
        call.query = query;
        for (const auto& f : req) call.headers[to_lower(std::string(f.name_string()))] = std::string(f.value());
        call.body = req.body();
        // Kept for _respond(), which may run after a delay, when the request is gone.
        _keep_alive = req.keep_alive();
        _version = req.version();
        DevServer::Answer a = _srv.answer(call);
        if (a.delay_ms > 0) {
            _timer.expires_after(std::chrono::milliseconds(a.delay_ms));
            _timer.async_wait([self = this->shared_from_this(), a](beast::error_code ec) {
                if (!ec) self->_respond(a);
            });
        } else {
            _respond(a);
        }
    }

    // Only a valid code on a plain connection becomes a co-op socket, since WsSession holds a
    // plain tcp_stream; any other upgrade gets a 400 and the connection closes. "/api/coop/AB2C"
    // gives "AB2C", while another prefix gives an empty code, which valid_code() refuses.
    void _upgrade(http::request<http::string_body> req, const std::string& path) {
        const std::string prefix = "/api/coop/";
        std::string code = starts_with(path, prefix) ? path.substr(prefix.size()) : "";
        if constexpr (!is_tls) {
            if (CoopRooms::valid_code(code)) {
                // The stream moves to the new session, so this one must not read, write or shut it
                // down afterwards.
                auto ws = std::make_shared<WsSession>(_srv, std::move(_stream), code);
                ws->accept(std::move(req));
                return;
            }
        }
        Record e = Record::object();
        e["kind"] = "ws_refused";
        e["path"] = path;
        _srv.log_entry(e);
        _keep_alive = false;
        _version = req.version();
        _respond(DevServer::Answer{400, R"({"error":"Bad room code"})", false, 0});
    }

    void _respond(const DevServer::Answer& a) {
        if (a.hangup) return _shutdown();
        // The response is a member because async_write needs it alive until the handler runs.
        _res.emplace(static_cast<http::status>(a.status), _version);
        _res->set(http::field::content_type, "application/json");
        _res->keep_alive(_keep_alive);
        _res->body() = a.body;
        _res->prepare_payload();
        http::async_write(_stream, *_res, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec || !self->_keep_alive) return self->_shutdown();
            self->_read();
        });
    }

    void _shutdown() {
        beast::error_code ignored;
        beast::get_lowest_layer(_stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_stream).socket().close(ignored);
    }

    DevServer& _srv;
    Stream _stream;
    beast::flat_buffer _buf;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _res;
    asio::steady_timer _timer;
    bool _keep_alive = true;
    unsigned _version = 11;
};

}  // namespace

DevServer::DevServer(asio::io_context& io, ServerOptions options)
    : _io(io),
      _opts(std::move(options)),
      _tls(asio::ssl::context::tls_server),
      _acceptor(io),
      _reopen(io),
      _api([this] { return now(); }) {
    _api.public_rooms = [this] { return _rooms.public_rooms(); };
    _api.changed = [this] { _save_state(); };
}

DevServer::~DevServer() = default;

// The API reads the time through here, so a skew set by /dev/clock shifts it at once. The skew is
// in seconds and a new one replaces the old.
double DevServer::now() const { return clock().unix_time() + _skew; }

// Loads the catalog, then the saved state, and listens last, so no request is answered before the
// data is in. Missing data files do not stop the server; a failed certificate or listen does.
bool DevServer::start(std::string* error) {
    if (_opts.tls && !use_self_signed(_tls)) {
        *error = "could not make a certificate";
        return false;
    }
    const std::string data = _opts.data_dir.empty() ? game_catalog_dir() : _opts.data_dir;
    if (data.empty()) log_warn("devserver: the game's catalog was not found; built-in products and events stand");
    if (!data.empty()) {
        if (auto text = read_file(data + "/products.json")) _api.set_products(parse_json(*text).value_or(Record()));
        if (auto text = read_file(data + "/weekly_events.json")) {
            Record ids = Record::array();
            for (const auto& e : parse_json(*text).value_or(Record::array()))
                if (!get_str(e, "id").empty()) ids.push_back(get_str(e, "id"));
            if (!ids.empty()) {
                Record s = _api.state();
                s["weekly_ids"] = ids;
                _api.load_state(s);
            }
        }
    }
    if (!_opts.state_file.empty()) {
        if (auto text = read_file(_opts.state_file)) {
            auto parsed = parse_json(*text);
            if (!parsed || !_api.load_state(*parsed))
                log_warn("devserver: state file %s is not a JSON object; starting empty", _opts.state_file.c_str());
        }
    }
    if (!_listen(error)) return false;
    _accept();
    return true;
}

bool DevServer::_listen(std::string* error) {
    beast::error_code ec;
    // Takes a numeric address only: a name such as "localhost" is not resolved and fails here.
    auto addr = asio::ip::make_address(_opts.host, ec);
    if (ec) {
        *error = "bad host " + _opts.host;
        return false;
    }
    // _port is 0 until the first successful listen. With a configured port of 0 the system might
    // choose 50123; reopening after _refuse() then binds 50123 again.
    tcp::endpoint ep(addr, static_cast<unsigned short>(_port ? _port : _opts.port));
    _acceptor.open(ep.protocol(), ec);
    if (!ec) _acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) _acceptor.bind(ep, ec);
    if (!ec) _acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        *error = ec.message();
        beast::error_code ignored;
        _acceptor.close(ignored);
        return false;
    }
    _port = _acceptor.local_endpoint().port();
    return true;
}

void DevServer::_accept() {
    _acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // Ends this accept loop; _refuse() starts a new one after it listens again.
        if (ec) return;  // closed (refusing) or shutting down
        if (_opts.tls)
            std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(socket), _tls)->run();
        else
            std::make_shared<HttpSession<beast::tcp_stream>>(*this, std::move(socket))->run();
        _accept();
    });
}

void DevServer::_refuse(double seconds) {
    beast::error_code ignored;
    _acceptor.close(ignored);
    _reopen.expires_after(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0)));
    _reopen.async_wait([this](beast::error_code ec) {
        if (ec) return;
        std::string why;
        if (_listen(&why))
            _accept();
        else
            log_error("devserver: could not listen again on port %d: %s", _port, why.c_str());
    });
}

void DevServer::log_entry(Record entry) {
    if (_log.size() >= MAX_LOG) _log.erase(_log.begin());
    _log.push_back(std::move(entry));
}

void DevServer::_save_state() {
    if (_opts.state_file.empty()) return;
    if (!write_file_atomic(_opts.state_file, dump_json(_api.state(), 1)))
        log_error("devserver: could not write %s", _opts.state_file.c_str());
}

// Calls under /dev/ branch off before the log and the faults, so a fault cannot block the call
// that clears it. For the rest the first matching fault wins, in the order they were added.
DevServer::Answer DevServer::answer(const ApiCall& call) {
    if (starts_with(call.path, "/dev/")) return _admin(call);
    Record e = Record::object();
    e["kind"] = "http";
    e["method"] = call.method;
    e["path"] = call.path;
    e["query"] = Record::object();
    for (auto& [k, v] : call.query) e["query"][k] = v;
    e["headers"] = Record::object();
    for (auto& [k, v] : call.headers) e["headers"][k] = v;
    e["body"] = call.body;
    log_entry(std::move(e));

    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->path != call.path || (!it->method.empty() && it->method != call.method)) continue;
        // Copied because the next line may erase the original. With times 2 the first match leaves
        // 1 and the second reaches 0 and removes the fault; a negative count never runs down and
        // lasts until the faults are cleared.
        Fault f = *it;
        if (it->times > 0 && --it->times == 0) _faults.erase(it);
        // Here the API is not called, so the request has no effect on its state. A fault with only
        // a delay goes on to the real answer, sent late.
        if (f.hangup || f.status > 0) return Answer{f.status, f.body, f.hangup, f.delay_ms};
        ApiReply r = _api.handle(call);
        return Answer{r.status, r.body, false, f.delay_ms};
    }
    ApiReply r = _api.handle(call);
    return Answer{r.status, r.body, false, 0};
}

DevServer::Answer DevServer::_admin(const ApiCall& call) {
    // The knobs can rewrite any answer: only a server on the loopback interface offers them.
    beast::error_code ec;
    auto addr = asio::ip::make_address(_opts.host, ec);
    if (ec || !addr.is_loopback()) return Answer{404, R"({"error":"Not found"})", false, 0};
    Record body = parse_object(call.body);
    auto done = [](Record r) { return Answer{200, dump_json(r), false, 0}; };
    Record r = Record::object();
    r["ok"] = true;
    const std::string& p = call.path;
    if (p == "/dev/fault") {
        Fault f;
        f.method = get_str(body, "method");
        f.path = get_str(body, "path");
        f.times = static_cast<int>(get_int(body, "times", 1));
        f.delay_ms = static_cast<int>(get_int(body, "delay_ms"));
        f.hangup = get_bool(body, "hangup");
        f.status = static_cast<int>(get_int(body, "status"));
        // "repeat" sends the body that many times over: large answers without a large knob call.
        const int64_t repeat = std::clamp<int64_t>(get_int(body, "repeat", 1), 1, MAX_REPEATED_BODY);
        const std::string piece = get_str(body, "body");
        // The product cannot overflow: a request body is at most 4 MiB, or 2^22 bytes, and repeat
        // at most 2^26, so it stays near 2^48.
        if (static_cast<int64_t>(piece.size()) * repeat > MAX_REPEATED_BODY)
            return Answer{400, R"({"error":"a fault body of at most 64 MiB"})", false, 0};
        // Built by doubling, so a body of many megabytes takes a few copies, not one append per piece.
        const size_t total = piece.size() * static_cast<size_t>(repeat);
        f.body.reserve(total);
        f.body = piece;
        while (!f.body.empty() && f.body.size() * 2 <= total) f.body.append(f.body);
        f.body.append(f.body, 0, total - f.body.size());
        // A count of 0 is refused too, as answer() would never count it down.
        if (f.path.empty() || f.times == 0) return Answer{400, R"({"error":"a fault needs a path"})", false, 0};
        _faults.push_back(std::move(f));
    } else if (p == "/dev/faults/clear") {
        _faults.clear();
    } else if (p == "/dev/refuse") {
        _refuse(get_real(body, "seconds", 1.0));
    } else if (p == "/dev/drop") {
        r["sockets"] = _rooms.drop_room(get_str(body, "room"));
    } else if (p == "/dev/inject") {
        std::vector<std::string> frames;
        for (const auto& f : get_list(body, "frames"))
            if (f.is_string()) frames.push_back(f.get<std::string>());
        r["sockets"] = _rooms.inject(get_str(body, "room"), frames, get_str(body, "to"));
    } else if (p == "/dev/log") {
        r["log"] = _log;
    } else if (p == "/dev/log/clear") {
        _log = Record::array();
    } else if (p == "/dev/clock") {
        _skew = get_real(body, "skew");
        r["now"] = now();
    } else if (p == "/dev/state") {
        // Only a POST loads the body as the new state; other methods just read. Both answer with
        // the state as it then stands.
        if (call.method == "POST" && !_api.load_state(body)) return Answer{400, R"({"error":"bad state"})", false, 0};
        r["state"] = _api.state();
    } else {
        return Answer{404, R"({"error":"Not found"})", false, 0};
    }
    return done(r);
}

}  // namespace vt::dev
