// The developer-mode base: its set-up, when its run starts, the three waits under time scale and
// pause, synthetic input through the real queue on a scaled window, captures and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "harness/dev_mode.h"
#include "harness/result_output.h"
#include "services/coach.h"
#include "support/screen_world.h"
#include "support/test_folder.h"

namespace vt::testing {
namespace {

// A mode whose run is whatever coroutine the test hands in, so each test can await the base's
// helpers from inside a running mode.
class ProbeMode : public DevMode {
public:
    using Body = std::function<Task<int>(ProbeMode&)>;
    ProbeMode(SetUp setup, Body body) : DevMode("probe", std::move(setup)), body(std::move(body)) {}
    // Kept as a member because a coroutine lambda's captures live in this function object and must
    // last as long as the run.
    Body body;
    bool started = false;
    // Tests store their own measure here: wait_length an elapsed time, the frame test a number of
    // frames. It stays at -1 when the body never got that far.
    double fired_at = -1.0;  // the tree's real time when the body marked it

protected:
    Task<int> run() override {
        started = true;
        co_return co_await body(*this);
    }
};

DevMode::SetUp quiet_setup() { return DevMode::SetUp::keep_game_state(); }

class DevModeTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        // Result lines go into the fixture, so a test can compare them as text.
        ResultOutput::set_sink([this](const std::string& line) { lines.push_back(line); });
        start();
        router = std::make_unique<InputRouter>(*tree);
        // The pump is given the router and the tree, so both have to exist first.
        pump = std::make_unique<EventPump>(window, *router, *tree);
        // The SDL queue is shared by the process. Emptying it removes events left from opening the
        // window or from an earlier test, which would mix with the synthetic input.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken out before the fixture goes away.
        ResultOutput::set_sink(nullptr);
        ScreenWorld::TearDown();
    }
    // The tree owns the mode; the pointer returned is for looking at it and is valid while the
    // tree keeps the mode.
    ProbeMode* add_mode(ProbeMode::Body body, DevMode::SetUp setup = quiet_setup()) {
        return tree->root()->add_child(std::make_unique<ProbeMode>(std::move(setup), std::move(body)));
    }
    // Frames (drawn, so captures complete) until the tree quits; false when it never does.
    bool run_to_quit(int max_frames = 2000) {
        for (int i = 0; i < max_frames && !tree->quit_requested(); ++i) {
            frame();
            window.draw(tree->root());
        }
        return tree->quit_requested();
    }
    // Real seconds from start until the body's wait fired.
    double wait_length(double scale, bool paused, std::function<WaitSeconds()> make_wait) {
        // Scale and pause are set before the mode is added, so the whole wait runs under them.
        tree->set_time_scale(scale);
        tree->set_paused(paused);
        auto* mode = add_mode(
            [make_wait](ProbeMode& m) -> Task<int> {
                // Real time is read inside the body, so the frame it takes for the run to start is
                // not counted.
                double from = m.tree()->real_time();
                co_await make_wait();
                m.fired_at = m.tree()->real_time() - from;
                co_return 0;
            },
            [] {
                DevMode::SetUp s = quiet_setup();
                // The paused cases need the mode itself to go on running while the tree is paused.
                s.run_while_paused = true;
                return s;
            }());
        EXPECT_TRUE(run_to_quit());
        return mode->fired_at;
    }
    std::vector<std::string> lines;
};

TEST_F(DevModeTest, TheRunStartsOnceTheCurrentFrameIsDone) {
    auto* mode = add_mode([](ProbeMode&) -> Task<int> { co_return 0; });
    // Adding the mode does not enter its run, so a test can still prepare things after add_mode.
    EXPECT_FALSE(mode->started);
    EXPECT_FALSE(tree->quit_requested());
    frame();
    EXPECT_TRUE(mode->started);
    EXPECT_TRUE(tree->quit_requested());
    EXPECT_EQ(tree->exit_status(), 0);
}

TEST_F(DevModeTest, TheRunsResultIsTheExitStatus) {
    add_mode([](ProbeMode&) -> Task<int> { co_return 2; });
    ASSERT_TRUE(run_to_quit());
    EXPECT_EQ(tree->exit_status(), 2);
}

TEST_F(DevModeTest, AFailureLineMakesADoneRunExitWithOne) {
    add_mode([](ProbeMode& m) -> Task<int> {
        // The word FAILED in a result line is enough: the run returns 0, yet the exit status
        // becomes 1, and the OK line after it does not clear that.
        m.result("SCROLL fling FAILED dist=3");
        m.result("SCROLL hold OK");
        co_return 0;
    });
    ASSERT_TRUE(run_to_quit());
    EXPECT_EQ(lines, (std::vector<std::string>{"SCROLL fling FAILED dist=3", "SCROLL hold OK"}));
    EXPECT_EQ(tree->exit_status(), 1);
}

TEST_F(DevModeTest, SetUpMakesTheDeveloperSaveSilencesTheGameAndMakesTheOutputFolder) {
    // A marked save is written to disk first, so that the reset shows as a changed number.
    save().data["gems"] = 777;
    save().save();
    std::string packaged = test_folder("vantaro-devmode-out");
    // A folder left by an earlier run would make the is_directory check below pass by itself.
    std::filesystem::remove_all(packaged);
    set_data_dir(packaged);  // the catalog is loaded already; only the output folder goes here
    DevMode::SetUp s;
    s.out_dir = "tools/out/probe";
    auto* mode = add_mode([](ProbeMode&) -> Task<int> { co_return 0; }, s);
    // No frame has run yet, so everything checked from here on was done while the mode was being
    // added, before its run.
    Record disk = saved();
    EXPECT_EQ(get_int(disk, "gems", 0) == 777, false) << "the save was reset";
    EXPECT_TRUE(get_bool(disk, "onboarded"));
    EXPECT_EQ(get_list(disk, "box").size(), 4u);
    // The defaults of true make a missing setting fail, so both have to be written as false.
    EXPECT_FALSE(get_bool(get_map(disk, "settings"), "sfx", true));
    EXPECT_FALSE(get_bool(get_map(disk, "settings"), "music", true));
    EXPECT_FALSE(singleton<Coach>()->enabled);
    EXPECT_EQ(mode->out_dir(), packaged + "/tools/out/probe");
    EXPECT_TRUE(is_directory(mode->out_dir()));
    std::filesystem::remove_all(packaged);
}

TEST_F(DevModeTest, ARealTimeWaitLastsTheSameRealTimeAtAnySpeedAndWhilePaused) {
    double normal = wait_length(1.0, false, [] { return DevMode::wait(1.0); });
    // A wait can end only on a frame, so the result may be off by a frame; one and a half frames
    // are 0.025 seconds.
    EXPECT_NEAR(normal, 1.0, 1.5 / 60.0);
    tree->quit(0);
    start();
    double fast = wait_length(8.0, false, [] { return DevMode::wait(1.0); });
    EXPECT_NEAR(fast, normal, 1.5 / 60.0);
    // run_to_quit stops at once when a quit is already requested, so each new measurement starts
    // the world again.
    start();
    double paused = wait_length(8.0, true, [] { return DevMode::wait(1.0); });
    EXPECT_NEAR(paused, normal, 1.5 / 60.0);
}

TEST_F(DevModeTest, APlainWaitFollowsTheTimeScaleAndRunsWhilePaused) {
    double fast = wait_length(8.0, false, [] { return DevMode::plain_wait(1.0); });
    // One scaled second at speed 8 passes in 0.125 real seconds, and at speed 4 below in 0.25.
    EXPECT_NEAR(fast, 1.0 / 8.0, 1.5 / 60.0);
    start();
    double paused = wait_length(4.0, true, [] { return DevMode::plain_wait(1.0); });
    EXPECT_NEAR(paused, 1.0 / 4.0, 1.5 / 60.0);
}

TEST_F(DevModeTest, AFrameWaitResumesOnTheNextFrame) {
    auto* mode = add_mode([](ProbeMode& m) -> Task<int> {
        uint64_t from = m.tree()->frame_count();
        co_await DevMode::frames(3);
        // The body reads the counter before and after the wait, so the result is exactly the
        // number of frames asked for.
        m.fired_at = static_cast<double>(m.tree()->frame_count() - from);
        co_return 0;
    });
    ASSERT_TRUE(run_to_quit());
    EXPECT_EQ(mode->fired_at, 3.0);
}

TEST_F(DevModeTest, SyntheticInputOnAScaledLetterboxedWindowLandsOnTheRightControl) {
    // A 360 by 640 canvas is 562.5 px wide at this scale, which leaves 78.75 px on each side. A
    // tap at x 140 that forgot the bar would land at about 89.6, left of the target.
    window.set_window_size(720, 1000);  // 1.5625 px per logical px, bars left and right
    ASSERT_GT(window.canvas_transform().origin.x, 1.0);
    auto* target = tree->root()->make_child<Button>("target");
    target->set_rect(Rect2(100, 100, 80, 40));
    auto* neighbour = tree->root()->make_child<Button>("neighbour");
    // The neighbour begins at x 180, where the target ends, so a tap that drifts to the right
    // presses the wrong button and is counted.
    neighbour->set_rect(Rect2(180, 100, 80, 40));
    int target_presses = 0, neighbour_presses = 0;
    target->pressed.connect(target, [&] { ++target_presses; });
    neighbour->pressed.connect(neighbour, [&] { ++neighbour_presses; });
    add_mode([](ProbeMode&) -> Task<int> {
        co_await DevMode::tap(Vec2(140, 120));
        co_await DevMode::touch_tap(Vec2(150, 110));
        co_await DevMode::tap(Vec2(20, 20));  // on nothing
        co_return 0;
    });
    ASSERT_TRUE(run_to_quit());
    // One press from the mouse and one from the touch. A touch that also counted as a click would
    // make three.
    EXPECT_EQ(target_presses, 2);
    EXPECT_EQ(neighbour_presses, 0);
}

TEST_F(DevModeTest, ADragMovesThePointerInSteps) {
    struct Recorder : Control {
        std::vector<Vec2> motions;
        Recorder() : Control("recorder") {}
        void _gui_input(InputEvent& e) override {
            if (e.is_motion()) motions.push_back(e.position);
        }
    };
    auto* rec = tree->root()->make_child<Recorder>();
    rec->set_rect(Rect2(0, 0, 360, 640));
    add_mode([](ProbeMode&) -> Task<int> {
        co_await DevMode::drag(Vec2(100, 300), Vec2(100, 500), 4);
        co_await DevMode::touch_swipe(Vec2(200, 100), Vec2(300, 100), 2);
        co_return 0;
    });
    ASSERT_TRUE(run_to_quit());
    // Four steps and two steps give six motions, so press and release add none. The first motion
    // is already one step along: 300 to 500 in four steps gives 350, 400, 450 and 500.
    ASSERT_EQ(rec->motions.size(), 6u);
    EXPECT_NEAR(rec->motions[0].y, 350, 1.0);
    EXPECT_NEAR(rec->motions[3].y, 500, 1.0);
    EXPECT_NEAR(rec->motions[4].x, 250, 1.0);
    EXPECT_NEAR(rec->motions[5].x, 300, 1.0);
}

TEST_F(DevModeTest, ACaptureWritesTheDrawnFrameAndAMissingFolderFailsSoftly) {
    std::string dir = test_folder("vantaro-devmode-cap");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The body captures nothing and reaches these through static storage. A static outlives a
    // single run of the test, which is why both are assigned afresh.
    static std::string out;
    out = dir;
    struct Results {
        // The flags start at the opposite of what is expected, so a body that never ran cannot
        // pass.
        bool into_missing = true, into_folder = false;
        std::string numbered_first, numbered_second;
    };
    static Results got;
    got = Results{};
    DevMode::SetUp s = quiet_setup();
    add_mode(
        [](ProbeMode& m) -> Task<int> {
            got.into_missing = co_await DevMode::capture(out + "/missing/frame.png");
            got.into_folder = co_await DevMode::capture(out + "/frame.png");
            got.numbered_first = m.numbered_path("home");
            co_await m.capture_numbered("home");
            // Asking for a path and then capturing under that name use up one number together: the
            // first path has 01, this one 02.
            got.numbered_second = m.numbered_path("quests");
            co_return 0;
        },
        s);
    ASSERT_TRUE(run_to_quit());
    EXPECT_FALSE(got.into_missing);
    // Capturing does not create the folder it was pointed at.
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
    EXPECT_TRUE(got.into_folder);
    EXPECT_GT(std::filesystem::file_size(dir + "/frame.png"), 100u);
    EXPECT_TRUE(ends_with(got.numbered_first, "/01_home.png")) << got.numbered_first;
    EXPECT_TRUE(ends_with(got.numbered_second, "/02_quests.png")) << got.numbered_second;
    // A capture that could not be written is reported to the caller and does not fail the run.
    EXPECT_EQ(tree->exit_status(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt::testing
