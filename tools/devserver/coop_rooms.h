// CoopRooms: the loopback game server's co-op rooms, apart from the sockets. A room is found by its
// exact code and holds up to 4 players with server-assigned ids; the first to join is host. Each
// connection is a `Peer` (the socket session implements it); the rooms only ask it to send a text
// frame or to close. The rules: "join" seats a player (a known seat takes its old place back: "back"
// to the others, "rejoin" with the room's last "sync" to the rejoiner); "lobby" is sent to everyone,
// personalised with "you", whenever the room changes; "quest", "public" and "start" are the host's;
// "shot", "sync" and "continue" go to everyone but the sender and the last "sync" is kept; "leave"
// sends "left" and hands the host on; a socket that closes without "leave" is reported as "away".
// While the host is away the first present player of the seating order acts as host (and is flagged
// so in "lobby"), so a room is never stuck; the host takes the role back with its seat. Relayed
// "shot", "sync" and "continue" carry the sender's id as "from". The room list counts present players.
// Nothing a client sends names another player: ids come from the server, the seat is the only claim.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/records.h"

namespace vt::dev {

class Peer {
public:
    virtual ~Peer() = default;
    virtual void send(const std::string& text) = 0;
    // Closes cleanly (after the queued sends).
    virtual void close() = 0;
    // Ends the socket at once, without a close frame.
    virtual void drop() = 0;
    virtual uint64_t conn_id() const = 0;
};

class CoopRooms {
public:
    static constexpr int MAX_PLAYERS = 4;

    // Whether a code may name a room: 4 to 6 characters of the room alphabet.
    static bool valid_code(const std::string& code);

    void open(Peer* peer, const std::string& code);
    void message(Peer* peer, const std::string& text);
    // The socket is gone (clean or not); the peer pointer is not used afterwards.
    void closed(Peer* peer);

    // The public, not yet started rooms with someone in them, as the room list gives them.
    Record public_rooms() const;
    // Test knobs: every socket of a room dropped at once; raw frames to a room's connections
    // (to one player when to is not empty). Both return how many sockets were reached.
    int drop_room(const std::string& code);
    int inject(const std::string& code, const std::vector<std::string>& frames, const std::string& to);

private:
    struct Player {
        std::string id;
        std::string name;
        std::string seat;
        Record unit = Record::object();
        Record unit2 = Record::object();
        Peer* peer = nullptr;  // none while away
    };
    struct Room {
        std::string code;
        std::vector<Player> players;  // seating order
        std::string host;
        std::string quest;
        std::string quest_name;
        bool is_public = false;
        bool started = false;
        Record last_sync;  // null until the first sync
        int next_id = 1;
    };

    Room* _room_of(Peer* peer, Player** player);
    // The host while its socket is there, else the first player of the seating order who is.
    static std::string _acting_host(const Room& room);
    void _join(Room& room, Peer* peer, const Record& msg);
    void _leave(Room& room, const std::string& id);
    void _send_lobby(Room& room);
    void _to_others(Room& room, const std::string& except, const Record& msg);
    void _error(Peer* peer, const std::string& text);
    void _forget_if_empty(const std::string& code);

    std::map<std::string, Room> _rooms;
    // Connections that opened a room's socket but have not joined yet.
    std::map<Peer*, std::string> _pending;
};

}  // namespace vt::dev
