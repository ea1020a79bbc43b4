// Net: the game's one way to its game server ("Net", a singleton node). Its HTTP half is call_api,
// through which every server call goes (a fresh request with a 12 s time-out and a JSON body), the
// anonymous player account kept in the save document, and the operations the rest of the game
// awaits: the events schedule with its clock offset, redeem codes, renaming, cloud backup, restore and
// account transfer, score boards, the stadium and the public room list. Offline, each reports failure
// in its result and the game goes on. Its co-op half is one websocket to a room: coop_join and
// coop_connect open it, coop_send sends, coop_message delivers what arrives (polled each frame while
// the game is not paused), a connection lost during a battle is retried (coop_reconnected), and
// coop_closed says it is gone for good.
//
// Every answer is checked for shape before it is used; a co-op frame that is not a JSON object is
// dropped. The account token goes only into the "x-player" header: never into a URL or a log line.
//
// Neighbours: SaveGame holds the document ("account", "events_cache", "cloud_backup", the player's
// name); Progress reads the events cache; Store confirms purchases through call_api; the co-op lobby
// and the battle use the co-op half. HTTP is pumped every frame, also while paused.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/records.h"
#include "engine/net/http_client.h"
#include "engine/net/web_socket.h"
#include "engine/scene/completion.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace vt {

class SaveGame;

class Net : public Node {
public:
    static constexpr const char* NAME = "Net";
    // The production server, a build setting (scheme and host, no trailing slash).
    static constexpr const char* DEFAULT_BASE = VANTARO_DEFAULT_API;
    static constexpr double REQUEST_TIMEOUT = 12.0;
    static constexpr double EVENTS_MAX_AGE = 600.0;
    // Developer-mode switches under which start-up skips the events fetch.
    static const std::vector<std::string> TEST_FLAGS;
    // Frames a connect may take before it counts as failed.
    static constexpr int CONNECT_FRAMES = 300;
    static constexpr int RECONNECT_ATTEMPTS = 6;
    static constexpr const char* ROOM_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr size_t MAX_NAME = 16;

    Net();

    // The server address in use (no trailing slash): DEFAULT_BASE, then "VANTARO_API", then "--api=".
    std::string base;
    // Works base out from the environment and the command line (done when the node enters the tree).
    static std::string choose_base();

    // --- HTTP ---------------------------------------------------------------------------------------
    // One server call: {"ok", "code", "data"}. payload: null (no body), a string (sent as is) or a
    // record (its JSON text). The player header goes along when authed and an account exists.
    Task<Record> call_api(std::string method, std::string path, Record payload = Record(), bool authed = true);
    // The client the calls go through (a responder may answer in place of the network).
    HttpClient& http() { return _http; }
    // The account record ({"id", "token"}), empty when there is none.
    Record account() const;
    std::string player_name() const;
    // True when an account exists or was just made. Overlapping calls share one request.
    Task<bool> ensure_account();
    // Fetches the events schedule unless the last attempt is younger than max_age (monotonic seconds).
    Task<bool> refresh_events(double max_age = EVENTS_MAX_AGE);
    // {"ok": true, "reward"} or {"ok": false, "error"}.
    Task<Record> redeem(std::string code);
    Task<> rename(std::string new_name);
    Task<bool> cloud_backup();
    Task<bool> cloud_restore();
    // The transfer code, "" on failure (a backup goes first).
    Task<std::string> transfer_code();
    // "" on success (this device now plays the claimed account), else a message for the player.
    Task<std::string> claim_transfer(std::string code);
    Task<> submit_score(std::string board, int64_t score, Record detail = Record::object());
    Task<Record> leaderboard(std::string board);
    Task<bool> stadium_upload(Record team);
    Task<Record> stadium_info();
    Task<Record> stadium_result(std::string opponent, bool win);
    // season: "YYYY-MM"; anything else is refused without a request.
    Task<Record> stadium_season(std::string season);
    // The public rooms (PublicRoom records); empty when the call fails.
    Task<Record> list_rooms();

    // --- Co-op ---------------------------------------------------------------------------------------
    // A co-op battle is running: a lost connection is then retried. Set by the battle, cleared by
    // coop_close.
    bool coop_in_battle = false;
    // Opens the room and sends the join record. A record without a "seat" gets a new one written into
    // it at once, so `join` need only live for the call itself.
    Task<bool> coop_join(std::string code, Record& join);
    Task<bool> coop_connect(std::string code);
    // Sends when the connection is open; dropped otherwise.
    void coop_send(const Record& msg);
    // Ends co-op: clears coop_in_battle, says "leave" and closes when connected, forgets the socket.
    void coop_close();
    // The room code made fit for a websocket path (upper case, room alphabet, 4 to 6 characters), or
    // "" when it is not a room code.
    static std::string room_code(std::string_view code);
    // A new seat: 8 lower-case hexadecimal digits from one 32-bit draw.
    static std::string new_seat();

    Signal<Record> coop_message;
    Signal<> coop_closed;
    Signal<> coop_reconnected;

    // The connection (nullptr when none); the co-op test runs drop it by hand.
    WebSocket* ws() const { return _ws.get(); }
    bool ws_open() const { return _ws_open; }
    bool reconnecting() const { return _reconnecting; }
    const std::string& code() const { return _code; }
    const Record& last_join() const { return _join; }
    // Tests shorten the request time-out here (12 s otherwise).
    void set_request_timeout(double seconds) { _timeout = seconds; }

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;

private:
    SaveGame* _save() const;
    Task<> _create_account(Completion<bool> done);
    void _apply_download(const Record& doc, const Record& account);
    std::string _room_url(const std::string& code) const;
    Task<> _reconnect();
    Task<bool> _join_room(std::string code);
    bool _still_wanted(uint64_t generation) const { return generation == _generation && coop_in_battle; }

    HttpClient _http;
    double _timeout = REQUEST_TIMEOUT;
    std::optional<double> _events_attempt;  // monotonic seconds of the last events fetch
    std::optional<Completion<bool>> _account_pending;

    std::unique_ptr<WebSocket> _ws;
    bool _ws_open = false;
    std::string _code;
    Record _join = Record::object();
    bool _reconnecting = false;
    // Bumped by every coop_connect and coop_close: loops started for an older connection stop.
    uint64_t _generation = 0;
    // Sockets finishing their close frames after coop_close.
    std::vector<std::unique_ptr<WebSocket>> _closing;
};

}  // namespace vt
