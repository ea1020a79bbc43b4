// A fixture for screens: the game's services on the fixture catalog, a headless window, the input
// router and SDL's event queue, and Main with the real screen registry. Pointer input goes in as
// synthetic events through the same queue as a player's (EventPump), in logical coordinates.
#pragma once

#include <SDL.h>

#include <memory>

#include "app/start_up.h"
#include "engine/render/image.h"
#include "engine/render/window.h"
#include "engine/ui/event_pump.h"
#include "engine/ui/input_router.h"
#include "services/coach.h"
#include "services/lang.h"
#include "support/service_world.h"
#include "ui/coming_soon_screen.h"
#include "ui/home_screen.h"
#include "ui/main.h"
#include "ui/screen.h"

namespace vt::testing {

class ScreenWorld : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        HomeScreen::version_address = "http://127.0.0.1:9";  // closed: no test asks the real server
        WindowConfig cfg;
        cfg.headless = true;
        cfg.width = 360;
        cfg.height = 640;
        ASSERT_TRUE(window.open(cfg));
    }
    void TearDown() override {
        pump.reset();
        router.reset();
        main = nullptr;
        ServiceWorld::TearDown();
        window.close();
    }
    // The services, the router, and Main.
    void start_world() {
        start();
        router = std::make_unique<InputRouter>(*tree);
        pump = std::make_unique<EventPump>(window, *router, *tree);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        auto m = std::make_unique<Main>();
        register_screens(*m);
        main = tree->root()->add_child(std::move(m));  // opens onboarding or home, as at start-up
    }
    // The world on the shipped catalog and generated art of the build folder, lessons off (they
    // would stand over the screens).
    void start_shipped_world();
    // The world with a plain screen (the coming-soon one) open and past its input guard.
    Node* start_on_blank_screen() {
        start_world();
        main->go_to("blank");
        run(0.3);
        return main->screen();
    }
    // The name the coming-soon screen on show was asked for; "" when another view is current.
    std::string coming_soon_title() const {
        auto* s = dynamic_cast<ComingSoonScreen*>(main ? main->screen() : nullptr);
        return s && s->args ? get_str(*s->args, "title") : "";
    }
    // Advances real time by seconds in frames of 1/60 s, pumping input first.
    void run(double seconds) {
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) frame();
    }
    void frame() {
        pump->pump();
        fake_clock.advance(1.0 / 60.0);
        tree->step(1.0 / 60.0);
    }
    void press(Vec2 p) { EventPump::push_mouse_down(p); }
    void move(Vec2 from, Vec2 to) { EventPump::push_mouse_motion(to, to - from, true); }
    void release(Vec2 p) { EventPump::push_mouse_up(p); }
    void tap(Vec2 p) {
        press(p);
        release(p);
        frame();
    }
    // Two taps that land in the same frame, then two frames.
    void double_tap(Vec2 p) {
        press(p);
        release(p);
        press(p);
        release(p);
        frame();
        frame();
    }
    // Draws the tree and writes it as "captures/<stem>_<language>.png" of the build folder.
    bool save_capture(const std::string& stem);
    template <class S>
    S* open_screen(std::unique_ptr<S> s, NavArgs args = make_nav_args()) {
        s->main = main;
        s->args = args;
        return tree->root()->add_child(std::move(s));
    }

    Window window;
    std::unique_ptr<InputRouter> router;
    std::unique_ptr<EventPump> pump;
    Main* main = nullptr;
};

inline void ScreenWorld::start_shipped_world() {
    set_data_dir(VANTARO_BUILD_DIR);
    start_world();
    if (auto* coach = singleton<Coach>()) coach->enabled = false;
}

inline bool ScreenWorld::save_capture(const std::string& stem) {
    window.draw(tree->root());
    std::string dir = std::string(VANTARO_BUILD_DIR) + "/captures";
    make_dirs(dir);
    auto* lang = singleton<Lang>();
    return window.read_frame().save_png(dir + "/" + stem + "_" + (lang ? lang->code : std::string("en")) + ".png");
}

}  // namespace vt::testing
