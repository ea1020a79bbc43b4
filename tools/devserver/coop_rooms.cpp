/*
 * Drives co-op rooms from the life of a socket: open() only notes which room a connection asked
 * for, message() turns its first "join" into a seat and later frames into room actions, and
 * closed() clears the seat's connection but keeps the seat. A room exists from its first join
 * until its last player leaves. Players hold bare Peer pointers, so closed() must run before a
 * Peer is destroyed.
 */
#include "coop_rooms.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt::dev {

namespace {
// I, O, 0 and 1 are absent, as are lower-case letters, and valid_code() folds nothing: "AB2C" can
// name a room, "AB1C" and "ab2c" cannot.
constexpr const char* ROOM_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t MAX_NAME = 16;

// Exactly eight lower-case hex digits: "0a1b2c3d" passes, "0A1B2C3D" does not. _join() blanks a
// seat that fails here, which still lets the player in but leaves nothing to reclaim the place
// with.
bool valid_seat(const std::string& s) {
    if (s.size() != 8) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Record kind(const char* t) {
    Record m = Record::object();
    m["t"] = t;
    return m;
}
}  // namespace

bool CoopRooms::valid_code(const std::string& code) {
    if (code.size() < 4 || code.size() > 6) return false;
    for (char c : code)
        if (std::string_view(ROOM_ALPHABET).find(c) == std::string_view::npos) return false;
    return true;
}

void CoopRooms::open(Peer* peer, const std::string& code) { _pending[peer] = code; }

// Searches every room, so it gives null for a peer that is still pending, was refused or has left.
// The Player pointer leads into the room's vector and is dead once a player is added or removed.
CoopRooms::Room* CoopRooms::_room_of(Peer* peer, Player** player) {
    for (auto& [code, room] : _rooms)
        for (auto& p : room.players)
            if (p.peer == peer) {
                if (player) *player = &p;
                return &room;
            }
    return nullptr;
}

void CoopRooms::_error(Peer* peer, const std::string& text) {
    Record m = kind("error");
    m["msg"] = text;
    peer->send(dump_json(m));
}

void CoopRooms::message(Peer* peer, const std::string& text) {
    auto parsed = parse_json(text);
    if (!parsed || !parsed->is_object()) {
        log_info("devserver: dropped a co-op frame that is not a JSON object");
        return;
    }
    const Record& msg = *parsed;
    const std::string t = get_str(msg, "t");
    if (auto it = _pending.find(peer); it != _pending.end()) {
        if (t != "join") return;  // nothing counts before the join
        // The code is copied out before the entry goes, and the entry goes before _join(), so a
        // refused connection is not treated as pending again.
        std::string code = it->second;
        _pending.erase(it);
        Room& room = _rooms[code];
        room.code = code;
        _join(room, peer, msg);
        return;
    }
    Player* me = nullptr;
    Room* room = _room_of(peer, &me);
    if (!room) return;
    // Copied, not referenced: _leave() erases the Player that me points to while still using the
    // id.
    const std::string my_id = me->id;
    const bool is_host = _acting_host(*room) == my_id;
    if (t == "shot" || t == "sync" || t == "continue") {
        // The sender is named by the server, never by itself, so peers can check who shot or decided.
        Record out = msg;
        out["from"] = my_id;
        if (t == "sync") room->last_sync = out;
        _to_others(*room, my_id, out);
    } else if (t == "quest") {
        if (!is_host) return _error(peer, "Only the host can choose the quest");
        room->quest = get_str(msg, "quest");
        if (has_key(msg, "name")) room->quest_name = get_str(msg, "name");
        Record out = kind("quest");
        out["quest"] = room->quest;
        out["name"] = room->quest_name;
        _to_others(*room, my_id, out);
    } else if (t == "public") {
        if (!is_host) return _error(peer, "Only the host can list the room");
        room->is_public = get_bool(msg, "on");
        // Here "quest" is the title shown in the room list; room->quest, which the lobby frames
        // carry, stays as it is.
        if (has_key(msg, "quest")) room->quest_name = get_str(msg, "quest");
    } else if (t == "start") {
        if (!is_host) return _error(peer, "Only the host can start");
        const Record& seed = get_ref(msg, "seed");
        int64_t s = to_int(seed, -1);
        if (!is_number(seed) || s < 0 || s >= 1000000000 || get_str(msg, "quest").empty())
            return _error(peer, "Bad start message");
        room->started = true;
        Record out = kind("start");
        out["quest"] = get_str(msg, "quest");
        out["seed"] = s;
        out["order"] = Record::array();
        // Seating order, away players included. Unlike the relayed frames this one also goes to
        // its sender, so every connected player gets the same order and seed.
        for (auto& p : room->players) out["order"].push_back(p.id);
        room->quest = out["quest"];
        const std::string text_out = dump_json(out);
        for (auto& p : room->players)
            if (p.peer) p.peer->send(text_out);
    } else if (t == "leave") {
        _leave(*room, my_id);
        peer->close();
    } else if (t != "join") {
        log_info("devserver: ignored co-op message of kind '%s'", t.c_str());
    }
}

// The search for a known seat comes before the started and full checks, so a returning player gets
// back into a battle under way or a full room. Only newcomers meet those checks.
void CoopRooms::_join(Room& room, Peer* peer, const Record& msg) {
    std::string seat = get_str(msg, "seat");
    if (!valid_seat(seat)) seat.clear();
    std::string name = trim(get_str(msg, "name"));
    name = name.empty() ? "Striker" : truncate_code_points(name, MAX_NAME);
    Record unit = get_map(msg, "unit"), unit2 = get_map(msg, "unit2");
    for (auto& p : room.players) {
        if (seat.empty() || p.seat != seat) continue;
        // A known seat takes its place back; an old socket still holding it is let go.
        if (p.peer && p.peer != peer) p.peer->drop();
        // WsSession::drop() reports the end of the old socket only later, when the seat already
        // holds the new peer. closed() then finds no seat for the old one, and the player is not
        // announced as away.
        p.peer = peer;
        p.name = name;
        p.unit = unit;
        p.unit2 = unit2;
        Record back = kind("back");
        back["id"] = p.id;
        _to_others(room, p.id, back);
        Record rejoin = kind("rejoin");
        if (!room.last_sync.is_null()) rejoin["sync"] = room.last_sync;
        peer->send(dump_json(rejoin));
        _send_lobby(room);
        return;
    }
    if (room.started) {
        _error(peer, "This room's battle has already started");
        peer->close();
        return _forget_if_empty(room.code);
    }
    if (static_cast<int>(room.players.size()) >= MAX_PLAYERS) {
        _error(peer, "Room is full");
        peer->close();
        return;
    }
    Player p;
    // Ids are not reused within a room: when p2 leaves a room of p1 and p2, the next newcomer is
    // p3.
    p.id = "p" + std::to_string(room.next_id++);
    p.name = name;
    p.seat = seat;
    p.unit = unit;
    p.unit2 = unit2;
    p.peer = peer;
    if (room.host.empty()) room.host = p.id;
    room.players.push_back(std::move(p));
    _send_lobby(room);
}

void CoopRooms::_leave(Room& room, const std::string& id) {
    std::erase_if(room.players, [&](const Player& p) { return p.id == id; });
    Record left = kind("left");
    left["id"] = id;
    _to_others(room, id, left);
    if (room.host == id) room.host = room.players.empty() ? "" : room.players.front().id;
    if (room.players.empty()) return _forget_if_empty(room.code);
    _send_lobby(room);
}

// Unlike "leave", this keeps the seat, the id and the host role, so a room whose players are all
// away still waits for them.
void CoopRooms::closed(Peer* peer) {
    _pending.erase(peer);
    Player* me = nullptr;
    Room* room = _room_of(peer, &me);
    if (!room) return;
    me->peer = nullptr;
    Record away = kind("away");
    away["id"] = me->id;
    _to_others(*room, me->id, away);
    // Whoever acts as host now may have changed; the lobbies must show who can start.
    if (!room->started) _send_lobby(*room);
}

// With host p1 and p2 away and p3 present, the answer is p3. If nobody is connected the stored
// host is returned, so the result may name an absent player.
std::string CoopRooms::_acting_host(const Room& room) {
    for (const auto& p : room.players)
        if (p.id == room.host && p.peer) return room.host;
    for (const auto& p : room.players)
        if (p.peer) return p.id;
    return room.host;
}

void CoopRooms::_send_lobby(Room& room) {
    const std::string host = _acting_host(room);
    Record players = Record::array();
    for (auto& p : room.players) {
        Record e = Record::object();
        e["id"] = p.id;
        e["name"] = p.name;
        e["host"] = p.id == host;
        e["unit"] = p.unit;
        e["unit2"] = p.unit2;
        players.push_back(std::move(e));
    }
    for (auto& p : room.players) {
        if (!p.peer) continue;
        Record m = kind("lobby");
        m["players"] = players;
        m["you"] = p.id;
        m["quest"] = room.quest;
        p.peer->send(dump_json(m));
    }
}

void CoopRooms::_to_others(Room& room, const std::string& except, const Record& msg) {
    const std::string text = dump_json(msg);
    for (auto& p : room.players)
        if (p.peer && p.id != except) p.peer->send(text);
}

void CoopRooms::_forget_if_empty(const std::string& code) {
    auto it = _rooms.find(code);
    if (it != _rooms.end() && it->second.players.empty()) _rooms.erase(it);
}

Record CoopRooms::public_rooms() const {
    Record list = Record::array();
    for (const auto& [code, room] : _rooms) {
        if (!room.is_public || room.started) continue;
        int here = 0;
        std::string host_name;
        const std::string host = _acting_host(room);
        for (const auto& p : room.players) {
            here += p.peer ? 1 : 0;
            if (p.id == host) host_name = p.name;
        }
        if (here == 0) continue;
        Record e = Record::object();
        e["code"] = code;
        e["host"] = host_name;
        e["quest"] = room.quest_name;
        // Seats whose socket is gone are not counted: nobody is there to play them yet.
        e["players"] = here;
        list.push_back(std::move(e));
    }
    return list;
}

// Connections that have not joined yet are dropped too. The peers are gathered first, so no map is
// being walked when a drop runs.
int CoopRooms::drop_room(const std::string& code) {
    std::vector<Peer*> peers;
    if (auto it = _rooms.find(code); it != _rooms.end())
        for (auto& p : it->second.players)
            if (p.peer) peers.push_back(p.peer);
    for (auto& [peer, c] : _pending)
        if (c == code) peers.push_back(peer);
    for (Peer* p : peers) p->drop();
    return static_cast<int>(peers.size());
}

int CoopRooms::inject(const std::string& code, const std::vector<std::string>& frames, const std::string& to) {
    int n = 0;
    auto it = _rooms.find(code);
    if (it == _rooms.end()) return 0;
    for (auto& p : it->second.players) {
        if (!p.peer || (!to.empty() && p.id != to)) continue;
        for (const auto& f : frames) p.peer->send(f);
        ++n;
    }
    return n;
}

}  // namespace vt::dev
