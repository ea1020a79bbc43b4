/*
 * Checks how Balance turns a quest into a party of four, picks quests from the catalog by its
 * options, and prints a tally as one comma-separated row. The party and quest tests run on
 * BotWorld, which supplies the game data and the log; the row tests need only a Tally.
 */
#include "harness/balance.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "harness/bot_world.h"
#include "services/game_data.h"

namespace vt::testing {
namespace {

// A quest's level and theme, with the form and level expected for each of the four members in
// party order.
struct PartyCase {
    const char* name;
    int level;
    const char* theme;
    const char* forms[4];
    int levels[4];
};

class BalanceParty : public BotWorld, public ::testing::WithParamInterface<PartyCase> {};

TEST_P(BalanceParty, FollowsTheQuestsLevelAndTheme) {
    const PartyCase& c = GetParam();
    // The quest is made up and need not be in the catalog; the forms in the answer must be.
    Record party = Balance::party_for(Record{{"id", "q"}, {"level", c.level}, {"theme", c.theme}});
    // Stops the test on a wrong size, because the loop indexes four members.
    ASSERT_EQ(party.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(get_str(party[i], "form"), c.forms[i]);
        EXPECT_FALSE(gd().form(c.forms[i]).empty()) << "a form of the catalog";
        EXPECT_EQ(get_int(party[i], "level"), c.levels[i]);
        EXPECT_EQ(get_int(party[i]["plus"], "hp"), c.level * 20);
        EXPECT_EQ(get_int(party[i]["plus"], "atk"), c.level * 10);
        EXPECT_EQ(get_int(party[i]["plus"], "spd"), 0);
        EXPECT_EQ(get_int(party[i], "luck"), 10);
    }
}

// The elements fit the circle fire, water, wood, light, dark: drake and knight share one, golem is
// two steps on and fairy three, so light leads round to golem_fire. The tier changes at levels 12
// and 30. Member levels fit 8 + 1.6 * level, cut to a whole number: level 11 gives 25.6, so 25.
// Level 60 would give 104, so each form's own maximum applies, 99 or 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceParty,
    ::testing::Values(
        PartyCase{"Level11TierOne", 11, "wood",
                  {"drake_fire_1", "knight_fire_1", "golem_wood_1", "fairy_light_1"}, {25, 25, 25, 25}},
        PartyCase{"Level12TierTwo", 12, "fire",
                  {"drake_water_2", "knight_water_2", "golem_light_2", "fairy_dark_2"}, {27, 27, 27, 27}},
        PartyCase{"Level20WoodIsTheWorkedExample", 20, "wood",
                  {"drake_fire_2", "knight_fire_2", "golem_wood_2", "fairy_light_2"}, {40, 40, 40, 40}},
        PartyCase{"Level29StillTierTwo", 29, "water",
                  {"drake_wood_2", "knight_wood_2", "golem_dark_2", "fairy_fire_2"}, {54, 54, 54, 54}},
        PartyCase{"Level30TierThree", 30, "light",
                  {"drake_dark_3", "knight_dark_3", "golem_water_3", "fairy_wood_3"}, {56, 56, 56, 56}},
        PartyCase{"DarkWrapsToFire", 30, "dark",
                  {"drake_light_3", "knight_light_3", "golem_fire_3", "fairy_water_3"}, {56, 56, 56, 56}},
        PartyCase{"TheFormsMaximumLevelCaps", 60, "wood",
                  {"drake_fire_3", "knight_fire_3", "golem_wood_3", "fairy_light_3"}, {99, 99, 99, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BotWorld, BalanceChoosesTheMiddleAndBossOfEachStoryRegionByDefault) {
    Balance b;
    b.read_options(DevOptions(Args()));
    EXPECT_EQ(b.runs, 2);
    Record quests = b.chosen_quests();
    ASSERT_FALSE(quests.empty());
    // Counts the expected quests from the catalog itself, so the test holds when quests are added.
    // A quest without a kind counts as a story quest.
    size_t story = 0;
    for (const Record& q : gd().quest_list)
        if (starts_with(get_str(q, "id"), "story_") && get_str(q, "kind", "story") == "story") {
            int64_t i = get_int(q, "index");
            story += (i == 2 || i == 4) ? 1 : 0;
        }
    EXPECT_EQ(quests.size(), story);
    // The equal count alone could hide a wrong pick, so each chosen quest is checked as well.
    for (const Record& q : quests) {
        EXPECT_TRUE(starts_with(get_str(q, "id"), "story_"));
        int64_t i = get_int(q, "index");
        EXPECT_TRUE(i == 2 || i == 4) << get_str(q, "id");
    }
}

TEST_F(BotWorld, BalanceTakesEveryIndexOfOtherKindsUnderTheFilter) {
    Balance b;
    b.read_options(DevOptions(Args({"--filter=tower_", "--runs=5"})));
    EXPECT_EQ(b.runs, 5);
    size_t towers = 0;
    for (const Record& q : gd().quest_list) towers += starts_with(get_str(q, "id"), "tower_") ? 1 : 0;
    // Without any tower quest the comparison below would pass as 0 == 0 and prove nothing.
    ASSERT_GT(towers, 0u);
    EXPECT_EQ(b.chosen_quests().size(), towers);
}

TEST_F(BotWorld, BalanceIdsPlayExactlyThoseInTheirOrderAndSkipUnknownOnes) {
    Balance b;
    // The filter matches neither id, yet both are chosen: a list of ids overrides it. The unknown
    // id is logged and left out without ending the choice.
    b.read_options(DevOptions(Args({"--ids=story_ember_1_normal,nope,story_verdant_1_normal", "--filter=x"})));
    Record quests = b.chosen_quests();
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(get_str(quests[0], "id"), "story_ember_1_normal");
    EXPECT_EQ(get_str(quests[1], "id"), "story_verdant_1_normal");
    EXPECT_TRUE(logged("no quest nope"));
}

// Each battle holds whether it was won, its turns and the share of hp left.
struct RowCase {
    const char* name;
    std::vector<std::tuple<bool, int, double>> battles;
    const char* row;
};

class BalanceRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(BalanceRow, AveragesOverTheWinsOnly) {
    Balance::Tally t;
    for (const auto& [win, turns, hp] : GetParam().battles) t.add(win, turns, hp);
    // After the id and level come wins, runs, average turns with one decimal and average hp with
    // two.
    EXPECT_EQ(Balance::row("story_x", 12, t), GetParam().row);
}

// Runs count every battle, but the averages divide by wins: in LossesDoNotCount the 3 turns and
// 0.9 of the loss are left out. Zero wins must print zeros and not divide. In TwoWins the hp is
// (0.5 + 0.25) / 2 = 0.375, printed as 0.38.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceRow,
    ::testing::Values(RowCase{"NoWinsGiveZeroAverages", {{false, 9, 0.0}, {false, 4, 0.5}}, "BALANCE story_x,12,0,2,0.0,0.00"},
                      RowCase{"LossesDoNotCount", {{true, 10, 0.5}, {false, 3, 0.9}}, "BALANCE story_x,12,1,2,10.0,0.50"},
                      RowCase{"TwoWins", {{true, 10, 0.5}, {true, 15, 0.25}}, "BALANCE story_x,12,2,2,12.5,0.38"},
                      RowCase{"NoRuns", {}, "BALANCE story_x,12,0,0,0.0,0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::testing
