/*
 * Checks the deck editing rules and number grouping as plain function calls, then the box screen
 * through simulated taps. The BoxTest cases put monsters and decks into the save, open the screen
 * with box(), tap its cards and buttons, and compare what it shows with what the save file holds.
 * Decks are lists of monster uids whose first entry is the leader, and slots count from 0. The
 * save must be filled before box() is called, and a change made to it by hand is followed by a new
 * call.
 */
#include "ui/box_screen.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "services/coach.h"
#include "services/save_game.h"
#include "support/screen_world.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// Reads whole and real numbers alike, so a deck saved as 1.0, 2.0 compares equal to one saved as
// 1, 2.
std::vector<int64_t> ints(const Record& deck) {
    std::vector<int64_t> out;
    for (const Record& v : deck) out.push_back(to_int(v, -1));
    return out;
}

struct DeckCase {
    const char* name;
    Record deck;
    int slot;
    int64_t uid;
    std::vector<int64_t> after;
};

// Cases print as their names, so the listed test names stay readable and the same from build to build.
void PrintTo(const DeckCase& c, std::ostream* os) { *os << c.name; }

class DeckEdit : public ::testing::TestWithParam<DeckCase> {};

TEST_P(DeckEdit, PutsTheMonsterWhereTheRulesSay) {
    // The edit works in place, so it gets a copy: the parameter itself is const.
    Record deck = GetParam().deck;
    BoxScreen::edit_deck(deck, GetParam().slot, GetParam().uid);
    EXPECT_EQ(ints(deck), GetParam().after);
}

// A uid already in the deck must not appear twice. Aimed at a filled slot it trades places: 3 into
// slot 0 of {1, 2, 3} gives {3, 2, 1}. Aimed past the end it leaves its old place, the rest close
// up and it goes last: 1 into slot 3 gives {2, 3, 1}. Were 1.0 and 1 taken as different, the real
// deck {1.0, 2.0} would end as {1, 2, 1}.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeckEdit,
    ::testing::Values(
        DeckCase{"OccupiedSlotTakesANewMonster", Record::array({1, 2, 3}), 1, 9, {1, 9, 3}},
        DeckCase{"MonsterMovedWithinTheDeckSwaps", Record::array({1, 2, 3}), 0, 3, {3, 2, 1}},
        DeckCase{"EmptySlotFourOfATwoDeckBecomesThird", Record::array({1, 2}), 3, 9, {1, 2, 9}},
        DeckCase{"LeaderChosenForAnEmptySlotLetsTheOthersCloseUp", Record::array({1, 2, 3}), 3, 1, {2, 3, 1}},
        DeckCase{"SameMonsterTappedOnItsOwnSlotChangesNothing", Record::array({1, 2, 3}), 1, 2, {1, 2, 3}},
        DeckCase{"UidsStoredAsRealsSwapTheSame", Record::array({1.0, 2.0, 3.0}), 0, 3, {3, 2, 1}},
        DeckCase{"RealUidMovedToAnEmptySlotIsNotDoubled", Record::array({1.0, 2.0}), 2, 1, {2, 1}},
        DeckCase{"EmptyDeckTakesItsFirstMember", Record::array(), 2, 7, {7}},
        DeckCase{"FullDeckKeepsFour", Record::array({1, 2, 3, 4}), 3, 5, {1, 2, 3, 5}}),
    [](const ::testing::TestParamInfo<DeckCase>& i) { return std::string(i.param.name); });

TEST(BoxGrouped, CommasEveryThreeDigits) {
    // The values sit on both sides of the first comma, and 1000000 checks that groups of zeros
    // keep all their digits.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {1234567, "1,234,567"}, {1000000, "1,000,000"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(BoxScreen::_grouped(n), text) << n;
}

class BoxTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
        singleton<Coach>()->enabled = false;
    }
    int64_t add(const char* form, int level) { return get_int(save().add_monster(form, level), "uid"); }
    // Gives null if another screen opened. Each call navigates again, so a pointer from an earlier
    // call should be replaced by the new one.
    BoxScreen* box() {
        main->go_to("box");
        run(0.3);
        return dynamic_cast<BoxScreen*>(main->screen());
    }
    // A fatal assertion needs a function returning void and leaves this helper alone, so after a
    // null card the test itself goes on. The extra frame lets the screen act on the tap before the
    // next check.
    void tap_card(Control* c) {
        ASSERT_NE(c, nullptr);
        tap(c->global_rect().center());
        frame();
    }
    // Entries whose card is gone give null and are skipped. An unknown uid gives null too, which
    // tap_card reports as a failure.
    MonCard* grid_card(BoxScreen* s, int64_t uid) {
        for (const auto& ref : s->grid_cards())
            if (MonCard* c = ref.get(); c && c->uid() == uid) return c;
        return nullptr;
    }
    std::vector<int64_t> grid_uids(BoxScreen* s) {
        std::vector<int64_t> out;
        for (const auto& ref : s->grid_cards())
            if (MonCard* c = ref.get()) out.push_back(c->uid());
        return out;
    }
    // A deck that is absent and one that is empty both come back as an empty list.
    std::vector<int64_t> saved_deck(int i = 0) {
        Record decks = get_list(saved(), "decks");
        return decks.size() > static_cast<size_t>(i) ? ints(decks[static_cast<size_t>(i)]) : std::vector<int64_t>{};
    }
};

TEST_F(BoxTest, SortKeysAndTheElementFilter) {
    int64_t a = add("slime_water_1", 9);   // 1 star, water
    int64_t b = add("slime_fire_1", 3);    // 3 stars, fire
    int64_t c = add("drake_fire_1", 20);   // 2 stars, fire
    int64_t d = add("slime_fire_2", 1);    // 4 stars, fire
    int64_t e = add("fairy_light_1", 12);  // 2 stars, light
    BoxScreen* s = box();
    ASSERT_NE(s, nullptr);
    // Stars run 4, 3, 2, 2, 1; the two 2-star monsters are settled by level, 20 before 12, so c
    // stands ahead of e.
    EXPECT_EQ(grid_uids(s), (std::vector<int64_t>{d, b, c, e, a}));  // rarity, then level
    tap_card(s->sort_button());
    EXPECT_EQ(s->sort_button()->text(), "LEVEL");
    EXPECT_EQ(grid_uids(s), (std::vector<int64_t>{c, e, a, b, d}));
    tap_card(s->sort_button());
    // Just the places of water and light are checked, as the order among the three fire monsters
    // is not part of this test.
    std::vector<int64_t> by_element = grid_uids(s);
    ASSERT_EQ(by_element.size(), 5u);
    EXPECT_EQ(by_element[3], a);  // fire, fire, fire, water, light
    EXPECT_EQ(by_element[4], e);
    tap_card(s->sort_button());
    // Newest first: the exact reverse of the order in which they were added. One more tap closes
    // the cycle of four orders.
    EXPECT_EQ(grid_uids(s), (std::vector<int64_t>{e, d, c, b, a}));
    tap_card(s->sort_button());
    EXPECT_EQ(s->sort_button()->text(), "RARITY");
    tap_card(s->filter_button("fire"));
    EXPECT_EQ(grid_uids(s), (std::vector<int64_t>{d, b, c}));
    tap_card(s->filter_button("dark"));
    EXPECT_TRUE(grid_uids(s).empty());
    tap_card(s->filter_button(""));
    EXPECT_EQ(grid_uids(s).size(), 5u);
    EXPECT_EQ(s->count()->text(), format("5/%d", static_cast<int>(get_int(data(), "box_limit"))));
}

TEST_F(BoxTest, SlotThenMonsterEditsTheDeckOnDisk) {
    int64_t a = add("slime_fire_1", 5), b = add("drake_fire_1", 5), c = add("slime_water_1", 5);
    // Stored as reals, as a save file read back may hold them.
    data()["decks"] = Record::array({Record::array({static_cast<double>(a), static_cast<double>(b)}), Record::array(),
                                     Record::array()});
    BoxScreen* s = box();
    EXPECT_EQ(s->hint()->text(), "Tap a slot to swap");
    tap_card(s->party_card(3));
    EXPECT_EQ(s->_slot, 3);
    EXPECT_EQ(s->hint()->text(), "Now pick a monster");
    tap_card(s->party_card(1));
    EXPECT_EQ(s->_slot, 1);  // another slot moves the selection
    tap_card(s->party_card(1));
    EXPECT_EQ(s->_slot, -1);  // the selected slot again clears it

    // Slot 3 is chosen while the deck holds two, so the new member lands at index 2 and no gap is
    // stored.
    tap_card(s->party_card(3));
    tap_card(grid_card(s, c));
    EXPECT_EQ(s->_slot, -1);
    EXPECT_EQ(saved_deck(), (std::vector<int64_t>{a, b, c}));  // the third member, not the fourth
    EXPECT_EQ(s->party_card(2)->uid(), c);
    EXPECT_TRUE(grid_card(s, c)->in_party);

    tap_card(s->party_card(0));
    tap_card(grid_card(s, c));
    EXPECT_EQ(saved_deck(), (std::vector<int64_t>{c, b, a}));  // a swap
    EXPECT_TRUE(s->party_card(0)->leader);

    tap_card(s->party_card(3));
    tap_card(grid_card(s, c));
    EXPECT_EQ(saved_deck(), (std::vector<int64_t>{b, a, c}));  // the leader moved out: b leads now
    // The three changes of the deck are counted; the taps that merely moved or cleared the
    // selection are not.
    EXPECT_EQ(get_int(get_ref(get_ref(saved(), "missions"), "total"), "party_edit"), 3);
}

TEST_F(BoxTest, DeckButtonsSwitchAndSaveTheCurrentDeck) {
    int64_t a = add("slime_fire_1", 5);
    data()["decks"] = Record::array({Record::array({a}), Record::array(), Record::array()});
    BoxScreen* s = box();
    EXPECT_EQ(s->party_card(0)->uid(), a);
    tap_card(s->deck_tab(1));
    EXPECT_EQ(get_int(saved(), "deck_index"), 1);
    EXPECT_TRUE(s->party_card(0)->empty());
    EXPECT_NE(s->team()->find_child("NoTeam"), nullptr);
}

TEST_F(BoxTest, PartySummaryWithAndWithoutALeaderSkill) {
    int64_t weak = add("slime_water_1", 10);  // a natural 1-star
    data()["decks"] = Record::array({Record::array({weak}), Record::array(), Record::array()});
    BoxScreen* s = box();
    auto* name = dynamic_cast<Label*>(s->team()->find_child("LeaderName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "none (1-2 star leader)");
    EXPECT_EQ(s->team()->find_child("Gain", true), nullptr);
    // The expected figure comes from the same rules the game uses, so the test holds when catalog
    // numbers change.
    Record stats = gd().team_stats(save().party_defs());
    auto* hp = dynamic_cast<Label*>(s->team()->find_child("Chip_heart")->find_child("Value"));
    EXPECT_EQ(hp->text(), BoxScreen::_grouped(get_int(stats, "hp")));

    int64_t lead = add("slime_fire_1", 20), other = add("drake_fire_1", 10);
    data()["decks"] = Record::array({Record::array({lead, weak, other}), Record::array(), Record::array()});
    s = box();
    name = dynamic_cast<Label*>(s->team()->find_child("LeaderName"));
    EXPECT_NE(name->text(), "none (1-2 star leader)");
    stats = gd().team_stats(save().party_defs());
    int64_t gain = get_int(stats, "atk") - get_int(stats, "base_atk");
    // Without a real gain the chip would have nothing to show, and the checks on its text would
    // prove nothing.
    ASSERT_GT(gain, 0);
    auto* g = dynamic_cast<Label*>(s->team()->find_child("Chip_sword")->find_child("Gain"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->text(), "+" + Screen::_short(gain));
    auto* fire = dynamic_cast<Label*>(s->team()->find_child("Count_fire"));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->text(), "x2");
    auto* water = dynamic_cast<Label*>(s->team()->find_child("Count_water"));
    ASSERT_NE(water, nullptr);
    EXPECT_LT(fire->global_rect().position.x, water->global_rect().position.x);  // fire stands left
}

TEST_F(BoxTest, AMonsterTappedWithNoSlotSelectedOpensItsScreen) {
    int64_t a = add("slime_fire_1", 5);
    BoxScreen* s = box();
    tap_card(grid_card(s, a));
    // Compares pointers: it proves that the box was left, not which screen took its place.
    EXPECT_NE(main->screen(), s);
}

}  // namespace
}  // namespace vt
