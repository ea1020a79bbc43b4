// The root's quest start and battle end, with a stand-in battle that reports what it was given and
// finishes when the test says.
#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/main.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// Never ends by itself. The test reads what the root passed from `setup` and calls `finished` by
// hand with a result of its choice, so wins, losses and retreats need no play.
class FakeBattle : public Node {
public:
    FakeBattle(BattleSetup s, Main::Finished f) : Node("Battle"), setup(std::move(s)), finished(std::move(f)) {}
    BattleSetup setup;
    Main::Finished finished;
};

// A screen that keeps the arguments it was opened with.
class ArgsProbe : public Node {
public:
    ArgsProbe(std::string n, NavArgs a) : Node("ArgsProbe"), name_(std::move(n)), args(std::move(a)) {}
    std::string name_;
    NavArgs args;
};

class MainBattleTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
        main->set_battle_factory([](const BattleSetup& s, Main::Finished f) -> std::unique_ptr<Node> {
            return std::make_unique<FakeBattle>(s, std::move(f));
        });
        // Capturing the bare pointer `n` is fine after the loop ends, since it points at a string
        // literal and not at a loop-owned string.
        for (const char* n : {"arena", "quests", "results"})
            main->register_screen(n, [n](Main&, const NavArgs& a) -> std::unique_ptr<Node> {
                return std::make_unique<ArgsProbe>(n, a);
            });
        // Enough for the longest table in these tests: seven quests at 5 stamina take 35 of the
        // 50.
        data()["stamina"] = 50;
    }
    // Null as soon as another kind of screen is current, so this also tells whether the battle is
    // still up. `landed()` is its counterpart for the screen after it.
    FakeBattle* battle() { return dynamic_cast<FakeBattle*>(main->screen()); }
    ArgsProbe* landed() { return dynamic_cast<ArgsProbe*>(main->screen()); }
    // Replaces the deck with n fresh slimes of levels 1 to n. The level therefore marks the deck
    // place: the monster at index 2 has level 3. Monsters of earlier calls stay in the box,
    // outside the deck.
    void deck_of(int n) {
        Record deck = Record::array();
        for (int i = 0; i < n; ++i) deck.push_back(get_int(save().add_monster("slime_fire_1", 1 + i), "uid"));
        data()["decks"] = Record::array({deck});
        data()["deck_index"] = 0;
    }
    // Finishes the running battle and lets the root's end run.
    void finish(Record result) {
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_NE(battle(), nullptr);
        battle()->finished(std::move(result));
        // Must stay above the 0.6 seconds the root waits before it opens the next screen, or
        // `landed()` would still find the battle.
        run(0.7);
    }
    Record quest(const char* kind, Record extra = Record::object()) {
        Record q = {{"id", format("q_%s", kind)}, {"kind", kind}, {"region", "verdant"}, {"stamina", 5}};
        // Entries of `extra` are written last, so they can add a key or replace one of the
        // defaults above.
        for (const auto& [k, v] : extra.items()) q[k] = v;
        return q;
    }
};

// Deck sizes 0 to 4 give parties of 1, 2, 3, 4 and 4: at most three deck monsters go in, and the
// helper is last. With a full deck the fourth monster gives up its place.
TEST_F(MainBattleTest, TheHelperTakesTheFourthPlaceForEveryDeckSize) {
    Record helper = {{"form", "drake_fire_1"}, {"level", 30}, {"helper", true}};
    for (int n = 0; n <= 4; ++n) {
        deck_of(n);
        ASSERT_TRUE(main->start_quest(quest("story"), helper)) << n;
        const Record& party = battle()->setup.party;
        ASSERT_EQ(party.size(), static_cast<size_t>(std::min(n, 3) + 1)) << n;
        EXPECT_EQ(party.back(), helper) << n;
        // Checks the deck part only. Writing `i + 1 < size` leaves out the helper at the end and
        // can't wrap below zero, as `size - 1` would on an empty party.
        for (size_t i = 0; i + 1 < party.size(); ++i) EXPECT_EQ(get_int(party[i], "level"), static_cast<int64_t>(i + 1));
        EXPECT_FALSE(battle()->setup.seed.has_value());
    }
    // Without a helper the same deck of four goes in whole, so the limit of three belongs to the
    // helper's presence.
    deck_of(4);
    ASSERT_TRUE(main->start_quest(quest("story")));
    EXPECT_EQ(battle()->setup.party.size(), 4u);
}

TEST_F(MainBattleTest, ALibraryRunIsSavedWithItsStamina) {
    // The event slot is what makes this quest a library run here; the assertion below confirms it
    // before the counts are trusted.
    Record past = quest("event", {{"event_slot", 9999}});
    ASSERT_TRUE(singleton<Progress>()->is_library_run(past));
    int left = singleton<Progress>()->library_left();
    ASSERT_TRUE(main->start_quest(past));
    EXPECT_EQ(singleton<Progress>()->library_left(), left - 1);
    // The save on disk already holds both: a battle lost or left cannot hand the run back.
    EXPECT_EQ(get_int(get_ref(saved(), "library"), "used"), 1);
    // 50 from the set-up less the quest's 5, read from the disk and not from the live record.
    EXPECT_EQ(get_int(saved(), "stamina"), 45);
    // Short of stamina: neither is spent.
    data()["stamina"] = 1;
    // 1 is below the cost of 5. The run count must stay where the first start left it, which shows
    // that a refused start does not take a run before it looks at stamina.
    EXPECT_FALSE(main->start_quest(past));
    EXPECT_EQ(singleton<Progress>()->library_left(), left - 1);
}

// A refusal must come before any side effect: the same screen node stays current, and the save
// file keeps the same text, byte for byte.
TEST_F(MainBattleTest, ShortStaminaChangesNothing) {
    data()["stamina"] = 3;
    Node* before = main->screen();
    std::string saved_before = read_save();
    EXPECT_FALSE(main->start_quest(quest("story")));
    EXPECT_EQ(main->screen(), before);
    EXPECT_EQ(save().stamina(), 3);
    EXPECT_EQ(read_save(), saved_before);
}

TEST_F(MainBattleTest, ScoresAndRetreatRoutes) {
    struct Case {
        const char* kind;
        Record extra;
        Record result;
        const char* screen;
        const char* tab;   // "" for none
        int64_t score;     // -1: no score
    };
    // A boss rush win scores 1000000 plus 1000 for each turn below 1000: 25 turns leave 975, so
    // 1975000. A loss scores a tenth of the damage: 5000 gives 500. Retreats skip the results and
    // go back to the arena or quest screen, with a tab where the arena needs one.
    const Case cases[] = {
        {"bossrush", {}, {{"win", true}, {"turns", 25}, {"damage", 90000}}, "results", "", 1000000 + 975 * 1000},
        {"bossrush", {}, {{"win", false}, {"turns", 9}, {"damage", 5000}}, "results", "", 500},
        {"bossrush", {}, {{"win", false}, {"retreat", true}, {"turns", 3}}, "arena", "rush", 0},
        {"stadium", {{"opponent", ""}}, {{"win", false}, {"retreat", true}, {"turns", 2}}, "arena", "stadium", -1},
        {"story", {}, {{"win", false}, {"retreat", true}, {"turns", 2}}, "quests", "", -1},
        {"story", {{"coop", true}}, {{"win", false}, {"retreat", true}, {"turns", 2}}, "arena", "coop", -1},
        {"story", {}, {{"win", false}, {"turns", 4}, {"damage", 10}}, "results", "", -1},
    };
    for (const auto& c : cases) {
        std::string what = std::string(c.kind) + " " + c.result.dump();
        // Each case starts from the screen the case before landed on, so the root must be able to
        // open a battle from any of them.
        ASSERT_TRUE(main->start_quest(quest(c.kind, c.extra))) << what;
        finish(c.result);
        ArgsProbe* to = landed();
        ASSERT_NE(to, nullptr) << what;
        EXPECT_EQ(to->name_, c.screen) << what;
        const Record& a = *to->args;
        EXPECT_EQ(get_str(a, "tab"), c.tab) << what;
        // The results screen gets the result, rewards and quest, and the score is compared here
        // alone. The other screens get the quest's region and kind instead.
        if (std::string(c.screen) == "results") {
            const Record& r = get_ref(a, "result");
            if (c.score >= 0) {
                EXPECT_EQ(get_int(r, "score", -1), c.score) << what;
            }
            EXPECT_TRUE(get_ref(a, "rewards").is_object()) << what;
            EXPECT_EQ(get_str(get_ref(a, "quest"), "kind"), c.kind) << what;
        } else {
            EXPECT_EQ(get_str(a, "region"), "verdant") << what;
            // A co-op story keeps the kind "story" here; its co-op side shows in the tab.
            EXPECT_EQ(get_str(a, "kind"), c.kind) << what;
        }
    }
}

TEST_F(MainBattleTest, TheNextScreenWaitsSixTenthsOfASecond) {
    ASSERT_TRUE(main->start_quest(quest("story")));
    // Calls the callback directly, because `finish()` would run past the wait in one go. The
    // checks at 0.5 and 0.7 seconds enclose the 0.6.
    battle()->finished({{"win", false}, {"turns", 1}, {"damage", 0}});
    run(0.5);
    EXPECT_NE(battle(), nullptr);
    run(0.2);
    EXPECT_NE(landed(), nullptr);
}

TEST_F(MainBattleTest, CoopPaysOnlyOnTheHostAndMailsAffinityAtFiveTenAndTwentyFive) {
    // `me` is the player's own key in `names`, so the partners are the other entries. Both are
    // called Rin, which makes one win count twice.
    Record info = {{"me", "p1"}, {"names", {{"p1", "Me"}, {"p2", "Rin"}, {"p3", "Rin"}}}};
    // The last argument tells whether this player hosts: with false the stamina stays at 50, with
    // true it drops by 5 to 45.
    main->start_coop(quest("story"), Record::array(), info, 42, false);
    EXPECT_EQ(save().stamina(), 50);
    EXPECT_TRUE(get_bool(battle()->setup.quest, "coop"));
    EXPECT_EQ(battle()->setup.seed, 42u);
    finish({{"win", false}, {"turns", 3}, {"damage", 1}});
    EXPECT_FALSE(get_map(data(), "coop_affinity").contains("Rin"));  // a loss adds nothing

    main->start_coop(quest("story"), Record::array(), info, 42, true);
    EXPECT_EQ(save().stamina(), 45);
    finish({{"win", true}, {"turns", 3}, {"damage", 1}});
    // Two partners of one name share a count: 2 after one win.
    EXPECT_EQ(get_int(get_map(data(), "coop_affinity"), "Rin"), 2);
    // Matches the start of the title, so mails for different clear counts are added together.
    auto mails = [&] {
        int n = 0;
        for (const Record& m : get_list(data(), "mail"))
            if (starts_with(get_str(m, "title"), "Co-op affinity with Rin")) ++n;
        return n;
    };
    EXPECT_EQ(mails(), 0);
    // One partner this time, so a win adds exactly 1 and the loop can aim at a chosen count.
    Record one = {{"me", "p1"}, {"names", {{"p1", "Me"}, {"p2", "Rin"}}}};
    // Tries each step with its neighbours. The count is set one short, so the win brings it to
    // `wins`: for 5 it starts at 4 and the mail for 5 clears must come, while 4 and 6 bring none.
    for (int wins : {4, 5, 6, 9, 10, 24, 25, 26}) {
        data()["coop_affinity"]["Rin"] = wins - 1;
        main->start_coop(quest("story"), Record::array(), one, 1, false);
        finish({{"win", true}, {"turns", 3}, {"damage", 1}});
        bool step = wins == 5 || wins == 10 || wins == 25;
        int titled = 0;
        for (const Record& m : get_list(data(), "mail"))
            if (get_str(m, "title") == format("Co-op affinity with Rin: %d clears!", wins)) ++titled;
        EXPECT_EQ(titled, step ? 1 : 0) << wins;
    }
    // The list keeps the mails of the whole loop, so exactly three means one for each step and no
    // stray one under another title.
    EXPECT_EQ(mails(), 3);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The real battle behind the root's quest start: it opens and plays on, and a retreat it reports
// routes back through the root.
class MainRealBattleTest : public testing::ScreenWorld {};

// No battle factory is set here, unlike in the fixture above, so the root opens its own battle.
TEST_F(MainRealBattleTest, TheFirstTrainingQuestOpensTheBattle) {
    start_world();
    Record deck = Record::array({get_int(save().add_monster("slime_fire_1", 5), "uid")});
    data()["decks"] = Record::array({deck});
    data()["starter"] = "slime_fire_1";
    ASSERT_TRUE(main->start_quest(singleton<GameData>()->tutorial_quest(1)));
    ASSERT_NE(main->screen(), nullptr);
    EXPECT_EQ(main->screen()->name(), "Battle");
    // Longer than the root's wait after a battle, so a battle that ended at once would already
    // have given way to another screen.
    run(1.0);
    EXPECT_EQ(main->screen()->name(), "Battle");
}

}  // namespace
}  // namespace vt
