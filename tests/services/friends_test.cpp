// Helper monsters on the economy fixture: the story level, the day's seeded helpers, tiers, levels,
// bonuses, and the catalogs that have too few families or forms.
#include <gtest/gtest.h>

#include "services/friends.h"
#include "support/economy_world.h"

namespace vt {
namespace {

// The fixture drives the Friends service through a quest record and the player's cleared quests.
// Every expectation on growth goes back to one number, the story level, which starts at 2 and
// rises with the region bosses cleared.
class FriendsTest : public testing::EconomyWorld {
protected:
    Friends& fr() { return *singleton<Friends>(); }
    // Writes the clear straight into the save data without asking the catalog, so a test can also
    // record a quest id that no catalog entry has.
    void clear(const char* quest) { data()["cleared"][quest] = Record{{"clears", 1}, {"best_turns", 5}}; }
    // Clears that many normal region bosses, in catalog order.
    void clear_bosses(int n) {
        // Region bosses are the quests with index 4. With fewer than n of them in the catalog the
        // loop just ends early, so a test that needs an exact count checks story_level()
        // afterwards.
        for (const Record& q : gd().quest_list)
            if (n > 0 && get_int(q, "index") == 4 && get_str(q, "difficulty") == "normal") {
                clear(get_str(q, "id").c_str());
                --n;
            }
    }
    static Record quest(const char* theme) { return Record{{"id", "q"}, {"kind", "story"}, {"theme", theme}}; }
    // A helper record names only its form; the element has to be looked up in the catalog.
    std::string element_of(const Record& h) { return get_str(gd().form(get_str(h, "form")), "element"); }
};

TEST_F(FriendsTest, StoryLevelCountsClearedRegionBosses) {
    EXPECT_EQ(fr().story_level(), 2);
    clear("story_verdant_1_normal");  // not a boss
    EXPECT_EQ(fr().story_level(), 2);
    clear("story_verdant_5_hard");
    // A hard boss adds 1 and a normal one adds 2: 2 + 1 = 3 here, then three normal bosses make 3
    // + 3 * 2 = 9.
    EXPECT_EQ(fr().story_level(), 3);
    clear_bosses(3);
    EXPECT_EQ(fr().story_level(), 9);
    clear("story_nowhere_5_normal");  // cleared, but not in the catalog
    EXPECT_EQ(fr().story_level(), 9);
}

TEST_F(FriendsTest, CatalogQuestsWithoutAKindCountAsStory) {
    // Takes the kind away from the catalog entry itself. The boss must still add its 2, so the
    // level goes from 2 to 4.
    for (Record& q : gd().quest_list)
        if (get_str(q, "id") == "story_verdant_5_normal") q.erase("kind");
    clear("story_verdant_5_normal");
    EXPECT_EQ(fr().story_level(), 4);
}

TEST_F(FriendsTest, ANewPlayerGetsTierOneHelpersOfTheCounterElement) {
    Record helpers = fr().helpers_for(quest("fire"));
    ASSERT_EQ(helpers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Record& h = helpers[i];
        // Only the first two helpers are bound to the counter element; the third may have any, so
        // its element is left unchecked.
        if (i < 2) {
            EXPECT_EQ(element_of(h), "water");
        }
        EXPECT_EQ(get_int(gd().form(get_str(h, "form")), "tier"), 1);
        // At story level 2 the helper level is 13, unless the form's own maximum is lower.
        EXPECT_EQ(get_int(h, "level"), std::min<int64_t>(13, get_int(gd().form(get_str(h, "form")), "max_level")));
        // The expected bonuses here and in HelpersGrowWithTheStory fit 40 hp, 20 atk and 2 luck
        // per story level: level 2 gives 80, 40 and 4.
        EXPECT_EQ(h["plus"], Record::parse(R"({"hp": 80, "atk": 40, "spd": 0.0})"));
        EXPECT_EQ(get_int(h, "luck"), 4);
        EXPECT_TRUE(get_bool(h, "helper"));
        EXPECT_NE(std::find(Friends::NAMES.begin(), Friends::NAMES.end(), get_str(h, "name")), Friends::NAMES.end());
        EXPECT_FALSE(has_key(h, "rune"));
        EXPECT_FALSE(has_key(h, "const"));
        EXPECT_NE(get_str(gd().family(get_str(gd().form(get_str(h, "form")), "family")), "source"), "starter");
    }
}

TEST_F(FriendsTest, CounterElementsByTheme) {
    struct Case {
        const char* theme;
        const char* good;
    };
    for (const Case c : {Case{"fire", "water"}, Case{"water", "wood"}, Case{"wood", "fire"}, Case{"light", "dark"},
                         Case{"dark", "light"}}) {
        Record helpers = fr().helpers_for(quest(c.theme));
        ASSERT_GE(helpers.size(), 2u) << c.theme;
        EXPECT_EQ(element_of(helpers[0]), c.good) << c.theme;
        EXPECT_EQ(element_of(helpers[1]), c.good) << c.theme;
    }
    // A quest without a theme counts as fire.
    EXPECT_EQ(element_of(fr().helpers_for(Record{{"id", "q"}})[0]), "water");
}

TEST_F(FriendsTest, TheSameDayAndThemeGiveTheSameHelpers) {
    Record first = fr().helpers_for(quest("fire"));
    EXPECT_EQ(fr().helpers_for(quest("fire")), first);
    Record other_quest{{"id", "another"}, {"kind", "daily"}, {"theme", "fire"}};
    EXPECT_EQ(fr().helpers_for(other_quest), first);
    // The helpers depend on the day and not on the exact time, so an hour must change nothing.
    fake_clock.advance(3600);  // still the same day
    EXPECT_EQ(fr().helpers_for(quest("fire")), first);
    bool another_day_differs = false;
    // Two days may draw the same helpers by chance, so one differing day out of four is enough.
    for (int d = 1; d <= 4; ++d) {
        fake_clock.advance(86400);
        another_day_differs = another_day_differs || fr().helpers_for(quest("fire")) != first;
    }
    EXPECT_TRUE(another_day_differs);
    // Another theme draws from another seed: its third helper's element and names differ somewhere.
    bool another_theme_differs = false;
    for (int d = 0; d < 4; ++d) {
        fake_clock.advance(86400);
        Record fire = fr().helpers_for(quest("fire")), light = fr().helpers_for(quest("light"));
        // Names are compared because the first two helpers of fire and light differ in element
        // anyway, which would say nothing about the seed.
        for (size_t i = 0; i < 3; ++i)
            another_theme_differs = another_theme_differs || get_str(fire[i], "name") != get_str(light[i], "name");
    }
    EXPECT_TRUE(another_theme_differs);
}

TEST_F(FriendsTest, HelpersGrowWithTheStory) {
    struct Case {
        int bosses;
        int64_t tier, level, hp, atk, luck;
    };
    // Story levels behind the rows: 2 + 3 * 2 = 8 gives 8 * 40 = 320 hp, and 2 + 9 * 2 = 20 gives
    // 20 * 40 = 800 hp.
    const Case cases[] = {
        {3, 2, 28, 320, 160, 16},
        {9, 3, 58, 800, 400, 40},
    };
    for (const Case& c : cases) {
        // Starts each case from no clears, so its own boss count alone sets the story level.
        data()["cleared"] = Record::object();
        clear_bosses(c.bosses);
        for (const char* theme : {"fire", "wood", "dark", "water"}) {
            for (const Record& h : fr().helpers_for(quest(theme))) {
                const Record& f = gd().form(get_str(h, "form"));
                EXPECT_EQ(get_int(f, "tier"), c.tier) << theme;
                EXPECT_EQ(get_int(h, "level"), std::min(c.level, get_int(f, "max_level"))) << get_str(h, "form");
                EXPECT_EQ(get_int(h["plus"], "hp"), c.hp);
                EXPECT_EQ(get_int(h["plus"], "atk"), c.atk);
                // Luck is cut to the cap of the form's rarity, so a form of low rarity can stay
                // below the luck in the table.
                EXPECT_EQ(get_int(h, "luck"), std::min<int64_t>(c.luck, GameData::luck_cap(get_int(f, "rarity"))));
            }
        }
    }
}

TEST_F(FriendsTest, BonusesAndLevelsStopAtTheirCaps) {
    clear_bosses(21);
    // Also proves that the catalog has 21 normal bosses: 2 + 21 * 2 = 44. With fewer, the caps
    // below might not be reached.
    ASSERT_EQ(fr().story_level(), 44);
    for (const char* theme : {"fire", "wood", "dark"}) {
        for (const Record& h : fr().helpers_for(quest(theme))) {
            const Record& f = gd().form(get_str(h, "form"));
            // Uncapped, level 44 would give 44 * 40 = 1760 hp and 44 * 20 = 880 atk, so both
            // values are the caps.
            EXPECT_EQ(h["plus"], Record::parse(R"({"hp": 1500, "atk": 800, "spd": 0.0})"));
            EXPECT_EQ(get_int(h, "level"), get_int(f, "max_level"));
            EXPECT_EQ(get_int(h, "luck"), std::min(88, GameData::luck_cap(get_int(f, "rarity"))));
        }
    }
}

TEST_F(FriendsTest, ShortPoolsAndLowCapsGiveFewerHelpersNeverAnOverflow) {
    // Water quests want wood helpers: the only wood family of the fixture caps at level 4.
    for (const Record& h : fr().helpers_for(quest("water")))
        if (element_of(h) == "wood") {
            // The form's maximum wins over the story's level: min(13, 4) = 4.
            EXPECT_EQ(get_int(h, "level"), 4);
        }
    // At tier 2 the wood family has no form: the first two helpers are left out.
    clear_bosses(3);
    Record helpers = fr().helpers_for(quest("water"));
    // Only the third helper, which is not tied to the counter element, can remain, and the day's
    // draw decides whether it does.
    EXPECT_LE(helpers.size(), 1u);
    for (const Record& h : helpers) EXPECT_NE(element_of(h), "wood");
    // A theme no element beats has no pool for the first two.
    data()["cleared"] = Record::object();
    // The same limit holds with an unknown theme: no counter element means an empty pool for the
    // first two, which must be skipped and not indexed into.
    Record odd = fr().helpers_for(quest("void"));
    EXPECT_LE(odd.size(), 1u);
    // An empty catalog gives no helpers at all.
    gd().families = Record::object();
    EXPECT_TRUE(fr().helpers_for(quest("fire")).empty());
}

}  // namespace
}  // namespace vt
