/*
 * Checks the HTTP side of Net against a dev server process: how the base address is chosen, how
 * requests are sent, and how answers turn into results and saved data. Many tests arm a fault for
 * one path, run a Net call to its end, then compare what it returned, what data() and saved()
 * hold, and which requests the server logged. Unusable answers must leave stored data as it was.
 * Request counts are often exact, so calls that create an account on the side, or that skip the
 * network, affect them.
 */
#include <gtest/gtest.h>

#include "services/net_world.h"

namespace vt::testing {
namespace {

class NetHttp : public NetWorld {};

// The answers a hostile or broken server can give, as raw faults of the devserver.
struct Shape {
    const char* name;
    int status;  // 0: the connection closes without an answer
    const char* body;
};

// A fault answers a single request and is then used up: in the events test the call after the
// armed 500 succeeds again. Loops therefore arm one for each faulty case. A hang-up has no status
// or body, so it is posted to the admin path directly.
void arm(DevServerProcess& server, const std::string& path, const Shape& s) {
    if (s.status == 0) {
        Record f = Record::object();
        f["path"] = path;
        f["hangup"] = true;
        server.admin("/dev/fault", f);
    } else {
        server.fault(path, s.status, s.body);
    }
}

TEST(NetBase, EnvironmentThenTheLastApiArgumentUpToTheNextEquals) {
    struct Case {
        std::vector<std::string> args;
        const char* expect;
    };
    setenv("VANTARO_API", "http://env.example", 1);
    // In order: the variable alone, the last of two api arguments with its trailing slash cut, and
    // a value holding a second equals sign, where a.example=b leaves a.example. The variable stays
    // set throughout, so the last two cases also show that an argument wins over it.
    for (const Case& c : {Case{{}, "http://env.example"},
                          Case{{"--api=http://one.example", "--api=http://two.example/"}, "http://two.example"},
                          Case{{"--api=http://a.example=b"}, "http://a.example"}}) {
        set_user_args(Args(c.args));
        EXPECT_EQ(Net::choose_base(), c.expect);
    }
    setenv("VANTARO_API", "", 1);
    set_user_args(Args());
    EXPECT_EQ(Net::choose_base(), Net::DEFAULT_BASE);
    setenv("VANTARO_API", "http://127.0.0.1:9", 1);
}

TEST_F(NetHttp, CallApiSendsHeadersAndBodyAndReadsEveryAnswerShape) {
    Record acc = make_account();
    const std::string header = get_str(acc, "id") + ":" + get_str(acc, "token");
    struct Send {
        Record payload;
        bool authed;
        const char* body;
    };
    // An empty record sends an empty body, a text goes out as it is and an object as JSON. The
    // x-player header is the id and token joined by a colon, and reads as empty when authed is
    // false.
    for (const Send& s : {Send{Record(), true, ""}, Send{Record("raw text"), true, "raw text"},
                          Send{parse_object(R"({"a":1})"), false, R"({"a":1})"}}) {
        server.clear_log();
        run(net().call_api("POST", "/api/echo", s.payload, s.authed));
        auto req = server.requests("/api/echo");
        ASSERT_EQ(req.size(), 1u);
        Record headers = get_map(req[0], "headers");
        EXPECT_EQ(get_str(req[0], "body"), s.body);
        EXPECT_EQ(get_str(headers, "content-type"), "application/json");
        EXPECT_EQ(get_str(headers, "x-player"), s.authed ? header : "");
    }
    struct Answer {
        Shape shape;
        bool ok;
        const char* data;
    };
    // A 200 or 204 is ok even when the body is not JSON or not an object; data is then an empty
    // map, as for [1,2]. An error status keeps an object body, so its error text can still be
    // used. A hang-up reports code 0.
    for (const Answer& a : {Answer{{"object", 200, R"({"x":1})"}, true, R"({"x":1})"},
                            Answer{{"array", 200, "[1,2]"}, true, "{}"},
                            Answer{{"not json", 200, "<html>"}, true, "{}"},
                            Answer{{"empty", 204, ""}, true, "{}"},
                            Answer{{"500 error", 500, R"({"error":"down"})"}, false, R"({"error":"down"})"},
                            Answer{{"500 bare", 500, "oops"}, false, "{}"},
                            Answer{{"hang-up", 0, ""}, false, "{}"}}) {
        SCOPED_TRACE(a.shape.name);
        arm(server, "/api/shape", a.shape);
        Record r = run(net().call_api("GET", "/api/shape"));
        EXPECT_EQ(get_bool(r, "ok"), a.ok);
        EXPECT_EQ(get_int(r, "code"), a.shape.status);
        EXPECT_EQ(get_map(r, "data"), parse_object(a.data));
    }
}

TEST_F(NetHttp, EnsureAccountCreatesOneAccountEvenWhenCallsOverlap) {
    data()["player"]["name"] = "Mira";
    bool first = false, second = false;
    // The lambda captures nothing and takes pointers as parameters. Parameters are copied into the
    // coroutine frame, while captures would live in the lambda object, which is gone at the end of
    // this statement although the task still runs.
    tree->root()->spawn([](Net* n, bool* out) -> Task<> { *out = co_await n->ensure_account(); }(&net(), &first));
    // No frame is stepped between the two spawns, so the second call meets the first one's
    // creation under way and has to share its outcome instead of sending another request.
    tree->root()->spawn([](Net* n, bool* out) -> Task<> { *out = co_await n->ensure_account(); }(&net(), &second));
    ASSERT_TRUE(pump_until(*tree, [&] { return first && second; }));
    auto posts = server.requests("/api/player");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(parse_object(get_str(posts[0], "body")), parse_object(R"({"name":"Mira"})"));
    EXPECT_EQ(get_str(get_map(posts[0], "headers"), "x-player"), "");
    EXPECT_FALSE(get_str(net().account(), "token").empty());
    EXPECT_EQ(get_map(saved(), "account"), net().account());
    EXPECT_TRUE(run(net().ensure_account()));
    EXPECT_EQ(server.requests("/api/player").size(), 1u);
}

TEST_F(NetHttp, EnsureAccountStoresNothingFromABadAnswer) {
    // The cases cover a missing or empty field, numbers in place of text, and no usable answer. In
    // the header break case the JSON escapes decode to a real line break, and since the token is
    // sent in the x-player header, the rest would start a header line of its own.
    for (const Shape& s : {Shape{"no token", 200, R"({"id":"u1"})"}, Shape{"empty id", 200, R"({"id":"","token":"t"})"},
                           Shape{"numbers", 200, R"({"id":5,"token":6})"},
                           Shape{"header break", 200, "{\"id\":\"u1\",\"token\":\"a\\r\\nx: y\"}"},
                           Shape{"refused", 500, R"({"error":"no"})"}, Shape{"hang-up", 0, ""}}) {
        SCOPED_TRACE(s.name);
        arm(server, "/api/player", s);
        EXPECT_FALSE(run(net().ensure_account()));
        EXPECT_TRUE(net().account().empty());
    }
}

TEST_F(NetHttp, AnAccountRequestThatCannotStartFailsLikeAnyOther) {
    // No scheme: the request fails before it starts, inside the creation itself.
    net().base = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_FALSE(run(net().ensure_account()));
    EXPECT_TRUE(net().account().empty());
    net().base = server.base();
    EXPECT_TRUE(run(net().ensure_account()));
}

// A well-formed answer nested past the cap is not read: the call counts as failed.
struct DepthCase {
    // Becomes the test's name suffix through the generator below, so it must be unique and hold
    // only letters, digits and underscores.
    std::string name;
    int depth;
    bool ok;
};

class NetAnswerDepth : public NetWorld, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(NetAnswerDepth, AnswersNestedPastTheCapCountAsFailed) {
    const DepthCase& c = GetParam();
    // The outer object is level 1 and the arrays add depth - 1 more; the empty rooms list reaches
    // only level 2. A depth of 300000 makes about 600,000 brackets.
    std::string body = "{\"rooms\": [], \"deep\": " + std::string(c.depth - 1, '[') + std::string(c.depth - 1, ']') + "}";
    server.fault("/api/rooms", 200, body);
    Record r = run(net().call_api("GET", "/api/rooms", Record(), false));
    EXPECT_EQ(get_bool(r, "ok"), c.ok);
    // The status is reported even when the body is refused, so callers must look at ok: over the
    // cap the code is 200 with ok false.
    EXPECT_EQ(get_int(r, "code"), 200);
    EXPECT_EQ(has_key(get_map(r, "data"), "rooms"), c.ok);
}

INSTANTIATE_TEST_SUITE_P(Depths, NetAnswerDepth,
                         ::testing::Values(DepthCase{"AtTheCap", MAX_JSON_DEPTH, true},
                                           DepthCase{"JustOverTheCap", MAX_JSON_DEPTH + 1, false},
                                           DepthCase{"SixHundredKilobytesDeep", 300000, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(NetHttp, EventsAreFetchedAtMostEvery600SecondsWithTheServerClockOffset) {
    Record events = parse_object(R"({"now": 1767229200, "bonus": {"id": "gold", "starts": 1, "ends": 2}})");
    Record st = get_map(server.admin("/dev/state", Record::object(), "GET"), "state");
    st["events"] = events;
    server.admin("/dev/state", st);
    EXPECT_TRUE(run(net().refresh_events()));
    Record cache = get_map(data(), "events_cache");
    EXPECT_EQ(get_int(cache, "clock_offset"), 1767229200 - static_cast<int64_t>(fake_clock.unix_time()));
    EXPECT_EQ(get_str(get_map(cache, "bonus"), "id"), "gold");
    EXPECT_EQ(get_map(saved(), "events_cache"), cache);

    // Within 600 s nothing is asked, even after a failed attempt.
    server.fault("/api/events", 500, "");
    // 600.5 s after the first fetch a request is due; it gets the armed 500 and fails, but still
    // restarts the limit.
    fake_clock.advance(600.5);
    EXPECT_FALSE(run(net().refresh_events()));
    fake_clock.advance(599.0);
    // 599 s after the failed attempt the call sends nothing and still returns true; the count of
    // two requests confirms it.
    EXPECT_TRUE(run(net().refresh_events()));
    EXPECT_EQ(server.requests("/api/events").size(), 2u);
    // An answer without "now" leaves the stored schedule as it was.
    fake_clock.advance(1.0);
    server.fault("/api/events", 200, R"({"bonus": {"id": "other"}})");
    EXPECT_FALSE(run(net().refresh_events()));
    EXPECT_EQ(get_map(data(), "events_cache"), cache);
    EXPECT_EQ(server.requests("/api/events").size(), 3u);
}

TEST_F(NetHttp, EventsOfTheWrongShapeAreRefusedOrTrimmed) {
    // The argument 0.0 lifts the 600 s limit, so each case really asks the server. Refused are a
    // number given as text, a negative one, one far too large for a 64-bit integer, and an answer
    // that is no object.
    for (const char* bad : {R"({"now": "1767229200"})", R"({"now": -5})", R"({"now": 1e300})", "[1]"}) {
        SCOPED_TRACE(bad);
        server.fault("/api/events", 200, bad);
        EXPECT_FALSE(run(net().refresh_events(0.0)));
        EXPECT_FALSE(has_key(data(), "events_cache") && !get_map(data(), "events_cache").empty());
    }
    server.fault("/api/events", 200, R"({"now": 1767225700, "bonus": [1], "next": {"id": "x"}, "descents": {}})");
    EXPECT_TRUE(run(net().refresh_events(0.0)));
    // The list under bonus and the empty descents are dropped while next stays. The offset is the
    // server's now minus the local clock: 1767225700 - 1767225600 = 100.
    EXPECT_EQ(get_map(data(), "events_cache"),
              parse_object(R"({"now": 1767225700, "next": {"id": "x"}, "clock_offset": 100})"));
}

TEST_F(NetHttp, RedeemAnswersEveryOutcomeWithTheRightText) {
    // Blank input is answered locally: not even an account is created for it.
    EXPECT_EQ(run(net().redeem("   ")), parse_object(R"({"ok":false,"error":"Enter a code"})"));
    EXPECT_TRUE(server.requests("/api/player").empty());
    make_account();
    struct Case {
        Shape shape;  // status -1: the devserver's own answer
        const char* expect;
    };
    // The first two cases depend on their order: the devserver accepts the code once, then refuses
    // it. Error text from the server is passed on, while a bare 404 and a hang-up get texts of the
    // client's own.
    for (const Case& c :
         {Case{{"real", -1, ""}, R"({"ok":true,"reward":{"gems":50}})"},
          Case{{"used again", -1, ""}, R"({"ok":false,"error":"Code already used"})"},
          Case{{"no reward", 200, "{}"}, R"({"ok":true,"reward":{}})"},
          Case{{"500 error", 500, R"({"error":"Server says no"})"}, R"({"ok":false,"error":"Server says no"})"},
          Case{{"404 bare", 404, "[]"}, R"({"ok":false,"error":"That code isn't valid"})"},
          Case{{"hang-up", 0, ""}, R"({"ok":false,"error":"Can't reach the server: check your connection"})"}}) {
        SCOPED_TRACE(c.shape.name);
        if (c.shape.status >= 0) arm(server, "/api/redeem", c.shape);
        server.clear_log();
        EXPECT_EQ(run(net().redeem("  welcome ")), parse_object(c.expect));
        auto req = server.requests("/api/redeem");
        ASSERT_EQ(req.size(), 1u);
        // The code goes out with its blanks stripped, unlike the one given to claim_transfer,
        // which is sent as typed.
        EXPECT_EQ(parse_object(get_str(req[0], "body")), parse_object(R"({"code":"welcome"})"));
    }
}

TEST_F(NetHttp, RenameStoresSixteenCharactersAndSendsThemEvenOfflineStores) {
    run_void(net().rename("  Abcdefghijklmnopqrst "));
    EXPECT_EQ(net().player_name(), "Abcdefghijklmnop");
    EXPECT_EQ(get_str(get_map(saved(), "player"), "name"), "Abcdefghijklmnop");
    auto req = server.requests("/api/player");
    // The first request created the account, which the PATCH then belongs to.
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(get_str(req[1], "method"), "PATCH");
    EXPECT_EQ(parse_object(get_str(req[1], "body")), parse_object(R"({"name":"Abcdefghijklmnop"})"));
    server.kill_now();
    run_void(net().rename("Offline"));
    EXPECT_EQ(net().player_name(), "Offline");
}

TEST_F(NetHttp, BackupLeavesTheAccountOutAndRestoreKeepsTheOwnAccount) {
    Record acc = make_account();
    data()["gems"] = 321;
    ASSERT_TRUE(run(net().cloud_backup()));
    auto put = server.requests("/api/save");
    ASSERT_EQ(put.size(), 1u);
    Record body = parse_object(get_str(put[0], "body"));
    EXPECT_FALSE(has_key(body, "account"));
    EXPECT_EQ(get_int(body, "gems"), 321);
    EXPECT_DOUBLE_EQ(get_real(data(), "cloud_backup"), fake_clock.unix_time());

    // A downloaded document that lacks newer keys gets them at their defaults; the account stays.
    server.fault("/api/save", 200, R"({"data": {"gems": 5, "account": {"id": "evil", "token": "x"}}})");
    ASSERT_TRUE(run(net().cloud_restore()));
    EXPECT_EQ(get_int(data(), "gems"), 5);
    EXPECT_EQ(net().account(), acc);
    EXPECT_EQ(get_map(data(), "settings"), get_map(SaveGame::_default(), "settings"));
    EXPECT_EQ(get_int(saved(), "gems"), 5);

    // The good restore left gems at 5, so an answer that was wrongly applied would overwrite it or
    // reset it to the default. Only an object under data may be restored.
    for (const Shape& s : {Shape{"null", 200, R"({"data": null})"}, Shape{"missing", 200, "{}"},
                           Shape{"array", 200, R"({"data": [1]})"}, Shape{"text", 200, R"({"data": "x"})"},
                           Shape{"500", 500, "{}"}}) {
        SCOPED_TRACE(s.name);
        arm(server, "/api/save", s);
        EXPECT_FALSE(run(net().cloud_restore()));
        EXPECT_EQ(get_int(data(), "gems"), 5);
    }
    server.kill_now();
    EXPECT_FALSE(run(net().cloud_backup()));
}

TEST_F(NetHttp, RestoreWithoutAnAccountAsksNothing) {
    EXPECT_FALSE(run(net().cloud_restore()));
    EXPECT_TRUE(server.requests("/api/save").empty());
}

TEST_F(NetHttp, TransferMovesTheAccountAndRevokesTheOldToken) {
    Record old_acc = make_account();
    // The test makes no backup itself: transfer_code has to upload the save, or the claim below
    // could not bring 77 back.
    data()["gems"] = 77;
    std::string code = run(net().transfer_code());
    ASSERT_FALSE(code.empty());
    // Another device claims it.
    data()["gems"] = 1;
    data()["account"] = Record::object();
    // claim_transfer returns the error text, so an empty string means success.
    EXPECT_EQ(run(net().claim_transfer(code)), "");
    Record claimed = net().account();
    EXPECT_EQ(get_str(claimed, "id"), get_str(old_acc, "id"));
    EXPECT_NE(get_str(claimed, "token"), get_str(old_acc, "token"));
    EXPECT_EQ(get_int(data(), "gems"), 77);
    EXPECT_EQ(get_map(saved(), "account"), claimed);
    auto claim = server.requests("/api/transfer/claim");
    ASSERT_EQ(claim.size(), 1u);
    EXPECT_EQ(get_str(get_map(claim[0], "headers"), "x-player"), "");
    // The old device's token no longer works.
    data()["account"] = old_acc;
    EXPECT_EQ(get_int(run(net().call_api("GET", "/api/save")), "code"), 401);
}

TEST_F(NetHttp, ClaimChangesNothingUnlessTheAnswerIsWhole) {
    make_account();
    data()["gems"] = 42;
    const Record before = data();
    struct Case {
        Shape shape;
        const char* expect;
    };
    // Success takes a non-empty id and token and an object under data. Unusable data gives the
    // backup text, a missing token or empty id the general one; the refused case passes on the
    // server's own words.
    for (const Case& c : {Case{{"refused", 404, R"({"error":"That transfer code is not valid"})"},
                               "That transfer code is not valid"},
                          Case{{"500 bare", 500, ""}, "Could not reach the server"},
                          Case{{"hang-up", 0, ""}, "Could not reach the server"},
                          Case{{"no backup", 200, R"({"id":"u1","token":"t","data":null})"}, "That account has no backup"},
                          Case{{"data array", 200, R"({"id":"u1","token":"t","data":[1]})"}, "That account has no backup"},
                          Case{{"no token", 200, R"({"id":"u1","data":{"gems":1}})"}, "Could not reach the server"},
                          Case{{"empty id", 200, R"({"id":"","token":"t","data":{"gems":1}})"},
                               "Could not reach the server"}}) {
        SCOPED_TRACE(c.shape.name);
        arm(server, "/api/transfer/claim", c.shape);
        EXPECT_EQ(run(net().claim_transfer(" abc ")), c.expect);
        EXPECT_EQ(data(), before);
    }
    auto claim = server.requests("/api/transfer/claim");
    ASSERT_FALSE(claim.empty());
    EXPECT_EQ(parse_object(get_str(claim[0], "body")), parse_object(R"({"code":" abc "})"));
}

TEST_F(NetHttp, ScoresBoardsAndTheStadiumTalkToTheServer) {
    // The board name holds a blank and an ampersand. In the JSON body they are plain text, but in
    // the leaderboard query they must be escaped, or "&c" would start a new parameter and the
    // server would see "quest_a b".
    run_void(net().submit_score("quest_a b&c", 1200, parse_object(R"({"turns":7})")));
    auto score = server.requests("/api/score");
    ASSERT_EQ(score.size(), 1u);
    EXPECT_EQ(parse_object(get_str(score[0], "body")),
              parse_object(R"({"board":"quest_a b&c","score":1200,"detail":{"turns":7}})"));
    Record board = run(net().leaderboard("quest_a b&c"));
    EXPECT_EQ(get_int(get_map(board, "mine"), "rank"), 1);
    EXPECT_TRUE(get_bool(get_list(board, "top")[0], "me"));
    auto lb = server.requests("/api/leaderboard");
    ASSERT_EQ(lb.size(), 1u);
    EXPECT_EQ(get_str(get_map(lb[0], "query"), "board"), "quest_a b&c");

    Record team = parse_json(R"([{"form":"drake_fire_1","level":10,"plus":0,"luck":1}])").value();
    EXPECT_TRUE(run(net().stadium_upload(team)));
    Record info = run(net().stadium_info());
    EXPECT_EQ(get_int(get_map(info, "me"), "rating"), 1000);
    EXPECT_FALSE(get_list(info, "opponents").empty());
    EXPECT_EQ(get_int(run(net().stadium_result("", true)), "delta"), 0);
    Record st = run(net().stadium_season(clock().local_month()));
    EXPECT_TRUE(has_key(st, "total"));
    server.clear_log();
    // Malformed months are refused before a request is made; "2026-12&x=1" would otherwise add a
    // query parameter.
    for (const char* bad : {"2026-1", "2026-12&x=1", "../../x", "abcd-ef"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(run(net().stadium_season(bad)).empty());
    }
    EXPECT_TRUE(server.requests("/api/stadium/season").empty());
}

TEST_F(NetHttp, BoardAndStadiumAnswersOfTheWrongShapeAreEmpty) {
    make_account();
    // The last case has a proper list under top; its status alone makes the result empty.
    for (const Shape& s : {Shape{"top not a list", 200, R"({"top": {}, "mine": null})"},
                           Shape{"mine a number", 200, R"({"top": [], "mine": 3})"},
                           Shape{"refused", 500, R"({"top": []})"}}) {
        SCOPED_TRACE(s.name);
        arm(server, "/api/leaderboard", s);
        EXPECT_TRUE(run(net().leaderboard("b")).empty());
    }
    for (const Shape& s : {Shape{"no opponents", 200, R"({"me": null, "top": []})"},
                           Shape{"me a list", 200, R"({"me": [], "opponents": []})"}}) {
        SCOPED_TRACE(s.name);
        arm(server, "/api/stadium", s);
        EXPECT_TRUE(run(net().stadium_info()).empty());
    }
}

TEST_F(NetHttp, RoomListKeepsOnlyJoinableRooms) {
    server.fault("/api/rooms", 200,
                 R"({"rooms": [{"code": "KUPVN", "host": "Ann", "quest": "Q", "players": 2}, 7,
                     {"code": "../x", "host": "Eve"}, {"code": "kupvn"}, {"code": "ABCD", "players": "3"}]})");
    Record rooms = run(net().list_rooms());
    // Two of the five entries remain. The bare number and the code with dots and a slash cannot be
    // joined. None of the entries after the first has a numeric players value, so the second
    // room's count reads 0; the text "3" is not converted.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0], parse_object(R"({"code":"KUPVN","host":"Ann","quest":"Q","players":2})"));
    EXPECT_EQ(get_int(rooms[1], "players"), 0);
    server.fault("/api/rooms", 500, "");
    EXPECT_TRUE(run(net().list_rooms()).empty());
    EXPECT_EQ(get_str(get_map(server.requests("/api/rooms")[0], "headers"), "x-player"), "");
}

TEST_F(NetHttp, TheTokenNeverReachesTheLog) {
    Record acc = make_account();
    server.fault("/api/save", 500, "");
    run(net().cloud_restore());
    Record hang = Record::object();
    hang["path"] = "/api/score";
    hang["hangup"] = true;
    server.admin("/dev/fault", hang);
    run_void(net().submit_score("b", 1));
    server.kill_now();
    run(net().leaderboard("b"));
    // Covers a 500, a hang-up and a dead server. An empty token would be found at position 0 of
    // any line and fail the check, so logged lines cannot pass merely because the account is
    // missing.
    for (const auto& line : captured_log()) EXPECT_EQ(line.find(get_str(acc, "token")), std::string::npos) << line;
}

TEST_F(NetHttp, AnswersArriveWhileTheGameIsPaused) {
    // Unlike co-op messages, which wait for the pause to end, HTTP answers are handed over while
    // paused.
    tree->set_paused(true);
    Record r = run(net().call_api("GET", "/api/events"));
    EXPECT_TRUE(get_bool(r, "ok"));
    EXPECT_TRUE(has_key(get_map(r, "data"), "now"));
}

TEST_F(NetHttp, AServerSlowerThanTwelveSecondsGivesNoAnswer) {
    Record slow = Record::object();
    slow["path"] = "/api/events";
    slow["delay_ms"] = 13000;
    server.admin("/dev/fault", slow);
    // The delay of 13 s is over the 12 s limit. The run gets 30 s so that Net's own timeout ends
    // the call, which then reports code 0 just like a hang-up.
    Record r = run(net().call_api("GET", "/api/events"), 30.0);
    EXPECT_EQ(get_int(r, "code"), 0);
    EXPECT_FALSE(get_bool(r, "ok"));
}

}  // namespace
}  // namespace vt::testing
