/*
 * Drives the HTTP client against a development server running beside the test. A request returns a
 * completion at once, the pump node polls the client each frame, and the completion becomes ready
 * when an answer or a failure arrives. Faults set through the server's admin calls shape the
 * answers, and its request log shows what really went over the wire. Failures come back as status
 * 0, with no exception to catch.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include "devserver/dev_server_process.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

// Pumps the client once a frame, as the game's network service does.
struct HttpPump : Node {
    HttpClient http;
    void _process(double) override { http.poll(); }
};

HttpRequest get(std::string url, double timeout = HttpClient::DEFAULT_TIMEOUT) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeout_seconds = timeout;
    return r;
}

// The members initialise in this order, and the pump needs the tree to exist already. Destruction
// runs backwards, so the server outlives the client's tree.
struct HttpClientTest : ::testing::Test {
    DevServerProcess server;
    SceneTree tree;
    HttpPump* pump = tree.root()->make_child<HttpPump>();

    // Runs frames until the answer is there, for at most 20 seconds. On a timeout the test is
    // marked failed and an empty result is returned, so that a completion without a value is not
    // read.
    HttpResult fetch(HttpRequest req) {
        Completion<HttpResult> done = pump->http.request(req);
        EXPECT_TRUE(pump_until(tree, [&] { return done.ready(); }, 20.0));
        return done.ready() ? *done.value() : HttpResult{};
    }
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAsGiven) {
    ASSERT_TRUE(server.running());
    struct Case {
        const char* method;
        const char* body;
    };
    // POST and PATCH also appear with an empty body, so the method has to come from the request
    // and cannot be inferred from whether there is a body.
    for (Case c : {Case{"GET", ""}, Case{"POST", "{\"name\":\"Al\"}"}, Case{"PUT", "[1,2]"}, Case{"PATCH", ""},
                   Case{"POST", ""}}) {
        SCOPED_TRACE(c.method + std::string(" ") + c.body);
        // All cases use the same path; without this the log would still hold earlier requests and
        // the count of one would fail.
        server.clear_log();
        HttpRequest req = get(server.base() + "/api/nowhere?x=1");
        req.method = c.method;
        req.headers = {"content-type: application/json", "x-extra: yes"};
        req.body = c.body;
        HttpResult r = fetch(req);
        // Any status will do, since the log below is what matters; 0 would mean that no answer
        // came.
        EXPECT_NE(r.status, 0);
        auto log = server.requests("/api/nowhere");
        // Stops the test here on a wrong count, because the lines below read the first entry.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(get_str(log[0], "method"), c.method);
        EXPECT_EQ(get_str(log[0], "body"), c.body);
        EXPECT_EQ(get_str(get_map(log[0], "query"), "x"), "1");
        EXPECT_EQ(get_str(get_map(log[0], "headers"), "content-type"), "application/json");
        EXPECT_EQ(get_str(get_map(log[0], "headers"), "x-extra"), "yes");
    }
}

TEST_F(HttpClientTest, KeepsStatusAndBodyOfEveryAnswer) {
    // One error status and one body that is not JSON: the client passes both on as they are and
    // does not judge them.
    server.fault("/api/a", 500, "{\"error\":\"boom\"}");
    server.fault("/api/b", 201, "not json");
    HttpResult a = fetch(get(server.base() + "/api/a"));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.body, "{\"error\":\"boom\"}");
    HttpResult b = fetch(get(server.base() + "/api/b"));
    EXPECT_EQ(b.status, 201);
    EXPECT_EQ(b.body, "not json");
}

TEST_F(HttpClientTest, ConcurrentRequestsCompleteInArrivalOrder) {
    Record slow = Record::object();
    slow["path"] = "/api/slow";
    // Asked first but held back for 400 ms, so this one has to finish behind the two others.
    slow["delay_ms"] = 400;
    server.admin("/dev/fault", slow);
    std::vector<std::string> order;
    auto watch = [&](Completion<HttpResult> c, std::string name) {
        // The name is copied into the callback because it runs later, in some frame after this
        // function has returned; the order list outlives the pumping and can be held by reference.
        c.on_ready(nullptr, [&order, name](const HttpResult&) { order.push_back(name); });
    };
    watch(pump->http.request(get(server.base() + "/api/slow")), "slow");
    watch(pump->http.request(get(server.base() + "/api/events")), "fast1");
    watch(pump->http.request(get(server.base() + "/api/rooms")), "fast2");
    // Requests count as in flight as soon as they are made, before the first poll.
    EXPECT_EQ(pump->http.in_flight(), 3u);
    ASSERT_TRUE(pump_until(tree, [&] { return order.size() == 3; }));
    // Only the last place is fixed; the two quick answers may arrive in either order.
    EXPECT_EQ(order.back(), "slow");
    EXPECT_EQ(pump->http.in_flight(), 0u);
}

TEST_F(HttpClientTest, NoAnswerGivesStatusZero) {
    Record hang = Record::object();
    hang["path"] = "/api/hang";
    // The server cuts the connection without answering, unlike the next fault, which answers too
    // late.
    hang["hangup"] = true;
    server.admin("/dev/fault", hang);
    Record slow = Record::object();
    slow["path"] = "/api/slow";
    slow["delay_ms"] = 2000;
    server.admin("/dev/fault", slow);

    EXPECT_EQ(fetch(get(server.base() + "/api/hang")).status, 0);
    // The client gives up after 0.3 seconds while the answer is held for 2.
    HttpResult late = fetch(get(server.base() + "/api/slow", 0.3));
    EXPECT_EQ(late.status, 0);
    EXPECT_FALSE(late.error.empty());
    // Not started at all: the completion is ready at once.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "nonsense"}) {
        Completion<HttpResult> c = pump->http.request(get(url));
        ASSERT_TRUE(c.ready()) << url;
        EXPECT_EQ(c.value()->status, 0);
    }
    // With the process gone nothing listens on the port any more, which covers a failed
    // connection.
    server.kill_now();
    EXPECT_EQ(fetch(get(server.base() + "/api/events")).status, 0);
}

// Status 0 alone could have many causes. The empty log adds that the request did not get through
// before the certificate was refused.
TEST_F(HttpClientTest, RefusesAServerWithAnUntrustedCertificate) {
    DevServerProcess tls({"--tls"});
    ASSERT_TRUE(tls.running());
    // Makes sure the address really is https, since over plain http the test would prove nothing
    // about certificates.
    ASSERT_EQ(tls.base().rfind("https://", 0), 0u);
    HttpResult r = fetch(get(tls.base() + "/api/events"));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(tls.requests("/api/events").empty());
}

// An answer larger than the limit is refused whole, whether or not the server declares its length.
struct AnswerSizeCase {
    std::string name;
    size_t bytes;
    bool kept;
};

class HttpAnswerSize : public HttpClientTest, public ::testing::WithParamInterface<AnswerSizeCase> {};

TEST_P(HttpAnswerSize, AnswersOverTheLimitGiveNoAnswer) {
    const AnswerSizeCase& c = GetParam();
    Record f = Record::object();
    f["path"] = "/api/big";
    f["status"] = 200;
    f["body"] = "x";
    // The one-byte body is repeated this many times, so the answer is exactly as long as the case
    // says.
    f["repeat"] = c.bytes;
    ASSERT_TRUE(get_bool(server.admin("/dev/fault", f), "ok"));
    HttpResult r = fetch(get(server.base() + "/api/big"));
    EXPECT_EQ(r.status, c.kept ? 200 : 0);
    EXPECT_EQ(r.body.size(), c.kept ? c.bytes : 0u);
    if (!c.kept) {
        EXPECT_EQ(r.error, "answer too large");
    }
}

// The limit itself is still accepted and one byte more is not, which pins the comparison to
// "greater than".
INSTANTIATE_TEST_SUITE_P(Sizes, HttpAnswerSize,
                         ::testing::Values(AnswerSizeCase{"Small", 1000, true},
                                           AnswerSizeCase{"AtTheLimit", HttpClient::MAX_ANSWER_BYTES, true},
                                           AnswerSizeCase{"OneByteOver", HttpClient::MAX_ANSWER_BYTES + 1, false},
                                           AnswerSizeCase{"FourTimesOver", 4 * HttpClient::MAX_ANSWER_BYTES, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HttpClientTest, AResponderAnswersAtOnceWithinTheSizeLimitAndTheNetworkComesBack) {
    std::vector<std::string> asked;
    std::string body = "{\"ok\":true}";
    // While set, the responder takes the place of the network and its result is ready when request
    // returns, without a poll. It captures the body by reference, so the later assignment changes
    // the second answer.
    pump->http.set_responder([&](const HttpRequest& req) {
        asked.push_back(req.method + " " + req.url);
        return HttpResult{201, body, ""};
    });
    // The .invalid domain is reserved and does not resolve, so an answer can only come from the
    // responder.
    Completion<HttpResult> now = pump->http.request(get("http://nowhere.invalid/api/x"));
    ASSERT_TRUE(now.ready());
    EXPECT_EQ(now.value()->status, 201);
    EXPECT_EQ(now.value()->body, body);
    body.assign(HttpClient::MAX_ANSWER_BYTES + 1, 'x');
    Completion<HttpResult> big = pump->http.request(get("http://nowhere.invalid/api/y"));
    ASSERT_TRUE(big.ready());
    EXPECT_EQ(big.value()->status, 0);
    EXPECT_EQ(big.value()->error, "answer too large");
    // The responder was asked both times; the oversized answer was turned down after it had been
    // given. GET is the method of a request that sets none.
    EXPECT_EQ(asked, (std::vector<std::string>{"GET http://nowhere.invalid/api/x", "GET http://nowhere.invalid/api/y"}));
    pump->http.set_responder(nullptr);
    EXPECT_EQ(fetch(get(server.base() + "/api/events")).status, 200);
}

TEST(UrlEncode, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(url_encode("quest_a-1.b~"), "quest_a-1.b~");
    // Encoding goes byte by byte: é is two bytes in UTF-8 and gives %C3%A9. A space becomes %20,
    // not a plus sign.
    EXPECT_EQ(url_encode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

}  // namespace
}  // namespace vt
