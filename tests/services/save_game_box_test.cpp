// The monster box, decks and items of SaveGame, on the fixture catalog.
#include <gtest/gtest.h>

#include "services/save_game.h"
#include "support/service_world.h"

namespace vt {
namespace {

using testing::ServiceWorld;

// Each test here gets a started SaveGame on a new document and works on the live record through
// data(). In such a document uids start at 1 and count up, so a test may write them as plain
// numbers in decks and cases, as long as it keeps the order of its add() calls.
class SaveGameBoxTest : public ServiceWorld {
protected:
    // Starting here suits tests that need no stored file. Tests that store one belong on
    // ServiceWorld directly, because a file written after start() would not have been loaded.
    void SetUp() override {
        ServiceWorld::SetUp();
        start();
    }
    // Goes through add_monster, not obtain, so a test gets the bare uid and none of the
    // new-or-copy report.
    int64_t add(const char* form, int64_t level = 1) { return get_int(save().add_monster(form, level), "uid"); }
    size_t box_size() { return data()["box"].size(); }
};

// The record is compared whole, so a field added to or dropped from a monster breaks this test on
// purpose.
TEST_F(SaveGameBoxTest, AddMonsterBuildsTheRecordAndTheDex) {
    Record m = save().add_monster("slime_fire_2", 7);
    EXPECT_EQ(m, Record::parse(R"({"uid": 1, "form": "slime_fire_2", "level": 7, "exp": 0, "luck": 1,
        "plus": {"hp": 0, "atk": 0, "spd": 0.0}, "locked": false, "obtained": 1767225600.0})"));
    // The monster took uid 1, so the counter must already stand at 2; otherwise the next monster
    // would share its uid.
    EXPECT_EQ(get_int(data(), "next_uid"), 2);
    EXPECT_TRUE(get_bool(data()["dex"], "slime_fire_2"));
    EXPECT_EQ(save().monster(1), m);
    // An unknown uid gives an empty record, which callers can test for.
    EXPECT_TRUE(save().monster(2).empty());
    EXPECT_FALSE(file_exists(SaveGame::path()));  // no save
}

// "new" goes by family and not by form: after slime_fire_1, the first slime_fire_3 is already a
// copy.
TEST_F(SaveGameBoxTest, ObtainReportsNewThenCopies) {
    Record first = save().obtain("slime_fire_1");
    EXPECT_TRUE(get_bool(first, "new"));
    EXPECT_FALSE(get_bool(first, "dupe"));
    // Any form of the family makes later ones copies.
    for (int i = 0; i < 8; ++i) {
        // Only the first pass asks for tier 3. Copies pile up in the box and "const" stays 0,
        // because obtaining one merges nothing; that takes merge_copy.
        Record r = save().obtain(i == 0 ? "slime_fire_3" : "slime_fire_1");
        EXPECT_FALSE(get_bool(r, "new"));
        EXPECT_TRUE(get_bool(r, "dupe"));
        EXPECT_EQ(get_int(r, "const"), 0);
    }
    EXPECT_EQ(box_size(), 9u);
    EXPECT_EQ(save().family_copies("slime_fire").size(), 9u);
    // The first monster obtained stands for the family here, although uid 2 has a higher tier.
    EXPECT_EQ(get_int(save().family_monster("slime_fire"), "uid"), 1);
    EXPECT_TRUE(get_bool(save().obtain("slime_water_1"), "new"));  // another element is another family
}

// Eight copies go into one target. The first six raise the constellation from 0 to 6, and the last
// two find it full and pay 1000 gold each.
TEST_F(SaveGameBoxTest, MergingToC6ThenForGold) {
    int64_t target = add("slime_fire_1");
    std::vector<int64_t> copies;
    for (int i = 0; i < 8; ++i) copies.push_back(add("slime_fire_1"));
    int64_t gold = get_int(data(), "gold");
    for (int i = 0; i < 8; ++i) {
        Record r = save().merge_copy(target, copies[i]);
        // Each pass builds on the merge before it, so a refusal ends the test at once and prints
        // its reason.
        ASSERT_TRUE(get_bool(r, "ok")) << get_str(r, "error");
        // i counts from 0: i = 5 brings the sixth step and still pays nothing, i = 6 is the first
        // merge past the limit.
        bool maxed = i >= 6;
        EXPECT_EQ(get_int(r, "const"), std::min(i + 1, 6));
        EXPECT_EQ(get_int(r, "gold"), maxed ? 1000 : 0);
        EXPECT_EQ(get_bool(r, "maxed"), maxed);
        EXPECT_EQ(get_int(saved()["constellations"], "slime_fire"), std::min(i + 1, 6));  // saved
    }
    EXPECT_EQ(get_int(data(), "gold"), gold + 2000);
    // Merged copies leave the box, those turned into gold too.
    EXPECT_EQ(box_size(), 1u);
    EXPECT_EQ(get_int(data()["box"][0], "uid"), target);
    // Rarity 3 caps luck at 45: 1 + 10 + 10 + 10 + 10 + 10 (capped from here on).
    EXPECT_EQ(get_int(save().monster(target), "luck"), 45);
}

TEST_F(SaveGameBoxTest, MergeLuckIsCappedByTheTargetsRarity) {
    int64_t target = add("slime_water_1");  // rarity 1: cap 15
    int64_t copy = add("slime_water_1");
    // find_monster gives a pointer into the live box, so this write is what merge_copy and
    // monster() see afterwards.
    save().find_monster(target)->operator[]("luck") = 10;
    save().find_monster(copy)->operator[]("luck") = 7;
    Record r = save().merge_copy(target, copy);
    EXPECT_EQ(get_int(save().monster(target), "luck"), 15);  // min(10 + 10 + 7 - 1, 15)
    // The result reports the luck gained and not the new total: 15 - 10 = 5.
    EXPECT_EQ(get_int(r, "luck"), 5);
}

// Several reasons can hold for one pair, and the player sees just the first, so the order of the
// checks is part of the behaviour.
TEST_F(SaveGameBoxTest, MergeRefusalsComeInOrderAndChangeNothing) {
    int64_t target = add("slime_fire_1");
    int64_t copy = add("slime_fire_2");
    int64_t other = add("slime_water_1");
    // This copy is both locked and in the deck. It must be refused for the lock, which proves that
    // the lock is checked before the party.
    int64_t locked_in_deck = add("slime_fire_1");
    save().find_monster(locked_in_deck)->operator[]("locked") = true;
    int64_t in_deck = add("slime_fire_1");
    save().deck().push_back(static_cast<double>(locked_in_deck));
    save().deck().push_back(static_cast<double>(in_deck));  // stored as a real, still found
    save().find_monster(target)->operator[]("locked") = true;  // a locked target is fine
    struct Case {
        int64_t target, copy;
        const char* reason;
    };
    // Uid 99 is not in the box, so the first two rows try an absent copy and an absent target.
    // Both give the same text as merging a monster into itself.
    const Case cases[] = {
        {target, 99, "Pick another copy"},
        {99, copy, "Pick another copy"},
        {target, target, "Pick another copy"},
        {target, other, "Only copies of the same monster can merge"},
        {target, locked_in_deck, "That copy is locked: unlock it first"},
        {target, in_deck, "That copy is in a party: take it out first"},
        {in_deck, copy, ""},  // the target may stand in a deck
    };
    // A copy of the whole document, so that any side effect of a refused merge shows up in the
    // comparison at the end.
    Record before = data();
    for (const auto& c : cases) {
        EXPECT_EQ(save().merge_block(c.target, c.copy), c.reason) << c.target << " <- " << c.copy;
        // The row with an empty reason is only asked about and never merged; a real merge would
        // change the document and break the last check.
        if (*c.reason) {
            Record r = save().merge_copy(c.target, c.copy);
            // The fallback is true, so a result without "ok" fails instead of passing for a
            // refusal.
            EXPECT_FALSE(get_bool(r, "ok", true));
            EXPECT_EQ(get_str(r, "error"), c.reason);
        }
    }
    EXPECT_EQ(data(), before);
}

TEST_F(SaveGameBoxTest, RemoveMonsterClearsEveryDeckEntryOfIt) {
    int64_t a = add("slime_fire_1");
    int64_t b = add("slime_water_1");
    // Uid 1 stands twice in the first deck, once as a real, and alone in the second, so the
    // removal has to match by value and go through all decks.
    data()["decks"] = Record::parse(R"([[1, 2, 1.0], [1.0], [2]])");
    data()["deck_index"] = 2;
    save().remove_monster(a);
    // The emptied deck stays as an empty list; dropping it would shift the decks that deck_index
    // counts.
    EXPECT_EQ(data()["decks"], Record::parse("[[2], [], [2]]"));
    EXPECT_EQ(box_size(), 1u);
    EXPECT_FALSE(save().monster(b).empty());
}

TEST_F(SaveGameBoxTest, MonsterExperience) {
    const std::pair<int, int> table[] = {{1, 24}, {2, 65}, {10, 676}};
    for (auto [level, exp] : table) EXPECT_EQ(SaveGame::monster_exp_to_next(level), exp) << level;
    int64_t uid = add("slime_water_1");  // cap 10
    // 24 takes it from level 1 to 2, 65 from 2 to 3, and 10 are left over. The return value is the
    // number of levels gained, here 2.
    EXPECT_EQ(save().add_monster_exp(uid, 24 + 65 + 10), 2);
    EXPECT_EQ(get_int(save().monster(uid), "level"), 3);
    EXPECT_EQ(get_int(save().monster(uid), "exp"), 10);
    // From level 3 to the cap of 10 makes 7 levels, however much experience is given.
    EXPECT_EQ(save().add_monster_exp(uid, 1000000), 7);
    EXPECT_EQ(get_int(save().monster(uid), "level"), 10);
    EXPECT_EQ(get_int(save().monster(uid), "exp"), 0);  // lost at the cap
    // An unknown uid gains no levels and is no error.
    EXPECT_EQ(save().add_monster_exp(99, 50), 0);
}

TEST_F(SaveGameBoxTest, PartyDefsFollowTheCurrentDeck) {
    int64_t a = add("slime_fire_1", 5);
    int64_t b = add("slime_fire_2", 9);
    data()["constellations"] = Record{{"slime_fire", 2}};
    data()["runes"] = Record::parse(R"([{"uid": 4, "type": "atk", "grade": 2}])");
    save().find_monster(b)->operator[]("rune") = 4;
    save().find_monster(b)->operator[]("luck") = 20;
    // The first deck stays empty, so members can only come from this one if deck_index is
    // followed.
    data()["decks"][1] = Record::array({a, 77, static_cast<double>(b)});  // 77 is not in the box
    data()["deck_index"] = 1;
    Record helper = Record{{"name", "Ally"}, {"form", "slime_water_1"}, {"level", 3}, {"helper", true}};

    Record party = save().party_defs(helper);
    // Two monsters and the helper: uid 77 is skipped without leaving a gap.
    ASSERT_EQ(party.size(), 3u);
    // A party entry has no uid, and its "const" is looked up by family, so both slime_fire members
    // share the 2. A monster without a rune gets an empty object.
    EXPECT_EQ(party[0], Record::parse(R"({"form": "slime_fire_1", "level": 5,
        "plus": {"hp": 0, "atk": 0, "spd": 0.0}, "luck": 1, "rune": {}, "const": 2})"));
    // The monster stores just the rune's uid; the entry carries the whole rune.
    EXPECT_EQ(party[1]["rune"], Record::parse(R"({"uid": 4, "type": "atk", "grade": 2})"));
    EXPECT_EQ(get_int(party[1], "luck"), 20);
    EXPECT_EQ(party[2], helper);
    EXPECT_EQ(save().party_defs().size(), 2u);

    // A full deck has no room for the helper.
    for (int i = 0; i < 2; ++i) save().deck().push_back(add("slime_water_1"));
    EXPECT_EQ(save().party_defs(helper).size(), 4u);
    // The size alone would also be 4 if the helper had pushed out a monster, so the last member is
    // checked too.
    EXPECT_FALSE(get_bool(save().party_defs(helper)[3], "helper"));
}

TEST_F(SaveGameBoxTest, Items) {
    EXPECT_EQ(save().item_count("prism"), 0);
    save().add_item("prism");
    save().add_item("prism", 4);
    EXPECT_EQ(save().item_count("prism"), 5);
    save().add_item("prism", -2);
    EXPECT_EQ(save().item_count("prism"), 3);
    // 3 - 10 would be -7; the entry is removed and item_count reads 0 again for a missing key.
    save().add_item("prism", -10);
    EXPECT_FALSE(has_key(data()["items"], "prism"));  // never negative, the key goes
}

TEST_F(SaveGameBoxTest, DebugSetupGivesTheStarterParty) {
    save().debug_setup();
    Record file = saved();
    EXPECT_TRUE(get_bool(file, "onboarded"));
    EXPECT_TRUE(get_bool(file, "legacy"));
    ASSERT_EQ(file["box"].size(), 4u);
    EXPECT_EQ(get_str(file["box"][0], "form"), "drake_fire_1");
    EXPECT_EQ(get_int(file["box"][3], "level"), 10);
    EXPECT_EQ(file["decks"][0], Record::parse("[1, 2, 3, 4]"));
    save().debug_setup();  // a box that has monsters gets none
    EXPECT_EQ(box_size(), 4u);
}

// Repairs run while a document loads, so these tests store a file first and call start()
// themselves.
class SaveGameRepairTest : public ServiceWorld {};

TEST_F(SaveGameRepairTest, DuplicatesOfOldDocumentsMergeOnce) {
    // Tier 1 at level 5, tier 2 at level 12, tier 1 at level 3, all in deck 1 (one of them as a real);
    // a water slime and a monster the catalog lacks stay as they are.
    write_save(R"({"onboarded": true, "next_uid": 6, "box": [
        {"uid": 1, "form": "slime_fire_1", "level": 5, "luck": 4},
        {"uid": 2, "form": "slime_fire_2", "level": 12, "luck": 3},
        {"uid": 3.0, "form": "slime_fire_1", "level": 3},
        {"uid": 4, "form": "slime_water_1", "level": 1},
        {"uid": 5, "form": "retired_form_1", "level": 1}],
      "decks": [[1, 2.0, 3, 4], [3.0], [5, 5]]})");
    start();
    std::vector<int64_t> uids;
    for (const Record& m : data()["box"]) uids.push_back(get_int(m, "uid"));
    // Uid 2 stays because it is the furthest grown of the three, and uids 1 and 3 become its
    // copies, which makes the constellation 2.
    EXPECT_EQ(uids, (std::vector<int64_t>{2, 4, 5}));
    EXPECT_EQ(get_int(data()["constellations"], "slime_fire"), 2);
    EXPECT_EQ(get_int(save().monster(2), "luck"), 8);  // 3 + 4 + 1, no merge bonus
    // Entries of merged monsters now point at the one that stayed, and repeats go: 1, 2.0, 3, 4
    // turns into 2, 2, 2, 4 and then 2, 4.
    EXPECT_EQ(data()["decks"], Record::parse("[[2.0, 4], [2], [5]]"));
    EXPECT_TRUE(get_bool(data(), "const_migrated"));

    // Once marked, it never runs again.
    save().add_monster("slime_water_1");
    // The second water slime is a duplicate the repair would merge, so four monsters after the
    // reload prove that the mark stopped it.
    save().save();
    start();
    EXPECT_EQ(data()["box"].size(), 4u);
}

// Old documents that hold one uid twice: one monster of each family stays, the rest count as copies,
// every uid is left once, and the mark reaches the file at once.
struct TwinUidCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    std::string box;
    std::vector<std::string> forms_after;
    std::vector<int64_t> uids_after;
    int64_t fire_constellation;
    // The first deck after loading; before it, that deck is [1] in all cases.
    std::string deck_after;
};

class SaveGameTwinUids : public ServiceWorld, public ::testing::WithParamInterface<TwinUidCase> {};

TEST_P(SaveGameTwinUids, DuplicatesKeepOneMonsterAndTheMarkIsSaved) {
    const TwinUidCase& c = GetParam();
    // There is no const_migrated in the file, so the merge runs. next_uid is 3, the first number a
    // renumbered monster can get.
    write_save(R"({"onboarded": true, "next_uid": 3, "decks": [[1], [], []], "box": )" + c.box + "}");
    start();
    std::vector<std::string> forms;
    std::vector<int64_t> uids;
    for (const Record& m : data()["box"]) {
        forms.push_back(get_str(m, "form"));
        uids.push_back(get_int(m, "uid"));
    }
    EXPECT_EQ(forms, c.forms_after);
    EXPECT_EQ(uids, c.uids_after);
    EXPECT_EQ(get_int(data()["constellations"], "slime_fire"), c.fire_constellation);
    EXPECT_EQ(data()["decks"][0], Record::parse(c.deck_after));
    // Nothing but start() has run, so the load itself must have written the mark.
    EXPECT_TRUE(get_bool(saved(), "const_migrated"));
    // The next start leaves the box as it is.
    start();
    EXPECT_EQ(data()["box"].size(), c.forms_after.size());
}

// In the first case the level 2 twin counts as one copy. In the second both twins fold into the
// level 9 slime, which gives 2 and moves the deck entry from 1 to 2. In the third nothing merges:
// the later record takes uid 3, and the deck keeps pointing at the first.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SaveGameTwinUids,
    ::testing::Values(
        TwinUidCase{"TwoRecordsOfOneUid",
                    R"([{"uid": 1, "form": "slime_fire_1", "level": 5}, {"uid": 1, "form": "slime_fire_1", "level": 2}])",
                    {"slime_fire_1"}, {1}, 1, "[1]"},
        TwinUidCase{"TwinsAndAThirdOfTheFamily",
                    R"([{"uid": 1, "form": "slime_fire_1"}, {"uid": 1, "form": "slime_fire_1"},
                        {"uid": 2, "form": "slime_fire_2", "level": 9}])",
                    {"slime_fire_2"}, {2}, 2, "[2]"},
        TwinUidCase{"OneUidInTwoFamilies",
                    R"([{"uid": 1, "form": "slime_fire_1"}, {"uid": 1, "form": "slime_water_1"}])",
                    {"slime_fire_1", "slime_water_1"}, {1, 3}, 0, "[1]"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SaveGameRepairTest, LevelsAboveTheFormsCapAreClamped) {
    // The const_migrated mark keeps the duplicate merge out; without it the two slime_fire_3 would
    // become one and uid 1 could not be checked.
    write_save(R"({"onboarded": true, "const_migrated": true, "box": [
        {"uid": 1, "form": "slime_fire_3", "level": 60, "exp": 500},
        {"uid": 2, "form": "slime_fire_3", "level": 50, "exp": 0},
        {"uid": 3, "form": "retired_form_1", "level": 999, "exp": 5}]})");
    start();
    EXPECT_EQ(get_int(save().monster(1), "level"), 50);
    EXPECT_EQ(get_int(save().monster(1), "exp"), 0);
    EXPECT_EQ(get_int(save().monster(3), "level"), 999);  // unknown forms are left alone
}

TEST_F(SaveGameRepairTest, MisshapenBoxAndDecksAreRepaired) {
    write_save(R"({"onboarded": true, "box": [7, {"form": "slime_fire_1"}, {"uid": 3, "form": "slime_fire_1"}],
                  "decks": [[3, "x", null], {"a": 1}], "deck_index": 9})");
    start();
    // The bare 7 is no record and the second entry has no uid, so only uid 3 is kept.
    ASSERT_EQ(data()["box"].size(), 1u);
    // Bad entries are dropped one by one, the object becomes an empty deck, and a third deck is
    // added to make up the number.
    EXPECT_EQ(data()["decks"], Record::parse("[[3], [], []]"));
    // 9 is pulled back to the last of the three decks, which is empty, hence the empty party
    // below.
    EXPECT_EQ(get_int(data(), "deck_index"), 2);
    EXPECT_EQ(save().party_defs().size(), 0u);
}

}  // namespace
}  // namespace vt
