// The in-game runner started by its switch: it waits for the start-up frame, runs every check of
// every suite even after a failure, prints the FAIL line and the summary, resets the save and exits
// with 1 when a check failed.
#include <gtest/gtest.h>

#include "harness/result_output.h"
#include "harness/run_in_game.h"
#include "harness/suite_registry.h"
#include "services/coach.h"
#include "support/listed_suite.h"
#include "support/screen_world.h"

namespace vt::testing {
namespace {

// Drives a complete in-game run from inside a test. use_suite swaps the registry for a single
// probe suite, the arguments are set before start_world, and frames are then stepped until the
// tree asks to quit. The printed lines land in a vector and are compared whole, next to the exit
// status. Registry, output sink and arguments are shared beyond one test, so TearDown undoes each
// of them before the base world goes down.
class RunInGameTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        saved_args = user_args();
        // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
        ResultOutput::set_sink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        SuiteRegistry::replace_for_tests(std::nullopt);
        ResultOutput::set_sink(nullptr);
        set_user_args(saved_args);
        ScreenWorld::TearDown();
    }
    void use_suite(std::vector<SelfCheckSuite::Check> checks) {
        // The factory holds its own copy of the checks, because it is called after use_suite has
        // returned.
        SuiteRegistry::replace_for_tests(std::vector<SuiteRegistry::Factory>{
            [checks] { return std::make_shared<ListedSuite>("test_probe.cpp", checks); }});
    }
    Args saved_args;
    std::vector<std::string> lines;
};

TEST_F(RunInGameTest, RunsEveryCheckAfterStartUpThenResetsAndExitsWithOneOnAFailure) {
    int ran = 0;
    use_suite({
        {"test_writes_the_save", [&] { ++ran; singleton<SaveGame>()->data["gems"] = 99999; singleton<SaveGame>()->save(); return std::string(); }},
        {"test_fails", [&] { ++ran; return std::string("wrong"); }},
        {"test_after_the_failure", [&] { ++ran; return std::string(); }},
    });
    set_user_args(Args({"--unittests"}));
    start_world();
    EXPECT_EQ(main->dev_mode(), "run_in_game");
    EXPECT_NE(dynamic_cast<RunInGame*>(main->get_node(RunInGame::MODE)), nullptr);
    EXPECT_EQ(ran, 0) << "the run waits for the start-up frame";
    EXPECT_FALSE(singleton<Coach>()->enabled);
    // At most five frames are stepped, so a run that never quits fails the next assertion instead
    // of hanging.
    for (int i = 0; i < 5 && !tree->quit_requested(); ++i) frame();
    ASSERT_TRUE(tree->quit_requested());
    EXPECT_EQ(ran, 3);
    // Empty text is a pass: checks one and three give 2 passed, "wrong" gives 1 failed.
    EXPECT_EQ(lines, (std::vector<std::string>{"FAIL test_probe.cpp.test_fails: wrong", "tests: 2 passed, 1 failed"}));
    EXPECT_EQ(tree->exit_status(), 1);
    EXPECT_FALSE(file_exists(SaveGame::path())) << "the checks' save is reset at the end";
    EXPECT_NE(get_int(save().data, "gems"), 99999);
}

TEST_F(RunInGameTest, AllPassingExitsWithZero) {
    use_suite({{"test_holds", [] { return std::string(); }}});
    set_user_args(Args({"--unittests"}));
    start_world();
    for (int i = 0; i < 5 && !tree->quit_requested(); ++i) frame();
    ASSERT_TRUE(tree->quit_requested());
    EXPECT_EQ(lines, (std::vector<std::string>{"tests: 1 passed, 0 failed"}));
    EXPECT_EQ(tree->exit_status(), 0);
}

}  // namespace
}  // namespace vt::testing
