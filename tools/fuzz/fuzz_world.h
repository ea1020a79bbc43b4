// The game's services for a fuzz target, built once: the packaged catalog of the build folder, a
// scratch per-user folder, a fixed clock and no log output (a fuzzer runs millions of inputs).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "app/start_up.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace vt::fuzz {

inline void quiet_logs() {
    set_log_sink([](const char*, const std::string&) {});
}

// Under /dev/shm where there is one: saves sync their files, and on a memory file system that is free.
inline std::string scratch_dir() {
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : (file_exists("/dev/shm") ? "/dev/shm" : "/tmp");
    std::string templ = base + "/vantaro-fuzz-XXXXXX";
    char* made = mkdtemp(templ.data());
    return made ? std::string(made) : base;
}

struct World {
    FakeClock clock;
    std::unique_ptr<SceneTree> tree;

    World() {
        quiet_logs();
        set_clock(&clock);
        set_data_dir(VANTARO_FUZZ_DATA);
        set_user_dir(scratch_dir());
        tree = std::make_unique<SceneTree>();
        add_singletons(tree->root());
    }

    // Runs a coroutine to its end (or for a few frames, when it waits on time).
    template <class T>
    void run(Task<T> task, int frames = 3) {
        bool done = false;
        tree->root()->spawn([](Task<T> t, bool* d) -> Task<> {
            co_await t;
            *d = true;
        }(std::move(task), &done));
        for (int i = 0; i < frames && !done; ++i) tree->step(1.0 / 60.0);
    }
};

}  // namespace vt::fuzz
