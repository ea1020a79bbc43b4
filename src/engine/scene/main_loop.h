// MainLoop: runs frames of a SceneTree until it quits. Real time between frames is measured on the
// monotonic clock, or, with "--fixed-fps=N", every frame advances exactly 1/N s and runs as fast as
// the machine can (CI and the developer modes use this for quick, repeatable runs). The window layer
// plugs in through the frame hooks (events before a frame, drawing after it).
#pragma once

#include <functional>

#include "engine/core/args.h"
#include "engine/scene/scene_tree.h"

namespace vt {

class MainLoop {
public:
    // A real frame longer than this (a stall, a suspended process) counts as this long.
    static constexpr double MAX_FRAME_DT = 0.25;

    explicit MainLoop(SceneTree& tree) : _tree(tree) {}

    // 0 measures real time; N > 0 advances 1/N s a frame.
    void set_fixed_fps(int fps) { _fixed_fps = fps > 0 ? fps : 0; }
    int fixed_fps() const { return _fixed_fps; }
    // Frames per second to pace to when nothing else paces the loop (no vsync); 0: no pacing.
    void set_target_fps(int fps) { _target_fps = fps > 0 ? fps : 0; }

    // Called before each frame (input) and after it (drawing, presenting).
    std::function<void()> before_frame;
    std::function<void()> after_frame;

    // Runs one frame.
    void iterate();
    // Runs until the tree quits (or max_frames frames when > 0); returns the exit status.
    int run(uint64_t max_frames = 0);

    // "--fixed-fps=N" from the arguments; 0 when absent or not a positive number.
    static int fixed_fps_from(const Args& args);

private:
    SceneTree& _tree;
    int _fixed_fps = 0;
    int _target_fps = 60;
    int64_t _last_ms = -1;
};

}  // namespace vt
