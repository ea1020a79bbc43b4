// GameApi: the loopback game server's HTTP endpoints and their state, apart from the sockets. It
// answers every call the game makes under "/api/" (player account, events, redeem codes, cloud save,
// account transfer, score boards, the stadium, purchases) with the answer keys the client reads and
// an "error" text on refusals. A player is who the "x-player" header proves (id and current token);
// a transfer claim issues a new token and revokes the old one. The state is one JSON document, so it
// can be loaded from and written to a state file.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/records.h"

namespace vt::dev {

struct ApiCall {
    std::string method;
    std::string path;   // without the query
    std::map<std::string, std::string> query;  // decoded
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

struct ApiReply {
    int status = 200;
    std::string body;
};

class GameApi {
public:
    // now: the server's unix time (tests of the client skew it through the state).
    explicit GameApi(std::function<double()> now);

    ApiReply handle(const ApiCall& call);

    // The public room list comes from the co-op rooms.
    std::function<Record()> public_rooms;

    const Record& state() const { return _state; }
    // Replaces the state, keeping the defaults for missing parts; false when it is not an object.
    bool load_state(const Record& state);
    // Products the purchase endpoint sells (the catalog's list); a small built-in set otherwise.
    void set_products(const Record& list);
    // Called after every change of the state (the server writes its state file).
    std::function<void()> changed;

private:
    // The account the header proves, or "" (and why, for the 401 answer).
    std::string _player(const ApiCall& call, bool* header_present);
    Record _events();
    ApiReply _stadium(const std::string& id);
    ApiReply _purchase(const std::string& id, const Record& body);
    std::string _new_token();
    std::string _season_now();

    std::function<double()> _now;
    Record _state;
    Record _products;
};

// "%xx" and "+" decoding of a query value.
std::string url_decode(std::string_view s);

}  // namespace vt::dev
