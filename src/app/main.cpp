// Vantaro's entry point: reads the command line, builds the scene tree and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/start_up.h"
#include "engine/audio/audio.h"
#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/render/window.h"
#include "engine/scene/main_loop.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/ui/event_pump.h"
#include "engine/ui/input_router.h"
#include "harness/dev_run.h"
#include "harness/run_tests.h"

int main(int argc, char** argv) {
    vt::set_user_args(vt::Args::from_argv(argc, argv));
    const vt::Args& args = vt::user_args();
    if (args.has("--version")) {
        std::printf("vantaro %s\n", VANTARO_VERSION);
        return 0;
    }
    // A developer run works on a scratch per-user folder and never reaches the real server unless
    // told where to go (harness/dev_run.h); the services read both while starting.
    std::unique_ptr<vt::DevRun> dev_run;
    if (vt::DevRun::wanted(args, vt::env_var("VANTARO_AUTOTEST"))) dev_run = std::make_unique<vt::DevRun>(args);
    vt::SceneTree tree;
    vt::MainLoop loop(tree);
    loop.set_fixed_fps(vt::MainLoop::fixed_fps_from(args));
    // "--frames=N" bounds a smoke run.
    uint64_t frames = 0;
    if (auto f = args.value("--frames=")) frames = std::strtoull(f->c_str(), nullptr, 10);
    // The portrait window, or a memory frame with "--headless" or without a display.
    vt::Window window;
    vt::WindowConfig config;
    config.headless = vt::Window::wants_headless(args);
    config.vsync = loop.fixed_fps() == 0;
    if (!window.open(config)) {
        vt::log_error("cannot open a window or a headless frame");
        return 1;
    }
    vt::Font::set_system_fonts_enabled(!args.has("--no-system-fonts"));
    // Headless runs (CI, captures) have no listener: the dummy driver keeps every sound call working
    // without probing the machine's devices, which only prints noise where there are none.
    if (window.headless() && vt::env_var("SDL_AUDIODRIVER").empty()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    vt::Audio::get().open();
    vt::log_info("vantaro %s starting (%s)", VANTARO_VERSION, window.headless() ? "headless" : "window");
    vt::InputRouter router(tree);
    vt::EventPump events(window, router, tree);
    loop.before_frame = [&] {
        events.pump();
        router.process(tree.frame_real_dt());
        vt::Audio::get().poll();
    };
    // One line when the first frame is out: the start-up benchmark times the game to it.
    bool first_frame = true;
    loop.after_frame = [&] {
        window.draw(tree.root());
        window.present();
        if (first_frame) vt::log_info("first frame drawn");
        first_frame = false;
    };
    vt::add_singletons(tree.root());
    int status = 0;
    if (args.has(vt::DevRun::RUN_TESTS_SWITCH)) {
        // The self-checks in a loop of their own: no root node, no frames.
        status = vt::RunTests(tree).run();
    } else {
        vt::add_main(tree.root());
        status = loop.run(frames);
    }
    vt::Audio::get().close();
    return status;
}
