/*
 * Checks how GameData loads its JSON files into tables and looks things up in them. Each test
 * starts with the fixture catalog already loaded; those about missing or broken files then switch
 * to a folder of their own and load again into the same object. That second load also shows that
 * old tables do not outlive a file that fails. Unknown ids are expected to give empty records or
 * placeholders, and file problems to end up in the log.
 */
#include "services/game_data.h"

#include <gtest/gtest.h>

#include "support/service_world.h"

namespace vt {
namespace {

using testing::ServiceWorld;

class GameDataTest : public ServiceWorld {
protected:
    // The base set-up has to run first, since the load depends on the world it prepares.
    void SetUp() override {
        ServiceWorld::SetUp();
        catalog.load_catalog();
    }
    // A catalog folder of our own, with the fixture's files except the ones replaced.
    void use_catalog(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<std::string>& keep) {
        std::string dir = user_path("catalog");
        make_dirs(dir + "/data");
        // Clears what an earlier call left behind; a stale file would make a table load that the
        // test expects to be missing.
        for (const auto& name : list_dir(dir + "/data")) remove_file(dir + "/data/" + name);
        for (const auto& name : keep)
            write_file_atomic(dir + "/data/" + name, read_file(fixture_catalog() + "/data/" + name).value());
        // Written after the kept files, so a name given in both lists ends up with the replacement
        // text.
        for (const auto& [name, text] : files) write_file_atomic(dir + "/data/" + name, text);
        // This changes the folder but loads nothing: the test must call load_catalog() again to
        // see the new files.
        set_data_dir(dir);
    }
    GameData catalog;
};

TEST_F(GameDataTest, LoadsEveryTableInFileOrder) {
    EXPECT_EQ(catalog.families.size(), 8u);
    EXPECT_EQ(catalog.forms.size(), 10u);
    // Sorted by key, pirate_dark_1 would come before this one, so the check proves that file order
    // is kept.
    EXPECT_EQ(catalog.forms.begin().key(), "slime_fire_1");
    // An assertion, because the next line indexes into the list.
    ASSERT_EQ(catalog.quest_list.size(), 4u);
    EXPECT_EQ(get_str(catalog.quest_list[1], "id"), "story_verdant_5_normal");
    EXPECT_EQ(get_str(catalog.quests["temple_fire_1"], "weekday_element"), "fire");
    EXPECT_TRUE(catalog.boss_skins.contains("golem"));
    EXPECT_EQ(get_str(catalog.items["prism"], "name"), "Prism");
    // The texts table is the whole items file, its "items" key included.
    EXPECT_TRUE(catalog.texts.contains("items"));
    EXPECT_EQ(get_str(catalog.texts["combos"], "blast"), "Blast: damages enemies nearby.");
}

// Code that holds just a form can read its element, race or source without looking up the family.
TEST_F(GameDataTest, FormsCarryTheirFamilysKeys) {
    const Record& f = catalog.form("pirate_dark_1");
    EXPECT_EQ(get_str(f, "family"), "pirate_dark");
    EXPECT_EQ(get_str(f, "element"), "dark");
    EXPECT_EQ(get_str(f, "race"), "human");
    EXPECT_EQ(get_str(f, "arch"), "pirate");
    EXPECT_EQ(get_str(f, "source"), "boss_drop");
    EXPECT_EQ(get_str(f, "name"), "Deck Hand");
    // The family's own form list carries them too.
    EXPECT_EQ(get_str(catalog.family("pirate_dark")["forms"][0], "family"), "pirate_dark");
}

// Natural stars belong to the family, so all three slime_fire forms give 3. An unknown form counts
// as 1 star.
TEST_F(GameDataTest, Lookups) {
    struct Case {
        const char* form;
        const char* next;  // "" for none
        int natural_stars;
    };
    const Case cases[] = {
        {"slime_fire_1", "slime_fire_2", 3},
        {"slime_fire_2", "slime_fire_3", 3},
        {"slime_fire_3", "", 3},  // evolved 5-star form of a 3-star family; no tier 4 in the catalog
        {"slime_water_1", "", 1},
        {"no_such_form", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // A form with no successor gives a record without an id, which reads as the empty string
        // in the table.
        EXPECT_EQ(get_str(catalog.next_form(c.form), "id"), c.next);
        EXPECT_EQ(catalog.natural_stars(c.form), c.natural_stars);
    }
    // A null record would pass the empty check as well, so the type is checked on its own.
    EXPECT_TRUE(catalog.form("no_such_form").is_object());
    EXPECT_TRUE(catalog.form("no_such_form").empty());
}

TEST_F(GameDataTest, ItemsAndPlaceholders) {
    EXPECT_EQ(get_int(catalog.item("exp_m"), "exp"), 500);
    Record unknown = catalog.item("mystery");
    EXPECT_EQ(get_str(unknown, "name"), "mystery");
    EXPECT_EQ(get_str(unknown, "icon"), "star");
    // The default "x" would show if the key were absent, so this proves that the placeholder
    // carries an empty description.
    EXPECT_EQ(get_str(unknown, "desc", "x"), "");
}

TEST_F(GameDataTest, SummonableFollowsTheSource) {
    EXPECT_TRUE(GameData::summonable(catalog.family("slime_fire")));
    EXPECT_FALSE(GameData::summonable(catalog.family("drake_fire")));   // starter
    EXPECT_FALSE(GameData::summonable(catalog.family("pirate_dark")));  // drop-only
    // A source that is neither starter nor drop-only passes, and a record with nothing but a
    // source is enough.
    EXPECT_TRUE(GameData::summonable(Record{{"source", "event"}}));
}

// The cap is 15 per star up to five stars, so 4 gives 60; six stars give 99. Rarities outside 1 to
// 6 get 45, the same as three stars.
TEST_F(GameDataTest, LuckCaps) {
    const std::pair<int, int> cases[] = {{1, 15}, {2, 30}, {3, 45}, {4, 60}, {5, 75}, {6, 99}, {7, 45}, {0, 45}};
    for (auto [rarity, cap] : cases) EXPECT_EQ(GameData::luck_cap(rarity), cap) << rarity;
}

TEST_F(GameDataTest, MissingFileIsReportedAndLeavesItsTablesEmpty) {
    use_catalog({}, {"monsters.json", "quests.json", "bosses.json"});
    catalog.load_catalog();
    EXPECT_TRUE(logged("missing data file " + data_dir() + "/data/items.json"));
    // The set-up had filled this table, so the second load must have emptied it.
    EXPECT_TRUE(catalog.items.empty());
    EXPECT_TRUE(catalog.texts.empty());
    EXPECT_EQ(get_str(catalog.item("prism"), "name"), "prism");
    EXPECT_EQ(get_str(catalog.item("prism"), "icon"), "star");
    EXPECT_EQ(catalog.forms.size(), 10u);  // the other files still load
}

TEST_F(GameDataTest, BrokenOrMisshapenFilesAreLoggedAndIgnored) {
    // Three different faults: text cut off halfway, a valid file with an array at the top, and a
    // "skins" key of the wrong type. The items file is sound and must load despite its neighbours.
    use_catalog({{"monsters.json", "{\"families\": [ {\"id\": "},
                 {"quests.json", "[1, 2, 3]"},
                 {"bosses.json", "{\"skins\": []}"},
                 {"items.json", "{\"items\": {\"prism\": {\"name\": \"Prism\"}}, \"combos\": {}}"}},
                {});
    catalog.load_catalog();
    EXPECT_TRUE(catalog.families.empty());
    EXPECT_TRUE(catalog.forms.empty());
    EXPECT_TRUE(catalog.quest_list.empty());
    EXPECT_TRUE(catalog.boss_skins.empty());
    EXPECT_EQ(get_str(catalog.item("prism"), "name"), "Prism");
    EXPECT_TRUE(logged("monsters.json does not parse"));
    EXPECT_TRUE(logged("quests.json is not a JSON object"));
    EXPECT_TRUE(logged("bosses.json has no \"skins\" object"));
}

TEST_F(GameDataTest, ReadJsonGivesTheRegionsToScreens) {
    // The path is relative to the data folder, and the result must be tested before use: a missing
    // file gives an empty one and a log entry.
    auto doc = GameData::_read_json("data/quests.json");
    ASSERT_TRUE(doc);
    EXPECT_EQ(get_str((*doc)["regions"][0], "name"), "Verdant Vale");
    EXPECT_FALSE(GameData::_read_json("data/none.json"));
    EXPECT_TRUE(logged("missing data file"));
}

}  // namespace
}  // namespace vt
