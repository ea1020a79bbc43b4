/*
 * Calls GameApi directly, with no HTTP server in between and a clock that the test sets. account()
 * creates a player and returns "id:token", which call() sends as the x-player header of later
 * requests. Server state builds up within one test through these calls, so their order matters: a
 * code must be issued before it is claimed, and a token used before it is repeated.
 */
#include "game_api.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/strings.h"
#include "services/time_bases.h"

namespace vt::dev {
namespace {

struct GameApiTest : ::testing::Test {
    double now = 1767225600.0;
    // The clock reads the field anew on each call, so assigning to now moves the server's time
    // from the next request on.
    GameApi api{[this] { return now; }};

    // With an empty player the x-player header is left out altogether, which is how the tests make
    // an anonymous call.
    ApiReply call(const std::string& method, const std::string& path, const std::string& body = "",
                  const std::string& player = "", std::map<std::string, std::string> query = {}) {
        ApiCall c;
        c.method = method;
        c.path = path;
        c.body = body;
        c.query = std::move(query);
        if (!player.empty()) c.headers["x-player"] = player;
        return api.handle(c);
    }
    Record json(const ApiReply& r) { return parse_object(r.body); }
    // The name is pasted into the JSON as it stands, so it must not hold quotes or backslashes.
    std::string account(const std::string& name = "P") {
        Record r = json(call("POST", "/api/player", "{\"name\":\"" + name + "\"}"));
        return get_str(r, "id") + ":" + get_str(r, "token");
    }
};

TEST_F(GameApiTest, EveryPlayerEndpointWantsAValidPlayerHeader) {
    const std::string me = account();
    // A real id with a false token, to show that knowing a player's id is not enough.
    const std::string wrong = me.substr(0, me.find(':')) + ":not-the-token";
    for (auto [method, path] : std::vector<std::pair<std::string, std::string>>{
             {"PATCH", "/api/player"}, {"POST", "/api/redeem"}, {"PUT", "/api/save"}, {"GET", "/api/save"},
             {"POST", "/api/transfer"}, {"POST", "/api/score"}, {"POST", "/api/stadium/team"},
             {"GET", "/api/stadium"}, {"POST", "/api/stadium/result"}, {"GET", "/api/stadium/season"},
             {"POST", "/api/purchase"}}) {
        SCOPED_TRACE(method + " " + path);
        for (const std::string& who : {std::string(), wrong, std::string("garbage")}) {
            ApiReply r = call(method, path, "{}", who);
            EXPECT_EQ(r.status, 401);
            EXPECT_EQ(get_str(json(r), "error"), "Unauthorized");
        }
        // A valid header only has to get past the 401. The empty body may well be refused for
        // another reason, so no particular status is expected.
        EXPECT_NE(call(method, path, "{}", me).status, 401);
    }
    // The board may be read anonymously, but a wrong header is still refused.
    EXPECT_EQ(call("GET", "/api/leaderboard", "", "", {{"board", "b"}}).status, 200);
    EXPECT_EQ(call("GET", "/api/leaderboard", "", wrong, {{"board", "b"}}).status, 401);
}

TEST_F(GameApiTest, SaveNeverKeepsAnAccountAndAClaimRevokesTheOldToken) {
    const std::string me = account();
    EXPECT_EQ(call("PUT", "/api/save", R"({"gems":3,"account":{"id":"x"}})", me).status, 200);
    // The whole answer is compared, so the "account" key sent with the save must be gone and not
    // merely ignored.
    EXPECT_EQ(json(call("GET", "/api/save", "", me)), parse_object(R"({"data":{"gems":3}})"));
    EXPECT_EQ(call("PUT", "/api/save", "[1]", me).status, 400);
    std::string code = get_str(json(call("POST", "/api/transfer", "", me)), "code");
    ASSERT_EQ(code.size(), 8u);
    // The code goes back in lower case with a space in front, so the server has to trim it and
    // ignore case.
    Record claim = json(call("POST", "/api/transfer/claim", "{\"code\":\" " + to_lower(code) + "\"}"));
    EXPECT_EQ(get_str(claim, "id"), me.substr(0, me.find(':')));
    EXPECT_EQ(get_map(claim, "data"), parse_object(R"({"gems":3})"));
    EXPECT_EQ(call("GET", "/api/save", "", me).status, 401);
    // The claim keeps the player's id but brings a new token, so only the device that claimed can
    // still read the save.
    EXPECT_EQ(call("GET", "/api/save", "", get_str(claim, "id") + ":" + get_str(claim, "token")).status, 200);
    // A code works once, and not after 24 h.
    EXPECT_EQ(call("POST", "/api/transfer/claim", "{\"code\":\"" + code + "\"}").status, 404);
    const std::string other = account();
    call("PUT", "/api/save", "{}", other);
    std::string late = get_str(json(call("POST", "/api/transfer", "", other)), "code");
    // One second past the limit. This code was never claimed, so its age is the only reason for
    // the 404.
    now += 24 * 3600 + 1;
    EXPECT_EQ(call("POST", "/api/transfer/claim", "{\"code\":\"" + late + "\"}").status, 404);
}

TEST_F(GameApiTest, PurchasesGrantOnceAndDoubleTheFirstGemPack) {
    const std::string me = account();
    // The order id is "o" every time, which leaves the token as the only thing that tells one
    // purchase from the next.
    auto buy = [&](const char* product, const char* token) {
        return call("POST", "/api/purchase",
                    std::string(R"({"platform":"google","product_id":")") + product + R"(","token":")" + token +
                        R"(","order_id":"o"})",
                    me);
    };
    // The first pack is doubled, 27 to 54, and the second gives the plain 27.
    EXPECT_EQ(get_int(get_map(json(buy("gems_27", "t1")), "reward"), "gems"), 54);
    EXPECT_EQ(get_int(get_map(json(buy("gems_27", "t2")), "reward"), "gems"), 27);
    // The same player confirming a token again lost the first answer: the same reward comes back.
    Record again = json(buy("gems_27", "t2"));
    EXPECT_FALSE(get_bool(again, "already"));
    EXPECT_EQ(get_int(get_map(again, "reward"), "gems"), 27);
    EXPECT_EQ(get_int(get_map(json(buy("starter_pack", "t3")), "reward"), "n"), 10);
    // The token is new, but this product can be bought only once per player.
    EXPECT_EQ(get_str(json(buy("starter_pack", "t4")), "error"), "Already bought");
    EXPECT_EQ(get_int(json(buy("monthly_pass", "t5")), "pass_until"), static_cast<int64_t>(now) + 30 * 86400);
    // A second pass is added to the end of the first, not counted from today: 30 days become 60.
    EXPECT_EQ(get_int(json(buy("monthly_pass", "t6")), "pass_until"), static_cast<int64_t>(now) + 60 * 86400);
    // A repeat of the first pass token answers its own end, and extends nothing.
    EXPECT_EQ(get_int(json(buy("monthly_pass", "t5")), "pass_until"), static_cast<int64_t>(now) + 30 * 86400);
    // Had the repeated t5 extended the pass, this would come to 120 days and not 90.
    EXPECT_EQ(get_int(json(buy("monthly_pass", "t7")), "pass_until"), static_cast<int64_t>(now) + 90 * 86400);
    // Another player's token is "already": no goods for this one.
    const std::string other = account("Q");
    // t1 was used by the first player, so this one gets "already" and an empty reward, and not the
    // repeat that its owner would get.
    Record stolen = json(call("POST", "/api/purchase", R"({"platform":"google","product_id":"gems_27","token":"t1"})", other));
    EXPECT_TRUE(get_bool(stolen, "already"));
    EXPECT_TRUE(get_map(stolen, "reward").empty());
    EXPECT_EQ(get_str(json(buy("nothing", "t9")), "error"), "Unknown product");
    EXPECT_EQ(call("POST", "/api/purchase", R"({"platform":"apple","product_id":"gems_27","token":"t8"})", me).status,
              400);
}

TEST_F(GameApiTest, RedeemCodesWorkOncePerPlayer) {
    const std::string me = account();
    // Spaces and lower case are accepted here as well. The second try spells the code differently
    // and still counts as the same one, hence the 409.
    EXPECT_EQ(json(call("POST", "/api/redeem", R"({"code":" welcome "})", me)),
              parse_object(R"({"reward":{"gems":50}})"));
    EXPECT_EQ(call("POST", "/api/redeem", R"({"code":"WELCOME"})", me).status, 409);
    // A new account can use the code that the first player has already spent, so use is tracked
    // per player.
    EXPECT_EQ(call("POST", "/api/redeem", R"({"code":"WELCOME"})", account()).status, 200);
    EXPECT_EQ(call("POST", "/api/redeem", R"({"code":"NOPE"})", me).status, 404);
}

// Each week two event slots go live, the same pair the game's own rotation gives offline, so over
// eight weeks every one of the eight slots opens.
TEST_F(GameApiTest, EveryEventSlotGoesLiveOverEightWeeks) {
    std::set<int64_t> opened;
    for (int week = 0; week < 8; ++week) {
        now = 1767225600.0 + week * 7 * 86400.0;
        const int64_t w = week_number(now);
        std::vector<int64_t> slots;
        for (const Record& d : get_list(json(call("GET", "/api/events")), "descents")) slots.push_back(get_int(d, "slot"));
        // The pair wraps at the end: a week with w % 8 = 7 opens slots 7 and 0. Vectors are
        // compared, so the order within the pair counts as well.
        EXPECT_EQ(slots, (std::vector<int64_t>{w % 8, (w + 1) % 8})) << "week " << w;
        opened.insert(slots.begin(), slots.end());
    }
    EXPECT_EQ(opened, (std::set<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(GameApiTest, StateSurvivesARoundTrip) {
    const std::string me = account("Kay");
    call("POST", "/api/score", R"({"board":"b","score":9})", me);
    // The second instance shares the clock but starts with no players, so whatever it knows below
    // must have come through state().
    GameApi other([this] { return now; });
    ASSERT_TRUE(other.load_state(api.state()));
    ApiCall c;
    c.method = "GET";
    c.path = "/api/leaderboard";
    c.query["board"] = "b";
    // The header was issued by the first instance. Finding the player's own rank with it shows
    // that tokens are carried over along with the scores.
    c.headers["x-player"] = me;
    Record board = parse_object(other.handle(c).body);
    EXPECT_EQ(get_map(board, "mine"), parse_object(R"({"rank":1,"score":9})"));
    EXPECT_EQ(get_str(get_list(board, "top")[0], "name"), "Kay");
    // A state that is not an object is refused with false.
    EXPECT_FALSE(other.load_state(Record::array()));
}

}  // namespace
}  // namespace vt::dev
