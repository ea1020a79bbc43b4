/*
 * Checks how MainLoop turns a command-line switch or the readings of a FakeClock into frame times
 * for the tree. The tests that run the loop move that clock from after_frame. They end with
 * set_clock(nullptr), since the installed pointer would otherwise outlive the local clock.
 */
#include "engine/scene/main_loop.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"

namespace vt {
namespace {

TEST(MainLoop, FixedFpsSwitch) {
    struct Case {
        std::vector<std::string> args;
        int want;
    };
    // Zero, negative, non-numeric and empty values give 0, and so does an unrelated switch.
    const Case cases[] = {
        {{"--fixed-fps=60"}, 60},  {{"--fixed-fps=0"}, 0}, {{"--fixed-fps=-5"}, 0},
        {{"--fixed-fps=fast"}, 0}, {{"--fixed-fps="}, 0},  {{"--speed=2"}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MainLoop::fixed_fps_from(Args(c.args)), c.want) << c.args[0];
}

TEST(MainLoop, FixedFpsAdvancesExactlyOneNthPerFrameWhateverTheClockSays) {
    FakeClock fake;
    set_clock(&fake);
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_fps(30);
    int hooks = 0;
    loop.before_frame = [&] { ++hooks; };
    loop.after_frame = [&] {
        ++hooks;
        fake.advance(5.0);  // a slow frame must not matter
    };
    loop.run(90);
    EXPECT_NEAR(tree.real_time(), 3.0, 1e-9);
    // Each 1/30 s frame holds two ticks of 1/60 s, so 90 frames make 180.
    EXPECT_EQ(tree.physics_ticks(), 180u);
    EXPECT_EQ(hooks, 180);
    set_clock(nullptr);
}

TEST(MainLoop, MeasuredFramesAreCappedAndQuitEndsTheLoop) {
    FakeClock fake;
    set_clock(&fake);
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_target_fps(0);
    loop.after_frame = [&] {
        fake.advance(2.0);  // a stall
        // The count already includes the frame just run, so no fourth one starts.
        if (tree.frame_count() == 3) tree.quit(7);
    };
    EXPECT_EQ(loop.run(), 7);
    EXPECT_EQ(tree.frame_count(), 3u);
    // First frame counts 1/60 s, the stalls count MAX_FRAME_DT each.
    EXPECT_NEAR(tree.real_time(), 1.0 / 60 + 2 * MainLoop::MAX_FRAME_DT, 1e-9);
    set_clock(nullptr);
}

}  // namespace
}  // namespace vt
