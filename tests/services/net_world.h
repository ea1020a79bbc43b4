// A test fixture for Net: the game's singletons on the fixture catalog, pointed with "--api=" at a
// devserver that this fixture starts on a free loopback port. run() drives a Net coroutine to its end
// frame by frame, as the game would.
#pragma once

#include <optional>

#include "devserver/dev_server_process.h"
#include "engine/core/args.h"
#include "services/net.h"
#include "support/service_world.h"

namespace vt::testing {

class NetWorld : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        saved_args = user_args();
        // "--unittests" keeps start-up from fetching the events on its own.
        set_user_args(Args({"--api=" + server.base(), "--unittests"}));
        start();
        ASSERT_TRUE(server.running());
    }
    void TearDown() override {
        ServiceWorld::TearDown();
        set_user_args(saved_args);
    }

    Net& net() { return *singleton<Net>(); }

    template <class T>
    T run(Task<T> task, double seconds = 20.0) {
        std::optional<T> out;
        tree->root()->spawn([](Task<T> t, std::optional<T>* o) -> Task<> { o->emplace(co_await t); }(std::move(task), &out));
        EXPECT_TRUE(pump_until(*tree, [&] { return out.has_value(); }, seconds));
        return out.value_or(T{});
    }
    void run_void(Task<> task, double seconds = 20.0) {
        bool done = false;
        tree->root()->spawn([](Task<> t, bool* d) -> Task<> {
            co_await t;
            *d = true;
        }(std::move(task), &done));
        EXPECT_TRUE(pump_until(*tree, [&] { return done; }, seconds));
    }
    // Gives the player an account on the devserver.
    Record make_account() {
        EXPECT_TRUE(run(net().ensure_account()));
        return net().account();
    }

    DevServerProcess server;
    Args saved_args;
};

}  // namespace vt::testing
