#include "ui/main.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/window.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/scene/scene_tree.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

void PlaceholderScreen::_ready() {
    log_info("screen \"%s\" is not built yet: showing its name", title.c_str());
    Window* window = Window::current();
    Vec2 frame = window ? window->logical_size() : Vec2(Window::LOGICAL_WIDTH, Window::MIN_LOGICAL_HEIGHT);
    set_rect(Rect2(Vec2(), frame));
    auto* bg = make_child<ColorRect>(UiTheme::BG, "Backdrop");
    bg->set_rect(Rect2(Vec2(), frame));
    bg->set_mouse_filter(MouseFilter::Ignore);
    auto* label = make_child<Label>(title, "Title");
    label->set_rect(Rect2(Vec2(), frame));
    label->set_horizontal_alignment(HAlign::Center);
    label->set_vertical_alignment(VAlign::Center);
    label->add_theme_color_override("font_color", UiTheme::MUTED);
}

void MissingDevMode::_ready() {
    log_error("FAIL developer mode %s is not in this build", mode.c_str());
    if (tree()) tree()->quit(1);
}

void Main::register_screen(const std::string& name, ScreenFactory factory) { _screens[name] = std::move(factory); }

void Main::set_coming_soon(ScreenFactory factory) { _coming_soon = std::move(factory); }

void Main::register_mode(const std::string& mode, ModeFactory factory) { _modes[mode] = std::move(factory); }

double Main::speed_from(const Args& args) {
    double speed = 0.0;
    for (const auto& a : args.all()) {
        if (!starts_with(a, "--speed=")) continue;
        double v = 0.0;
        if (!parse_real(a.substr(std::strlen("--speed=")), v) || !std::isfinite(v)) v = 0.0;
        speed = std::clamp(v, 1.0, 8.0);  // a later one overrides an earlier one
    }
    return speed;
}

const char* Main::dev_mode_from(const Args& args, const std::string& autotest_env) {
    for (const auto& s : DEV_SWITCHES) {
        bool hit = s.prefix ? args.has_prefix(s.arg) : args.has(s.arg);
        if (!hit && std::strcmp(s.arg, "--autotest") == 0) hit = !autotest_env.empty();
        if (hit) return s.mode;
    }
    return nullptr;
}

void Main::_ready() {
    if (Window* window = Window::current()) window->set_clear_color(UiTheme::BG);
    auto* save = singleton<SaveGame>();
    double speed = speed_from(user_args());
    if (speed > 0.0) {
        if (save) save->speed_override = speed;
        tree()->set_time_scale(speed);
    }
    if (const char* mode = dev_mode_from(user_args(), env_var("VANTARO_AUTOTEST"))) {
        _dev_mode = mode;
        log_info("start-up: developer mode %s", mode);
        auto it = _modes.find(mode);
        std::unique_ptr<Node> node = it != _modes.end() ? it->second(*this) : nullptr;
        if (!node) node = std::make_unique<MissingDevMode>(mode);
        add_child(std::move(node));
        return;
    }
    bool onboarded = save && get_bool(save->data, "onboarded");
    const char* first = onboarded ? "home" : "onboard";
    log_info("start-up: opening \"%s\"", first);
    go_to(first);
}

std::unique_ptr<Node> Main::_build(const std::string& name, const NavArgs& args) {
    auto it = _screens.find(name);
    if (it != _screens.end()) return it->second(*this, args);
    bool known = std::any_of(std::begin(SCREEN_NAMES), std::end(SCREEN_NAMES),
                             [&](const char* n) { return name == n; });
    if (known) return std::make_unique<PlaceholderScreen>(name);
    (*args)["title"] = name;
    if (_coming_soon) return _coming_soon(*this, args);
    return std::make_unique<PlaceholderScreen>(name);
}

void Main::go_to(const std::string& name, NavArgs args) {
    if (!args) args = make_nav_args();
    if (!args->is_object()) *args = Record::object();
    if (Node* old = _screen.get()) old->queue_free();  // freed at the frame's end: its step may finish
    _screen.reset();
    if (tree()) tree()->set_paused(false);  // every change of screen ends a pause, whoever set it
    std::unique_ptr<Node> screen = _build(name, args);
    if (!screen) {
        log_error("screen \"%s\" could not be built: showing a placeholder", name.c_str());
        screen = std::make_unique<PlaceholderScreen>(name);
    }
    log_debug("goto %s", name.c_str());
    _screen = NodeRef<Node>(screen.get());
    // The screen's set-up runs here and may itself call go_to: _screen then names the newer view.
    add_child(std::move(screen));
}

}  // namespace vt
