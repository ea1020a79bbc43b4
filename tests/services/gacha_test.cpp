// Summoning on the economy fixture: rates, pools, pity, the ten-summon guarantee, prices and refusals,
// the all-or-nothing save, and the monthly summon points.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/random.h"
#include "services/gacha.h"
#include "services/missions.h"
#include "services/save_transaction.h"
#include "support/economy_world.h"

namespace vt {
namespace {

// Works on the small economy catalog, where the pools are known by name. Tests set gems, pity and
// box directly in the save data, then call pull and compare the whole record.
class GachaTest : public testing::EconomyWorld {
protected:
    Gacha& gacha() { return *singleton<Gacha>(); }
    // Funds and box space far beyond what any test here spends, so that a pull is never refused
    // for either.
    void rich() {
        data()["gems"] = 1000000;
        data()["friend_points"] = 1000000;
        data()["box_limit"] = 1000000;
    }
    // The stars of the family's first form, which are what a summon rolls; the rarity in a result
    // belongs to the form.
    int natural(const Record& r) { return gd().natural_stars(get_str(r, "form")); }
};

TEST_F(GachaTest, BannersInOrder) {
    Record b = gacha().banners();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], Record::parse(R"({"id": "standard", "name": "Standard Summon", "currency": "gems",
        "desc": "Every summonable monster. 10x: at least one 4-star. A 5-star within 100 summons, guaranteed."})"));
    EXPECT_EQ(get_str(b[1], "currency"), "friend_points");
    EXPECT_EQ(gacha().banner("friend"), b[1]);
    // An unknown id gives an empty record, which pull turns into its "Unknown banner" refusal.
    EXPECT_TRUE(gacha().banner("nope").empty());
}

TEST_F(GachaTest, PoolsHoldFirstFormsOfSummonableFamiliesSorted) {
    EXPECT_EQ(gacha().pool(2), Record::parse(R"(["imp_fire_1", "pixie_water_1"])"));
    EXPECT_EQ(gacha().pool(3), Record::parse(R"(["golem_wood_1", "slime_fire_1"])"));
    // pirate_dark_1 (4 stars) is drop-only; evolved forms never enter a pool.
    EXPECT_EQ(gacha().pool(4), Record::parse(R"(["wolf_water_1"])"));
    EXPECT_EQ(gacha().pool(5), Record::parse(R"(["angel_light_1"])"));
    // A star count without families gives an empty list and no error, so pull itself has to handle
    // an empty pool.
    EXPECT_TRUE(gacha().pool(6).empty());
}

TEST_F(GachaTest, StarRollsFollowTheRates) {
    for (const auto& row : Gacha::RATES) {
        std::map<int, int> count;
        // With 200000 draws the share of a 50% outcome has a standard deviation of about 0.0011,
        // so the tolerance of 0.006 is more than five of them and a false alarm is very rare.
        const int draws = 200000;
        for (int i = 0; i < draws; ++i) ++count[Gacha::roll_stars(row.banner)];
        EXPECT_NEAR(count[2] / double(draws), row.two, 0.006) << row.banner;
        EXPECT_NEAR(count[3] / double(draws), row.three, 0.006) << row.banner;
        EXPECT_NEAR(count[4] / double(draws), row.four, 0.006) << row.banner;
        // The friend banner's five stars are so rare that a tolerance of 0.006, or 1200 draws,
        // would accept even none. The count itself is bounded instead, from 4 to 49.
        if (std::string(row.banner) == "friend") {
            EXPECT_GT(count[5], 3);
            EXPECT_LT(count[5], 50);
        }
    }
}

TEST_F(GachaTest, ReplacedFiveStarChanceKeepsTheOthersInProportion) {
    std::map<int, int> count;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++count[Gacha::roll_stars("standard", 0.5)];
    EXPECT_NEAR(count[5] / double(draws), 0.5, 0.006);
    // The other stars normally share 0.99 and now share 0.5, so each shrinks by the same factor:
    // four stars go from 0.1 to about 0.0505, two stars from 0.49 to about 0.2475.
    double k = 0.5 / 0.99;
    EXPECT_NEAR(count[4] / double(draws), 0.1 * k, 0.006);
    EXPECT_NEAR(count[2] / double(draws), 0.49 * k, 0.006);
    // The two ends have to be exact, since the forced summon relies on a chance of 1.0 never
    // missing.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Gacha::roll_stars("standard", 1.0), 5);
    for (int i = 0; i < 100; ++i) EXPECT_NE(Gacha::roll_stars("standard", 0.0), 5);
}

TEST_F(GachaTest, SoftPityRisesToTheGuarantee) {
    // The argument is the number of the summon since the last five-star, counted from 1. The
    // chance is flat up to 50, climbs to 0.2 at 99, and is certain from 100 on.
    EXPECT_DOUBLE_EQ(Gacha::five_star_chance(1), 0.01);
    EXPECT_DOUBLE_EQ(Gacha::five_star_chance(50), 0.01);
    EXPECT_DOUBLE_EQ(Gacha::five_star_chance(99), 0.2);
    EXPECT_DOUBLE_EQ(Gacha::five_star_chance(100), 1.0);
    EXPECT_DOUBLE_EQ(Gacha::five_star_chance(250), 1.0);
    // Starts by comparing 51 with 50, so the rise has to begin right there and may not pause on
    // the way to 99.
    for (int n = 51; n <= 99; ++n) EXPECT_GT(Gacha::five_star_chance(n), Gacha::five_star_chance(n - 1)) << n;
    // The stored pity counts summons already made, so the next one is number 50, the last at the
    // base chance, and 100 - 49 = 51 are left until the guarantee.
    data()["gacha"]["pity"] = 49;
    EXPECT_DOUBLE_EQ(gacha().next_five_star_chance(), 0.01);
    EXPECT_EQ(gacha().pity_left(), 51);
}

TEST_F(GachaTest, EveryStandardTenSummonHoldsAFourStar) {
    rich();
    // Without the guarantee a ten would miss four stars or better with a chance of about 0.89^10,
    // or 31%, so 300 pulls would hardly fail to show it.
    for (int i = 0; i < 300; ++i) {
        data()["box"] = Record::array();
        Record r = gacha().pull("standard", 10);
        ASSERT_TRUE(get_bool(r, "ok")) << get_str(r, "error");
        ASSERT_EQ(r["results"].size(), 10u);
        bool four = false;
        for (const Record& s : r["results"]) four = four || natural(s) >= 4;
        ASSERT_TRUE(four) << "pull " << i;
    }
    // Counts single summons and not calls: 300 * 10.
    EXPECT_EQ(get_int(data()["gacha"], "pulls"), 3000);
}

TEST_F(GachaTest, PityNeverLetsAHundredSummonsPassWithoutAFiveStar) {
    rich();
    int since = 0, longest = 0;
    for (int i = 0; i < 60; ++i) {
        data()["box"] = Record::array();
        Record r = gacha().pull("standard", 10);
        ASSERT_TRUE(get_bool(r, "ok"));
        for (const Record& s : r["results"]) {
            ++since;
            // The reset comes before the maximum is taken, so a five-star on summon 100 leaves
            // longest at 99, which the final check still accepts.
            if (natural(s) >= 5) since = 0;
            longest = std::max(longest, since);
        }
        // The stored pity must follow each summon inside a ten: a five-star in the fourth place
        // leaves 6 and not 0 or 10, if no other comes after it.
        EXPECT_EQ(get_int(data()["gacha"], "pity"), since);
        EXPECT_GE(gacha().pity_left(), 1);
        EXPECT_LE(gacha().pity_left(), 100);
    }
    EXPECT_LT(longest, 100);
}

TEST_F(GachaTest, TheHundredthSummonIsForcedToFiveStars) {
    rich();
    // 99 summons without a five-star make the next one number 100, with a chance of 1.0.
    // angel_light_1 is the only five-star in the pool, so the result is known in full.
    data()["gacha"]["pity"] = 99;
    Record r = gacha().pull("standard", 1);
    ASSERT_TRUE(get_bool(r, "ok"));
    EXPECT_EQ(get_str(r["results"][0], "form"), "angel_light_1");
    EXPECT_EQ(get_int(r["results"][0], "rarity"), 5);
    EXPECT_EQ(get_int(data()["gacha"], "pity"), 0);
}

TEST_F(GachaTest, PricesByPath) {
    struct Case {
        const char* banner;
        int n;
        bool ticket;
        int64_t gems, fp, tickets;  // spent
    };
    // Gems cost 5 and friend points 200 per summon, with no discount for ten. A ticket pays for a
    // whole pull, whatever its size, and on either banner.
    const Case cases[] = {
        {"standard", 1, false, 5, 0, 0},  {"standard", 10, false, 50, 0, 0}, {"standard", 3, false, 15, 0, 0},
        {"friend", 1, false, 0, 200, 0},  {"friend", 10, false, 0, 2000, 0}, {"standard", 10, true, 0, 0, 1},
        {"friend", 10, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from the same funds and an empty box, so what is missing afterwards is
        // the price of this pull alone.
        data()["box"] = Record::array();
        data()["gems"] = 100;
        data()["friend_points"] = 5000;
        data()["items"]["summon_ticket"] = 2;
        Record r = gacha().pull(c.banner, c.n, c.ticket);
        ASSERT_TRUE(get_bool(r, "ok")) << c.banner << " " << c.n;
        EXPECT_EQ(r["results"].size(), static_cast<size_t>(c.n));
        EXPECT_EQ(box_size(), static_cast<size_t>(c.n));
        EXPECT_EQ(get_int(data(), "gems"), 100 - c.gems) << c.banner << " " << c.n;
        EXPECT_EQ(get_int(data(), "friend_points"), 5000 - c.fp) << c.banner << " " << c.n;
        EXPECT_EQ(save().item_count("summon_ticket"), 2 - c.tickets) << c.banner << " " << c.n;
        EXPECT_EQ(saved()["box"].size(), static_cast<size_t>(c.n));  // saved with the price
    }
}

TEST_F(GachaTest, FriendSummonsTouchNoPityAndHaveNoGuarantee) {
    rich();
    data()["gacha"]["pity"] = 40;
    // Tickets pay for the even rounds, 15 out of 30, so exactly this many are needed and both ways
    // of paying are covered.
    data()["items"]["summon_ticket"] = 15;
    bool some_without_four = false;
    for (int i = 0; i < 30; ++i) {
        data()["box"] = Record::array();
        Record r = gacha().pull("friend", 10, i % 2 == 0);
        ASSERT_TRUE(get_bool(r, "ok")) << get_str(r, "error");
        bool four = false;
        for (const Record& s : r["results"]) four = four || natural(s) >= 4;
        // One ten without a four-star is enough to show that the guarantee does not apply here.
        some_without_four = some_without_four || !four;
    }
    EXPECT_TRUE(some_without_four);
    EXPECT_EQ(get_int(data()["gacha"], "pity"), 40);
    // The total of summons does count friend pulls, unlike the pity.
    EXPECT_EQ(get_int(data()["gacha"], "pulls"), 300);
}

TEST_F(GachaTest, ResultsAreObtainResultsWithFormAndRarity) {
    rich();
    Record r = gacha().pull("standard", 10);
    ASSERT_TRUE(get_bool(r, "ok"));
    std::map<std::string, int> seen;
    for (const Record& s : r["results"]) {
        std::string form = get_str(s, "form");
        // Only the first copy of a form within the pull is new, so the counter is raised after the
        // checks. This relies on the player owning none of these forms beforehand.
        EXPECT_EQ(get_bool(s, "new"), seen[form] == 0) << form;
        EXPECT_EQ(get_bool(s, "dupe"), seen[form] > 0) << form;
        EXPECT_EQ(get_str(save().monster(get_int(s, "uid")), "form"), form);
        EXPECT_EQ(get_int(s, "rarity"), get_int(gd().form(form), "rarity"));
        EXPECT_TRUE(has_key(s, "const"));
        EXPECT_EQ(get_int(save().monster(get_int(s, "uid")), "level"), 1);
        ++seen[form];
    }
    Record m = *singleton<Missions>()->state();
    // The daily mission advances by one per monster, so a ten counts as 10.
    EXPECT_EQ(get_int(m["daily"], "summon"), 10);
}

TEST_F(GachaTest, RefusalsTakeNothingAndGiveNothing) {
    struct Case {
        const char* banner;
        int n;
        bool ticket;
        int64_t box, gems, fp, tickets;
        const char* error;
    };
    // Most rows sit just past a limit: 49 gems where ten cost 50, 4 where one costs 5, 599 points
    // where three cost 600. The second row shows that a ticket does not get round the box limit,
    // as 16 + 10 = 26 is too many.
    const Case cases[] = {
        {"standard", 10, false, 20, 500, 500, 1, "Box is full. Expand it in the Shop."},
        {"standard", 10, true, 16, 500, 500, 1, "Box is full. Expand it in the Shop."},
        {"standard", 10, false, 0, 49, 500, 1, "Not enough gems"},
        {"standard", 1, false, 0, 4, 5000, 1, "Not enough gems"},
        {"friend", 3, false, 0, 500, 599, 1, "Not enough friend points"},
        {"standard", 1, true, 0, 500, 500, 0, "No summon tickets"},
        {"friend", 1, true, 0, 500, 500, 0, "No summon tickets"},
        {"moon", 1, false, 0, 500, 500, 1, "Unknown banner"},
    };
    for (const Case& c : cases) {
        data()["box"] = Record::array();
        for (int i = 0; i < c.box; ++i) add("imp_fire_1");
        data()["gems"] = c.gems;
        data()["friend_points"] = c.fp;
        data()["items"] = Record::object();
        // With no tickets the key is left out altogether, so a missing entry has to count as zero.
        if (c.tickets) data()["items"]["summon_ticket"] = c.tickets;
        // Taken after the setup and compared as a whole, so a refusal that touched pity or the
        // summon counter would show up as well as a lost price.
        Record before = data();
        Record r = gacha().pull(c.banner, c.n, c.ticket);
        EXPECT_FALSE(get_bool(r, "ok"));
        EXPECT_EQ(get_str(r, "error"), c.error) << c.banner << " " << c.n;
        EXPECT_EQ(data(), before) << c.error;
    }
}

TEST_F(GachaTest, BoxLimitRefusesATenButNotASingle) {
    for (int i = 0; i < 20; ++i) add("imp_fire_1");
    EXPECT_EQ(get_str(gacha().pull("standard", 10), "error"), "Box is full. Expand it in the Shop.");
    // The refused ten leaves the starting 60 gems alone; the single then fits as monster 21 and
    // costs 5.
    EXPECT_EQ(get_int(data(), "gems"), 60);
    EXPECT_TRUE(get_bool(gacha().pull("standard", 1), "ok"));
    EXPECT_EQ(get_int(data(), "gems"), 55);
    EXPECT_EQ(box_size(), 21u);
}

TEST_F(GachaTest, AFailedSaveUndoesBothThePriceAndTheMonsters) {
    rich();
    // Brings the file to the same state as memory first, so that each can be compared with its own
    // snapshot after the failure.
    ASSERT_TRUE(save().save());
    Record before = data();
    std::string disk = read_save();
    fail_next_save();
    Record r = gacha().pull("standard", 10);
    EXPECT_FALSE(get_bool(r, "ok"));
    EXPECT_EQ(get_str(r, "error"), SaveTransaction::SAVE_FAILED);
    // The pull had changed the data in memory before the write failed, so price, monsters and
    // counters all have to be rolled back.
    EXPECT_EQ(data(), before);
    EXPECT_EQ(read_save(), disk);
    // The next attempt goes through whole.
    EXPECT_TRUE(get_bool(gacha().pull("standard", 10), "ok"));
    EXPECT_EQ(saved()["box"].size(), 10u);
    // Exactly one price is gone, which shows that the failed attempt left no debt behind.
    EXPECT_EQ(get_int(saved(), "gems"), 1000000 - 50);
}

TEST_F(GachaTest, AStarCountWithoutMonstersTakesNoPayment) {
    rich();
    // The empty pool has to be noticed before payment is kept: pity 99 forces a five-star, and
    // none is left to give.
    gd().families.erase("angel_light");  // no 5-star family left
    data()["gacha"]["pity"] = 99;        // the next standard summon must be a 5-star
    Record before = data();
    Record r = gacha().pull("standard", 1);
    EXPECT_EQ(get_str(r, "error"), "No monsters to summon");
    EXPECT_EQ(data(), before);
    gd().families.erase("wolf_water");  // the ten-summon guarantee has no 4-star to give
    data()["gacha"]["pity"] = 0;
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        // A fresh snapshot for each try, because a pull that goes through changes the data for the
        // next one.
        Record again = data();
        Record t = gacha().pull("standard", 10);
        if (!get_bool(t, "ok")) {
            ++refused;
            EXPECT_EQ(data(), again);
        }
    }
    // Makes sure the comparison inside the loop has run at least once; otherwise the test could
    // pass without checking anything.
    EXPECT_GT(refused, 0);
}

TEST_F(GachaTest, MonthlyPointsStartAfreshEachMonth) {
    gacha().add_monthly_points(120);
    gacha().add_monthly_points(30);
    EXPECT_EQ(*gacha().monthly(), Record::parse(R"({"month": "2026-01", "points": 150, "claimed": []})"));
    EXPECT_TRUE(save().spend_stamina(5));  // a point per stamina spent
    // Spending stamina feeds the same counter: 120 + 30 + 5 = 155.
    EXPECT_EQ(get_int(*gacha().monthly(), "points"), 155);
    // No points are added after the jump, so reading the state is enough to notice the new month
    // and to clear points and claims.
    fake_clock.advance(31 * 86400);
    EXPECT_EQ(*gacha().monthly(), Record::parse(R"({"month": "2026-02", "points": 0, "claimed": []})"));
}

TEST_F(GachaTest, MonthlyTiersClaimOnceEach) {
    EXPECT_EQ(get_str(gacha().claim_monthly(0), "error"), "Not ready");
    // 1000 points reach the first two tiers, at 300 and 1000, but not the third at 1500.
    gacha().add_monthly_points(1000);
    Record five = gacha().claim_monthly(0);
    ASSERT_TRUE(get_bool(five, "ok"));
    ASSERT_EQ(five["results"].size(), 1u);
    EXPECT_EQ(get_str(five["results"][0], "form"), "angel_light_1");
    // A tier already claimed is refused with the same words as one not reached, and so is index 7,
    // which has no tier.
    EXPECT_EQ(get_str(gacha().claim_monthly(0), "error"), "Not ready");
    Record tickets = gacha().claim_monthly(1);
    ASSERT_TRUE(get_bool(tickets, "ok"));
    // The ticket tier gives no monster, so its list of results is empty and the reward shows only
    // in the item count.
    EXPECT_TRUE(tickets["results"].empty());
    EXPECT_EQ(save().item_count("summon_ticket"), 3);
    EXPECT_EQ(get_str(gacha().claim_monthly(2), "error"), "Not ready");  // 1500 not reached
    EXPECT_EQ(get_str(gacha().claim_monthly(7), "error"), "Not ready");
    // Claims are stored by their point threshold and not by index, so changing a tier's threshold
    // would make an old claim no longer match.
    EXPECT_EQ(saved()["gacha"]["monthly"]["claimed"], Record::parse("[300, 1000]"));
    gacha().add_monthly_points(500);
    // The third tier is now reached with 1000 + 500 = 1500 points, so the full box is the only
    // reason left to refuse it. The box still holds just the angel from the first claim.
    data()["box_limit"] = static_cast<int64_t>(box_size());
    EXPECT_EQ(get_str(gacha().claim_monthly(2), "error"), "Box is full");
    EXPECT_EQ(box_size(), 1u);
}

}  // namespace
}  // namespace vt
