// The shop: which rows it lists where, the real-money rows' texts through Store, the gem, gold and
// item offers with their refusals, the daily gift by the local date, and the inventory.
#include "ui/shop_screen.h"

#include <gtest/gtest.h>

#include "engine/platform/fake_billing_client.h"
#include "engine/ui/label.h"
#include "services/save_game.h"
#include "services/store.h"
#include "support/screen_world.h"
#include "support/toasts.h"

namespace vt::testing {
namespace {

// gem_store_shown takes the platform name and the setting as arguments and needs no world, so one
// machine can check the rule for every platform.
TEST(ShopPlaces, TheGemStoreShowsOnAndroidOrWithTheDeveloperSetting) {
    struct Case {
        const char* platform;
        bool fake, shown;
    };
    // On Android the store shows whatever the setting says; on the other platforms the answer
    // equals the setting, so Linux gives false for false and true for true.
    for (const Case& c : {Case{"Android", false, true}, Case{"Android", true, true}, Case{"Linux", false, false},
                          Case{"Linux", true, true}, Case{"iOS", false, false}, Case{"Windows", true, true}})
        EXPECT_EQ(ShopScreen::gem_store_shown(c.platform, c.fake), c.shown) << c.platform << " fake=" << c.fake;
}

// Starts a world for each test and reads the shop through its rows. The text helpers accept a null
// screen and answer "(none)" for a missing row or label, so a lost row shows up as a failed
// comparison and not as a crash.
class ShopTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
    }
    // Goes to the shop anew, so a test that edits the record first sees the edit in the rows. Null
    // when the screen in front is not the shop.
    ShopScreen* shop() {
        main->go_to("shop");
        return dynamic_cast<ShopScreen*>(main->screen());
    }
    // Gives the screen in front without navigating. A purchase can replace the screen object, so
    // tests fetch the pointer again here after a press instead of using the old one.
    ShopScreen* current() { return dynamic_cast<ShopScreen*>(main->screen()); }
    // Changes only the record. A screen that is already open keeps the rows it was built with.
    void set_fake(bool on) { data()["settings"]["fake_store"] = on; }
    static std::string title(ShopScreen* s, const std::string& key) { return label(s, key, "Title"); }
    static std::string subtitle(ShopScreen* s, const std::string& key) { return label(s, key, "Sub"); }
    // Each step of the lookup may come back null: the screen, the offer row, the child named by
    // part, or its cast to Label. Any of these ends in "(none)".
    static std::string label(ShopScreen* s, const std::string& key, const char* part) {
        Control* row = s ? s->offer_row(key) : nullptr;
        auto* l = row ? dynamic_cast<Label*>(row->find_child(part)) : nullptr;
        return l ? l->text() : "(none)";
    }
    // The entries' names in list order.
    static std::vector<std::string> entry_names(ShopScreen* s) {
        std::vector<std::string> out;
        for (const auto& c : s->entries()->children()) out.push_back(c->name());
        return out;
    }
    int64_t gems() { return get_int(data(), "gems"); }
    int64_t gold() { return get_int(data(), "gold"); }
    // Presses an offer's price button and runs a frame; a missing button fails the test, not the run.
    static void press(ShopScreen* s, const std::string& key, const char* where = "") {
        // The signal is emitted directly, without a tap on the screen's coordinates, so the row
        // need not be scrolled into view. Callers run frame() themselves before they look at the
        // result.
        Button* b = s ? s->price_button(key) : nullptr;
        if (!b) {
            ADD_FAILURE() << "no price button '" << key << "' " << where;
            return;
        }
        b->pressed.emit();
    }
};

// The gem store on desktop: only the developer setting of a developer build shows it.
class ShopGemStoreTest : public ShopTest {
protected:
    // The skip has to come first: GTEST_SKIP returns from SetUp, so no world is started and the
    // test body does not run. The setting is written last because it lives in the record of the
    // started world.
    void SetUp() override {
        if (!DEVELOPER_BUILD) GTEST_SKIP() << "only a developer build shows the gem store on desktop";
        ShopTest::SetUp();
        set_fake(true);
    }
};

TEST_F(ShopTest, DesktopWithoutTheDeveloperSettingBeginsWithTheDailyGift) {
    ShopScreen* s = shop();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> names = entry_names(s);
    // front() on an empty vector is undefined, so an empty list must stop the test here.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Offer_daily");
    EXPECT_EQ(s->price_button("gems_27"), nullptr);
    for (const auto& n : names) EXPECT_EQ(n.find("Purchases work"), std::string::npos);
    EXPECT_EQ(title(s, "daily"), "Daily gem gift");
    EXPECT_EQ(subtitle(s, "daily"), "10 free gems once a day");
}

TEST_F(ShopGemStoreTest, TheGemStoreListsEveryProductWithItsKindsTexts) {
    ShopScreen* s = shop();
    std::vector<std::string> names = entry_names(s);
    // A heading, the four products in catalog order, then the daily gift: no note, purchases work.
    ASSERT_GE(names.size(), 6u);
    // The range from index 1 up to, but not including, 6 leaves out the heading and holds five
    // names. It relies on the size check above.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.begin() + 6),
              (std::vector<std::string>{"Offer_gems_27", "Offer_gems_150", "Offer_starter_pack", "Offer_monthly_pass",
                                        "Offer_daily"}));
    struct Case {
        const char* id;
        const char* title;
        const char* subtitle;
        const char* price;
    };
    for (const Case& c : {Case{"gems_27", "27 Gems", "27 gems  (x2 first time!)", "$0.99"},
                          Case{"gems_150", "150 Gems", "150 gems  (x2 first time!)", "$4.99"},
                          Case{"starter_pack", "Starter Pack", "10 summon tickets. Once per player.", "$2.99"},
                          Case{"monthly_pass", "Monthly Pass", "Gems now and every login day.", "$3.99"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(title(s, c.id), c.title);
        EXPECT_EQ(subtitle(s, c.id), c.subtitle);
        // An ASSERT, because the next lines dereference the button.
        ASSERT_NE(s->price_button(c.id), nullptr);
        EXPECT_EQ(s->price_button(c.id)->text(), c.price);
        EXPECT_FALSE(s->price_button(c.id)->is_disabled());
    }
}

// No step here reopens the shop: after each press only a frame runs, so the new texts must come
// from the open shop rebuilding itself.
TEST_F(ShopGemStoreTest, PurchasesRebuildTheListThroughTheStoresChangedSignal) {
    ShopScreen* s = shop();
    int64_t before = gems();
    press(s, "gems_27");
    frame();
    // The first purchase of a product pays double: 27 x 2 = 54.
    EXPECT_EQ(gems(), before + 54);
    s = current();
    EXPECT_EQ(subtitle(s, "gems_27"), "27 gems");  // the first-time mark is gone
    // The mark is kept per product, so buying gems_27 leaves the double offer of gems_150
    // standing.
    EXPECT_EQ(subtitle(s, "gems_150"), "150 gems  (x2 first time!)");

    press(s, "starter_pack");
    frame();
    s = current();
    EXPECT_EQ(s->offer_row("starter_pack"), nullptr);  // bought once: left out at once

    press(s, "monthly_pass");
    frame();
    s = current();
    // A bought pass stays in the list, unlike the starter pack: the title gains the days left and
    // the button now offers 30 more.
    EXPECT_EQ(title(s, "monthly_pass"), "Monthly Pass (30 days left)");
    EXPECT_EQ(s->price_button("monthly_pass")->text(), "+30 days $3.99");
}

TEST_F(ShopGemStoreTest, LocalPricesFromTheBillingServiceReplaceTheCatalogsDollars) {
    auto fake = std::make_unique<FakeBillingClient>();
    // The store takes ownership of the client, so the raw pointer is kept before the move to play
    // billing events later. It stays valid only as long as the store holds the client.
    FakeBillingClient* billing = fake.get();
    singleton<Store>()->set_billing(std::move(fake));
    billing->play_connected();
    ShopScreen* s = shop();
    EXPECT_EQ(s->price_button("gems_150")->text(), "$4.99");
    // The prices arrive while the shop is open, and the test does not go to it again. gems_27 is
    // left out of the list, so it must keep the catalog's $0.99.
    billing->play_prices({{"gems_150", "4,99 €"}, {"monthly_pass", "₩5,500"}});
    frame();
    s = current();
    EXPECT_EQ(s->price_button("gems_150")->text(), "4,99 €");
    EXPECT_EQ(s->price_button("gems_27")->text(), "$0.99");
    EXPECT_EQ(s->price_button("monthly_pass")->text(), "₩5,500");
}

TEST_F(ShopGemStoreTest, APurchaseThatCannotStartIsToastedInTheErrorColour) {
    ShopScreen* s = shop();
    run(0.3);
    // The developer setting goes off under the open screen: a real purchase with no billing service.
    set_fake(false);
    // The button is still there because the screen was built while the setting was on; the choice
    // between a pretend and a real purchase is made at the press.
    press(s, "gems_150");
    frame();
    std::vector<ShownToast> shown = toasts_of(current());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Purchases need the Google Play version of the game");
    EXPECT_EQ(shown[0].color, UiTheme::BAD);
}

TEST_F(ShopGemStoreTest, APressAfterTheStoreServiceIsGoneIsLoggedAndGrantsNothing) {
    ShopScreen* s = shop();
    int64_t before = gems();
    // remove_child hands the node's ownership to the test, and the reset below destroys the store
    // while the shop stays open. The press must therefore cope with a store that was there when
    // the rows were built.
    std::unique_ptr<Node> gone = tree->root()->remove_child(singleton<Store>());
    ASSERT_NE(gone, nullptr);
    gone.reset();
    press(s, "gems_27");
    frame();
    EXPECT_EQ(gems(), before);
    EXPECT_TRUE(logged("no store service: the purchase of 'gems_27' was not started"));
}

// Runs in both kinds of build, since it uses the plain fixture that does not skip. Each
// expectation compares with DEVELOPER_BUILD, so one body states both outcomes.
TEST_F(ShopTest, ADeveloperSettingInAReleaseBuildShowsNoGemStore) {
    set_fake(true);
    ShopScreen* s = shop();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->price_button("gems_27") != nullptr, DEVELOPER_BUILD);
    EXPECT_EQ(entry_names(s).front() == "Offer_daily", !DEVELOPER_BUILD);
}

TEST_F(ShopTest, DailyGiftOncePerLocalDate) {
    ShopScreen* s = shop();
    int64_t before = gems();
    EXPECT_EQ(s->price_button("daily")->text(), "Claim");
    s->price_button("daily")->pressed.emit();
    frame();
    EXPECT_EQ(gems(), before + 10);
    // saved() shows what was written, so the claim must reach the save within the same frame and
    // not wait for a later one.
    EXPECT_EQ(get_int(saved(), "gems"), before + 10);
    EXPECT_EQ(get_str(saved(), "shop_daily"), clock().local_date());
    s = current();
    EXPECT_EQ(s->price_button("daily")->text(), "Claimed");
    EXPECT_TRUE(s->price_button("daily")->is_disabled());
    // One day in seconds moves the local date on, so the stored date no longer matches. The shop
    // is opened again to build the row for the new day.
    fake_clock.advance(86400);
    EXPECT_EQ(shop()->price_button("daily")->text(), "Claim");
}

TEST_F(ShopTest, GemAndGoldOffersSpendOrRefuseWithoutSpending) {
    struct Case {
        const char* name;
        const char* key;
        int64_t gems, gold;
        const char* toast;  // "" when the offer rebuilds the list instead
        int64_t gems_after, gold_after;
    };
    // The prices can be read from the pairs: a refill costs 5 gems (5 to 0, refused at 4), box
    // slots 5 gems (7 to 2) and a ticket 3000 gold (refused at 2999). Refused cases keep their
    // balance.
    const Case cases[] = {
        {"refill", "refill", 5, 0, "Stamina refilled", 0, 0},
        {"refill, poor", "refill", 4, 0, "Not enough gems", 4, 0},
        {"box slots", "box", 7, 0, "", 2, 0},
        {"box slots, poor", "box", 0, 0, "Not enough gems", 0, 0},
        {"ticket", "ticket", 0, 3000, "Got a summon ticket", 0, 0},
        {"ticket, poor", "ticket", 0, 2999, "Not enough gold", 0, 2999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so everything an offer can change is set again before each
        // one, and before the shop is opened.
        data()["gems"] = c.gems;
        data()["gold"] = c.gold;
        data()["stamina"] = 10;
        data()["box_limit"] = 25;
        data()["items"] = Record::object();
        ShopScreen* s = shop();
        EXPECT_EQ(subtitle(s, "box"), "Current limit 25");
        s->price_button(c.key)->pressed.emit();
        frame();
        EXPECT_EQ(gems(), c.gems_after);
        EXPECT_EQ(gold(), c.gold_after);
        // Derived from the expected balances: 7 gems to 2 means paid, 4 to 4 means refused. A case
        // whose price was zero would count as refused.
        bool paid = c.gems_after != c.gems || c.gold_after != c.gold;
        if (std::string(c.toast).empty()) {
            // Only the addresses are compared, because the old screen may be gone once the list is
            // rebuilt.
            EXPECT_NE(current(), s);
        } else {
            std::vector<ShownToast> shown = toasts_of(s);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.toast);
            // Refusals use BAD. Of the paid offers, the ticket case starts with gold and expects
            // GOLD, while the refill starts with none and expects GOOD.
            EXPECT_EQ(shown[0].color, paid ? (c.gold > 0 ? UiTheme::GOLD : UiTheme::GOOD) : UiTheme::BAD);
        }
        // What each offer gives, only when paid, and written at once.
        EXPECT_EQ(get_int(data(), "stamina"), std::string(c.key) == "refill" && paid ? 10 + save().max_stamina() : 10);
        // The offer adds ten slots: 25 becomes 35.
        EXPECT_EQ(get_int(data(), "box_limit"), std::string(c.key) == "box" && paid ? 35 : 25);
        EXPECT_EQ(save().item_count("summon_ticket"), std::string(c.key) == "ticket" && paid ? 1 : 0);
        if (paid) {
            EXPECT_EQ(get_int(saved(), "gems"), c.gems_after);
            EXPECT_EQ(get_int(saved(), "gold"), c.gold_after);
        }
    }
}

// Neither way of gaining stamina is clamped to the maximum. The refill adds a whole bar to what is
// left, so max - 1 becomes 2 * max - 1; a can adds 20 even to a full bar.
TEST_F(ShopTest, RefillAndCanBothLiftStaminaPastTheBar) {
    const int max = save().max_stamina();
    data()["gems"] = 5;
    data()["stamina"] = max - 1;
    shop()->price_button("refill")->pressed.emit();
    frame();
    EXPECT_EQ(save().stamina(), 2 * max - 1);

    data()["stamina"] = max;
    ShopScreen* s = shop();
    EXPECT_EQ(s->price_button("can")->text(), "Use (0)");
    EXPECT_TRUE(s->price_button("can")->is_disabled());
    // add_item changes the record but not the open rows, so the shop is opened again to show the
    // new count.
    save().add_item("stamina_can", 2);
    s = shop();
    EXPECT_EQ(s->price_button("can")->text(), "Use (2)");
    EXPECT_FALSE(s->price_button("can")->is_disabled());
    s->price_button("can")->pressed.emit();
    frame();
    EXPECT_EQ(save().stamina(), max + 20);
    EXPECT_EQ(get_int(saved(), "stamina"), max + 20);
    EXPECT_EQ(current()->price_button("can")->text(), "Use (1)");
}

TEST_F(ShopTest, InventoryListsHeldItemsByIdOrSaysThereAreNone) {
    data()["items"] = Record::object();
    std::vector<std::string> names = entry_names(shop());
    ASSERT_GE(names.size(), 2u);
    // The note is the last entry of the list, after the offers; the cast also proves that it is a
    // plain label and not an item row.
    Label* note = dynamic_cast<Label*>(current()->entries()->children().back().get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No items yet. Clear quests to find shards, orbs and eggs.");

    // The ids are given out of order on purpose of the check: exp_m, mystery_box, summon_ticket is
    // the order by id, while the shown names would sort differently.
    data()["items"] = {{"summon_ticket", 2}, {"exp_m", 3}, {"mystery_box", 1}};
    ShopScreen* s = shop();
    std::vector<std::string> lines;
    // rfind with position 0 matches only at the start of the name, so offers and headings are
    // passed over.
    for (const auto& c : s->entries()->children())
        if (c->name().rfind("Item_", 0) == 0)
            lines.push_back(dynamic_cast<Label*>(c->find_child("Text"))->text());
    // Sorted by id; an item the catalog lacks shows its id.
    EXPECT_EQ(lines, (std::vector<std::string>{" Orb x3", " mystery_box x1", " Summon Ticket x2"}));
}

}  // namespace
}  // namespace vt::testing
