// Any run of co-op frames (one a line; the first byte of a line picks its sender): the devserver's rooms
// take them from three joined peers, and the game takes each one that parses as a message to a co-op
// battle in progress, as its server link hands them on. Nothing may crash or hang either side.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "coop_rooms.h"
#include "fuzz_world.h"
#include "services/coach.h"
#include "services/net.h"
#include "services/singleton.h"

namespace {

struct QuietPeer : vt::dev::Peer {
    explicit QuietPeer(uint64_t id) : id(id) {}
    void send(const std::string&) override {}
    void close() override {}
    void drop() override {}
    uint64_t conn_id() const override { return id; }
    uint64_t id;
};

vt::Record slime(double x, double y) {
    return vt::Record{{"form", "slime_water_1"}, {"x", x}, {"y", y}, {"hp", 50000}, {"atk", 100}, {"timer", 3}};
}

// A co-op battle on this device as the guest "Y" of a room hosted by "X".
vt::Battle* coop_battle(vt::fuzz::World& world) {
    if (auto* c = vt::singleton<vt::Coach>()) c->enabled = false;
    vt::Record quest = {{"id", "fuzz_quest"}, {"name", "Fuzz"}, {"kind", "story"}};
    quest["battles"] = vt::Record::array({vt::Record{{"enemies", vt::Record::array({slime(90, 120), slime(260, 140)})}}});
    vt::Record party = vt::Record::array();
    for (int i = 0; i < 4; ++i) party.push_back(vt::Record{{"form", "slime_fire_1"}, {"level", 10}});
    vt::Record info = {{"me", "Y"},
                       {"host_id", "X"},
                       {"ctrl", vt::Record::array({"X", "Y", "Z", "X"})},
                       {"names", {{"X", "Xena"}, {"Y", "Yuri"}, {"Z", "Zoe"}}}};
    auto b = std::make_unique<vt::Battle>();
    b->configure(quest, party, info, 99);
    b->coop_transport = [](const vt::Record&) {};
    vt::Battle* battle = world.tree->root()->add_child(std::move(b));
    for (int i = 0; i < 600 && battle->state != vt::Battle::State::AIM && !battle->ended(); ++i)
        world.tree->step(1.0 / 60.0);
    return battle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static vt::fuzz::World world;
    static vt::Battle* battle = nullptr;
    if (!battle || battle->ended()) {
        if (battle) battle->queue_free();
        world.tree->step(1.0 / 60.0);
        battle = coop_battle(world);
    }
    vt::dev::CoopRooms rooms;
    std::vector<std::unique_ptr<QuietPeer>> peers;
    for (const char* name : {"A", "B", "C"}) {
        peers.push_back(std::make_unique<QuietPeer>(peers.size() + 1));
        rooms.open(peers.back().get(), "KUPVN");
        rooms.message(peers.back().get(), std::string(R"({"t":"join","name":")") + name + "\"}");
    }
    vt::Net* net = vt::singleton<vt::Net>();
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    size_t at = 0;
    while (at < input.size()) {
        size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        if (end > at) {
            QuietPeer* from = peers[static_cast<uint8_t>(input[at]) % peers.size()].get();
            const std::string frame = input.substr(at + 1, end - at - 1);
            rooms.message(from, frame);
            if (auto parsed = vt::parse_json(frame); parsed && parsed->is_object()) net->coop_message.emit(*parsed);
        }
        at = end + 1;
    }
    for (auto& p : peers) rooms.closed(p.get());
    world.tree->step(1.0 / 60.0);
    return 0;
}
