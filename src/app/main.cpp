// Vantaro's entry point: reads the command line, builds the scene tree and runs the frame loop.
#include <cstdio>

#include "app/start_up.h"
#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/scene/main_loop.h"
#include "engine/scene/scene_tree.h"

int main(int argc, char** argv) {
    vt::set_user_args(vt::Args::from_argv(argc, argv));
    const vt::Args& args = vt::user_args();
    if (args.has("--version")) {
        std::printf("vantaro %s\n", VANTARO_VERSION);
        return 0;
    }
    vt::SceneTree tree;
    vt::MainLoop loop(tree);
    loop.set_fixed_fps(vt::MainLoop::fixed_fps_from(args));
    // Until the window layer lands the game runs headless; "--frames=N" bounds a smoke run.
    uint64_t frames = 0;
    if (auto f = args.value("--frames=")) frames = std::strtoull(f->c_str(), nullptr, 10);
    vt::log_info("vantaro %s starting (headless)", VANTARO_VERSION);
    vt::add_singletons(tree.root());
    vt::add_main(tree.root());
    return loop.run(frames);
}
