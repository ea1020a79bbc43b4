/*
 * Talks to the game server over HTTP and to a co-op room over a WebSocket, and writes what must
 * last into the save document. The HTTP methods go through `call_api`, which wraps the answer as
 * "ok", "code" and "data"; callers check its shape before they use or store it. Methods that need
 * an account first await `ensure_account`, which merges overlapping creation requests into one.
 * For co-op, `coop_join` stores the join message and opens the socket, `_process` delivers its
 * frames, and `_reconnect` sends the same message again after a drop in battle. A generation
 * counter, raised by connecting and closing, tells waiting coroutines that their connection is no
 * longer the current one.
 */
#include "services/net.h"

#include <cmath>

#include "engine/core/args.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

// Runs with one of these flags skip the event request that `_ready` makes at startup. They are
// matched whole, while "--coop-test" is matched there as a prefix.
const std::vector<std::string> Net::TEST_FLAGS = {"--unittests", "--playthrough", "--balance",   "--uiaudit",
                                                  "--scrolltest", "--bossgallery", "--attackfx",   "--autotest",
                                                  "--ftue",       "--animcapture", "--weaktest"};

namespace {

// Shown by `redeem` both when no account could be made and when the request itself got no answer.
constexpr const char* OFFLINE = "Can't reach the server: check your connection";

// Ids and tokens go into a header line: printable ASCII without blanks or a colon in the id.
bool header_safe(const std::string& s, bool allow_colon) {
    // Refusing the empty string also refuses an answer or a save in which the field is blank. The
    // limit counts bytes, not characters.
    if (s.empty() || s.size() > 256) return false;
    // The byte is read as unsigned so that UTF-8 bytes land at 128 and above and are refused
    // instead of turning negative. Carriage return and line feed fall under the blank test, so a
    // value cannot end the header line early.
    for (unsigned char c : s)
        if (c <= ' ' || c >= 127 || (!allow_colon && c == ':')) return false;
    return true;
}

// The type tests come first, so a number or a record under "id" or "token" fails before it is read
// as text. The id may hold no colon because the header joins the two as id:token, and the first
// colon has to be the separator.
bool valid_account(const Record& acc) {
    return acc.is_object() && get_ref(acc, "id").is_string() && get_ref(acc, "token").is_string() &&
           header_safe(get_str(acc, "id"), false) && header_safe(get_str(acc, "token"), true);
}

// Copies just these two fields, so whatever else the answer carries stays out of the stored
// account. The result still has to pass `valid_account`.
Record pick_account(const Record& answer) {
    Record acc = Record::object();
    acc["id"] = get_str(answer, "id");
    acc["token"] = get_str(answer, "token");
    return acc;
}

// The one shape `call_api` returns. "code" is the HTTP status, 0 when no answer came, and "ok" can
// be false even with a 2xx code.
Record response(bool ok, int code, Record data) {
    Record r = Record::object();
    r["ok"] = ok;
    r["code"] = code;
    r["data"] = std::move(data);
    return r;
}

// A reference into the response, not a copy: the response must stay alive as long as the result is
// used. Callers therefore keep it in a named local of their coroutine.
const Record& data_of(const Record& response) { return get_ref(response, "data"); }
bool ok_of(const Record& response) { return get_bool(response, "ok"); }

// A key that is present but null fails here, unlike in `is_map_or_null`, which accepts null.
bool is_list_or_missing(const Record& rec, const char* key) {
    return !has_key(rec, key) || get_ref(rec, key).is_array();
}
bool is_map_or_null(const Record& rec, const char* key) {
    const Record& v = get_ref(rec, key);
    return v.is_null() || v.is_object();
}

}  // namespace

Net::Net() : Node(NAME) { set_process_mode(ProcessMode::Pausable); }

// Later sources win: the built-in default, then the environment variable, then the last "--api="
// argument. Trailing slashes are removed because the request paths begin with one, and two in a
// row would result otherwise.
std::string Net::choose_base() {
    std::string b = DEFAULT_BASE;
    std::string env = env_var("VANTARO_API");
    if (!env.empty()) b = env;
    for (const auto& a : user_args().all()) {
        if (!starts_with(a, "--api=")) continue;
        std::string v = a.substr(6);
        // Cuts at a further equals sign: "--api=abc=1" gives "abc". Without one, `find` returns
        // npos and the whole value is kept.
        b = v.substr(0, v.find('='));
    }
    while (ends_with(b, "/")) b.pop_back();
    return b;
}

// Chosen before `_ready` queues the first request, which already needs it.
void Net::_enter_tree() { base = choose_base(); }

void Net::_ready() {
    // HTTP answers arrive every frame, also while the game is paused (a coach dialog must not stall a
    // backup); the co-op socket is polled only while it is not (_process).
    if (tree()) tree()->process_frame.connect(this, [this] { _http.poll(); });
    const Args& args = user_args();
    bool skip = args.has_prefix("--coop-test");
    for (const auto& f : TEST_FLAGS) skip = skip || args.has(f);
    if (!skip)
        call_deferred([this] {
            // The coroutine takes `this` as a parameter, not as a capture: parameters are copied
            // into the coroutine frame, while captures die with the temporary lambda at the first
            // wait.
            spawn([](Net* self) -> Task<> { co_await self->refresh_events(); }(this));
        });
}

SaveGame* Net::_save() const { return singleton<SaveGame>(); }

// --- HTTP -------------------------------------------------------------------------------------------

Task<Record> Net::call_api(std::string method, std::string path, Record payload, bool authed) {
    // The request is built completely before the wait. `method` and `path` are taken by value, so
    // they are still there for the log lines afterwards.
    HttpRequest req;
    req.method = std::move(method);
    req.url = base + path;
    req.timeout_seconds = _timeout;
    req.headers.push_back("content-type: application/json");
    if (authed) {
        // Without a valid account the header is left out and the request still goes out, so the
        // server decides what to answer.
        Record acc = account();
        if (valid_account(acc))
            req.headers.push_back("x-player: " + get_str(acc, "id") + ":" + get_str(acc, "token"));
    }
    // Text is sent exactly as it is, which lets `cloud_backup` pass a document it has already
    // dumped; dumping it again would wrap it in quotes. A null payload leaves the body unset.
    if (payload.is_string())
        req.body = payload.get<std::string>();
    else if (!payload.is_null())
        req.body = dump_json(payload);
    HttpResult r = co_await _http.request(req);
    // 200 to 299 count as success. For others, such as 404, the body is parsed all the same, so
    // callers can show the server's "error" text.
    bool ok = r.status >= 200 && r.status <= 299;
    if (!json_nesting_within(r.body)) {
        log_warn("NET %s %s: answer nested too deep; counted as failed", req.method.c_str(), path.c_str());
        ok = false;
    }
    Record data = parse_object(r.body);
    if (r.status == 0) log_debug("NET %s %s: no answer (%s)", req.method.c_str(), path.c_str(), r.error.c_str());
    co_return response(ok, r.status, std::move(data));
}

// Returned by value, so a caller's copy does not change when the save is replaced during a wait.
// It is an empty record without a SaveGame.
Record Net::account() const {
    SaveGame* s = _save();
    if (!s) return Record::object();
    return get_map(s->data, "account");
}

std::string Net::player_name() const {
    SaveGame* s = _save();
    std::string name = s ? get_str(get_ref(s->data, "player"), "name") : "";
    return name.empty() ? "Striker" : name;
}

Task<bool> Net::ensure_account() {
    Record acc = account();
    // An empty account goes on to creation silently, a valid one ends here without a request, and
    // a malformed one is logged and then replaced by a new one.
    if (!acc.empty()) {
        if (valid_account(acc)) co_return true;
        log_warn("NET the stored account is malformed; making a new one");
    }
    // One creation request for every caller that overlaps it; Net owns it, so a caller that goes
    // away mid-wait cannot leave the others waiting forever.
    // The wait is taken before the request starts: one that cannot start finishes inside spawn and
    // clears the pending mark at once.
    Completion<bool> wait = _account_pending ? *_account_pending : Completion<bool>();
    if (!_account_pending) {
        _account_pending = wait;
        spawn(_create_account(wait));
    }
    // Every overlapping caller waits on the same completion and gets the same result.
    co_return co_await wait;
}

// `done` is set on every path, success or not, because the callers of `ensure_account` wait on it.
Task<> Net::_create_account(Completion<bool> done) {
    Record body = Record::object();
    body["name"] = player_name();
    Record r = co_await call_api("POST", "/api/player", body, false);
    bool ok = ok_of(r) && valid_account(pick_account(data_of(r)));
    if (ok_of(r) && !ok) log_warn("NET the account answer lacks a usable id and token");
    // Fetched after the request, since a pointer taken before the wait could be stale by now.
    SaveGame* s = _save();
    if (ok && s) {
        s->data["account"] = pick_account(data_of(r));
        s->save();
    }
    // Cleared before the waiters are told: one that calls `ensure_account` again after a failure
    // then starts a new request and does not pick up the finished completion.
    _account_pending.reset();
    done.set(ok && s);
}

// True also means that nothing was due. With the last attempt at 50 s, a call at 80 s with a
// `max_age` of 60 finds 30 s passed and sends nothing. The monotonic clock keeps changes of the
// device's time out of this.
Task<bool> Net::refresh_events(double max_age) {
    const double now = static_cast<double>(clock().monotonic_ms()) / 1000.0;
    // The first call counts as 100000 s old, so it goes through for any `max_age` up to that.
    const double since = _events_attempt ? now - *_events_attempt : 100000.0;
    if (since < max_age) co_return true;
    // Marked before the wait, so an overlapping call within `max_age` does not send a second
    // request. A failed attempt counts as well.
    _events_attempt = now;
    Record r = co_await call_api("GET", "/api/events", Record(), false);
    const Record& d = data_of(r);
    const Record& now_value = get_ref(d, "now");
    // A unix time the client can do arithmetic with (no overflow in the offset).
    if (!ok_of(r) || !is_number(now_value) || to_real(now_value) < 0.0 || to_real(now_value) > 1e12) {
        if (ok_of(r)) log_warn("NET events answer without a usable \"now\": schedule kept");
        co_return false;
    }
    SaveGame* s = _save();
    if (!s) co_return false;
    // A copy, because entries are removed and added below while `d` still points into the answer.
    Record cache = d;
    // The schedule's readers take these shapes for granted; a wrong one is left out.
    for (const char* key : {"bonus", "next"})
        if (has_key(cache, key) && !get_ref(cache, key).is_object()) {
            log_warn("NET events answer: \"%s\" is not a record; left out", key);
            cache.erase(key);
        }
    if (has_key(cache, "descents") && !get_ref(cache, "descents").is_array()) {
        log_warn("NET events answer: \"descents\" is not a list; left out");
        cache.erase("descents");
    }
    // Server time minus device time: server 1000050 and device 1000000 give 50, and adding that to
    // the device clock gives server time. The range test above keeps the conversion to an integer
    // within bounds.
    cache["clock_offset"] = to_int(get_ref(d, "now")) - static_cast<int64_t>(clock().unix_time());
    // The old schedule is replaced only here, after every check, so a failed or unusable answer
    // leaves it as it was.
    s->data["events_cache"] = std::move(cache);
    s->save();
    co_return true;
}

// Only asks the server and hands back the reward; nothing is granted or stored as redeemed here.
// Each failure carries text meant for the player.
Task<Record> Net::redeem(std::string code) {
    auto fail = [](std::string why) {
        Record e = Record::object();
        e["ok"] = false;
        e["error"] = std::move(why);
        return e;
    };
    std::string trimmed = trim(code);
    if (trimmed.empty()) co_return fail("Enter a code");
    if (!co_await ensure_account()) co_return fail(OFFLINE);
    Record body = Record::object();
    body["code"] = trimmed;
    Record r = co_await call_api("POST", "/api/redeem", body);
    // Status 0 means that no answer came, which is told apart from a refusal. A refusal shows the
    // server's own text if it sent a string, else the general message.
    if (get_int(r, "code") == 0) co_return fail(OFFLINE);
    const Record& d = data_of(r);
    if (!ok_of(r)) co_return fail(get_ref(d, "error").is_string() ? get_str(d, "error") : "That code isn't valid");
    Record out = Record::object();
    out["ok"] = true;
    out["reward"] = get_map(d, "reward");
    co_return out;
}

// The name is saved locally first and stays even if the server cannot be reached. The length limit
// counts code points, so a multi-byte character is never cut in half.
Task<> Net::rename(std::string new_name) {
    SaveGame* s = _save();
    if (!s) co_return;
    std::string name = truncate_code_points(trim(new_name), MAX_NAME);
    if (!s->data["player"].is_object()) s->data["player"] = Record::object();
    s->data["player"]["name"] = name;
    s->save();
    // If this creates the account, the request already carries the new name, since `player_name`
    // reads it from the save.
    if (!co_await ensure_account()) co_return;
    Record body = Record::object();
    body["name"] = name;
    co_await call_api("PATCH", "/api/player", body);
}

Task<bool> Net::cloud_backup() {
    if (!co_await ensure_account()) co_return false;
    SaveGame* s = _save();
    if (!s) co_return false;
    // The upload works on a copy, so removing the account, with its token, does not touch the live
    // save.
    Record copy = s->data;
    copy.erase("account");
    Record r = co_await call_api("PUT", "/api/save", Record(dump_json(copy)));
    if (!ok_of(r)) co_return false;
    // The save is looked up again after the wait. The time is stamped only after a successful
    // upload, so the uploaded document still holds the stamp of the backup before it.
    if ((s = _save())) {
        s->data["cloud_backup"] = clock().unix_time();
        s->save();
    }
    co_return true;
}

// Merging over the defaults gives fields that the downloaded document lacks a value. The account
// is set last so that `acc` wins over one inside the document. The settings are applied at the end
// because they may have changed with the save.
void Net::_apply_download(const Record& doc, const Record& acc) {
    SaveGame* s = _save();
    if (!s) return;
    // Built aside and swapped in whole.
    Record fresh = SaveGame::_default();
    SaveGame::_merge(fresh, doc);
    fresh["account"] = acc;
    s->data = std::move(fresh);
    s->save();
    s->_apply_settings();
}

Task<bool> Net::cloud_restore() {
    Record acc = account();
    if (acc.empty()) co_return false;
    Record r = co_await call_api("GET", "/api/save");
    // The inner "data" is the server's field holding the save; the outer one belongs to the
    // `call_api` wrapper. Null means there is no backup.
    const Record& doc = get_ref(data_of(r), "data");
    if (!ok_of(r) || doc.is_null()) co_return false;
    if (!doc.is_object()) {
        log_warn("NET cloud save is not a JSON object: nothing restored");
        co_return false;
    }
    // The account is read again here, not taken from `acc`, so a change made during the download
    // is kept.
    _apply_download(doc, account());
    co_return true;
}

// Backs up first, so the code is only requested once the server holds the current save. An empty
// string means failure.
Task<std::string> Net::transfer_code() {
    if (!co_await cloud_backup()) co_return "";
    Record r = co_await call_api("POST", "/api/transfer");
    const Record& code = get_ref(data_of(r), "code");
    if (!ok_of(r) || !code.is_string()) co_return "";
    co_return code.get<std::string>();
}

// Returns an empty string on success, else the message for the player. On success this device
// takes over the account in the answer along with its save.
Task<std::string> Net::claim_transfer(std::string code) {
    Record body = Record::object();
    body["code"] = code;
    Record r = co_await call_api("POST", "/api/transfer/claim", body, false);
    const Record& d = data_of(r);
    if (!ok_of(r)) co_return get_ref(d, "error").is_string() ? get_str(d, "error") : "Could not reach the server";
    const Record& doc = get_ref(d, "data");
    if (doc.is_null()) co_return "That account has no backup";
    Record acc = pick_account(d);
    if (!valid_account(acc) || !doc.is_object()) {
        // Nothing changes locally on an answer that is not whole.
        log_warn("NET transfer answer without a usable account or save: nothing changed");
        co_return doc.is_object() ? "Could not reach the server" : "That account has no backup";
    }
    _apply_download(doc, acc);
    co_return "";
}

// The server's answer is ignored, so a score that does not arrive is not reported to the caller. A
// detail that is not a record is sent as an empty one.
Task<> Net::submit_score(std::string board, int64_t score, Record detail) {
    if (!co_await ensure_account()) co_return;
    Record body = Record::object();
    body["board"] = board;
    body["score"] = score;
    body["detail"] = detail.is_object() ? detail : Record::object();
    co_await call_api("POST", "/api/score", body);
}

// An empty record stands for both a failed request and an answer of the wrong shape. The board
// name is encoded because it becomes part of the query.
Task<Record> Net::leaderboard(std::string board) {
    Record r = co_await call_api("GET", "/api/leaderboard?board=" + url_encode(board));
    const Record& d = data_of(r);
    if (!ok_of(r)) co_return Record::object();
    if (!get_ref(d, "top").is_array() || !is_map_or_null(d, "mine")) {
        log_warn("NET leaderboard answer of the wrong shape");
        co_return Record::object();
    }
    co_return d;
}

Task<bool> Net::stadium_upload(Record team) {
    if (!co_await ensure_account()) co_return false;
    Record body = Record::object();
    body["team"] = std::move(team);
    Record r = co_await call_api("POST", "/api/stadium/team", body);
    co_return ok_of(r);
}

Task<Record> Net::stadium_info() {
    if (!co_await ensure_account()) co_return Record::object();
    Record r = co_await call_api("GET", "/api/stadium");
    const Record& d = data_of(r);
    if (!ok_of(r)) co_return Record::object();
    // "opponents" must be a list, "top" may be absent but not null, and "me" may be null.
    if (!get_ref(d, "opponents").is_array() || !is_list_or_missing(d, "top") || !is_map_or_null(d, "me")) {
        log_warn("NET stadium answer of the wrong shape");
        co_return Record::object();
    }
    co_return d;
}

Task<Record> Net::stadium_result(std::string opponent, bool win) {
    Record body = Record::object();
    body["opponent"] = opponent;
    body["win"] = win;
    Record r = co_await call_api("POST", "/api/stadium/result", body);
    // Copied so that a bad "delta" can be removed while the rest of the answer is kept. Callers
    // must expect a result without one.
    Record d = data_of(r);
    if (!ok_of(r)) co_return Record::object();
    if (has_key(d, "delta") && !is_number(get_ref(d, "delta"))) {
        log_warn("NET stadium result with a delta that is not a number");
        d.erase("delta");
    }
    co_return d;
}

Task<Record> Net::stadium_season(std::string season) {
    // The season goes into the query unencoded, so only the form "YYYY-MM" is let through.
    bool form = season.size() == 7 && season[4] == '-';
    // Stops at the first character that does not fit. "2024-05" passes; "2024-5" already fails on
    // its length, and "2024/05" on the character at index 4.
    for (size_t i = 0; form && i < season.size(); ++i) form = i == 4 || (season[i] >= '0' && season[i] <= '9');
    if (!form) {
        log_warn("NET stadium season refused: not YYYY-MM");
        co_return Record::object();
    }
    Record r = co_await call_api("GET", "/api/stadium/season?season=" + season);
    if (!ok_of(r)) co_return Record::object();
    co_return data_of(r);
}

// A failed request gives an empty list, the same as when no rooms are open.
Task<Record> Net::list_rooms() {
    Record r = co_await call_api("GET", "/api/rooms", Record(), false);
    Record rooms = Record::array();
    if (!ok_of(r)) co_return rooms;
    for (const auto& e : get_list(data_of(r), "rooms")) {
        // A room the lobby could not join (or show) is left out.
        if (!e.is_object() || room_code(get_str(e, "code")) != get_str(e, "code")) continue;
        // Rebuilt from four fields read by type, so the lobby does not meet other data or shapes
        // from the answer.
        Record room = Record::object();
        room["code"] = get_str(e, "code");
        room["host"] = get_str(e, "host");
        room["quest"] = get_str(e, "quest");
        room["players"] = get_int(e, "players");
        rooms.push_back(std::move(room));
    }
    co_return rooms;
}

// --- Co-op --------------------------------------------------------------------------------------------

std::string Net::room_code(std::string_view code) {
    // Typed codes are accepted in lower case and with blanks around them. The result is the form
    // used in the room URL, and an empty string means refused.
    std::string up = to_upper(trim(code));
    if (up.size() < 4 || up.size() > 6) return "";
    for (char c : up)
        if (std::string_view(ROOM_ALPHABET).find(c) == std::string_view::npos) return "";
    return up;
}

// Padded to eight hex digits: 255 becomes "000000ff".
std::string Net::new_seat() { return vt::format("%08x", global_rng().next_u32()); }

// Keeps the security of the base address: https becomes wss and http becomes ws. A base with any
// other beginning is used unchanged.
std::string Net::_room_url(const std::string& code) const {
    std::string b = base;
    if (starts_with(b, "https://"))
        b = "wss://" + b.substr(8);
    else if (starts_with(b, "http://"))
        b = "ws://" + b.substr(7);
    return b + "/api/coop/" + code;
}

Task<bool> Net::coop_join(std::string code, Record& join) {
    // Not a coroutine itself: the seat is written into the caller's record before anything waits.
    if (!join.is_object()) join = Record::object();
    if (!get_ref(join, "seat").is_string() || get_str(join, "seat").empty()) join["seat"] = new_seat();
    // Kept for `_reconnect`, which sends it again so the player returns with the same seat.
    _join = join;
    return _join_room(std::move(code));
}

// The join message is the first thing sent on a newly opened socket.
Task<bool> Net::_join_room(std::string code) {
    // Awaited into a local: g++ 12 miscompiles a co_await with temporaries inside an if condition.
    const bool open = co_await coop_connect(std::move(code));
    if (!open) co_return false;
    coop_send(_join);
    co_return true;
}

Task<bool> Net::coop_connect(std::string code) {
    coop_close();
    // Taken after `coop_close`, which raises the counter too. If it stood at 4, closing makes it 5
    // and this attempt holds 6; an older attempt still waiting sees the difference and gives up.
    const uint64_t generation = ++_generation;
    std::string room = room_code(code);
    if (room.empty()) {
        log_warn("NET room code refused: 4 to 6 of %s", ROOM_ALPHABET);
        co_return false;
    }
    _code = room;
    // Held locally until it is open, so `_process` does not poll it and a failed or replaced
    // attempt is destroyed with this coroutine.
    auto ws = std::make_unique<WebSocket>();
    if (!ws->connect(_room_url(room))) co_return false;
    // Gives the handshake at most CONNECT_FRAMES frames. A socket still connecting after that
    // fails the Open test below.
    for (int frame = 0; frame < CONNECT_FRAMES; ++frame) {
        ws->poll();
        if (ws->state() != WebSocket::State::Connecting) break;
        co_await next_frame();
        if (generation != _generation) co_return false;  // closed or replaced meanwhile
    }
    if (ws->state() != WebSocket::State::Open) co_return false;
    _ws = std::move(ws);
    _ws_open = true;
    co_return true;
}

void Net::coop_send(const Record& msg) {
    if (_ws && _ws_open) _ws->send_text(dump_json(msg));
}

// Ends the connection on the player's side, without `coop_closed` or a reconnect. It may be called
// with no connection, and `coop_connect` does so before each new one.
void Net::coop_close() {
    coop_in_battle = false;
    ++_generation;
    // A reconnect loop still waiting belongs to the old connection; it ends at its next step.
    _reconnecting = false;
    if (_ws && _ws_open) {
        Record leave = Record::object();
        leave["t"] = "leave";
        _ws->send_text(dump_json(leave));
        _ws->close(1000, "");
        // Kept until its frames and the close are out.
        _closing.push_back(std::move(_ws));
    }
    _ws.reset();
    _ws_open = false;
}

void Net::_process(double) {
    // Closed connections are polled here until they report Closed, which lets the "leave" message
    // and the close go out after `_ws` has already been given up.
    for (auto& c : _closing) c->poll();
    std::erase_if(_closing, [](const auto& c) { return c->state() == WebSocket::State::Closed; });
    if (!_ws) return;
    WebSocket* ws = _ws.get();
    ws->poll();
    // The pointer comparison comes first, so `ws` is read only while it is still the current
    // connection. Waiting messages are handed out before the closed state is looked at, so the
    // last ones before a drop still arrive.
    while (_ws.get() == ws && ws->has_message()) {
        std::string text = ws->next_message();
        auto parsed = parse_json(text);
        if (!parsed || !parsed->is_object()) {
            log_debug("NET dropped a co-op frame that is not a JSON object");
            continue;
        }
        // A handler may close or replace the connection; the loop then stops.
        coop_message.emit(*parsed);
    }
    if (_ws.get() != ws || ws->state() != WebSocket::State::Closed || !_ws_open) return;
    log_debug("NET ws closed code=%d reason=%s", ws->close_code(), ws->close_reason().c_str());
    // Dropped before the signal or the reconnect, so handlers already find no connection; the log
    // line above needs the socket and so comes earlier.
    _ws_open = false;
    _ws.reset();
    // A drop in battle starts the reconnect loop unless one is running; outside battle
    // `coop_closed` is emitted at once.
    if (coop_in_battle && !_reconnecting)
        spawn(_reconnect());
    else if (!coop_in_battle)
        coop_closed.emit();
}

// Remembers the current generation without raising it, so a later `coop_close` or `coop_connect`
// makes this loop outdated.
Task<> Net::_reconnect() {
    _reconnecting = true;
    const uint64_t generation = _generation;
    // The waits grow by 1.5 s: 1 s before the first attempt, 2.5 s before the second, 4 s before
    // the third. A failed attempt goes on to the next, longer wait.
    for (int attempt = 0; attempt < RECONNECT_ATTEMPTS; ++attempt) {
        // Game time that runs on while the game is paused.
        co_await wait_seconds(1.0 + 1.5 * attempt, TimerMode{false, true});
        if (!_still_wanted(generation)) break;
        auto ws = std::make_unique<WebSocket>();
        if (!ws->connect(_room_url(_code))) continue;
        for (int frame = 0; frame < CONNECT_FRAMES && ws->state() == WebSocket::State::Connecting; ++frame) {
            co_await next_frame();
            if (!_still_wanted(generation)) break;
            ws->poll();
        }
        if (!_still_wanted(generation)) break;
        if (ws->state() != WebSocket::State::Open) continue;
        // The socket and the open flag are set before the join message, because `coop_send` sends
        // nothing without both.
        _ws = std::move(ws);
        _ws_open = true;
        coop_send(_join);
        // Cleared before the signal, so another drop can start a new loop.
        _reconnecting = false;
        coop_reconnected.emit();
        co_return;
    }
    // After coop_close (or a newer connection) nothing more is said or changed for this one.
    if (generation != _generation) co_return;
    // Reached with the generation unchanged, when the attempts are used up or the loop ended
    // early. This is where a drop in battle is finally reported as closed.
    _reconnecting = false;
    coop_closed.emit();
}

}  // namespace vt
