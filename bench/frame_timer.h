// Frame timing shared by the benchmarks that paint whole frames: each iteration's wall time is kept,
// and the median frame and its share of a 60 Hz frame (16.7 ms) become the benchmark's counters.
// empty_frame() is their common baseline: a frame that only clears and presents; bench_window() the
// one headless 360x640 window they paint into.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/files.h"

#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"

namespace vt::bench {

constexpr double FRAME_60HZ_MS = 1000.0 / 60.0;

// The headless window, opened once. The packaged data (catalog, pictures, fonts) sits one folder
// above bench/ in the build; a save goes to a scratch folder, never the developer's own, and the
// game server stands at a closed loopback port, so a run never leaves the machine.
inline Window& bench_window() {
    static Window* w = [] {
        set_data_dir(parent_dir(executable_dir()));
        static char scratch[] = "/tmp/vantaro-bench-XXXXXX";
        if (mkdtemp(scratch)) setenv("XDG_DATA_HOME", scratch, 1);
        setenv("VANTARO_API", "http://127.0.0.1:9", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto* win = new Window();
        WindowConfig cfg;
        cfg.headless = true;
        cfg.width = 360;
        cfg.height = 640;
        win->open(cfg);
        return win;
    }();
    return *w;
}

// Runs frame() once per iteration; sets "median_ms" and "share_of_16.7ms_pct".
template <class Frame>
void timed_frames(benchmark::State& state, Frame frame) {
    std::vector<double> ms;
    ms.reserve(100000);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["share_of_16.7ms_pct"] = 100.0 * median / FRAME_60HZ_MS;
}

// The baseline: an empty tree stepped, drawn and presented.
inline void empty_frame(benchmark::State& state, Window& w) {
    SceneTree tree;
    timed_frames(state, [&] {
        tree.step(1.0 / 60);
        w.draw(tree.root());
        w.present();
    });
}

}  // namespace vt::bench
