// Battle lessons: which keys the queue keeps, which one a turn start shows (the most basic first, one
// at a time), and the lessons a wave queues in their fixed order.
#include <gtest/gtest.h>

#include "battle/battle_world.h"

namespace vt::testing {
namespace {

class BattleLessonsTest : public BattleWorld {
protected:
    // The pointer is dereferenced unchecked, so a Coach has to be registered before this is
    // called; the tests call start() or begin() first.
    Coach& coach_service() { return *singleton<Coach>(); }
    // Runs one turn start's lesson step to its end, pressing the dialog's button if one opens; returns
    // the lesson that showed ("" for none).
    std::string flush(Battle& b) {
        bool done = false;
        // A coroutine that marks its own end, since a spawned task gives nothing back here. The
        // battle and the flag go in as parameters so that they live in the coroutine's frame.
        auto run = [](Battle* battle, bool* flag) -> Task<void> {
            co_await battle->_flush_coach();
            *flag = true;
        };
        // Spawned on the tree's root because the battles passed in are bare locals that were never
        // put into the tree.
        tree->root()->spawn(run(&b, &done));
        std::string shown;
        // At most 600 frames, or 10 s, so a lesson step that never ends fails the check below
        // instead of hanging the run.
        for (int i = 0; i < 600 && !done; ++i) {
            if (coach_service().is_showing()) {
                // The title is read before the press, because the press may end the dialog it
                // belongs to.
                shown = coach_service().dialog_title();
                coach_service().press_button();
            }
            tree->step(1.0 / 60.0);
        }
        EXPECT_TRUE(done);
        return shown;
    }
    // The key must name an existing lesson, as the result is dereferenced unchecked.
    static std::string title_of(const char* key) { return Coach::lesson(key)->title; }
};

TEST_F(BattleLessonsTest, QueueDropsWhatCannotShow) {
    struct Case {
        const char* name;
        // Runs after the service start and before the first key is queued, with the battle, the
        // coach and the save data to change.
        std::function<void(Battle&, Coach&, Record&)> set_up;
        std::vector<const char*> keys;
        std::vector<std::string> queued;
    };
    auto nothing = [](Battle&, Coach&, Record&) {};
    // A clear of tut_3 in the save is what counts as having finished the tutorial.
    auto tutorial_done = [](Battle&, Coach&, Record& save) { save["cleared"]["tut_3"] = 1; };
    const Case cases[] = {
        {"plain keys in queue order, no repeats", nothing, {"timer", "aim", "timer", "mine"},
         {"timer", "aim", "mine"}},
        {"co-op queues nothing", [](Battle& b, Coach&, Record&) { b.coop = {{"me", "a"}, {"host", "a"}}; },
         {"aim", "mine"}, {}},
        {"coach switched off queues nothing", [](Battle&, Coach& c, Record&) { c.enabled = false; },
         {"aim", "mine"}, {}},
        {"a seen lesson is never queued", [](Battle&, Coach& c, Record&) { c.mark("aim"); },
         {"aim", "crit"}, {"crit"}},
        {"gauge, luck skill and connect wait for the tutorial", nothing,
         {"gauge", "luck_skill", "connect", "aim"}, {"aim"}},
        {"after the tutorial they queue", tutorial_done, {"gauge", "luck_skill", "connect"},
         {"gauge", "luck_skill", "connect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user files go before start() loads them, so lessons marked as seen in one case, such
        // as aim, do not carry over into the next.
        for (const auto& name : list_dir(user_dir(), true)) remove_file(user_path(name));  // a fresh save
        start();
        Battle b;
        c.set_up(b, coach_service(), data());
        for (const char* k : c.keys) b.coach(k);
        EXPECT_EQ(b._coach_q, c.queued);
    }
}

TEST_F(BattleLessonsTest, EachTurnStartShowsTheMostBasicQueuedLesson) {
    start();
    Battle b;
    // A boss wave with mines, then the turn start's own keys.
    for (const char* k : {"mine", "boss", "element", "hexed", "aim"}) b.coach(k);
    EXPECT_EQ(flush(b), title_of("aim"));
    EXPECT_EQ(flush(b), title_of("element"));
    EXPECT_EQ(flush(b), title_of("boss"));
    // Keys outside the fixed order keep their queue order.
    EXPECT_EQ(flush(b), title_of("mine"));
    EXPECT_EQ(flush(b), title_of("hexed"));
    // With an empty queue the step still runs to its end and opens no dialog.
    EXPECT_EQ(flush(b), "");
    EXPECT_TRUE(b._coach_q.empty());
}

TEST_F(BattleLessonsTest, ALessonSeenMeanwhileStillSpendsItsTurnStart) {
    start();
    Battle b;
    b.coach("element");
    b.coach("aim");
    // Marking after queueing gets past the check in coach(), which would have refused a seen
    // lesson. The next turn start picks aim as the more basic key, drops it without a dialog and
    // leaves element for the turn start after that.
    coach_service().mark("aim");  // shown elsewhere after it was queued
    EXPECT_EQ(flush(b), "");
    EXPECT_EQ(b._coach_q, std::vector<std::string>{"element"});
    EXPECT_EQ(flush(b), title_of("element"));
}

TEST_F(BattleLessonsTest, AWaveQueuesItsLessonsInOrder) {
    // The two enemies share out the traits so that each expected key has one source. Not
    // everything makes a lesson: the "single" attack and the "slow" panel below add no key to the
    // expected list.
    Record enemies = Record::array({
        Record{{"form", "slime_water_1"}, {"x", 100}, {"y", 120}, {"hp", 5000}, {"timer", 9}, {"weak_points", 1},
               {"shield", 2}, {"attacks", {"single", "summon"}}, {"summon", "slime_water_1"}},
        Record{{"form", "slime_fire_1"}, {"x", 260}, {"y", 120}, {"hp", 5000}, {"timer", 9}, {"armor", 1},
               {"drone", true}, {"link", "pair"}, {"attacks", {"revive", "repel"}}},
    });
    Record extra = {{"boss", true},
                    {"damage_walls", {{"left", 300}}},
                    {"gimmicks",
                     {{{"type", "mine"}, {"x", 60}, {"y", 300}, {"damage", 500}},
                      {{"type", "speed_up"}, {"x", 180}, {"y", 300}, {"r", 30}},
                      {{"type", "slow"}, {"x", 300}, {"y", 300}, {"r", 30}},
                      {{"type", "gravity"}, {"x", 180}, {"y", 200}, {"r", 60}}}}};
    Battle* b = begin(one_wave(enemies, extra), party_of({"slime_fire_1", "bird_wood_1"}));
    coach_service().enabled = true;
    // Starting the battle may already have queued keys, so the queue is emptied and only what this
    // one call adds is compared.
    b->_coach_q.clear();
    b->_coach_wave(b->wave_def(0));
    // Within one enemy the kinds go shield, armored, drone, link, then summon, repel, revive.
    const std::vector<std::string> expected = {
        "element", "weak_point", "boss",    "mine",  "speed_up_panel", "gravity", "damage_wall",
        "shield",  "summon",     "armored", "drone", "link",           "repel",   "revive"};
    EXPECT_EQ(b->_coach_q, expected);
}

TEST_F(BattleLessonsTest, APlainWaveQueuesNothing) {
    // Enemy and party are fire forms here, and the enemy has just the "single" attack, so not even
    // the element lesson has a cause.
    Record enemies = Record::array({Record{{"form", "slime_fire_1"}, {"x", 180}, {"y", 120}, {"hp", 5000},
                                           {"timer", 9}, {"attacks", {"single"}}}});
    Battle* b = begin(one_wave(enemies), party_of({"slime_fire_1", "drake_fire_1"}));
    coach_service().enabled = true;
    b->_coach_q.clear();
    b->_coach_wave(b->wave_def(0));
    EXPECT_TRUE(b->_coach_q.empty());
}

}  // namespace
}  // namespace vt::testing
