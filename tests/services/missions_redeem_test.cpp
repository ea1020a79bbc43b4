// Redeem codes end to end: Missions through Net against the loopback devserver.
#include <gtest/gtest.h>

#include "services/missions.h"
#include "services/net_world.h"

namespace vt::testing {
namespace {

// The accessors look the service and the document up afresh on each call, so no test holds on to
// an old one.
class MissionsRedeem : public NetWorld {
protected:
    Missions& missions() { return *singleton<Missions>(); }
    int64_t gems() { return get_int(data(), "gems"); }
};

TEST_F(MissionsRedeem, AGrantedRewardIsAddedRecordedAndSaved) {
    int64_t before = gems();
    // Blanks around the code are dropped and the letters raised: "  welcome " is recorded as
    // "WELCOME". The saved file is read below without the test saving, so redeeming must have
    // written it.
    Record answer = run(missions().redeem_code("  welcome "));
    EXPECT_EQ(answer, parse_object(R"({"ok":true,"reward":{"gems":50}})"));
    EXPECT_EQ(gems(), before + 50);
    EXPECT_EQ(data()["redeemed"], Record::array({"WELCOME"}));
    EXPECT_EQ(get_int(saved(), "gems"), before + 50);
    EXPECT_EQ(saved()["redeemed"], Record::array({"WELCOME"}));

    // The server refuses a second use: nothing changes and its text comes back.
    Record again = run(missions().redeem_code("WELCOME"));
    EXPECT_EQ(again, parse_object(R"({"ok":false,"error":"Code already used"})"));
    EXPECT_EQ(gems(), before + 50);
    EXPECT_EQ(data()["redeemed"].size(), 1u);
}

TEST_F(MissionsRedeem, RefusalsChangeNothing) {
    int64_t before = gems();
    // Blank input is answered with a text of its own, different from the one for an unknown code.
    EXPECT_EQ(run(missions().redeem_code(" \t ")), parse_object(R"({"ok":false,"error":"Enter a code"})"));
    EXPECT_EQ(get_str(run(missions().redeem_code("nonsense")), "error"), "Unknown code");
    // Stopped only now, because the unknown code before it needs the server's answer.
    server.kill_now();
    EXPECT_EQ(get_str(run(missions().redeem_code("vantaro")), "error"),
              "Can't reach the server: check your connection");
    EXPECT_EQ(gems(), before);
    // Not even an empty list may be left behind by a refusal.
    EXPECT_FALSE(has_key(data(), "redeemed"));
}

TEST_F(MissionsRedeem, AScreenClosedMidwayStillGetsTheReward) {
    int64_t gold = get_int(data(), "gold");
    Node* screen = tree->root()->make_child<Node>("Screen");
    bool resumed = false;
    // The pointers are parameters and not captures: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the end of this statement.
    screen->spawn([](Missions* m, bool* r) -> Task<> {
        co_await m->redeem_code("vantaro");
        *r = true;
    }(&missions(), &resumed));
    // The screen that waits is freed while the request is under way. The reward must still arrive,
    // yet the waiting coroutine must not resume, which is why its flag stays false.
    screen->queue_free();
    EXPECT_TRUE(pump_until(
        *tree, [&] { return get_int(data(), "gold") == gold + 5000; }, 20.0));
    EXPECT_FALSE(resumed);
    EXPECT_EQ(data()["redeemed"], Record::array({"VANTARO"}));
}

}  // namespace
}  // namespace vt::testing
