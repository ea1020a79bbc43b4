/*
 * Answers each API call through one chain of method and path tests in handle, which reads and
 * changes a single JSON record, _state, in place. Calls that need no credentials are tested first;
 * then _player turns the header into an account id, which the later routes use as the key into the
 * maps of that record. load_state gives the record its shape and the constructor runs it, so
 * routes index its top keys without testing for them. A successful change runs the changed
 * callback, if one is set, before the reply is returned. Time comes in through _now, which decides
 * seasons, weekly events, transfer expiry and pass ends.
 */
#include "game_api.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/clock.h"
#include "engine/core/strings.h"

namespace vt::dev {

namespace {
// Counted in code points rather than bytes, so a name in a multi-byte script gets the same length
// as a Latin one.
constexpr size_t MAX_NAME = 16;
constexpr double TRANSFER_LIFETIME = 24 * 3600.0;
// The JSON literal of a first team upload repeats this number, so the two have to change together.
constexpr int START_RATING = 1000;
// Upper case only, because a claim upper-cases what the player typed before looking it up. I, O, 0
// and 1 are left out, which leaves 32 characters.
constexpr const char* CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

ApiReply json_reply(int status, const Record& body) { return ApiReply{status, dump_json(body)}; }
ApiReply error(int status, const std::string& text) {
    Record e = Record::object();
    e["error"] = text;
    return json_reply(status, e);
}
ApiReply ok() {
    Record r = Record::object();
    r["ok"] = true;
    return json_reply(200, r);
}

// The alphabets passed in have 16 or 32 characters, which divide the generator's range evenly, so
// the modulo favours no character. An empty alphabet would divide by zero.
std::string random_text(const char* alphabet, size_t n) {
    static std::random_device rd;
    std::string a(alphabet), out;
    for (size_t i = 0; i < n; ++i) out += a[rd() % a.size()];
    return out;
}

// A missing or blank name becomes "Striker", so an account made or renamed through here never has
// an empty name.
std::string clean_name(const Record& body) {
    std::string name = trim(get_str(body, "name"));
    return name.empty() ? "Striker" : truncate_code_points(name, MAX_NAME);
}

// Records from the wire are only used when they have the right shape.
bool valid_team(const Record& team) {
    // Each member needs a non-empty form. Level, plus and luck may be left out, but one that is
    // present has to be a number, since the team is stored as sent and later handed to other
    // players as an opponent.
    if (!team.is_array() || team.empty() || team.size() > 4) return false;
    for (const auto& m : team) {
        if (!m.is_object() || get_str(m, "form").empty()) return false;
        for (const char* k : {"level", "plus", "luck"})
            if (has_key(m, k) && !is_number(get_ref(m, k))) return false;
    }
    return true;
}

// Event quests come in eight slots, two of them live each week, as in the game's own rotation.
constexpr int64_t EVENT_SLOTS = 8;

// Sold until set_products supplies a usable list. The kind picks the branch in _purchase, and the
// other keys are what that branch reads.
Record default_products() {
    return parse_json(R"([
      {"id": "gems_27", "kind": "gems", "gems": 27},
      {"id": "gems_150", "kind": "gems", "gems": 150},
      {"id": "starter_pack", "kind": "starter", "once": true, "reward": {"item": "summon_ticket", "n": 10}},
      {"id": "monthly_pass", "kind": "pass", "gems_now": 100, "days": 30}])")
        .value_or(Record::array());
}
}  // namespace

// Works in one pass, so decoded output is never decoded again: "%2B" gives a plus sign, not a
// space, and "%252B" gives "%2B".
std::string url_decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size()) {
            // Gives -1 for a character that is no hex digit, so the caller can tell it from a real
            // 0.
            auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
            // A malformed escape is kept as text: only the percent sign is copied here, and the
            // loop then reads the next two characters as ordinary ones. A percent sign with fewer
            // than two characters after it goes the same way through the last branch.
            if (hi < 0 || lo < 0) {
                out += c;
                continue;
            }
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The extra step of two below, with the
            // loop's own step, moves past all three characters.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Loading an empty object fills in every default, so the routes can run even if no state file is
// ever loaded.
GameApi::GameApi(std::function<double()> now) : _now(std::move(now)) {
    load_state(Record::object());
    _products = default_products();
}

bool GameApi::load_state(const Record& state) {
    if (!state.is_object()) return false;
    // The new state is built aside and moved in at the end. Keys not named here are dropped, so a
    // new top-level map has to be added to this list or it is lost on the next load.
    Record s = Record::object();
    for (const char* k : {"accounts", "saves", "transfers", "boards", "teams", "ratings", "redeemed", "purchases",
                          "bought", "pass_until"})
        s[k] = get_map(state, k);
    // A key that is present wins even when its map is empty, which lets a state file switch off
    // the built-in codes.
    s["redeem_codes"] = has_key(state, "redeem_codes") ? get_map(state, "redeem_codes")
                                                       : parse_object(R"({"WELCOME": {"gems": 50},
                                                          "VANTARO": {"gold": 5000}, "STAMINA": {"stamina": 20}})");
    // Null here is a signal: _events then works out the weekly rotation itself instead of
    // returning a fixed answer.
    s["events"] = has_key(state, "events") && get_ref(state, "events").is_object() ? get_map(state, "events")
                                                                                  : Record();
    s["weekly_ids"] = has_key(state, "weekly_ids") ? get_list(state, "weekly_ids") : parse_json(R"(["gold"])").value();
    _state = std::move(s);
    return true;
}

void GameApi::set_products(const Record& list) {
    // An empty list or a non-array is ignored and the current products stay, so a failed catalog
    // read does not empty the shop.
    if (list.is_array() && !list.empty()) _products = list;
}

std::string GameApi::_new_token() { return random_text("0123456789abcdef", 32); }

// The header has the form "id:token", split at the first colon. header_present is reported apart
// from the result because a missing header and a wrong one are treated differently: the
// leaderboard accepts the first and refuses the second.
std::string GameApi::_player(const ApiCall& call, bool* header_present) {
    auto it = call.headers.find("x-player");
    *header_present = it != call.headers.end();
    if (!*header_present) return "";
    const std::string& v = it->second;
    size_t colon = v.find(':');
    if (colon == std::string::npos) return "";
    std::string id = v.substr(0, colon), token = v.substr(colon + 1);
    const Record& acc = get_ref(_state["accounts"], id);
    // The empty token is refused explicitly; otherwise an account record without a token would
    // match a header that ends in the colon.
    if (!acc.is_object() || token.empty() || get_str(acc, "token") != token) return "";
    return id;
}

// The server clock's month, such as "2024-03", is the key of a season's ratings. A new month
// therefore starts an empty ladder with no reset step. The zero padding matters, as the season
// route accepts exactly seven characters.
std::string GameApi::_season_now() {
    int64_t days = static_cast<int64_t>(std::floor(_now() / 86400.0));
    int y = 0, m = 0, d = 0;
    civil_from_days(days, y, m, d);
    return vt::format("%04d-%02d", y, m);
}

Record GameApi::_events() {
    const double now = std::floor(_now());
    // Events given in the state replace the rotation entirely; only the clock is added, and only
    // if they do not bring their own "now".
    if (_state["events"].is_object()) {
        Record e = _state["events"];
        if (!has_key(e, "now")) e["now"] = static_cast<int64_t>(now);
        return e;
    }
    Record ids = _state["weekly_ids"];
    if (!ids.is_array() || ids.empty()) ids = parse_json(R"(["gold"])").value();
    // Day 0 of unix time was a Thursday, so adding 3 days makes weeks turn over on Monday at 00:00
    // UTC. Day 4, Monday 5 January 1970, gives (4 + 3) / 7 = 1, and week_start(1) returns the same
    // day as 4 * 86400 seconds. The two formulas must stay inverses.
    const int64_t week = static_cast<int64_t>(std::floor((now / 86400.0 + 3.0) / 7.0));
    auto week_start = [](int64_t w) { return (w * 7 - 3) * 86400; };
    auto event = [&](int64_t w) {
        Record e = Record::object();
        // The ids take turns by week number: with three ids, week 2900 uses index 2 and week 2901
        // wraps to index 0.
        e["id"] = ids[static_cast<size_t>(w % static_cast<int64_t>(ids.size()))];
        e["starts"] = week_start(w);
        e["ends"] = week_start(w + 1);
        return e;
    };
    Record out = Record::object();
    out["now"] = static_cast<int64_t>(now);
    out["bonus"] = event(week);
    out["next"] = event(week + 1);
    out["descents"] = Record::array();
    for (int i = 0; i < 2; ++i) {
        Record d = Record::object();
        // The second modulo keeps the slot in 0 to 7 even for a negative week, where C++ gives a
        // negative remainder. Week 2900 has slots 4 and 5 and week 2901 has 5 and 6, so a slot
        // stays live for two weeks running.
        d["slot"] = ((week + i) % EVENT_SLOTS + EVENT_SLOTS) % EVENT_SLOTS;
        d["starts"] = week_start(week);
        d["ends"] = week_start(week + 1);
        out["descents"].push_back(d);
    }
    return out;
}

ApiReply GameApi::handle(const ApiCall& call) {
    const std::string& m = call.method;
    const std::string& p = call.path;
    // No body counts as an empty object, while text that does not parse becomes null and fails
    // body_ok. Routes that read the body can thus assume an object.
    Record body = call.body.empty() ? Record::object() : parse_json(call.body).value_or(Record());
    const bool body_ok = body.is_object();

    if (m == "GET" && p == "/api/events") return json_reply(200, _events());
    if (m == "GET" && p == "/api/rooms") {
        Record r = Record::object();
        r["rooms"] = public_rooms ? public_rooms() : Record::array();
        return json_reply(200, r);
    }
    if (m == "POST" && p == "/api/player") {
        if (!body_ok) return error(400, "Bad request");
        std::string id;
        // Drawn again until the id is unused, so a new account cannot overwrite an existing one.
        do id = "u" + random_text("0123456789abcdef", 12);
        while (has_key(_state["accounts"], id));
        Record acc = Record::object();
        acc["token"] = _new_token();
        acc["name"] = clean_name(body);
        _state["accounts"][id] = acc;
        if (changed) changed();
        Record r = Record::object();
        r["id"] = id;
        r["token"] = acc["token"];
        return json_reply(200, r);
    }
    if (m == "POST" && p == "/api/transfer/claim") {
        if (!body_ok) return error(400, "Bad request");
        std::string code = to_upper(trim(get_str(body, "code")));
        const Record& t = get_ref(_state["transfers"], code);
        // A code still works in the very second it expires. Unknown and expired codes get the same
        // answer.
        if (code.empty() || !t.is_object() || get_real(t, "expires") < _now())
            return error(404, "That transfer code is not valid");
        // Copied out before the erase, because t can refer to the very entry being removed. The
        // erase makes the code good for one claim.
        std::string id = get_str(t, "id");
        _state["transfers"].erase(code);
        // The account moves: the old device's token stops working.
        _state["accounts"][id]["token"] = _new_token();
        if (changed) changed();
        Record r = Record::object();
        r["id"] = id;
        r["token"] = _state["accounts"][id]["token"];
        // Null tells the client that the account has no cloud save.
        r["data"] = has_key(_state["saves"], id) ? _state["saves"][id] : Record();
        return json_reply(200, r);
    }

    bool has_header = false;
    std::string id = _player(call, &has_header);
    // Only a request with no header at all may read the leaderboard anonymously. Its id stays
    // empty, so no row is marked "me" and "mine" stays null.
    const bool anonymous_ok = m == "GET" && p == "/api/leaderboard" && !has_header;
    // Credentials are judged before the body, so a call that fails both gets 401, not 400.
    if (id.empty() && !anonymous_ok) return error(401, "Unauthorized");
    if (!body_ok) return error(400, "Bad request");

    if (m == "PATCH" && p == "/api/player") {
        _state["accounts"][id]["name"] = clean_name(body);
        if (changed) changed();
        return ok();
    }
    if (m == "POST" && p == "/api/redeem") {
        std::string code = to_upper(trim(get_str(body, "code")));
        const Record& reward = get_ref(_state["redeem_codes"], code);
        if (code.empty() || !reward.is_object()) return error(404, "Unknown code");
        // Used codes are kept per player, so one player redeeming a code leaves it open to the
        // others. The first redemption creates the list.
        Record& used = _state["redeemed"][id];
        if (!used.is_array()) used = Record::array();
        if (list_has(used, code)) return error(409, "Code already used");
        used.push_back(code);
        if (changed) changed();
        Record r = Record::object();
        r["reward"] = reward;
        return json_reply(200, r);
    }
    if (m == "PUT" && p == "/api/save") {
        Record doc = body;
        doc.erase("account");  // never kept, whatever a client sends
        // The document replaces the previous save whole; nothing is merged.
        _state["saves"][id] = doc;
        if (changed) changed();
        return ok();
    }
    if (m == "GET" && p == "/api/save") {
        Record r = Record::object();
        r["data"] = has_key(_state["saves"], id) ? _state["saves"][id] : Record();
        return json_reply(200, r);
    }
    if (m == "POST" && p == "/api/transfer") {
        // The claiming device receives the stored save, so a code is only issued once there is
        // one. The current token goes on working until the code is claimed.
        if (!has_key(_state["saves"], id)) return error(409, "Back up first");
        std::string code;
        do code = random_text(CODE_ALPHABET, 8);
        while (has_key(_state["transfers"], code));
        Record t = Record::object();
        t["id"] = id;
        t["expires"] = _now() + TRANSFER_LIFETIME;
        _state["transfers"][code] = t;
        if (changed) changed();
        Record r = Record::object();
        r["code"] = code;
        return json_reply(200, r);
    }
    if (m == "POST" && p == "/api/score") {
        std::string board = get_str(body, "board");
        const Record& score = get_ref(body, "score");
        if (board.empty() || board.size() > 64 || !is_number(score)) return error(400, "Bad score");
        Record& entry = _state["boards"][board][id];
        // Only a better score replaces the entry, and its detail goes with it: with 900 stored,
        // 850 is answered ok but changes nothing. The is_object test lets a first score of 0 be
        // stored.
        if (!entry.is_object() || to_int(score) > get_int(entry, "score")) {
            entry = Record::object();
            entry["score"] = to_int(score);
            entry["detail"] = get_map(body, "detail");
            if (changed) changed();
        }
        return ok();
    }
    if (m == "GET" && p == "/api/leaderboard") {
        auto q = call.query.find("board");
        if (q == call.query.end() || q->second.empty()) return error(400, "Missing board");
        std::vector<std::pair<int64_t, std::string>> rows;
        const Record board = get_map(_state["boards"], q->second);
        for (auto& [pid, e] : board.items()) rows.emplace_back(get_int(e, "score"), pid);
        // Highest first; the stable sort leaves equal scores in the board's own order, and they
        // still get different ranks.
        std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
        Record r = Record::object();
        r["top"] = Record::array();
        r["mine"] = Record();
        // Runs past the 50 listed rows because the caller's rank may lie below them: a player in
        // 73rd place is missing from "top" but gets rank 73 in "mine".
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i < 50) {
                Record e = Record::object();
                e["name"] = get_str(get_ref(_state["accounts"], rows[i].second), "name", "Striker");
                e["score"] = rows[i].first;
                if (rows[i].second == id) e["me"] = true;
                r["top"].push_back(e);
            }
            if (rows[i].second == id) {
                r["mine"] = Record::object();
                r["mine"]["rank"] = static_cast<int64_t>(i + 1);
                r["mine"]["score"] = rows[i].first;
            }
        }
        return json_reply(200, r);
    }
    if (m == "POST" && p == "/api/stadium/team") {
        Record team = get_list(body, "team");
        if (!valid_team(team)) return error(400, "A team is 1 to 4 monsters");
        _state["teams"][id] = team;
        // Uploading a team is what enters a player in the month's ladder. Another upload in the
        // same month keeps the rating and counts; teams are not stored by season, so they carry
        // over while ratings start again.
        Record& me = _state["ratings"][_season_now()][id];
        if (!me.is_object()) me = parse_object(R"({"rating": 1000, "wins": 0, "losses": 0})");
        if (changed) changed();
        return ok();
    }
    if (m == "GET" && p == "/api/stadium") return _stadium(id);
    if (m == "POST" && p == "/api/stadium/result") {
        std::string opp = get_str(body, "opponent");
        const bool win = get_bool(body, "win");
        Record& me = _state["ratings"][_season_now()][id];
        Record r = Record::object();
        if (!me.is_object()) return error(409, "Upload a team first");
        // The practice ghost moves nothing.
        int64_t delta = 0;
        // Rating moves only against another player who has a team on the server: 20 up for a win,
        // 15 down for a loss.
        if (!opp.empty() && has_key(_state["teams"], opp) && opp != id) delta = win ? 20 : -15;
        int64_t rating = std::max<int64_t>(0, get_int(me, "rating", START_RATING) + delta);
        // Worked out again because the rating stops at 0: a loss at rating 10 gives 0, and the
        // reply says -10 rather than -15.
        delta = rating - get_int(me, "rating", START_RATING);
        me["rating"] = rating;
        if (!opp.empty()) me[win ? "wins" : "losses"] = get_int(me, win ? "wins" : "losses") + 1;
        if (changed) changed();
        r["delta"] = delta;
        r["rating"] = rating;
        return json_reply(200, r);
    }
    if (m == "GET" && p == "/api/stadium/season") {
        auto q = call.query.find("season");
        std::string season = q == call.query.end() ? "" : q->second;
        int64_t y = 0, mo = 0;
        // The length and dash are tested first, so both substr calls stay within the text.
        if (season.size() != 7 || season[4] != '-' || !parse_int(season.substr(0, 4), y) ||
            !parse_int(season.substr(5), mo) || mo < 1 || mo > 12)
            return error(400, "Bad season");
        Record ranks = get_map(_state["ratings"], season);
        std::vector<std::pair<int64_t, std::string>> rows;
        for (auto& [pid, e] : ranks.items()) rows.emplace_back(get_int(e, "rating"), pid);
        std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
        Record r = Record::object();
        // A player with no row in that season keeps a null rating and rank 0, while the total
        // still tells how many took part.
        r["rating"] = Record();
        r["rank"] = 0;
        r["total"] = static_cast<int64_t>(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].second == id) {
                r["rating"] = rows[i].first;
                r["rank"] = static_cast<int64_t>(i + 1);
            }
        return json_reply(200, r);
    }
    if (m == "POST" && p == "/api/purchase") return _purchase(id, body);
    // Reached only with valid credentials; an unknown path without them has already been answered
    // with 401.
    return error(404, "Not found");
}

// One pass over the season's rows in rank order fills the caller's own standing, the top ten and
// the opponents. "me" stays null until the player has a row this season.
ApiReply GameApi::_stadium(const std::string& id) {
    Record ranks = get_map(_state["ratings"], _season_now());
    std::vector<std::pair<int64_t, std::string>> rows;
    for (auto& [pid, e] : ranks.items()) rows.emplace_back(get_int(e, "rating"), pid);
    std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
    Record r = Record::object();
    r["me"] = Record();
    r["opponents"] = Record::array();
    r["top"] = Record::array();
    auto name_of = [&](const std::string& pid) { return get_str(get_ref(_state["accounts"], pid), "name", "Striker"); };
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& pid = rows[i].second;
        if (pid == id) {
            const Record& e = ranks[pid];
            r["me"] = Record::object();
            r["me"]["rating"] = get_int(e, "rating");
            r["me"]["rank"] = static_cast<int64_t>(i + 1);
            r["me"]["wins"] = get_int(e, "wins");
            r["me"]["losses"] = get_int(e, "losses");
        }
        if (i < 10) {
            Record t = Record::object();
            t["name"] = name_of(pid);
            t["rating"] = rows[i].first;
            r["top"].push_back(t);
        }
        // Rows come highest first, so these are the three best-rated other players with a team,
        // not those nearest to the caller.
        if (pid != id && r["opponents"].size() < 3 && has_key(_state["teams"], pid)) {
            Record o = Record::object();
            o["id"] = pid;
            o["name"] = name_of(pid);
            o["rating"] = rows[i].first;
            o["team"] = _state["teams"][pid];
            r["opponents"].push_back(o);
        }
    }
    // Always someone to fight: a ghost of the player's own team (id empty).
    Record ghost = Record::object();
    ghost["id"] = "";
    ghost["name"] = "Practice Ghost";
    ghost["rating"] = START_RATING;
    // A player who has not uploaded a team meets a single level 10 slime instead of a copy.
    ghost["team"] = has_key(_state["teams"], id) ? _state["teams"][id]
                                                 : parse_json(R"([{"form": "slime_fire_1", "level": 10,
                                                      "plus": 0, "luck": 1}])").value();
    r["opponents"].push_back(ghost);
    return json_reply(200, r);
}

// The purchase token makes the call repeatable: each token is granted once and its answer stored
// under it. The token is looked up before the "once" rule, so a retried starter pack gets its
// first answer back and not a 409.
ApiReply GameApi::_purchase(const std::string& id, const Record& body) {
    const std::string platform = get_str(body, "platform"), product_id = get_str(body, "product_id"),
                      token = get_str(body, "token");
    if (platform != "google") return error(400, "Unknown platform");
    if (product_id.empty() || token.empty()) return error(400, "Missing product or token");
    Record product;
    // With duplicate ids the last product in the list wins.
    for (const auto& pr : _products)
        if (get_str(pr, "id") == product_id) product = pr;
    if (!product.is_object()) return error(400, "Unknown product");
    Record r = Record::object();
    if (has_key(_state["purchases"], token)) {
        const Record& first = _state["purchases"][token];
        if (get_str(first, "id") == id && get_str(first, "product_id") == product_id) {
            // The same player confirming again lost the first answer: it gets that answer again,
            // and the client, which keeps the tokens it granted, never grants it twice.
            r["reward"] = get_map(first, "reward");
            r["pass_until"] = get_int(first, "pass_until");
            r["already"] = false;
            return json_reply(200, r);
        }
        // The token was already spent by another player or on another product, so nothing is
        // granted; the caller still learns the end of their own pass.
        r["reward"] = Record::object();
        r["pass_until"] = get_int(_state["pass_until"], id);
        r["already"] = true;
        return json_reply(200, r);
    }
    Record& bought = _state["bought"][id];
    if (!bought.is_array()) bought = Record::array();
    const std::string kind = get_str(product, "kind");
    if (get_bool(product, "once") && list_has(bought, product_id)) return error(409, "Already bought");
    Record reward = Record::object();
    int64_t pass_until = 0;
    if (kind == "gems") {
        // The first purchase of a gem product pays double: gems_27 gives 54, then 27 each time
        // after. This has to run before the product is added to bought below, or the bonus would
        // never apply.
        reward["gems"] = get_int(product, "gems") * (list_has(bought, product_id) ? 1 : 2);
    } else if (kind == "starter") {
        reward = get_map(product, "reward");
    } else if (kind == "pass") {
        reward["gems"] = get_int(product, "gems_now");
        // A pass bought while one is running extends it from its end, so no paid days are lost.
        // With 10 days left, a 30-day pass ends 40 days from now; a lapsed pass counts from now.
        double from = std::max(_now(), get_real(_state["pass_until"], id));
        pass_until = static_cast<int64_t>(from) + get_int(product, "days", 30) * 86400;
        _state["pass_until"][id] = pass_until;
    }
    // Each product is listed once however often it is bought, as both the "once" rule and the
    // first-purchase bonus only ask whether it is there.
    if (!list_has(bought, product_id)) bought.push_back(product_id);
    Record rec = Record::object();
    rec["id"] = id;
    rec["product_id"] = product_id;
    rec["order_id"] = get_str(body, "order_id");
    // The reward is stored as granted, so a repeated call returns the same amount even though the
    // doubling no longer applies or the product list has changed.
    rec["reward"] = reward;
    rec["pass_until"] = pass_until;
    _state["purchases"][token] = rec;
    if (changed) changed();
    r["reward"] = reward;
    r["pass_until"] = pass_until;
    r["already"] = false;
    return json_reply(200, r);
}

}  // namespace vt::dev
