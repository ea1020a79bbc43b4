/*
 * Steps the scene tree frame by frame: iterate() works out the time step and calls the hooks
 * around the tree's step, while run() repeats it and sleeps off spare time.
 */
#include "engine/scene/main_loop.h"

#include <thread>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

int MainLoop::fixed_fps_from(const Args& args) {
    auto v = args.value("--fixed-fps=");
    if (!v) return 0;
    int64_t n = 0;
    if (!parse_int(*v, n) || n <= 0 || n > 100000) {
        log_error("ignoring bad --fixed-fps=%s", v->c_str());
        return 0;
    }
    return static_cast<int>(n);
}

void MainLoop::iterate() {
    double dt;
    int64_t now = clock().monotonic_ms();
    if (_fixed_fps > 0) {
        dt = 1.0 / _fixed_fps;
    } else {
        // The first frame has no earlier reading and counts as 1/60 s; later, a 40 ms gap gives
        // 0.04.
        dt = _last_ms < 0 ? 1.0 / 60.0 : (now - _last_ms) / 1000.0;
        if (dt > MAX_FRAME_DT) dt = MAX_FRAME_DT;
    }
    _last_ms = now;
    if (before_frame) before_frame();
    _tree.step(dt);
    if (after_frame) after_frame();
}

int MainLoop::run(uint64_t max_frames) {
    uint64_t frames = 0;
    while (!_tree.quit_requested()) {
        int64_t start = clock().monotonic_ms();
        iterate();
        if (max_frames > 0 && ++frames >= max_frames) break;
        if (_fixed_fps == 0 && _target_fps > 0) {
            int64_t spent = clock().monotonic_ms() - start;
            // Whole milliseconds: 60 fps gives 16, so a frame that took 10 sleeps 6. Above 1000
            // fps the budget is 0 and nothing sleeps.
            int64_t budget = 1000 / _target_fps;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::milliseconds(budget - spent));
        }
    }
    return _tree.exit_status();
}

}  // namespace vt
