/*
 * Runs the coach service inside a test world and watches its lesson dialogs through the coroutines
 * that wait on them. A coroutine spawned on the root awaits a lesson, the dialog pauses the tree,
 * and a button press or the automatic timer closes it and lets the coroutine continue. Seen marks
 * live in the save, so dropping the tree and calling start again stands for closing and reopening
 * the game.
 */
#include "services/coach.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/args.h"
#include "services/singleton.h"
#include "support/service_world.h"

namespace vt {
namespace {

class CoachTest : public testing::ServiceWorld {
protected:
    void SetUp() override {
        testing::ServiceWorld::SetUp();
        start();
    }
    // The arguments outlive the tree, so they are cleared here; otherwise switches set by one test
    // would reach the next.
    void TearDown() override {
        set_user_args(Args());
        testing::ServiceWorld::TearDown();
    }
    // Looks the service up on each call, because a test that resets the tree and starts again
    // would be left with a dangling reference.
    Coach& coach() { return *singleton<Coach>(); }
    // Starts an introduce on the root and notes its end in order.
    void introduce(const std::string& key, std::vector<std::string>* done) {
        // The lambda captures nothing and takes its values as parameters. Parameters are kept in
        // the coroutine's frame, while captures would vanish with the temporary lambda once spawn
        // returns. The done vector must outlive the coroutine.
        tree->root()->spawn([](Coach* c, std::string k, std::vector<std::string>* d) -> Task<void> {
            co_await c->introduce(k);
            d->push_back(k);
        }(&coach(), key, done));
    }
};

TEST_F(CoachTest, TheTableHoldsEveryLessonOnceWithAKnownIcon) {
    EXPECT_EQ(Coach::LESSONS.size(), 53u);
    std::set<std::string> keys;
    std::set<std::string> icons = {"sword", "star", "gem", "heart", "stamina", "chest", "lock", "egg", "warn"};
    for (const auto& l : Coach::LESSONS) {
        // insert reports false for a key already in the set, which is how a duplicate lesson is
        // found.
        EXPECT_TRUE(keys.insert(l.key).second) << l.key;
        EXPECT_TRUE(icons.count(l.icon)) << l.key;
        EXPECT_GT(std::string(l.text).size(), 10u) << l.key;
    }
    EXPECT_STREQ(Coach::lesson("speed_up_panel")->title, "Speed panel");
}

TEST_F(CoachTest, NothingShowsForSeenUnknownOrDisabledLessons) {
    std::vector<std::string> done;
    coach().mark("aim");
    introduce("aim", &done);
    introduce("no_such_lesson", &done);
    coach().enabled = false;
    introduce("walls", &done);
    // No step has run, so a lesson that will not show must let its caller continue at once.
    EXPECT_EQ(done.size(), 3u);
    EXPECT_FALSE(coach().is_showing());
    EXPECT_FALSE(tree->paused());
    // A lesson skipped while the coach is disabled is not marked, so it can still show later.
    EXPECT_FALSE(coach().seen("walls"));
}

TEST_F(CoachTest, RequestsQueueInOrderAndALessonShowsOnce) {
    std::vector<std::string> done;
    introduce("aim", &done);
    introduce("walls", &done);
    introduce("combo", &done);
    // This second request is made before walls has been shown. It must end without a dialog of its
    // own and still release its caller, hence three titles but four finished requests.
    introduce("walls", &done);
    EXPECT_TRUE(coach().is_showing());
    EXPECT_EQ(coach().dialog_title(), "Launch!");
    EXPECT_EQ(coach().dialog_button(), "Got it");
    std::vector<std::string> titles;
    while (coach().is_showing()) {
        titles.push_back(coach().dialog_title());
        coach().press_button();
        tree->step(1.0 / 60);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Launch!", "Ricochet", "Bump combos"}));
    EXPECT_EQ(done, (std::vector<std::string>{"aim", "walls", "combo", "walls"}));
}

TEST_F(CoachTest, TheDialogPausesAndRestoresThePauseStateItFound) {
    for (bool paused_before : {false, true}) {
        tree->set_paused(paused_before);
        std::vector<std::string> done;
        // A different lesson is needed on each pass, since one already shown would open no dialog.
        introduce(paused_before ? "crit" : "boss", &done);
        EXPECT_TRUE(tree->paused());
        ASSERT_NE(coach().layer(), nullptr);
        EXPECT_EQ(coach().layer()->layer(), 80);
        coach().press_button();
        // Closing puts back the earlier state and does not simply unpause, so a game that was
        // already paused stays paused.
        EXPECT_EQ(tree->paused(), paused_before);
        EXPECT_EQ(coach().layer(), nullptr);
        EXPECT_EQ(done.size(), 1u);
    }
}

TEST_F(CoachTest, AutoDismissClosesAfterSixTenthsOfRealTimeUnderSpeedAndPause) {
    coach().auto_dismiss = true;
    // At eight times speed a scaled timer would run out after about 5 steps. The dialog must
    // survive 35 and be gone after 37, which is 0.617 s.
    tree->set_time_scale(8.0);
    std::vector<std::string> done;
    introduce("gauge", &done);
    for (int i = 0; i < 35; ++i) tree->step(1.0 / 60);  // 0.583 s
    EXPECT_TRUE(coach().is_showing());
    for (int i = 0; i < 2; ++i) tree->step(1.0 / 60);
    EXPECT_FALSE(coach().is_showing());
    EXPECT_EQ(done.size(), 1u);
    EXPECT_FALSE(tree->paused());
}

TEST_F(CoachTest, SayIgnoresEnabledAndSeenMarks) {
    coach().enabled = false;
    bool closed = false;
    tree->root()->spawn([](Coach* c, bool* flag) -> Task<void> {
        co_await c->say("Your team is complete!", "Go", "star", "Let's go!");
        *flag = true;
    }(&coach(), &closed));
    EXPECT_TRUE(coach().is_showing());
    EXPECT_EQ(coach().dialog_button(), "Let's go!");
    coach().press_button();
    // No step runs after the press, so the waiting coroutine must resume within press_button
    // itself.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(get_map(data(), "coach").empty());
}

TEST_F(CoachTest, ALessonCountsAsSeenFromTheMomentItShowsAcrossAReload) {
    std::vector<std::string> done;
    introduce("element", &done);
    EXPECT_TRUE(coach().is_showing());
    // The game closes with the dialog open.
    tree.reset();
    start();
    // The button was never pressed, so the mark must have been saved when the dialog opened.
    EXPECT_TRUE(coach().seen("element"));
    introduce("element", &done);
    EXPECT_FALSE(coach().is_showing());
}

TEST_F(CoachTest, SwitchesAreReadAtStartUp) {
    struct Case {
        std::vector<std::string> args;
        bool enabled, auto_dismiss;
    } cases[] = {{{}, true, false},
                 {{"--balance"}, false, false},
                 {{"--coop-test=host"}, false, false},
                 {{"--autotest"}, true, true}};
    for (const auto& c : cases) {
        // The arguments must be set before start, which is when the coach reads them; the world
        // from SetUp is therefore replaced.
        set_user_args(Args(c.args));
        tree.reset();
        start();
        EXPECT_EQ(coach().enabled, c.enabled);
        EXPECT_EQ(coach().auto_dismiss, c.auto_dismiss);
    }
}

}  // namespace
}  // namespace vt
