// The capture modes' own logic: which battle the boss gallery shows for an entry, its deck option,
// and the attack-effects run's choice statistics and armour target on a real battle. The modes'
// images and timings are exercised end to end by their CI runs.
#include <gtest/gtest.h>

#include <regex>

#include "battle/battle_world.h"
#include "engine/core/strings.h"
#include "harness/attack_fx.h"
#include "harness/boss_gallery.h"

namespace vt::testing {
namespace {

// --- The boss gallery's entries --------------------------------------------------------------------

struct EntryCase {
    const char* name;
    const char* text;
    const char* quest;
    // Empty when the text names no usable index, which differs from index 0.
    std::optional<int> battle;
};

class BossGalleryEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(BossGalleryEntry, SplitsTheQuestFromTheBattleIndex) {
    const EntryCase& c = GetParam();
    BossGallery::Entry e = BossGallery::parse_entry(c.text);
    EXPECT_EQ(e.quest, c.quest);
    EXPECT_EQ(e.battle, c.battle);
}

// A colon cuts the quest name even when what follows is no index: "x", "-1" and an empty tail all
// leave "rune_hard" with no battle. Zero is a real index and has to stay apart from "none".
INSTANTIATE_TEST_SUITE_P(
    Cases, BossGalleryEntry,
    ::testing::Values(EntryCase{"QuestAlone", "abyss_1", "abyss_1", std::nullopt},
                      EntryCase{"QuestAndZero", "story_verdant_5_normal:0", "story_verdant_5_normal", 0},
                      EntryCase{"QuestAndTwo", "rune_hard:2", "rune_hard", 2},
                      EntryCase{"IndexNotANumber", "rune_hard:x", "rune_hard", std::nullopt},
                      EntryCase{"NegativeIndex", "rune_hard:-1", "rune_hard", std::nullopt},
                      EntryCase{"EmptyIndex", "rune_hard:", "rune_hard", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BossGalleryEntries, TheQuestsOptionReplacesTheDefaultList) {
    std::vector<BossGallery::Entry> given = BossGallery::entries(DevOptions(Args({"--quests=abyss_1,rune_hard:0"})));
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].quest, "abyss_1");
    EXPECT_EQ(given[1].quest, "rune_hard");
    EXPECT_EQ(given[1].battle, 0);

    std::vector<BossGallery::Entry> plain = BossGallery::entries(DevOptions(Args({"--bossgallery"})));
    ASSERT_EQ(plain.size(), BossGallery::QUESTS.size());
    EXPECT_EQ(plain.front().quest, "story_verdant_5_normal");
    EXPECT_EQ(plain.back().quest, "temple_wood_gauntlet");
    // The default list names quests alone, so the battle for each is left to battle_to_show.
    for (const auto& e : plain) EXPECT_FALSE(e.battle) << e.quest;
}

// One quest reduced to its boss flags, with the zero-based index of the battle expected on screen.
struct ShownCase {
    const char* name;
    std::vector<bool> boss;  // "boss" of each battle of the quest
    const char* entry;
    int shown;
};

class BossGalleryBattle : public ::testing::TestWithParam<ShownCase> {};

TEST_P(BossGalleryBattle, IsTheEntrysIndexElseTheLastBossBattleElseTheLast) {
    const ShownCase& c = GetParam();
    Record quest{{"id", "q"}, {"battles", Record::array()}};
    // An ordinary battle gets an empty record, so the choice must also cope with a missing "boss"
    // key.
    for (bool boss : c.boss) quest["battles"].push_back(boss ? Record{{"boss", true}} : Record::object());
    EXPECT_EQ(BossGallery::battle_to_show(quest, BossGallery::parse_entry(c.entry)), c.shown);
}

// The order of choice is a valid index, then the last boss battle, then the last battle. With
// flags {true, false, true, false} and "q" the answer is 2. With two battles "q:5" is out of range
// and falls back to the boss battle at 1. A quest with no battles gives 0, so the result is not
// proof that a battle exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, BossGalleryBattle,
    ::testing::Values(ShownCase{"BossBattleLast", {false, false, false, true}, "q", 3},
                      ShownCase{"BossBattleInTheMiddle", {false, true, false}, "q", 1},
                      ShownCase{"TheLastOfTwoBossBattles", {true, false, true, false}, "q", 2},
                      ShownCase{"NoBossBattleShowsTheLast", {false, false}, "q", 1},
                      ShownCase{"IndexZeroShowsTheFirstBattle", {false, false, false, true}, "q:0", 0},
                      ShownCase{"IndexOfTheBossBattle", {false, false, true}, "q:2", 2},
                      ShownCase{"IndexPastTheEndShowsTheBossBattle", {false, true}, "q:5", 1},
                      ShownCase{"NoBattlesAtAll", {}, "q", 0}),
    [](const auto& info) { return std::string(info.param.name); });

class BossGalleryDeck : public ServiceWorld {};

TEST_F(BossGalleryDeck, HoldsTheGivenFormsAtLevelFiftyInOrder) {
    start();
    save().debug_setup();
    std::vector<std::string> unknown =
        BossGallery::apply_deck(save(), gd(), {"pirate_dark_1", "no_such_form", "slime_fire_1"});
    EXPECT_EQ(unknown, std::vector<std::string>{"no_such_form"});
    const Record& deck = save().deck();
    // The unknown form leaves no gap: two of the three names are known, so the deck has two
    // entries, in the order given. They replace the four that debug_setup put there.
    ASSERT_EQ(deck.size(), 2u);
    // The deck holds uids, so each entry has to be looked up in the save to reach its form and
    // level.
    Record first = save().monster(to_int(deck[0]));
    Record second = save().monster(to_int(deck[1]));
    EXPECT_EQ(get_str(first, "form"), "pirate_dark_1");
    EXPECT_EQ(get_str(second, "form"), "slime_fire_1");
    EXPECT_EQ(get_int(first, "level"), BossGallery::DECK_LEVEL);
    EXPECT_EQ(get_int(second, "level"), BossGallery::DECK_LEVEL);
}

TEST_F(BossGalleryDeck, OnlyUnknownFormsLeaveTheDeckAsItWas) {
    start();
    save().debug_setup();
    // Held by value, because a reference to the live deck would be compared with itself at the
    // end.
    Record before = save().deck();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(BossGallery::apply_deck(save(), gd(), {"nope", "neither"}), (std::vector<std::string>{"nope", "neither"}));
    EXPECT_EQ(save().deck(), before);
}

// --- The attack-effects run on a real battle --------------------------------------------------------

class AttackFxBattle : public BattleWorld {
protected:
    // Starts a battle of four units against a mob and a boss. The mob comes first in the wave, so
    // enemies[0] is the mob and enemies[1] the boss; both tests below rely on that order.
    Battle* with_target() {
        Record boss{{"form", "slime_water_1"}, {"x", 180}, {"y", 100}, {"hp", 100000}, {"timer", 9}, {"boss", true}};
        Record mob{{"form", "slime_fire_1"}, {"x", 60}, {"y", 200}, {"hp", 100}, {"timer", 9}};
        Battle* b = begin(one_wave(Record::array({mob, boss})),
                          party_of({"slime_fire_1", "slime_fire_1", "slime_fire_1", "slime_fire_1"}));
        return b;
    }
};

TEST_F(AttackFxBattle, ChoiceStatisticsGiveThirteenValueLinesThenTheCrowdedLine) {
    Battle* b = with_target();
    ASSERT_EQ(b->units.size(), 4u);
    BattleEnemy* boss = b->enemies[1].get();
    // This clears the boss flag on the enemy itself, so later code that asks is_boss treats it as
    // an ordinary enemy.
    AttackFx::make_sparring_target(*boss);
    EXPECT_FALSE(boss->is_boss);
    // The positions are noted before choice_lines runs, because its crowded case moves the units
    // and has to put them back.
    std::vector<Vec2> stood;
    for (BattleUnit* u : b->units) stood.push_back(u->body->pos);

    std::vector<std::string> lines = AttackFx::choice_lines(*b, *boss);
    // One line per kind plus the crowded line. The fixed indices 11 to 13 below count on thirteen
    // kinds, so a new kind shifts them.
    ASSERT_EQ(lines.size(), AttackFx::KINDS.size() + 1);
    // The groups catch the kind and how many of the 400 choices took it; the value between them
    // needs exactly two decimals.
    const std::regex value(R"(ATTACKFX value (\S+) +\d+\.\d\d picked (\d+)/400)");
    int picked = 0;
    for (size_t i = 0; i < AttackFx::KINDS.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, value)) << lines[i];
        EXPECT_EQ(m[1].str(), AttackFx::KINDS[i]);
        // "ATTACKFX value " is 15 characters long, so the kind starts at offset 15 and fills 8
        // columns plus a blank. A kind with more than 8 letters would break the column and fail
        // here.
        EXPECT_EQ(lines[i].substr(15, 9), format("%-8s ", AttackFx::KINDS[i])) << "kinds are left-aligned in 8";
        picked += std::stoi(m[2].str());
    }
    EXPECT_EQ(picked, 400) << "every choice took one kind";
    EXPECT_EQ(lines[12], "ATTACKFX value repel    0.00 picked 0/400") << "no monster near: repel is worth nothing";
    EXPECT_NE(lines[11].find("0.80"), std::string::npos) << "the summon record makes summoning worth choosing";

    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[13], m, std::regex(R"(ATTACKFX crowded repel (\d+)/400 \((\d+)%\))")))
        << lines[13];
    int repels = std::stoi(m[1].str());
    // The factor 0.9 leaves a tenth of slack below the expected share, since the count comes from
    // repeated choices.
    EXPECT_GT(repels, 400 * Battle::REPEL_PRIORITY * 0.9) << "two monsters in reach make repel the usual choice";
    // Dividing by 4 turns a count out of 400 into a percentage: 390 repels are 97.5, which lround
    // takes to 98.
    EXPECT_EQ(std::stoi(m[2].str()), static_cast<int>(std::lround(repels / 4.0)));
    for (size_t i = 0; i < b->units.size(); ++i) {
        // The body and the unit each report a position, and both must be back where they were.
        EXPECT_EQ(b->units[i]->body->pos, stood[i]) << "unit " << i << " went back";
        EXPECT_EQ(b->units[i]->position(), stood[i]) << "unit " << i;
    }
}

TEST_F(AttackFxBattle, TheArmourTargetIsTheLastLivingEnemyThatIsNoBoss) {
    Battle* b = with_target();
    ASSERT_EQ(b->enemies.size(), 2u);
    // The boss stands last in the list, so a plain "last enemy" would return it here.
    EXPECT_EQ(AttackFx::armour_target(*b), b->enemies[0].get()) << "the boss is passed over";
    AttackFx::make_sparring_target(*b->enemies[1]);
    EXPECT_EQ(AttackFx::armour_target(*b), b->enemies[1].get()) << "the former boss counts";
    // The damage is far above the 100000 HP the target began with. The assertion on dead stops the
    // test if it survived, since the next check would then mean nothing.
    b->enemies[1]->take_damage(100000000);
    ASSERT_TRUE(b->enemies[1]->dead);
    EXPECT_EQ(AttackFx::armour_target(*b), b->enemies[0].get()) << "a dead one does not";
    b->enemies[0]->take_damage(100000000);
    // With nobody left the answer is null, so a caller has to check for it.
    EXPECT_EQ(AttackFx::armour_target(*b), nullptr);
}

TEST(AttackFxText, PointsAndNumbersReadAsTheLogPrintsThem) {
    // Whole numbers lose their decimals, others keep them: 180 beside 120.5.
    EXPECT_EQ(AttackFx::point_text(Vec2(180, 120.5)), "(180, 120.5)");
    EXPECT_EQ(AttackFx::number_text(40.0), "40");
    EXPECT_EQ(AttackFx::number_text(37.8), "37.8");
}

}  // namespace
}  // namespace vt::testing
