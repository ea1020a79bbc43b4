// A fixture for the co-op lobby: the screens' world pointed at a devserver of its own, with partners
// that are plain sockets in a room beside the game (they send what another player's lobby would),
// and waits of game frames with a short real sleep so the server's answers come in.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "devserver/dev_server_process.h"
#include "engine/core/args.h"
#include "engine/core/files.h"
#include "engine/net/web_socket.h"
#include "services/coach.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/coop_screen.h"

namespace vt::testing {

// Pumps the sockets of the fake partners beside the game.
struct PartnerPump : Node {
    std::vector<WebSocket*> sockets;
    void _process(double) override {
        for (auto* s : sockets) s->poll();
    }
};

// The screens' world against a devserver of its own, with waits that let its answers come in.
class ServerScreenWorld : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        saved = user_args();
        set_user_args(Args({"--api=" + server.base()}));
        if (shipped()) set_data_dir(VANTARO_BUILD_DIR);
        start_world();
        ASSERT_TRUE(server.running());
        if (auto* coach = singleton<Coach>()) coach->enabled = false;
    }
    void TearDown() override {
        ScreenWorld::TearDown();
        set_user_args(saved);
    }
    // The shipped catalog and art of the build folder instead of the test catalog.
    virtual bool shipped() const { return false; }
    SaveGame& save() { return *singleton<SaveGame>(); }
    // Frames of game time with a short real sleep, until done() holds or the time is up.
    bool until(const std::function<bool()>& done, double seconds = 5.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    DevServerProcess server;
    Args saved;
};

class CoopLobby : public ServerScreenWorld {
protected:
    void SetUp() override {
        ServerScreenWorld::SetUp();
        save().data["cleared"] = Record{{"story_verdant_1_normal", Record::object()}};
        save().data["stamina"] = 99;
        pump_node = tree->root()->make_child<PartnerPump>();
    }
    void TearDown() override {
        partners.clear();
        ServerScreenWorld::TearDown();
    }

    CoopScreen* lobby(Record nav) {
        main->go_to("coop", make_nav_args(std::move(nav)));
        return dynamic_cast<CoopScreen*>(main->screen());
    }
    // A partner's own socket in the room, sending its join.
    WebSocket* partner(const std::string& code, const std::string& name, const char* form) {
        partners.push_back(std::make_unique<WebSocket>());
        WebSocket* ws = partners.back().get();
        pump_node->sockets.push_back(ws);
        EXPECT_TRUE(ws->connect("ws" + server.base().substr(4) + "/api/coop/" + code));
        until([&] { return ws->state() != WebSocket::State::Connecting; });
        Record join{{"t", "join"}, {"name", name}, {"unit", Record{{"form", form}, {"level", 12}}}, {"unit2", Record::object()}};
        ws->send_text(dump_json(join));
        return ws;
    }
    // The last message of a kind that came in, waiting for one.
    Record next(WebSocket* ws, const std::string& kind, double seconds = 5.0) {
        Record found;
        until([&] {
            while (ws->has_message()) {
                Record m = parse_object(ws->next_message());
                if (get_str(m, "t") == kind) found = m;
            }
            return !found.is_null();
        }, seconds);
        return found;
    }
    std::string status(CoopScreen* s) { return s && s->status() ? s->status()->text() : ""; }

    PartnerPump* pump_node = nullptr;
    std::vector<std::unique_ptr<WebSocket>> partners;
};

}  // namespace vt::testing
