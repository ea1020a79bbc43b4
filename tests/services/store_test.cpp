// Store: the local developer grants, buy's messages in their order, delivery of real purchases
// through the fake billing service and the loopback server, and the price texts.
#include <gtest/gtest.h>

#include "engine/platform/fake_billing_client.h"
#include "services/net_world.h"
#include "services/store.h"
#include "services/ui_theme.h"

namespace vt::testing {
namespace {

// One message the store announced, kept so that tests can check its text, its colour and how many
// there were.
struct Toast {
    std::string text;
    Color color;
};

// Joins the store to a server world and notes each announcement. Billing is absent until a test
// calls billing(), so a test that doesn't sees the store as it is on a desktop.
class StoreWorld : public NetWorld {
protected:
    void SetUp() override {
        NetWorld::SetUp();
        // Connected before the test body runs, so toasts also holds whatever the first action
        // announces.
        store().announced.connect(tree->root(), [this](const std::string& t, const Color& c) {
            toasts.push_back({t, c});
        });
    }
    Store& store() { return *singleton<Store>(); }
    // Gives the store a fake billing service; ready: it has connected.
    FakeBillingClient& billing(bool ready = true) {
        auto fake = std::make_unique<FakeBillingClient>();
        // The store takes ownership on the next line, so the raw pointer is what the test steers
        // the fake with. It is valid only until set_billing is called again.
        FakeBillingClient* raw = fake.get();
        store().set_billing(std::move(fake));
        if (ready) raw->play_connected();
        return *raw;
    }
    void set_fake(bool on) { data()["settings"]["fake_store"] = on; }
    int64_t gems() { return get_int(data(), "gems"); }
    // Lets spawned deliveries finish their server calls.
    void settle(double seconds = 1.0) {
        // The condition is never true, so the tree is pumped for the whole time. Tests that expect
        // nothing to happen need this, since there is no event to wait for.
        pump_until(*tree, [] { return false; }, seconds);
    }
    // Confirms a purchase token with the server directly, as a first confirmation whose answer the
    // game never read.
    Record confirm_behind(const std::string& product, const std::string& token) {
        // Sends the same kind of request as a delivery does, but past the store, which learns
        // nothing of the answer. The server then knows a token that the game does not.
        Record body = Record{{"platform", "google"}, {"product_id", product}, {"token", token}, {"order_id", ""}};
        return get_map(run(net().call_api("POST", "/api/purchase", body)), "data");
    }
    std::vector<Toast> toasts;
};

// --- Local grants under the developer setting ---------------------------------------------------

// The grants themselves, called directly as the developer setting's buy calls them, so that every
// kind of build checks them (buy's routing to them is in the table below).
TEST_F(StoreWorld, LocalGrantsDoubleTheFirstGemPackSellTheStarterOnceAndStackThePass) {
    int64_t before = gems();
    EXPECT_TRUE(store().first_bonus("gems_27"));
    EXPECT_EQ(store().fake_buy("gems_27"), "");
    // The first purchase of the pack counts twice, 2 * 27 = 54; the next one adds the plain 27.
    EXPECT_EQ(gems(), before + 54);
    EXPECT_FALSE(store().first_bonus("gems_27"));
    EXPECT_EQ(store().fake_buy("gems_27"), "");
    EXPECT_EQ(gems(), before + 54 + 27);

    EXPECT_EQ(store().fake_buy("starter_pack"), "");
    EXPECT_EQ(save().item_count("summon_ticket"), 10);
    EXPECT_TRUE(store().owned_once("starter_pack"));
    // The refusal comes before any grant, so the tickets stay at 10 and no toast is added.
    EXPECT_EQ(store().fake_buy("starter_pack"), "Already bought");
    EXPECT_EQ(save().item_count("summon_ticket"), 10);

    EXPECT_EQ(store().fake_buy("monthly_pass"), "");
    // A day of slack, because the time left is counted in whole days.
    EXPECT_GE(store().pass_days_left(), 29);
    EXPECT_LE(store().pass_days_left(), 30);
    // Three days on, 27 of the 30 days are left. The second pass adds 30 to those, which makes 57;
    // counting from today would give only 30.
    fake_clock.advance(3 * 86400);
    EXPECT_EQ(store().fake_buy("monthly_pass"), "");
    EXPECT_GE(store().pass_days_left(), 57);  // the second month starts where the first one ends
    EXPECT_LE(store().pass_days_left(), 57);
    // Each grant is written and announced in the good colour.
    EXPECT_EQ(get_list(saved(), "bought"), Record::parse(R"(["gems_27", "starter_pack", "monthly_pass"])"));
    // Five grants give five toasts: two gem packs, the starter once, two passes. In "bought" each
    // product still appears only once.
    ASSERT_EQ(toasts.size(), 5u);
    EXPECT_EQ(toasts[0].text, "27 Gems: 54 gems");
    EXPECT_EQ(toasts[0].color, UiTheme::GOOD);
    // Local grants must not reach the server at all.
    EXPECT_TRUE(server.requests("/api/purchase").empty());
}

// --- buy's messages, each case also meeting every later condition it can ----------------------

TEST_F(StoreWorld, BuyAnswersInItsOrderOfPrecedence) {
    // One row of the table. The flags set up the state before buy is called: the starter already
    // owned, another flow open, the developer setting on, a billing service present, that service
    // connected, the server out of reach. start_answer is what the service replies when a flow is
    // started.
    struct Case {
        const char* name;
        const char* id;
        bool bought_starter, busy, fake, billing, ready, server_down;
        Record start_answer;
        const char* expect;
    };
    // Response code 0 means the flow was opened; the two refused rows use other codes.
    const Record started = Record{{"response_code", 0}};
    // Rows go from the earliest check to the last. The first, for example, has an open flow, the
    // developer setting and a dead server as well, yet must answer "Unknown product". A check
    // moved in buy makes such a row answer with another message.
    for (const Case& c : {
             Case{"unknown product", "nothing", true, true, true, true, false, true, started, "Unknown product"},
             Case{"once-only bought", "starter_pack", true, true, true, true, false, true, started, "Already bought"},
             Case{"flow open", "gems_27", false, true, true, true, true, true, started, "A purchase is in progress"},
             // A release build ignores the setting and meets the next condition instead.
             Case{"developer setting", "gems_27", false, false, true, false, false, true, started,
                  DEVELOPER_BUILD ? "" : "Purchases need the Google Play version of the game"},
             Case{"no billing", "gems_27", false, false, false, false, false, true, started,
                  "Purchases need the Google Play version of the game"},
             Case{"billing connecting", "gems_27", false, false, false, true, false, true, started,
                  "Connecting to Google Play: try again in a moment"},
             Case{"no account", "gems_27", false, false, false, true, true, true, started,
                  "Can't reach the server: check your connection"},
             Case{"refused", "gems_27", false, false, false, true, true, false,
                  Record{{"response_code", 4}, {"debug_message", "Item unavailable"}}, "Google Play: Item unavailable"},
             Case{"refused silently", "gems_27", false, false, false, true, true, false, Record{{"response_code", 3}},
                  "Google Play: purchase failed"},
             Case{"started", "gems_27", false, false, false, true, true, false, started, ""},
         }) {
        SCOPED_TRACE(c.name);
        // The rows share one store and one save, so each begins by undoing what the row before it
        // left behind.
        data().erase("account");
        data()["bought"] = c.bought_starter ? Record::array({"starter_pack"}) : Record::array();
        // The setting must be off while the open flow is prepared below. With it on, a developer
        // build would grant gems_150 locally and no flow would open.
        set_fake(false);
        store().set_billing(nullptr);
        // An earlier row may have pointed the game at an address where nothing answers.
        net().base = server.base();
        FakeBillingClient* fake = nullptr;
        if (c.billing) {
            fake = &billing(true);
            if (c.busy) {
                // Opens a real flow, which needs a connected service and a reachable server. That
                // is why ready, the start answer and the server fault are applied only afterwards.
                ASSERT_EQ(run(store().buy("gems_150")), "");
            }
            fake->ready = c.ready;
            fake->start_answer = c.start_answer;
        }
        set_fake(c.fake);
        if (c.server_down) {
            // The flow opened above may have made an account. Without one, buy has to ask the
            // server, which is how the missing connection shows.
            data().erase("account");
            net().base = "http://127.0.0.1:9";
        }
        // Counted after the setup, so the checks below see only what this one buy adds.
        int connects = fake ? fake->connects : 0;
        size_t flows = fake ? fake->flows.size() : 0;
        int64_t before = gems();
        EXPECT_EQ(run(store().buy(c.id)), c.expect);
        const std::string name = c.name;
        bool opened = name == "started";
        // The service is asked only past every check; a refusal leaves no flow open.
        bool asked = opened || name.rfind("refused", 0) == 0;
        if (fake) {
            EXPECT_EQ(fake->flows.size(), flows + (asked ? 1 : 0));
            // Only a service that is present but not connected is asked to connect again.
            EXPECT_EQ(fake->connects, connects + (std::string(c.name) == "billing connecting" ? 1 : 0));
        }
        // An open flow stays open through a refused buy, and a started one opens its own.
        EXPECT_EQ(store().busy(), c.busy || opened);
        // "bought" was emptied for this row, so the local grant is a first purchase: 54 gems, not
        // 27.
        EXPECT_EQ(gems() - before, std::string(c.name) == "developer setting" && DEVELOPER_BUILD ? 54 : 0);
    }
}

TEST_F(StoreWorld, AFlowIsTiedToThePlayersAccountAndEndsWithTheNextUpdate) {
    FakeBillingClient& fake = billing();
    EXPECT_TRUE(store().available());
    EXPECT_EQ(run(store().buy("gems_27")), "");
    ASSERT_EQ(fake.flows.size(), 1u);
    EXPECT_EQ(fake.flows[0].product_id, "gems_27");
    // The flow carries the id of the account that buy made on the way, as the test made none
    // itself.
    EXPECT_EQ(fake.flows[0].account_id, get_str(net().account(), "id"));
    EXPECT_EQ(run(store().buy("gems_150")), "A purchase is in progress");
    fake.play_update(1);  // cancelled: nothing to say
    EXPECT_FALSE(store().busy());
    EXPECT_TRUE(toasts.empty());
    // Succeeds only because the cancelled flow was closed; a moment ago the same call was turned
    // down.
    EXPECT_EQ(run(store().buy("gems_150")), "");
    // With no message from the service the toast falls back to the code, here 7. The next update
    // has a message, which takes the code's place, and is announced although no flow is open.
    fake.play_update(7, {}, "");
    EXPECT_FALSE(store().busy());
    fake.play_update(3, {}, "Billing unavailable");
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].text, "Purchase failed (7)");
    EXPECT_EQ(toasts[1].text, "Purchase failed (Billing unavailable)");
    EXPECT_EQ(toasts[1].color, UiTheme::BAD);
}

TEST_F(StoreWorld, DesktopHasNoBillingSoRealPurchasesAreUnavailable) {
    EXPECT_EQ(store().billing(), nullptr);
    EXPECT_FALSE(store().available());
    set_fake(true);
    EXPECT_EQ(store().available(), DEVELOPER_BUILD) << "only the developer setting of a developer build sells";
}

// fake() takes the kind of build as an argument, so one build can check the answers for both. Only
// the setting and a developer build together give true.
TEST_F(StoreWorld, OnlyADeveloperBuildGrantsPurchasesLocally) {
    struct Case {
        const char* name;
        bool setting;
        bool developer_build;
        bool fake;
    };
    const Case cases[] = {{"developer_on", true, true, true},
                          {"developer_off", false, true, false},
                          {"release_ignores_the_setting", true, false, false},
                          {"release_off", false, false, false}};
    for (const auto& c : cases) {
        set_fake(c.setting);
        EXPECT_EQ(store().fake(c.developer_build), c.fake) << c.name;
    }
}

// --- Delivery ---------------------------------------------------------------------------------

TEST_F(StoreWorld, AConfirmedPurchaseIsGrantedWithTheServersRewardThenConsumed) {
    FakeBillingClient& fake = billing();
    int64_t before = gems();
    fake.play_update(0, {FakeBillingClient::purchase_record("gems_27", "tok-1", 1, "GPA.7")});
    // Consuming is the last step of a delivery, so once the token is listed the grant has been
    // made and can be checked.
    ASSERT_TRUE(pump_until(*tree, [&] { return !fake.consumed.empty(); }));
    EXPECT_EQ(gems(), before + 54);
    EXPECT_EQ(fake.consumed, std::vector<std::string>{"tok-1"});
    auto sent = server.requests("/api/purchase");
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as parsed JSON, so the order of its keys doesn't matter.
    EXPECT_EQ(parse_object(get_str(sent[0], "body")),
              Record::parse(R"({"platform":"google","product_id":"gems_27","token":"tok-1","order_id":"GPA.7"})"));
    // The saved record is checked as well as the live one: a consumed purchase is not handed over
    // again, so the grant must already be written.
    EXPECT_EQ(get_list(saved(), "bought"), Record::parse(R"(["gems_27"])"));
    EXPECT_EQ(get_int(saved(), "gems"), before + 54);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "27 Gems: 54 gems");
    EXPECT_EQ(toasts[0].color, UiTheme::GOOD);
}

TEST_F(StoreWorld, APurchaseWhoseAnswerWasLostIsGrantedOnceAndNeverTwice) {
    FakeBillingClient& fake = billing();
    // The account must exist first, so that the token confirmed behind the game's back belongs to
    // this player.
    make_account();
    int64_t before = gems();
    // The first confirmation reached the server, but its answer never came back.
    ASSERT_EQ(get_int(get_map(confirm_behind("gems_27", "tok-lost"), "reward"), "gems"), 54);
    fake.play_owned({FakeBillingClient::purchase_record("gems_27", "tok-lost")});
    ASSERT_TRUE(pump_until(*tree, [&] { return fake.consumed.size() == 1; }));
    EXPECT_EQ(gems(), before + 54);
    // Owned purchases arrive silently.
    EXPECT_TRUE(toasts.empty());
    // The service hands it over again (its consumption was lost too): the server answers the same
    // reward once more, and the game knows the token.
    fake.play_owned({FakeBillingClient::purchase_record("gems_27", "tok-lost")});
    // The second round grants nothing but must still consume, or the service would go on handing
    // the purchase over. The token in granted_tokens is what stops a second 54 gems.
    ASSERT_TRUE(pump_until(*tree, [&] { return fake.consumed.size() == 2; }));
    EXPECT_EQ(gems(), before + 54);
    EXPECT_EQ(get_list(saved(), "granted_tokens"), Record::parse(R"(["tok-lost"])"));
}

TEST_F(StoreWorld, AnotherAccountsTokenGrantsNothingButItsPassEndIsSavedAtOnce) {
    FakeBillingClient& fake = billing();
    make_account();
    // The server now holds tok-a for the first account, which the device is about to forget.
    confirm_behind("monthly_pass", "tok-a");
    // This device now plays a new account, which bought a pass of its own elsewhere.
    data().erase("account");
    make_account();
    // The second account's own pass end, which the answer for the other account's token must bring
    // along.
    int64_t mine = get_int(confirm_behind("monthly_pass", "tok-b"), "pass_until");
    ASSERT_GT(mine, 0);
    int64_t before = gems();
    fake.play_update(0, {FakeBillingClient::purchase_record("monthly_pass", "tok-a")});
    // The foreign token is consumed too, although it gives this player nothing.
    ASSERT_TRUE(pump_until(*tree, [&] { return !fake.consumed.empty(); }));
    EXPECT_EQ(gems(), before);
    // Read from the saved record: the pass end is written even when no grant follows that would
    // cause a save.
    EXPECT_EQ(get_int(saved(), "pass_until"), mine);
    EXPECT_TRUE(get_list(saved(), "bought").empty());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(StoreWorld, AFailedConfirmationLeavesThePurchaseUnconsumedForTheNextConnection) {
    FakeBillingClient& fake = billing();
    make_account();
    int64_t before = gems();
    // The fault hits one request only: the delivery further down gets through without it being
    // cleared. Its error text ends up in brackets in the toast.
    server.fault("/api/purchase", 500, R"({"error":"maintenance"})");
    fake.play_update(0, {FakeBillingClient::purchase_record("gems_27", "tok-2")});
    ASSERT_TRUE(pump_until(*tree, [&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts[0].text, "Couldn't confirm the purchase yet: it will arrive automatically (maintenance)");
    EXPECT_EQ(toasts[0].color, UiTheme::BAD);
    // Leaving it unconsumed is what keeps the purchase alive, as the service lists it again.
    EXPECT_TRUE(fake.consumed.empty());
    EXPECT_EQ(gems(), before);
    // The next connection lists it among the owned purchases and it arrives without a word.
    int queries = fake.purchase_queries;
    // Connecting only makes the store ask for the owned purchases. The fake's answer has to be
    // played by hand on the line after the check.
    fake.play_connected();
    EXPECT_EQ(fake.purchase_queries, queries + 1);
    fake.play_owned({FakeBillingClient::purchase_record("gems_27", "tok-2")});
    ASSERT_TRUE(pump_until(*tree, [&] { return !fake.consumed.empty(); }));
    EXPECT_EQ(gems(), before + 54);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(StoreWorld, UnpaidUnknownOrTokenlessPurchasesAreLeftAlone) {
    FakeBillingClient& fake = billing();
    make_account();
    int64_t before = gems();
    // The third argument is the purchase state, and 2 means not paid yet. As part of an update
    // this is announced; in the owned list below it stays silent.
    fake.play_update(0, {FakeBillingClient::purchase_record("gems_27", "tok-p", 2)});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Payment pending: your purchase arrives once it clears");
    // Three reasons to leave a purchase alone, one each: not paid, a product the store does not
    // sell, and an empty token.
    fake.play_owned({FakeBillingClient::purchase_record("gems_27", "tok-q", 2),
                     FakeBillingClient::purchase_record("not_sold", "tok-r"),
                     FakeBillingClient::purchase_record("gems_27", "")});
    settle();
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(server.requests("/api/purchase").empty());
    EXPECT_TRUE(fake.consumed.empty());
    EXPECT_EQ(gems(), before);
}

TEST_F(StoreWorld, ConnectingAsksForEveryProductAndTheOwnedPurchases) {
    // Not yet connected: the store has asked for a connection but must hold its queries until it
    // stands.
    FakeBillingClient& fake = billing(false);
    EXPECT_EQ(fake.connects, 1);
    EXPECT_FALSE(store().available());
    fake.play_connected();
    ASSERT_EQ(fake.detail_queries.size(), 1u);
    EXPECT_EQ(fake.detail_queries[0],
              (std::vector<std::string>{"gems_27", "gems_150", "starter_pack", "monthly_pass"}));
    EXPECT_EQ(fake.purchase_queries, 1);
}

TEST_F(StoreWorld, PricesShowTheCatalogDollarsUntilTheServiceNamesLocalOnes) {
    FakeBillingClient& fake = billing();
    int changes = 0;
    store().changed.connect(tree->root(), [&] { ++changes; });
    EXPECT_EQ(store().price_text("gems_27"), "$0.99");
    EXPECT_EQ(store().price_text("monthly_pass"), "$3.99");
    // An unknown product gives a zero price instead of an error.
    EXPECT_EQ(store().price_text("nothing"), "$0.00");
    // The empty price for monthly_pass must not replace the catalog's $3.99.
    fake.play_prices({{"gems_27", "₩1,400"}, {"monthly_pass", ""}});
    Record empty_offers = Record::parse(
        R"({"product_details": [{"product_id": "gems_150", "one_time_purchase_offer_details_list": []}]})");
    // Sent by hand to give a product whose list of offers is empty. It has no price to read, so
    // $4.99 stays.
    fake.product_details.emit(empty_offers);
    EXPECT_EQ(store().price_text("gems_27"), "₩1,400");
    EXPECT_EQ(store().price_text("monthly_pass"), "$3.99");
    EXPECT_EQ(store().price_text("gems_150"), "$4.99");
    // One signal for each answer from the service, not for each product; the second counts
    // although it altered no price.
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace vt::testing
