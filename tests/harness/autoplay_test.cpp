/*
 * Checks the Autoplay helpers that work without running a battle: the printed result line, the
 * boss test, the choice of a card for the party swap, and the options with the capture paths built
 * from them. Inputs are records and cards made on the spot.
 */
#include "harness/autoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/mon_card.h"

namespace vt::testing {
namespace {

struct ResultCase {
    const char* name;
    Record result;
    int shots;
    const char* line;
};

class AutoplayResultLine : public ::testing::TestWithParam<ResultCase> {};

// A field that is absent from the record prints as null, which keeps it apart from a real false or
// 0; the shot count comes in separately and is always printed.
TEST_P(AutoplayResultLine, PrintsWhatTheResultHoldsAndNullForTheRest) {
    EXPECT_EQ(Autoplay::result_line(GetParam().result, GetParam().shots), GetParam().line);
}

// The lambda turns each case's name into the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoplayResultLine,
    ::testing::Values(
        ResultCase{"AWin", Record{{"win", true}, {"turns", 5}, {"max_hits", 3}, {"damage", 54428}}, 5,
                   "AUTOPLAY RESULT win=true turns=5 max_hits=3 damage=54428 shots=5"},
        ResultCase{"NoResultAfterEightyShots", Record(), 80,
                   "AUTOPLAY RESULT win=null turns=null max_hits=null damage=null shots=80"},
        ResultCase{"ALossWithoutDamage", Record{{"win", false}, {"turns", 9}}, 9,
                   "AUTOPLAY RESULT win=false turns=9 max_hits=null damage=null shots=9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Autoplay, TheBossCutInFollowsTheBattlesBossMark) {
    Record q = {{"battles", Record::array({Record::object(), Record{{"boss", true}}})}};
    EXPECT_FALSE(Autoplay::boss_battle(q, 0));
    EXPECT_TRUE(Autoplay::boss_battle(q, 1));
    // An index past the end, or a quest without a battle list, answers false and does not fail.
    EXPECT_FALSE(Autoplay::boss_battle(q, 2)) << "past the last battle";
    EXPECT_FALSE(Autoplay::boss_battle(Record::object(), 0));
}

// The party swap takes a monster that no deck holds: one in another deck is no swap for this one.
TEST(Autoplay, ThePartySwapTakesTheFirstCardInNoDeck) {
    // Owns the cards, while each NodeRef only points to one. Through unique_ptr a card keeps its
    // address when the vector grows, so references handed out earlier stay valid.
    std::vector<std::unique_ptr<MonCard>> made;
    auto card = [&](bool in_party) {
        made.push_back(std::make_unique<MonCard>());
        made.back()->in_party = in_party;
        return NodeRef<MonCard>(made.back().get());
    };
    NodeRef<MonCard> in_a_deck = card(true), free_one = card(false), free_two = card(false);
    // The empty reference and the card in a party must both be passed over; of the two free cards
    // the earlier one wins.
    std::vector<NodeRef<MonCard>> cards = {NodeRef<MonCard>(), in_a_deck, free_one, free_two};
    EXPECT_EQ(Autoplay::first_card_outside_parties(cards), free_one.get());
    EXPECT_EQ(Autoplay::first_card_outside_parties({in_a_deck}), nullptr);
    EXPECT_EQ(Autoplay::first_card_outside_parties({}), nullptr);
}

TEST(Autoplay, OptionsNameTheQuestAndTheFolderAndCapturesCountFromOne) {
    Autoplay a;
    a.read_options(DevOptions(Args({"--quest=story_ember_5_normal", "--shots=/tmp/autoplay_shots"})));
    EXPECT_EQ(a.quest_id, "story_ember_5_normal");
    EXPECT_EQ(a.shots_dir, "/tmp/autoplay_shots");
    // The number is padded to two digits and starts at 01; below, 11 leads to 12.
    EXPECT_EQ(a.shot_path("home"), "/tmp/autoplay_shots/01_home.png");
    a._n = 11;
    EXPECT_EQ(a.shot_path("box"), "/tmp/autoplay_shots/12_box.png");
    Autoplay plain;
    plain.read_options(DevOptions(Args()));
    EXPECT_EQ(plain.quest_id, Autoplay::DEFAULT_QUEST);
    // Only the end part of the default folder is fixed here, as what stands before it may vary.
    EXPECT_NE(plain.shots_dir.find("tools/out/shots"), std::string::npos);
}

}  // namespace
}  // namespace vt::testing
