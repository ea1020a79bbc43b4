// The economy played end to end on the shipped catalog: a fresh save clears the first story quests,
// summons, powers up, evolves and sells, and after every step the currencies, the box and the items are
// exactly what the step reported.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/random.h"
#include "services/gacha.h"
#include "services/missions.h"
#include "services/progress.h"
#include "support/service_world.h"

namespace vt {
namespace {

class EconomyPlayTest : public testing::ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        set_data_dir(VANTARO_BUILD_DIR);  // the catalog as the build ships it
        global_rng().seed(77);
        start();
    }

    // What the player should hold, kept from what each step reported.
    struct Ledger {
        int64_t gold = 0, gems = 0, fp = 0;
        size_t box = 0;
        std::map<std::string, int64_t> items;
    };
    Ledger read() {
        Ledger l{get_int(data(), "gold"), get_int(data(), "gems"), get_int(data(), "friend_points"),
                 data()["box"].size(), {}};
        for (const auto& [id, n] : data()["items"].items()) l.items[id] = to_int(n);
        return l;
    }
    void expect(const Ledger& want, const char* step) {
        SCOPED_TRACE(step);
        Ledger got = read();
        EXPECT_EQ(got.gold, want.gold);
        EXPECT_EQ(got.gems, want.gems);
        EXPECT_EQ(got.fp, want.fp);
        EXPECT_EQ(got.box, want.box);
        EXPECT_EQ(got.items, want.items);
        EXPECT_EQ(saved(), data());  // and it is all on disk
    }
    static void add_items(Ledger& l, const Record& items, int64_t sign = 1) {
        for (const auto& [id, n] : items.items()) {
            l.items[id] += sign * to_int(n);
            if (l.items[id] == 0) l.items.erase(id);
        }
    }
    Progress& pg() { return *singleton<Progress>(); }
};

TEST_F(EconomyPlayTest, AFreshSavePlaysThroughTheEconomy) {
    save().debug_setup();  // four monsters in the first deck
    Ledger l = read();
    ASSERT_EQ(l.box, 4u);
    expect(l, "start");

    // The first region of the story, boss included, each won without continues.
    for (int i = 1; i <= 5; ++i) {
        std::string id = "story_verdant_" + std::to_string(i) + "_normal";
        Record quest = gd().quests[id];
        ASSERT_FALSE(quest.empty()) << id;
        ASSERT_EQ(pg().availability(quest), "") << id;
        ASSERT_TRUE(save().spend_stamina(pg().quest_stamina(quest)));
        Record r = pg().grant_quest_rewards(quest, Record{{"win", true}, {"turns", 6}, {"max_hits", 9}, {"continues", 0}});
        l.gold += get_int(r, "gold");
        l.gems += get_int(r, "gems");
        l.box += r["drops"].size();
        add_items(l, r["items"]);
        EXPECT_EQ(get_int(r, "gems"), get_int(quest, "first_clear_gems"));
        EXPECT_EQ(get_int(data()["cleared"][id], "clears"), 1);
        if (i == 5) {
            EXPECT_TRUE(get_bool(r["drops"][0], "boss_reward"));
            EXPECT_EQ(r["unlocked"], Record::parse(R"(["Daily quests"])"));
        }
        expect(l, id.c_str());
    }
    EXPECT_TRUE(pg().feature_open("daily"));

    // A ten-summon with the gems the story paid.
    ASSERT_GE(l.gems, Gacha::MULTI_COST);
    Record pull = singleton<Gacha>()->pull("standard", 10);
    ASSERT_TRUE(get_bool(pull, "ok")) << get_str(pull, "error");
    l.gems -= Gacha::MULTI_COST;
    l.box += 10;
    expect(l, "summon");

    // A gift of orbs and shards through the mail, then a power-up to the cap with two summoned
    // monsters as materials.
    auto& missions = *singleton<Missions>();
    missions.send_mail("Test gift", Record{{"item", "exp_l"}, {"n", 8}});
    missions.send_mail("Test gift", Record{{"item", "shard_wood_s"}, {"n", 5}});
    ASSERT_TRUE(missions.claim_mail(0));
    ASSERT_TRUE(missions.claim_mail(0));
    l.items["exp_l"] += 8;
    l.items["shard_wood_s"] += 5;
    expect(l, "gifts");
    int64_t target = to_int(save().deck()[2]);
    ASSERT_EQ(get_str(save().monster(target), "form"), "bird_wood_1");
    Record materials = Record::array({pull["results"][0]["uid"], pull["results"][1]["uid"]});
    int64_t price = pg().fusion_cost(materials, Record{{"exp_l", 8}}, target);
    EXPECT_EQ(price, pg().event_active("fusion") ? 750 : 1500);
    Record fused = pg().fuse(target, materials, Record{{"exp_l", 8}});
    ASSERT_TRUE(get_bool(fused, "ok")) << get_str(fused, "error");
    EXPECT_EQ(get_int(fused, "gold"), price);
    l.gold -= get_int(fused, "gold");
    l.box -= 2;
    add_items(l, Record{{"exp_l", 8}}, -1);
    expect(l, "power-up");

    // Evolution at the cap.
    Record target_record = save().monster(target);
    ASSERT_EQ(get_int(target_record, "level"), get_int(gd().form("bird_wood_1"), "max_level"));
    Record cost = pg().evolve_cost(target_record);
    ASSERT_EQ(pg().can_evolve(target_record), "");
    ASSERT_TRUE(pg().evolve(target));
    l.gold -= get_int(cost, "gold");
    add_items(l, cost["items"], -1);
    EXPECT_EQ(get_str(save().monster(target), "form"), get_str(cost, "to"));
    expect(l, "evolution");

    // Selling a summoned monster; a deck monster cannot be sold.
    EXPECT_EQ(pg().sell(target), Progress::SELL_BLOCKED);
    int64_t spare = get_int(pull["results"][2], "uid");
    int64_t value = pg().sell_value(save().monster(spare));
    ASSERT_EQ(pg().sell(spare), "");
    l.gold += value;
    l.box -= 1;
    expect(l, "sale");
}

}  // namespace
}  // namespace vt
