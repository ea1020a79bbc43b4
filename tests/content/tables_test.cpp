// The smaller catalog files as shipped: items and their display-text tables, weekly events,
// products and the changelog, each in the shape its reader expects and holding the ids the rules,
// the shop and the self-check suites name.
#include <gtest/gtest.h>

#include <set>

#include "content/shipped_catalog.h"
#include "content/vocabulary.h"
#include "engine/core/strings.h"

namespace vt::content {
namespace {

class Tables : public ::testing::Test {
protected:
    const ShippedCatalog& cat = ShippedCatalog::get();
    // Hands out a reference into the shared catalog, so the tests can iterate over it without a
    // copy going out of scope.
    const Record& items() const { return get_ref(cat.items, "items"); }
};

TEST_F(Tables, EveryItemTheRulesUseExistsWithItsKind) {
    // Works on a copy, so the shard ids can be appended without touching the shared list.
    std::vector<std::string> ids = RULE_ITEMS;
    for (const auto& el : ELEMENTS) {
        // Each element needs a small and a large shard id, such as "shard_fire_s" and
        // "shard_fire_l".
        ids.push_back("shard_" + el + "_s");
        ids.push_back("shard_" + el + "_l");
    }
    for (const auto& id : ids) EXPECT_TRUE(has_key(items(), id)) << id;
    // Covers every item in the file, not just the ids gathered above, so an item outside the
    // rules' list needs its name, icon and description too.
    for (const auto& [id, item] : items().items()) {
        EXPECT_FALSE(get_str(item, "name").empty()) << id;
        EXPECT_FALSE(get_str(item, "icon").empty()) << id;
        EXPECT_FALSE(get_str(item, "desc").empty()) << id;
        // Only items with a "plus" key are held to this: the key must name one of the three stats
        // and come with a positive amount.
        if (has_key(item, "plus")) {
            EXPECT_TRUE(get_str(item, "plus") == "hp" || get_str(item, "plus") == "atk" || get_str(item, "plus") == "spd") << id;
            EXPECT_GT(get_real(item, "amount"), 0) << id;
        }
    }
    for (const char* orb : {"exp_s", "exp_m", "exp_l"}) EXPECT_GT(get_int(get_map(items(), orb), "exp"), 0) << orb;
    // Together with the next check this demands strictly rising values, so two orbs with equal exp
    // fail.
    EXPECT_LT(get_int(get_map(items(), "exp_s"), "exp"), get_int(get_map(items(), "exp_m"), "exp"));
    EXPECT_LT(get_int(get_map(items(), "exp_m"), "exp"), get_int(get_map(items(), "exp_l"), "exp"));
    const std::map<std::string, std::string> eggs = {{"egg_hp", "hp"}, {"egg_atk", "atk"}, {"egg_spd", "spd"}};
    for (const auto& [egg, stat] : eggs) EXPECT_EQ(get_str(get_map(items(), egg), "plus"), stat) << egg;
}

TEST_F(Tables, TextTablesCoverEveryKeyTheRosterUses) {
    // Every ability, combo, strike shot and luck skill a form carries has its "Name: effect" text.
    struct Table {
        const char* name;
        const std::set<std::string>* vocabulary;
    };
    // Pairs each text table with the vocabulary it must match, so one loop body checks all four in
    // both directions.
    for (const Table& t : {Table{"abilities", &ABILITIES}, Table{"combos", &COMBOS}, Table{"strike_shots", &STRIKE_SHOTS},
                           Table{"luck_skills", &LUCK_SKILLS}}) {
        Record table = get_map(cat.items, t.name);
        for (const auto& key : *t.vocabulary) {
            if (key == "slayer_race") continue;  // its text is the rules' own
            std::string text = get_str(table, key);
            EXPECT_FALSE(text.empty()) << t.name << " lacks " << key;
            if (!text.empty()) {
                // The text needs a colon followed by a space somewhere in it; a colon alone is not
                // enough.
                EXPECT_NE(text.find(": "), std::string::npos) << t.name << "." << key << " is not \"Name: effect\"";
            }
        }
        // The reverse direction: a text whose key is not in the vocabulary fails, which catches a
        // renamed or misspelled key.
        for (const auto& [key, text] : get_ref(cat.items, t.name).items())
            EXPECT_TRUE(t.vocabulary->count(key)) << t.name << " has a text for an unknown key " << key;
    }
}

TEST_F(Tables, RunesAndSigilsHaveTheirDefinitions) {
    Record runes = get_map(cat.items, "runes");
    // Checks only that the types with rules are present. The loop after it then checks the
    // definition of every rune in the table, including types not in this list.
    for (const auto& type : RUNE_TYPES_WITH_RULES) EXPECT_TRUE(has_key(runes, type)) << type;
    for (const auto& [type, def] : runes.items()) {
        EXPECT_FALSE(get_str(def, "name").empty()) << type;
        EXPECT_NE(get_str(def, "desc").find("{v}"), std::string::npos) << type;
        auto values = get_list(def, "values");
        // An ASSERT, because the loop below indexes values 0 to 3.
        ASSERT_EQ(values.size(), 4u) << type;
        // Each grade must beat the one before. Values of 5, 8, 8, 12 would fail at grade 2, where
        // 8 is not greater than 8.
        for (size_t g = 1; g < 4; ++g) EXPECT_GT(to_real(values[g]), to_real(values[g - 1])) << type << " grade " << g;
    }
    Record sigils = get_map(cat.items, "sigils");
    // The loop below visits only ids from SIGILS, so the size comparison is what exposes an extra
    // sigil in the file.
    EXPECT_EQ(sigils.size(), SIGILS.size());
    for (const auto& id : SIGILS) {
        auto def = get_map(sigils, id);
        EXPECT_FALSE(get_str(def, "name").empty()) << id;
        EXPECT_FALSE(get_str(def, "desc").empty()) << id;
        EXPECT_GT(get_int(def, "power"), 0) << id;
    }
}

TEST_F(Tables, WeeklyEventsHoldTheSixRuleIds) {
    ASSERT_TRUE(cat.weekly_events.is_array());
    std::set<std::string> ids;
    for (const auto& ev : cat.weekly_events) {
        ids.insert(get_str(ev, "id"));
        EXPECT_FALSE(get_str(ev, "name").empty());
        EXPECT_FALSE(get_str(ev, "desc").empty());
        EXPECT_FALSE(get_str(ev, "icon").empty());
    }
    // Comparing whole sets reports a missing id and an unknown one alike, whatever the order in
    // the file.
    EXPECT_EQ(ids, std::set<std::string>(WEEKLY_EVENT_IDS.begin(), WEEKLY_EVENT_IDS.end()));
}

TEST_F(Tables, ProductsHoldWhatTheShopAndTheStoreChecksExpect) {
    ASSERT_TRUE(cat.products.is_array());
    std::map<std::string, Record> by_id;
    for (const auto& p : cat.products) {
        std::string kind = get_str(p, "kind");
        EXPECT_TRUE(kind == "gems" || kind == "starter" || kind == "pass") << get_str(p, "id");
        EXPECT_FALSE(get_str(p, "name").empty());
        EXPECT_GT(get_real(p, "price_usd"), 0.0);
        // Only the "gems" kind must carry a positive "gems" amount; the monthly pass is checked
        // below through "gems_daily" instead.
        if (kind == "gems") {
            EXPECT_GT(get_int(p, "gems"), 0) << get_str(p, "id");
        }
        // emplace() does not overwrite, so second is false when an id repeats and the first
        // product stays in the map.
        EXPECT_TRUE(by_id.emplace(get_str(p, "id"), p).second) << "duplicate " << get_str(p, "id");
    }
    // Has to stop the test on failure, since operator[] below would quietly insert an empty record
    // for a missing id.
    ASSERT_TRUE(by_id.count("gems_27") && by_id.count("starter_pack") && by_id.count("monthly_pass"));
    EXPECT_EQ(get_int(by_id["gems_27"], "gems"), 27);
    EXPECT_TRUE(get_bool(by_id["starter_pack"], "once"));
    auto reward = get_map(by_id["starter_pack"], "reward");
    EXPECT_EQ(get_str(reward, "item"), "summon_ticket");
    EXPECT_EQ(get_int(reward, "n"), 10);
    EXPECT_EQ(get_int(by_id["monthly_pass"], "days"), 30);
    EXPECT_GT(get_int(by_id["monthly_pass"], "gems_daily"), 0);
}

TEST_F(Tables, ChangelogEntriesHaveVersionTitleDateAndNotes) {
    ASSERT_TRUE(cat.changelog.is_array());
    // Without this, an empty changelog would pass, as the loop would have no entries to check.
    ASSERT_FALSE(cat.changelog.empty());
    for (const auto& c : cat.changelog) {
        EXPECT_FALSE(get_str(c, "version").empty());
        EXPECT_FALSE(get_str(c, "title").empty());
        EXPECT_FALSE(get_str(c, "date").empty());
        auto notes = get_list(c, "notes");
        EXPECT_FALSE(notes.empty());
        for (const auto& n : notes) EXPECT_TRUE(n.is_string());
    }
}

}  // namespace
}  // namespace vt::content
