// Quest rewards on the economy fixture: one table of wins across the quest kinds that checks the whole
// QuestRewards and the save keys each win changes, then the random parts (item rolls, runes, star
// cores, luck chests) on the seeded general generator.
#include <gtest/gtest.h>

#include <map>

#include "services/endgame.h"
#include "services/missions.h"
#include "services/progress.h"
#include "support/economy_world.h"

namespace vt {
namespace {

// Each test lays out a save, passes a quest and the result of the battle to grant_quest_rewards(),
// and compares the returned rewards with what the document then holds. The "cleared" key decides
// whether a win is a first clear, so many cases differ only in what is put there beforehand.
// Helpers of Progress such as roll_items() and star_core_chance() are also tested alone, where
// they change nothing in the save. Tests of random parts either leave a single possible outcome or
// repeat the draw often and compare shares within a tolerance.
class ProgressRewardsTest : public testing::EconomyWorld {
protected:
    Progress& pg() { return *singleton<Progress>(); }
    int64_t mission(const char* event) { return get_int((*singleton<Missions>()->state())["total"], event); }
    // A fresh document with two level-1 monsters in the current deck.
    void fresh(int64_t luck = 0) {
        // Replacing the whole document also restarts the uids, so the slime is 1 and the imp is 2;
        // several tests use these numbers directly. The clock and the random generator are not
        // reset by this.
        data() = SaveGame::_default();
        for (const char* form : {"slime_fire_1", "imp_fire_1"}) {
            int64_t uid = add(form);
            save().find_monster(uid)->operator[]("luck") = luck;
            save().deck().push_back(uid);
        }
    }
};

// Each deck monster (level 1) after 60, 120 and 360 experience.
const char* kTrained60 = R"([{"form": "slime_fire_1", "level": 2, "ups": 1}, {"form": "imp_fire_1", "level": 2, "ups": 1}])";
// A deck monster receives six times the quest's experience: 10 gives 60, and 60 gives 360. The 120
// here comes from a quest with 10 during the experience event, which doubles the share of the
// monsters but not the player's.
const char* kTrained120 = R"([{"form": "slime_fire_1", "level": 3, "ups": 2}, {"form": "imp_fire_1", "level": 3, "ups": 2}])";
const char* kTrained360 = R"([{"form": "slime_fire_1", "level": 4, "ups": 3}, {"form": "imp_fire_1", "level": 4, "ups": 3}])";

TEST_F(ProgressRewardsTest, RewardsAndRecordsByKind) {
    struct Case {
        const char* name;
        std::string quest;   // with "drop_table": {"exp_s": 1}, so every item roll gives one "exp_s"
        const char* result;
        const char* before;  // keys laid over the fresh document
        int luck;            // of the deck monsters
        std::string want;    // the whole QuestRewards
        const char* after;   // keys of the document afterwards
    };
    // The body has no braces, so that with() can wrap it or append more keys. A "drop_rate" of 0
    // rules out chance drops, which keeps the expected rewards exact.
    const std::string story = R"("id": "story_verdant_1_normal", "kind": "story", "index": 0, "difficulty": "normal",
        "theme": "wood", "exp": 10, "gold": 100, "first_clear_gems": 5, "drops": ["slime_fire_1"], "drop_rate": 0,
        "drop_table": {"exp_s": 1})";
    // Index 4 on normal difficulty makes this the region boss: its first clear hands out the
    // quest's drop as a boss reward even though "drop_rate" is 0, and unlocks a feature.
    const std::string boss = R"("id": "story_verdant_5_normal", "kind": "story", "index": 4, "difficulty": "normal",
        "exp": 10, "gold": 400, "first_clear_gems": 10, "drops": ["pixie_water_1"], "drop_rate": 0,
        "boss_drop": "pirate_dark_1", "boss_drop_rate": 0, "drop_table": {"exp_s": 1})";
    auto with = [](const std::string& body, const std::string& more = "") {
        return "{" + body + (more.empty() ? "" : ", " + more) + "}";
    };
    const std::string table = R"("drop_table": {"exp_s": 1})";
    // "exp_s" is the only item in the tables, so its count is the number of rolls: 3 for a replay,
    // 4 for a first clear, and 3 + 2 * 3 = 9 with two luck chests. The co-op row gets 5 for its
    // speed, and its gold goes from 1000 to 3600: speed gives 1.5, event and co-op together 2.4.
    // The drop event turns both chances of 0.5 into 1, so that row is certain too. Rows without
    // "level_ups" and "unlocked" are kinds that neither train the deck nor unlock anything.
    const Case cases[] = {
        {"story first clear", with(story), R"({"turns": 7, "max_hits": 12, "continues": 0})", "{}", 0,
         std::string(R"({"exp": 10, "gold": 100, "gems": 5, "drops": [], "items": {"exp_s": 4}, "luck_chests": 0,
            "rank_ups": 0, "level_ups": )") + kTrained60 + R"(, "unlocked": []})",
         R"({"gold": 5100, "gems": 65, "friend_points": 200,
            "cleared": {"story_verdant_1_normal": {"clears": 1, "best_turns": 7}},
            "stats": {"quests": 1, "max_hits": 12, "bosses": 0}})"},
        {"story replay, slower", with(story), R"({"turns": 8, "max_hits": 12})",
         R"({"cleared": {"story_verdant_1_normal": {"clears": 1, "best_turns": 5}},
            "stats": {"quests": 1, "max_hits": 20, "bosses": 0}})", 0,
         std::string(R"({"exp": 10, "gold": 100, "gems": 0, "drops": [], "items": {"exp_s": 3}, "luck_chests": 0,
            "rank_ups": 0, "level_ups": )") + kTrained60 + R"(, "unlocked": []})",
         R"({"gold": 5100, "gems": 60, "cleared": {"story_verdant_1_normal": {"clears": 2, "best_turns": 5}},
            "stats": {"quests": 2, "max_hits": 20, "bosses": 0}})"},
        {"co-op copy in the gold event, speed clear",
         R"({"id": "story_verdant_1_normal", "kind": "story", "index": 0, "exp": 10, "gold": 1000, "coop": true,
            "first_clear_gems": 5, "drop_rate": 0, "drop_table": {"exp_s": 1}})",
         R"({"turns": 3, "max_hits": 9, "speed_clear": true})", R"({"debug_event": "gold"})", 0,
         R"({"exp": 10, "gold": 3600, "gems": 0, "drops": [], "items": {"exp_s": 5}, "luck_chests": 0,
            "rank_ups": 0})",
         R"({"gold": 8600, "gems": 60, "cleared": {}, "stats": {"quests": 1, "max_hits": 0, "bosses": 0}})"},
        {"region boss first clear", with(boss), R"({"turns": 12, "max_hits": 30})", "{}", 0,
         std::string(R"({"exp": 10, "gold": 400, "gems": 10,
            "drops": [{"form": "pixie_water_1", "new": true, "boss_reward": true}], "items": {"exp_s": 4},
            "luck_chests": 0, "rank_ups": 0, "level_ups": )") + kTrained60 + R"(, "unlocked": ["Daily quests"]})",
         R"({"gold": 5400, "gems": 70, "dex": {"slime_fire_1": true, "imp_fire_1": true, "pixie_water_1": true},
            "stats": {"quests": 1, "max_hits": 30, "bosses": 1}})"},
        {"hard boss replay: a boss, but no region boss",
         R"({"id": "story_verdant_5_hard", "kind": "story", "index": 4, "difficulty": "hard", "exp": 60,
            "gold": 800, "drops": ["pixie_water_1"], "drop_rate": 0, "drop_table": {"exp_s": 1}})",
         R"({"turns": 4})", R"({"cleared": {"story_verdant_5_hard": {"clears": 3, "best_turns": 6}}})", 0,
         std::string(R"({"exp": 60, "gold": 800, "gems": 0, "drops": [], "items": {"exp_s": 3}, "luck_chests": 0,
            "rank_ups": 1, "level_ups": )") + kTrained360 + R"(, "unlocked": []})",
         R"({"gold": 5800, "cleared": {"story_verdant_5_hard": {"clears": 4, "best_turns": 4}},
            "stats": {"quests": 1, "max_hits": 0, "bosses": 1}, "player": {"name": "Striker", "rank": 2, "exp": 10}})"},
        {"drop event doubles both drop chances",
         R"({"id": "daily_x", "kind": "daily", "exp": 0, "gold": 0, "drops": ["pixie_water_1"], "drop_rate": 0.5,
            "boss_drop": "pirate_dark_1", "boss_drop_rate": 0.5, "drop_table": {"exp_s": 1}})",
         "{}", R"({"debug_event": "drops", "cleared": {"daily_x": {"clears": 1, "best_turns": 9}}})", 0,
         R"({"exp": 0, "gold": 0, "gems": 0, "drops": [{"form": "pixie_water_1", "new": true, "boss_reward": false},
            {"form": "pirate_dark_1", "new": true, "boss_reward": false}], "items": {"exp_s": 3}, "luck_chests": 0,
            "rank_ups": 0, "level_ups": [], "unlocked": []})",
         R"({"cleared": {"daily_x": {"clears": 2, "best_turns": 9}}})"},
        {"guaranteed first drop and a joining ally on an event quest",
         R"({"id": "event_1", "kind": "event", "difficulty": "normal", "exp": 10, "gold": 50, "guarantee_first": true,
            "guaranteed": "wolf_water_1", "drops": ["imp_fire_1"], "drop_rate": 0, "drop_table": {"exp_s": 1}})",
         R"({"turns": 6, "continues": 0})", "{}", 0,
         std::string(R"({"exp": 10, "gold": 50, "gems": 1,
            "drops": [{"form": "imp_fire_1", "new": false, "boss_reward": true}], "joined": "wolf_water_1",
            "items": {"exp_s": 4}, "luck_chests": 0, "rank_ups": 0, "level_ups": )") + kTrained60 +
             R"(, "unlocked": []})",
         R"({"gold": 5050, "gems": 61, "decks": [[1, 2, 3], [], []]})"},
        {"event replay without continues still pays the gem", with(R"("id": "event_1", "kind": "event")", table),
         "{}", R"({"cleared": {"event_1": {"clears": 1, "best_turns": 6}}})", 0,
         R"({"exp": 0, "gold": 0, "gems": 1, "drops": [], "items": {"exp_s": 3}, "luck_chests": 0, "rank_ups": 0,
            "level_ups": [], "unlocked": []})",
         R"({"gems": 61, "cleared": {"event_1": {"clears": 2, "best_turns": 6}}})"},
        {"tutorial replay pays nothing but trains the deck",
         R"({"id": "tut_1", "kind": "tutorial", "tutorial": 1, "exp": 10, "gold": 100, "drop_table": {"exp_s": 1}})",
         R"({"turns": 2})", R"({"cleared": {"tut_1": {"clears": 1, "best_turns": 3}}})", 100,
         std::string(R"({"exp": 0, "gold": 0, "gems": 0, "drops": [], "items": {}, "luck_chests": 0, "rank_ups": 0,
            "level_ups": )") + kTrained60 + R"(, "unlocked": []})",
         R"({"gold": 5000, "items": {}, "cleared": {"tut_1": {"clears": 2, "best_turns": 2}}})"},
        {"last tutorial quest's gift",
         R"({"id": "tut_3", "kind": "tutorial", "tutorial": 3, "exp": 10, "gold": 100, "drop_table": {"exp_s": 1}})",
         R"({"turns": 2})", "{}", 0,
         std::string(R"({"exp": 10, "gold": 100, "gems": 0, "drops": [], "gift": "10 summon tickets in your Gifts",
            "items": {"exp_s": 4}, "luck_chests": 0, "rank_ups": 0, "level_ups": )") + kTrained60 +
             R"(, "unlocked": []})",
         R"({"mail": [{"title": "Training complete! A free 10x summon", "reward": {"item": "summon_ticket", "n": 10},
            "ts": 1767225600}]})"},
        {"tower floor 25, first clear",
         with(R"("id": "tower_25", "kind": "tower", "index": 25, "requires": "tower_24")", table),
         R"({"continues": 0, "turns": 9})", "{}", 0,
         R"({"exp": 0, "gold": 0, "gems": 1, "drops": [], "items": {"exp_s": 4, "star_core": 1}, "luck_chests": 0,
            "rank_ups": 0, "level_ups": [], "unlocked": []})",
         R"({"tower": {"month": "2026-01", "cleared": [25], "best": 25}, "items": {"exp_s": 4, "star_core": 1}})"},
        {"tower floor 25 replayed with continues", with(R"("id": "tower_25", "kind": "tower", "index": 25)", table),
         R"({"continues": 2})",
         R"({"cleared": {"tower_25": {"clears": 1, "best_turns": 9}},
            "tower": {"month": "2026-01", "cleared": [25], "best": 30}})", 0,
         R"({"exp": 0, "gold": 0, "gems": 0, "drops": [], "items": {"exp_s": 3}, "luck_chests": 0, "rank_ups": 0,
            "level_ups": [], "unlocked": []})",
         R"({"tower": {"month": "2026-01", "cleared": [25], "best": 30}})"},
        {"tower floor 21 never holds a star core", with(R"("id": "tower_21", "kind": "tower", "index": 21)", table),
         R"({"continues": 1})", R"({"tower": {"month": "2025-12", "cleared": [20, 21], "best": 21}})", 0,
         R"({"exp": 0, "gold": 0, "gems": 0, "drops": [], "items": {"exp_s": 4}, "luck_chests": 0, "rank_ups": 0,
            "level_ups": [], "unlocked": []})",
         R"({"tower": {"month": "2026-01", "cleared": [21], "best": 21}})"},
        {"boss rush: no record, no training, no unlocks",
         with(R"("id": "bossrush_2921", "kind": "bossrush", "exp": 10, "gold": 500)", table),
         R"({"turns": 10, "max_hits": 40, "continues": 0})", "{}", 0,
         R"({"exp": 10, "gold": 500, "gems": 0, "drops": [], "items": {"exp_s": 4}, "luck_chests": 0,
            "rank_ups": 0})",
         R"({"gold": 5500, "cleared": {}, "stats": {"quests": 1, "max_hits": 0, "bosses": 0}})"},
        {"stadium with a helper", with(R"("id": "stadium_x", "kind": "stadium", "exp": 5, "gold": 200)", table),
         R"({"helper": {"name": "Mika", "form": "imp_fire_1", "helper": true}})", "{}", 0,
         R"({"exp": 5, "gold": 200, "gems": 0, "drops": [], "items": {"exp_s": 4}, "luck_chests": 0, "fp": 10,
            "rank_ups": 0})",
         R"({"friend_points": 210, "gold": 5200, "cleared": {}})"},
        {"daily gold multiplier", with(R"("id": "daily_gold_1", "kind": "daily", "exp": 0, "gold": 2000, "gold_mult": 1.5)", table),
         "{}", "{}", 0,
         R"({"exp": 0, "gold": 3000, "gems": 0, "drops": [], "items": {"exp_s": 4}, "luck_chests": 0, "rank_ups": 0,
            "level_ups": [], "unlocked": []})",
         R"({"gold": 8000})"},
        {"luck chests of a lucky deck", with(story), R"({"turns": 7})",
         R"({"cleared": {"story_verdant_1_normal": {"clears": 1, "best_turns": 5}}})", 100,
         std::string(R"({"exp": 10, "gold": 100, "gems": 0, "drops": [], "items": {"exp_s": 9}, "luck_chests": 2,
            "rank_ups": 0, "level_ups": )") + kTrained60 + R"(, "unlocked": []})",
         R"({"items": {"exp_s": 9}})"},  // each chest adds its roll's first item with its count (3)
        {"experience event trains the deck twice as fast", with(story), R"({"turns": 7})",
         R"({"debug_event": "exp", "cleared": {"story_verdant_1_normal": {"clears": 1, "best_turns": 5}}})", 0,
         std::string(R"({"exp": 10, "gold": 100, "gems": 0, "drops": [], "items": {"exp_s": 3}, "luck_chests": 0,
            "rank_ups": 0, "level_ups": )") + kTrained120 + R"(, "unlocked": []})",
         R"({"player": {"name": "Striker", "rank": 1, "exp": 10}})"},
    };
    // The clock stands still through the loop, which is why the tower rows expect the month
    // 2026-01 and the gift's time stamp is a fixed number. The tower record from 2025-12 in one
    // row is therefore an old month: its cleared floors are dropped and only floor 21 is listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each row, so that clears, gold and items of one case cannot reach the
        // next.
        fresh(c.luck);
        // The row's keys go in after the deck is built and before the win. Keys that the row does
        // not name keep their default, such as 5000 gold and 60 gems.
        SaveGame::_merge(data(), Record::parse(c.before));
        Record rewards = pg().grant_quest_rewards(Record::parse(c.quest), Record::parse(c.result));
        // The whole record is compared, so a reward key that appears without being expected fails
        // as well. "gift", "joined" and "fp" are present only in the rows that earn them.
        EXPECT_EQ(rewards, Record::parse(c.want));
        Record after = Record::parse(c.after);
        // Only the keys named by the row are checked, but each with its full value: "cleared": {}
        // states that the win left no record at all.
        for (const auto& [key, value] : after.items()) EXPECT_EQ(data()[key], value) << key;
        EXPECT_EQ(saved(), data());  // saved once, at the end
    }
}

TEST_F(ProgressRewardsTest, MissionsAndStatisticsCountClearsAndBosses) {
    fresh();
    Record boss = gd().quests["story_verdant_5_normal"];
    pg().grant_quest_rewards(boss, Record{{"turns", 5}, {"max_hits", 3}});
    pg().grant_quest_rewards(boss, Record{{"turns", 5}, {"max_hits", 8}});
    // A boss rush counts as a cleared quest but not as a boss, hence 3 and 2 below. It also leaves
    // the best hit count alone.
    pg().grant_quest_rewards(Record{{"id", "bossrush_1"}, {"kind", "bossrush"}}, Record::object());
    EXPECT_EQ(mission("quest_clear"), 3);
    EXPECT_EQ(mission("boss"), 2);
    EXPECT_EQ(data()["stats"], Record::parse(R"({"quests": 3, "max_hits": 8, "bosses": 2})"));
    // Only the first clear unlocks.
    EXPECT_TRUE(pg().grant_quest_rewards(boss, Record::object())["unlocked"].empty());
}

TEST_F(ProgressRewardsTest, AQuestWithoutAKindIsAStoryQuest) {
    fresh();
    Record boss = gd().quests["story_verdant_5_normal"];
    // `boss` is a copy, so removing the key leaves the catalog's quest as it is for later lookups.
    boss.erase("kind");
    Record rewards = pg().grant_quest_rewards(boss, Record{{"turns", 5}});
    EXPECT_EQ(get_int(data()["stats"], "bosses"), 1);
    EXPECT_EQ(mission("boss"), 1);
    bool boss_reward = false;
    for (const Record& d : get_list(rewards, "drops")) boss_reward = boss_reward || get_bool(d, "boss_reward");
    // The expectation follows the catalog: the boss reward is due just when the quest lists any
    // drops.
    EXPECT_EQ(boss_reward, !get_list(boss, "drops").empty());
}

TEST_F(ProgressRewardsTest, GoldRunesOfTheDeckRaiseQuestGold) {
    fresh();
    auto& eg = *singleton<Endgame>();
    // An empty record is enough to make the quest count as cleared, which keeps first-clear
    // bonuses out of the sums.
    data()["cleared"]["q"] = Record::object();
    int64_t gold_b = get_int(eg.add_rune("gold", 1), "uid");    // +20%
    int64_t gold_c = get_int(eg.add_rune("gold", 0), "uid");    // +10%
    int64_t atk = get_int(eg.add_rune("atk", 3), "uid");
    // Not added to the deck; its rune must have no influence on the gold.
    int64_t outside = add("angel_light_1");
    ASSERT_TRUE(eg.equip(1, gold_b));
    ASSERT_TRUE(eg.equip(2, gold_c));
    ASSERT_TRUE(eg.equip(outside, atk));
    Record q{{"id", "q"}, {"kind", "daily"}, {"gold", 1000}, {"drop_table", Record{{"exp_s", 1}}}};
    // The bonuses of the two runes are added, not multiplied: 1000 * (1 + 0.2 + 0.1) = 1300, where
    // multiplying would give 1320.
    EXPECT_EQ(get_int(pg().grant_quest_rewards(q, Record::object()), "gold"), 1300);
    // Equipping a rune that another monster wears moves it, so monster 1 loses it here.
    ASSERT_TRUE(eg.equip(outside, gold_b));  // off the deck: no longer counts
    // Only the 10% rune still counts, and the speed clear multiplies the result by 1.5: 1000 * 1.1
    // * 1.5 = 1650.
    EXPECT_EQ(get_int(pg().grant_quest_rewards(q, Record{{"speed_clear", true}}), "gold"), 1650);
}

TEST_F(ProgressRewardsTest, RuneQuestsRollByDifficultyAndSpeed) {
    struct Case {
        const char* difficulty;
        bool speed;
        size_t runes;
    };
    // On normal difficulty a speed clear adds one rune to the single one. Hard gives two without
    // speed, and a fast extreme win gives four.
    for (const Case c : {Case{"normal", false, 1}, Case{"normal", true, 2}, Case{"hard", false, 2},
                         Case{"extreme", true, 4}}) {
        fresh();
        Record q{{"id", "rune_1"}, {"kind", "rune"}, {"difficulty", c.difficulty}, {"drop_table", Record{{"exp_s", 1}}}};
        Record r = pg().grant_quest_rewards(q, Record{{"speed_clear", c.speed}});
        // The save started without runes, so all that are owned come from this one win.
        Record owned = singleton<Endgame>()->runes();
        ASSERT_EQ(owned.size(), c.runes) << c.difficulty;
        ASSERT_EQ(r["runes"].size(), c.runes);
        // The rewards list display names in the order in which the runes were added to the save.
        for (size_t i = 0; i < c.runes; ++i) EXPECT_EQ(r["runes"][i], gd().rune_name(owned[i]));
        EXPECT_EQ(saved()["runes"], owned);
    }
    fresh();
    // Other kinds leave the key out altogether instead of returning an empty list.
    EXPECT_FALSE(has_key(pg().grant_quest_rewards(Record{{"id", "d"}, {"kind", "daily"}}, Record::object()), "runes"));
}

TEST_F(ProgressRewardsTest, ItemRollCounts) {
    struct Case {
        const char* quest;
        bool speed, first;
        int64_t items;
    };
    // A quest with its own table rolls three times, one without it twice; speed and first clear
    // together raise this to six and four. An empty table, or one whose weights are all zero or
    // negative, has nothing to draw from and gives no items, whatever the bonuses.
    const Case cases[] = {
        {R"({"difficulty": "normal"})", false, false, 2},
        {R"({"difficulty": "normal"})", true, true, 4},
        {R"({"drop_table": {"shard_s": 70, "shard_l": 30}})", false, false, 3},
        {R"({"drop_table": {"shard_s": 70, "shard_l": 30}})", true, true, 6},
        {R"({"drop_table": {}})", true, true, 0},
        {R"({"drop_table": {"exp_s": 0, "exp_m": -5}})", true, true, 0},
    };
    for (const Case& c : cases) {
        Record items = pg().roll_items(Record::parse(c.quest), Record{{"speed_clear", c.speed}}, c.first);
        int64_t n = 0;
        for (const auto& [id, count] : items.items()) n += to_int(count);
        EXPECT_EQ(n, c.items) << c.quest;
    }
    EXPECT_TRUE(data()["items"].empty());  // rolling changes nothing
}

TEST_F(ProgressRewardsTest, ItemRollSharesFollowTheTables) {
    struct Case {
        const char* quest;
        std::map<std::string, double> shares;
    };
    // Each share is an item's weight over the sum of the weights. The normal table sums to 89, so
    // the small shard has 40 / 89, about 0.45. With index 4 a prism of weight 6 joins, the sum
    // becomes 95 and the shard falls to about 0.42. Only some of the items are listed, so the
    // shares of a row need not add up to 1. The hard row names no theme and gets fire shards.
    const Case cases[] = {
        {R"({"theme": "water"})",
         {{"shard_water_s", 40 / 89.0}, {"exp_s", 25 / 89.0}, {"exp_m", 8 / 89.0}, {"egg_spd", 4 / 89.0}}},
        {R"({"theme": "water", "index": 4})", {{"prism", 6 / 95.0}, {"shard_water_s", 40 / 95.0}}},
        {R"({"difficulty": "hard"})",
         {{"shard_fire_l", 18 / 123.0}, {"exp_l", 4 / 123.0}, {"exp_m", 20 / 123.0}}},
        {R"({"difficulty": "extreme", "theme": "dark"})",
         {{"shard_dark_l", 30 / 155.0}, {"exp_l", 10 / 155.0}, {"prism", 14 / 155.0}}},
        {R"({"theme": "wood", "drop_table": {"shard_s": 70, "shard_l": 30}})",
         {{"shard_wood_s", 0.7}, {"shard_wood_l", 0.3}}},
    };
    for (const Case& c : cases) {
        std::map<std::string, int64_t> count;
        int64_t total = 0;
        const Record quest = Record::parse(c.quest);
        // Two items a roll make 8000 for a normal quest. A share of 0.45 then scatters by about
        // 0.006, well inside the tolerance of 0.015.
        for (int i = 0; i < 4000; ++i) {
            Record items = pg().roll_items(quest, Record::object(), false);
            for (const auto& [id, n] : items.items()) {
                count[id] += to_int(n);
                total += to_int(n);
            }
        }
        // Looking up an item that was not rolled yields 0, so a missing item fails the comparison
        // instead of being passed over.
        for (const auto& [id, share] : c.shares)
            EXPECT_NEAR(count[id] / double(total), share, 0.015) << c.quest << " " << id;
        // Prisms come from boss quests and extreme difficulty; the remaining rows must not yield a
        // single one.
        if (std::string(c.quest).find("index") == std::string::npos &&
            std::string(c.quest).find("extreme") == std::string::npos) {
            EXPECT_EQ(count["prism"], 0) << c.quest;
        }
    }
}

TEST_F(ProgressRewardsTest, ElementOfTheDayPicksTheShards) {
    // The theme is fire on purpose: the day's element has to win over it, or Tuesday would give
    // fire shards.
    Record temple{{"theme", "fire"}, {"element_of_day", true}, {"drop_table", Record{{"shard_s", 1}}}};
    fake_clock.set_unix_time(1767571200.0);  // Monday 2026-01-05: fire
    fake_clock.advance(86400);               // Tuesday: water
    EXPECT_EQ(pg().roll_items(temple, Record::object(), false), Record::parse(R"({"shard_water_s": 3})"));
    fake_clock.advance(4 * 86400);  // Saturday: every element
    std::map<std::string, int> seen;
    // 200 wins with three rolls each make it practically certain that all five elements turn up.
    // Only the number of different shards is checked, not their shares.
    for (int i = 0; i < 200; ++i) {
        Record items = pg().roll_items(temple, Record::object(), false);
        for (const auto& [id, n] : items.items()) seen[id] += to_int(n);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ProgressRewardsTest, StarCoreAndDropChances) {
    struct Core {
        const char* quest;
        bool first;
        double chance;
    };
    // The chance depends only on the quest and on whether it is a first clear. In the tower,
    // floors 20 and 25 are certain on the first clear and give nothing on a replay, while 15 and
    // 21 have none. Abyss and extreme event quests keep their chance on replays.
    const Core cores[] = {
        {R"({"kind": "abyss", "index": 3})", false, 0.25},   {R"({"kind": "event", "difficulty": "extreme"})", false, 0.12},
        {R"({"kind": "event", "difficulty": "hard"})", true, 0.0}, {R"({"kind": "tower", "index": 25})", true, 1.0},
        {R"({"kind": "tower", "index": 20})", true, 1.0},     {R"({"kind": "tower", "index": 25})", false, 0.0},
        {R"({"kind": "tower", "index": 21})", true, 0.0},     {R"({"kind": "tower", "index": 15})", true, 0.0},
        {R"({"kind": "story", "index": 4})", true, 0.0},
    };
    for (const Core& c : cores)
        EXPECT_DOUBLE_EQ(Progress::star_core_chance(Record::parse(c.quest), c.first), c.chance) << c.quest;
    // `plain` names no rates and falls back to 0.05 for both drops; `own` brings its own. The
    // event doubles either kind: 0.05 becomes 0.1, and 0.2 and 0.3 become 0.4 and 0.6.
    Record plain{{"drops", Record::array({"imp_fire_1"})}, {"boss_drop", "pirate_dark_1"}};
    Record own{{"drop_rate", 0.2}, {"boss_drop_rate", 0.3}};
    EXPECT_DOUBLE_EQ(pg().chance_drop_rate(plain), 0.05);
    EXPECT_DOUBLE_EQ(pg().boss_drop_rate(plain), 0.05);
    data()["debug_event"] = "drops";
    EXPECT_DOUBLE_EQ(pg().chance_drop_rate(plain), 0.1);
    EXPECT_DOUBLE_EQ(pg().chance_drop_rate(own), 0.4);
    EXPECT_DOUBLE_EQ(pg().boss_drop_rate(own), 0.6);
}

TEST_F(ProgressRewardsTest, AbyssWinsSometimesHoldAStarCore) {
    fresh();
    Record abyss{{"id", "abyss_3"}, {"kind", "abyss"}, {"index", 3}, {"drop_table", Record{{"exp_s", 1}}}};
    int cores = 0;
    // Wins without a core add 0, so the sum is the number of cores reported over the 200 wins.
    for (int i = 0; i < 200; ++i) cores += get_int(pg().grant_quest_rewards(abyss, Record::object())["items"], "star_core");
    EXPECT_NEAR(cores / 200.0, 0.25, 0.08);  // seeded: the same draws every run
    // What the rewards reported must match what was put into the save, which began without any
    // cores.
    EXPECT_EQ(save().item_count("star_core"), cores);
}

TEST_F(ProgressRewardsTest, AbyssKeepsItsBest) {
    fresh();
    // The floors come out of order on purpose: 5 after 7 must not lower the best.
    for (int64_t floor : {3, 7, 5}) {
        Record q{{"id", "abyss_" + std::to_string(floor)}, {"kind", "abyss"}, {"index", floor},
                 {"drop_table", Record{{"exp_s", 1}}}};
        // Floor 5 is won with a continue and so earns no gem. The other two earn one each, which
        // brings the starting 60 to 62.
        Record r = pg().grant_quest_rewards(q, Record{{"continues", floor == 5 ? 1 : 0}});
        EXPECT_EQ(get_int(r, "gems"), floor == 5 ? 0 : 1);
    }
    EXPECT_EQ(data()["abyss"], Record::parse(R"({"best": 7})"));
    EXPECT_EQ(get_int(data(), "gems"), 62);
}

TEST_F(ProgressRewardsTest, TheTowerRecordStartsAfreshEachMonthAndKeepsItsBest) {
    fresh();
    Record floor20{{"id", "tower_20"}, {"kind", "tower"}, {"index", 20}, {"drop_table", Record{{"exp_s", 1}}}};
    pg().grant_quest_rewards(floor20, Record{{"continues", 0}});
    // From January 1 this lands on February 1, the first day of a new tower month.
    fake_clock.advance(31 * 86400);
    Record floor5{{"id", "tower_5"}, {"kind", "tower"}, {"index", 5}, {"drop_table", Record{{"exp_s", 1}}}};
    Record r = pg().grant_quest_rewards(floor5, Record{{"continues", 0}});
    EXPECT_EQ(get_int(r["items"], "star_core"), 0);  // below floor 20
    // The floors cleared in January are gone from the list, while the best floor, 20, outlives the
    // change of month and is not lowered by floor 5.
    EXPECT_EQ(data()["tower"], Record::parse(R"({"month": "2026-02", "cleared": [5], "best": 20})"));
}

}  // namespace
}  // namespace vt
