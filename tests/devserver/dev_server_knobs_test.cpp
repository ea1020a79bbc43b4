// The devserver as a process: its refusal knob and its state file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devserver/dev_server_process.h"
#include "engine/core/files.h"
#include "engine/net/http_client.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

// A request only moves on when its client is polled. As a node in the tree, this one is polled on
// each frame that pump_until() steps.
struct Pump : Node {
    HttpClient http;
    void _process(double) override { http.poll(); }
};

struct DevServerKnobs : ::testing::Test {
    SceneTree tree;
    Pump* pump = tree.root()->make_child<Pump>();
    // Makes an asynchronous request look blocking by stepping the tree until the answer is there.
    // The header argument is only the "id:token" value of x-player. After 10 seconds without an
    // answer the result is a default HttpResult.
    HttpResult fetch(const std::string& method, const std::string& url, const std::string& header = "",
                     const std::string& body = "") {
        HttpRequest req;
        req.method = method;
        req.url = url;
        req.body = body;
        if (!header.empty()) req.headers.push_back("x-player: " + header);
        Completion<HttpResult> done = pump->http.request(req);
        pump_until(tree, [&] { return done.ready(); }, 10.0);
        return done.ready() ? *done.value() : HttpResult{};
    }
};

TEST_F(DevServerKnobs, RefusesConnectionsForAWhileThenServesAgain) {
    DevServerProcess server;
    server.admin("/dev/refuse", parse_object(R"({"seconds": 0.8})"));
    // Status 0 means that no HTTP answer came at all, as opposed to an error status from the
    // server. The sleep of 1000 ms then outlasts the 0.8 s refusal.
    EXPECT_EQ(fetch("GET", server.base() + "/api/events").status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(fetch("GET", server.base() + "/api/events").status, 200);
}

TEST_F(DevServerKnobs, TheStateFileKeepsAccountsAcrossRuns) {
    const std::string file = user_path("devserver_state.json");
    std::string header;
    {
        // The inner block ends the first server before the second opens the same file. It is
        // stopped with SIGKILL and gets no chance to save on exit, so the account and the save
        // must already be on disk.
        DevServerProcess server({"--state=" + file});
        Record acc = parse_object(fetch("POST", server.base() + "/api/player", "", "{\"name\":\"Zed\"}").body);
        header = get_str(acc, "id") + ":" + get_str(acc, "token");
        EXPECT_EQ(fetch("PUT", server.base() + "/api/save", header, "{\"gems\":4}").status, 200);
    }
    DevServerProcess again({"--state=" + file});
    // The new server has its own port, so the address comes from it, while the header is still the
    // one the first server issued.
    HttpResult r = fetch("GET", again.base() + "/api/save", header);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(get_map(parse_object(r.body), "data"), parse_object(R"({"gems":4})"));
    remove_file(file);
}

// Without "--data=" the server reads the game's own catalog: every product of data/products.json can be
// bought and the weekly bonus rotates through every event of data/weekly_events.json.
TEST_F(DevServerKnobs, WithoutADataFolderTheGamesOwnCatalogStands) {
    const std::string data = std::string(VANTARO_BUILD_DIR) + "/data/";
    const Record products = parse_json(read_file(data + "products.json").value_or("")).value_or(Record());
    const Record events = parse_json(read_file(data + "weekly_events.json").value_or("")).value_or(Record());
    // An unreadable file falls back to an empty Record. Without these two checks the loops below
    // would run zero times and prove nothing.
    ASSERT_GT(products.size(), 4u);
    ASSERT_GT(events.size(), 1u);
    DevServerProcess server;
    Record acc = parse_object(fetch("POST", server.base() + "/api/player", "", "{\"name\":\"Ida\"}").body);
    const std::string me = get_str(acc, "id") + ":" + get_str(acc, "token");
    int token = 0;
    for (const Record& p : products) {
        // Each purchase gets a fresh token, since a token seen before would bring back its earlier
        // answer and not buy this product.
        Record buy = {{"platform", "google"}, {"product_id", get_str(p, "id")}, {"token", "t" + std::to_string(++token)}};
        EXPECT_EQ(fetch("POST", server.base() + "/api/purchase", me, dump_json(buy)).status, 200) << get_str(p, "id");
    }
    Record ids = Record::array();
    for (const Record& e : events) ids.push_back(get_str(e, "id"));
    // The ids are compared as lists, so the server must keep the file's order too.
    EXPECT_EQ(get_list(get_map(server.admin("/dev/state", Record::object(), "GET"), "state"), "weekly_ids"), ids);
}

}  // namespace
}  // namespace vt
