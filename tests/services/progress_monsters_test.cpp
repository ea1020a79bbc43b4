// Power-up, evolution and selling on the economy fixture: prices, experience, caps, refusals and the
// all-or-nothing save.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "services/endgame.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_transaction.h"
#include "support/economy_world.h"

namespace vt {
namespace {

// The tests build a small box of monsters, call Progress to fuse, evolve or sell, and compare the
// returned result with the document in memory and with the written save. Success must change both;
// a refusal or a failed write must leave the document exactly as it was, which is checked against
// a copy taken just before the call. Expected prices and experience are plain numbers that follow
// from the economy fixture's catalog. Where fusing draws random numbers, a test copies the general
// generator first and predicts the draw from the copy.
class ProgressMonstersTest : public testing::EconomyWorld {
protected:
    Progress& pg() { return *singleton<Progress>(); }
    // The uid has to be in the box, since the pointer is used unchecked. What is returned is the
    // stored record, so writing through it changes the save.
    Record& mon(int64_t uid) { return *save().find_monster(uid); }
    int64_t mission(const char* event) { return get_int((*singleton<Missions>()->state())["total"], event); }
    void set_const(const char* family, int c) { data()["constellations"][family] = c; }
    static Record uids(std::initializer_list<int64_t> list) {
        Record r = Record::array();
        for (int64_t u : list) r.push_back(u);
        return r;
    }
    // Reaches the form's max level and holds everything its evolution needs.
    void ready_to_evolve(int64_t uid) {
        mon(uid)["level"] = get_int(gd().form(get_str(mon(uid), "form")), "max_level");
        Record cost = pg().evolve_cost(mon(uid));
        for (const auto& [id, n] : cost["items"].items()) save().add_item(id, to_int(n));
        // Gold is set, not added, so a successful evolution leaves exactly 0. Items are added to
        // whatever is already held.
        data()["gold"] = get_int(cost, "gold");
    }
};

TEST_F(ProgressMonstersTest, MaterialExperienceAndSaleValueCountCopies) {
    struct Case {
        const char* form;
        int level;
        int constellation;
        int64_t exp, gold;
    };
    // Both values grow with the number of copies, which is one plus the constellation: the level 5
    // slime gives 810 experience alone, 810 * 2 = 1620 at constellation 1 and 810 * 5 = 4050 at
    // constellation 4. Its sale value goes the same way, from 1500 to 3000 and 7500.
    const Case cases[] = {
        {"slime_fire_1", 5, 0, 810, 1500},   {"slime_fire_1", 5, 1, 1620, 3000}, {"slime_fire_1", 5, 4, 4050, 7500},
        {"imp_fire_1", 1, 0, 264, 200},      {"slime_fire_4", 10, 0, 4320, 6000}, {"ghost_form", 10, 0, 1080, 3000},
        {"imp_fire_1", 0, 0, 240, 200},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the constellation of an earlier row would multiply the values
        // of a later one.
        data()["constellations"] = Record::object();
        if (c.constellation) {
            set_const("slime_fire", c.constellation);
            set_const("imp_fire", c.constellation);
        }
        Record m{{"form", c.form}, {"level", c.level}};
        EXPECT_EQ(pg().material_exp(m), c.exp) << c.form << " C" << c.constellation;
        EXPECT_EQ(pg().sell_value(m), c.gold) << c.form << " C" << c.constellation;
        EXPECT_EQ(pg().copies(m), 1 + c.constellation);
    }
}

TEST_F(ProgressMonstersTest, FusionCostCountsWhatIsUsed) {
    int64_t target = add("slime_fire_1");
    int64_t a = add("imp_fire_1"), b = add("imp_fire_1"), c = add("pixie_water_1");
    save().add_item("exp_s", 1);
    save().add_item("egg_hp", 1);
    save().add_item("prism", 5);
    Record items{{"exp_s", 1}, {"egg_hp", 1}};
    // Each monster and each single item used costs 150: three monsters and two items make 5 * 150
    // = 750. The fusion event below halves it.
    EXPECT_EQ(pg().fusion_cost(uids({a, b, c}), items), 750);
    data()["debug_event"] = "fusion";
    EXPECT_EQ(pg().fusion_cost(uids({a, b, c}), items), 375);
    data().erase("debug_event");
    // Missing, repeated and target uids, zero, negative and unheld counts, and items that do nothing.
    Record odd_items{{"exp_s", 2}, {"egg_hp", 0}, {"egg_atk", -3}, {"prism", 1}, {"exp_m", 1}};
    // Only one copy of `a` is left to pay for, 150. Asking for two "exp_s" with one held drops the
    // whole entry; cutting it down to one would have made the price 300.
    EXPECT_EQ(pg().fusion_cost(uids({a, a, 99, target}), odd_items, target), 150);
    EXPECT_EQ(pg().fusion_cost(Record::array(), Record::object()), 0);
}

TEST_F(ProgressMonstersTest, FuseGivesExperienceLuckAndBonusesAndTakesItsPrice) {
    int64_t target = add("slime_fire_1");
    int64_t same = add("slime_fire_1", 5);
    mon(same)["luck"] = 3;
    mon(same)["plus"] = Record{{"hp", 100}, {"atk", 40}, {"spd", 1.0}};
    int64_t other = add("imp_fire_1");
    save().add_item("exp_s", 3);
    save().add_item("egg_hp", 1);
    int64_t rune = get_int(singleton<Endgame>()->add_rune("atk", 0), "uid");
    mon(same)["rune"] = rune;
    // A copy of the generator shows what fuse() will draw without using up the draw. It has to be
    // taken after add_rune() and right before fuse(), because any draw in between would put the
    // copy out of step.
    Rng script = global_rng();
    bool mega = script.randf() < Progress::MEGA_CHANCE;
    double egg = mega ? 100.0 : 50.0;

    Record r = pg().fuse(target, uids({same, other}), Record{{"exp_s", 2}, {"egg_hp", 1}});
    ASSERT_TRUE(get_bool(r, "ok")) << get_str(r, "error");
    // 810 from the level 5 slime, 264 from the level 1 imp and 100 from each of the two "exp_s".
    int64_t exp = 810 + 264 + 200;
    // Replays the levelling by hand: each level's need is taken from the remaining experience
    // until the rest is too small or level 20 is reached.
    int64_t level = 1, left = exp;
    while (level < 20 && left >= SaveGame::monster_exp_to_next(level)) left -= SaveGame::monster_exp_to_next(level++);
    // Half of the material's bonuses pass on: 100, 40 and 1.0 become 50, 20 and 0.5, and the egg
    // adds its 50 or 100 hp on top. Luck rises by the slime's 3 only; the imp, from another
    // family, adds none. The price is five units at 150.
    Record want{{"ok", true}, {"exp", exp}, {"levels", level - 1}, {"from", 1}, {"to", level}, {"luck", 3},
                {"mega", mega}, {"plus", Record{{"hp", 50.0 + egg}, {"atk", 20.0}, {"spd", 0.5}}}, {"gold", 750}};
    EXPECT_EQ(r, want);
    EXPECT_EQ(get_int(mon(target), "level"), level);
    EXPECT_EQ(get_int(mon(target), "luck"), 4);
    EXPECT_EQ(mon(target)["plus"], Record::parse(mega ? R"({"hp": 150, "atk": 20, "spd": 0.5})"
                                                      : R"({"hp": 100, "atk": 20, "spd": 0.5})"));
    EXPECT_EQ(get_int(data(), "gold"), 5000 - 750);
    EXPECT_EQ(box_size(), 1u);
    EXPECT_EQ(save().item_count("exp_s"), 1);
    EXPECT_EQ(save().item_count("egg_hp"), 0);
    EXPECT_TRUE(singleton<Endgame>()->holder_of(rune).empty());  // the material's rune is free again
    EXPECT_EQ(mission("fuse"), 1);
    EXPECT_EQ(saved()["box"], data()["box"]);
    EXPECT_EQ(get_int(saved(), "gold"), 4250);
}

TEST_F(ProgressMonstersTest, BonusesAndLuckStopAtTheirCaps) {
    int64_t target = add("slime_fire_1");
    mon(target)["plus"] = Record{{"hp", 2900}, {"atk", 1490}, {"spd", 1.25}};
    mon(target)["luck"] = 40;
    int64_t m1 = add("slime_fire_1"), m2 = add("slime_fire_2");
    mon(m1)["plus"] = Record{{"hp", 1000}, {"atk", 0}, {"spd", 0.0}};
    mon(m1)["luck"] = 4;
    mon(m2)["luck"] = 5;
    save().add_item("egg_spd", 1);
    global_rng().seed(7);
    Rng script = global_rng();
    double spd_gain = script.randf() < Progress::MEGA_CHANCE ? 1.0 : 0.5;
    Record r = pg().fuse(target, uids({m1, m2}), Record{{"egg_spd", 1}});
    ASSERT_TRUE(get_bool(r, "ok"));
    EXPECT_EQ(get_int(r, "luck"), 9);  // before the cap
    // 40 + 4 + 5 would be 49. The material "slime_fire_2" counts too, so luck passes between
    // different forms of one family.
    EXPECT_EQ(get_int(mon(target), "luck"), 45);
    // Half of the material's 1000 would bring 2900 to 3400.
    EXPECT_EQ(get_int(mon(target)["plus"], "hp"), 3000);
    EXPECT_EQ(get_int(mon(target)["plus"], "atk"), 1490);
    EXPECT_DOUBLE_EQ(get_real(mon(target)["plus"], "spd"), 1.25 + spd_gain);
    // Even an ordinary egg adds 0.5, which would pass 30 from here, so the result does not depend
    // on the draw.
    mon(target)["plus"]["spd"] = 29.8;
    save().add_item("egg_spd", 1);
    ASSERT_TRUE(get_bool(pg().fuse(target, Record::array(), Record{{"egg_spd", 1}}), "ok"));
    EXPECT_DOUBLE_EQ(get_real(mon(target)["plus"], "spd"), 30.0);
}

TEST_F(ProgressMonstersTest, MegaEggsComeAboutOneInTen) {
    int64_t target = add("slime_fire_1");
    save().add_item("egg_atk", 1000);
    // A thousand eggs cost 150000 gold, far more than the fixture's 5000.
    data()["gold"] = 1000000;
    Record r = pg().fuse(target, Record::array(), Record{{"egg_atk", 1000}});
    ASSERT_TRUE(get_bool(r, "ok"));
    EXPECT_TRUE(get_bool(r, "mega"));
    // An ordinary egg gives 25 and a mega egg 50, so what exceeds 25000, divided by 25, is the
    // number of mega eggs. This works because the result reports the gain before the cap, while
    // the monster itself stops at 1500.
    double doubled = (get_real(r["plus"], "atk") - 25000.0) / 25.0;
    EXPECT_NEAR(doubled / 1000.0, 0.1, 0.03);
    EXPECT_EQ(get_int(mon(target)["plus"], "atk"), 1500);
}

TEST_F(ProgressMonstersTest, FuseRefusalsChangeNothing) {
    int64_t target = add("slime_fire_1");
    int64_t free_one = add("imp_fire_1");
    int64_t locked = add("imp_fire_1");
    mon(locked)["locked"] = true;
    int64_t in_deck = add("imp_fire_1");
    // The third deck, not the current one: membership in any party protects a monster.
    data()["decks"][2].push_back(in_deck);
    save().add_item("exp_s", 1);
    struct Case {
        int64_t target;
        Record materials, items;
        int64_t gold;
        const char* error;
    };
    // One forbidden material refuses the whole fusion, even next to a free one. In the fourth row
    // every entry is ignored (the target itself, an unknown uid, more items than held, an item
    // without effect), so nothing is left to fuse. The last row is one gold short of 2 * 150.
    const Case cases[] = {
        {77, uids({free_one}), Record::object(), 5000, "That monster is gone"},
        {target, uids({locked}), Record::object(), 5000, "Locked monsters can't be fused"},
        {target, uids({free_one, in_deck}), Record::object(), 5000, "Monsters in a party can't be fused"},
        {target, uids({target, 99}), Record{{"exp_s", 4}, {"prism", 1}}, 5000, "Pick materials first"},
        {target, uids({free_one}), Record{{"exp_s", 1}}, 299, "Not enough gold"},
    };
    for (const Case& c : cases) {
        data()["gold"] = c.gold;
        // Copied after the gold is set, so the comparison covers only what fuse() does.
        Record before = data();
        Record r = pg().fuse(c.target, c.materials, c.items);
        EXPECT_EQ(r, Record({{"ok", false}, {"error", c.error}}));
        EXPECT_EQ(data(), before) << c.error;
    }
    // Just enough gold, and a target that may itself be locked and in a party.
    mon(target)["locked"] = true;
    data()["decks"][0].push_back(target);
    data()["gold"] = 300;
    EXPECT_TRUE(get_bool(pg().fuse(target, uids({free_one}), Record{{"exp_s", 1}}), "ok"));
    EXPECT_EQ(get_int(data(), "gold"), 0);
}

TEST_F(ProgressMonstersTest, AFailedSaveUndoesAFuse) {
    int64_t target = add("slime_fire_1");
    int64_t m = add("imp_fire_1");
    // Written once beforehand so that file and memory agree; otherwise the last check could not
    // compare the file with `before`.
    ASSERT_TRUE(save().save());
    Record before = data();
    fail_next_save();
    EXPECT_EQ(get_str(pg().fuse(target, uids({m}), Record::object()), "error"), SaveTransaction::SAVE_FAILED);
    EXPECT_EQ(data(), before);
    EXPECT_EQ(saved(), before);
}

TEST_F(ProgressMonstersTest, EvolutionCostByTier) {
    struct Case {
        const char* form;
        const char* cost;
    };
    const Case cases[] = {
        {"slime_fire_1", R"({"items": {"shard_fire_s": 5}, "gold": 5000, "to": "slime_fire_2"})"},
        {"slime_fire_2", R"({"items": {"shard_fire_l": 5, "prism": 1}, "gold": 20000, "to": "slime_fire_3"})"},
        {"slime_fire_3",
         R"({"items": {"shard_fire_l": 10, "prism": 3, "star_core": 1}, "gold": 50000, "to": "slime_fire_4"})"},
        {"wolf_water_1", R"({"items": {"shard_water_s": 5}, "gold": 5000, "to": "wolf_water_2"})"},
        {"slime_fire_4", "{}"},
        {"imp_fire_1", "{}"},
        {"ghost_form", "{}"},
    };
    // A record with just the form is enough, since the cost does not depend on level or box. An
    // empty record means that the form has no further evolution.
    for (const Case& c : cases) EXPECT_EQ(pg().evolve_cost(Record{{"form", c.form}}), Record::parse(c.cost)) << c.form;
}

TEST_F(ProgressMonstersTest, EvolutionReasonsInOrder) {
    int64_t uid = add("slime_fire_2");
    Record& m = mon(uid);
    data()["gold"] = 0;
    // The final form is reported first, although gold and items are missing as well.
    EXPECT_EQ(pg().can_evolve(Record{{"form", "slime_fire_4"}, {"level", 60}}), "Final form");
    save().add_item("shard_fire_l", 5);
    save().add_item("prism", 1);
    data()["gold"] = 20000;
    EXPECT_EQ(pg().can_evolve(m), "Reach max level first");  // even with everything held
    m["level"] = 40;
    EXPECT_EQ(pg().can_evolve(m), "");
    save().add_item("shard_fire_l", -1);
    save().add_item("prism", -1);
    // Crystal and prism are both missing now, and only the first is named. The order is level,
    // items, then gold.
    EXPECT_EQ(pg().can_evolve(m), "Need 5 x Fire Crystal");
    save().add_item("shard_fire_l", 1);
    EXPECT_EQ(pg().can_evolve(m), "Need 1 x Prism");
    save().add_item("prism", 1);
    data()["gold"] = 19999;
    EXPECT_EQ(pg().can_evolve(m), "Need 20000 gold");
    EXPECT_FALSE(pg().evolve(uid));
    EXPECT_EQ(get_str(mon(uid), "form"), "slime_fire_2");
}

TEST_F(ProgressMonstersTest, EvolvingKeepsLuckBonusesAndRune) {
    int64_t uid = add("slime_fire_3");
    mon(uid)["luck"] = 30;
    mon(uid)["plus"] = Record{{"hp", 200}, {"atk", 100}, {"spd", 1.5}};
    mon(uid)["exp"] = 12;
    int64_t rune = get_int(singleton<Endgame>()->add_rune("hp", 1), "uid");
    ASSERT_TRUE(singleton<Endgame>()->equip(uid, rune));
    ready_to_evolve(uid);
    // Two more than the cost, to show that exactly the cost is taken. The items that run out
    // vanish from the record instead of staying with a count of 0.
    save().add_item("prism", 2);
    ASSERT_TRUE(pg().evolve(uid));
    Record m = save().monster(uid);
    EXPECT_EQ(get_str(m, "form"), "slime_fire_4");
    EXPECT_EQ(get_int(m, "level"), 1);
    EXPECT_EQ(get_int(m, "exp"), 0);
    EXPECT_EQ(get_int(m, "luck"), 30);
    EXPECT_EQ(m["plus"], Record::parse(R"({"hp": 200, "atk": 100, "spd": 1.5})"));
    EXPECT_EQ(get_int(m, "rune"), rune);
    EXPECT_TRUE(get_bool(data()["dex"], "slime_fire_4"));
    EXPECT_EQ(data()["items"], Record::parse(R"({"prism": 2})"));
    EXPECT_EQ(get_int(data(), "gold"), 0);
    EXPECT_EQ(mission("evolve"), 1);
    // Reaching the fourth form counts for both missions.
    EXPECT_EQ(mission("transcend"), 1);
    EXPECT_EQ(get_str(saved()["box"][0], "form"), "slime_fire_4");
    // A plain evolution is no transcendence.
    int64_t wolf = add("wolf_water_1");
    ready_to_evolve(wolf);
    ASSERT_TRUE(pg().evolve(wolf));
    EXPECT_EQ(mission("evolve"), 2);
    EXPECT_EQ(mission("transcend"), 1);
    EXPECT_FALSE(pg().evolve(404));
}

TEST_F(ProgressMonstersTest, AFailedSaveUndoesAnEvolution) {
    int64_t uid = add("slime_fire_1");
    ready_to_evolve(uid);
    ASSERT_TRUE(save().save());
    Record before = data();
    fail_next_save();
    EXPECT_FALSE(pg().evolve(uid));
    EXPECT_EQ(data(), before);
    // The second try succeeds without new supplies, which shows that the failed one gave back the
    // items, gold and level.
    EXPECT_TRUE(pg().evolve(uid));
}

TEST_F(ProgressMonstersTest, SellingPaysAndRemovesButNeverALockedOrPartyMonster) {
    int64_t keep = add("slime_fire_1", 5);
    int64_t sold = add("slime_fire_1", 5);
    set_const("slime_fire", 1);
    int64_t locked = add("imp_fire_1");
    mon(locked)["locked"] = true;
    int64_t party = add("imp_fire_1");
    data()["decks"][1].push_back(party);
    Record before = data();
    // sell() answers with an error text, or with an empty string when the sale went through.
    EXPECT_EQ(pg().sell(locked), Progress::SELL_BLOCKED);
    EXPECT_EQ(pg().sell(party), Progress::SELL_BLOCKED);
    EXPECT_EQ(pg().sell(404), Progress::NO_MONSTER);
    EXPECT_EQ(data(), before);
    fail_next_save();
    EXPECT_EQ(pg().sell(sold), SaveTransaction::SAVE_FAILED);
    EXPECT_EQ(data(), before);
    EXPECT_EQ(pg().sell(sold), "");
    // Constellation 1 makes two copies, so the level 5 slime brings 2 * 1500.
    EXPECT_EQ(get_int(data(), "gold"), 5000 + 3000);
    EXPECT_TRUE(save().monster(sold).empty());
    EXPECT_FALSE(save().monster(keep).empty());
    EXPECT_EQ(get_int(saved(), "gold"), 8000);
    EXPECT_EQ(saved()["box"].size(), 3u);
}

}  // namespace
}  // namespace vt
