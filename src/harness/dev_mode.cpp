/*
 * Shared base of the developer modes: it applies the chosen set-up, runs the mode's coroutine once
 * and quits with a status. _enter_tree() changes the services and resolves the output folder,
 * _ready() defers the start, and _run_then_quit() awaits the subclass's run() and passes its
 * status to finish(). Lines go through result(), which remembers failures for that status. The
 * capture and input helpers are coroutines to be awaited from run(); the input ones let a frame
 * pass after each event.
 */
#include "harness/dev_mode.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/window.h"
#include "engine/ui/event_pump.h"
#include "harness/result_output.h"
#include "services/coach.h"
#include "services/fx.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/main.h"

namespace vt {

DevMode::DevMode(std::string name, SetUp setup) : Node(std::move(name)), _setup(std::move(setup)) {}

// Null unless the parent is a Main, so callers test it before use.
Main* DevMode::main() const { return dynamic_cast<Main*>(parent()); }

void DevMode::_enter_tree() {
    if (_setup.run_while_paused) set_process_mode(ProcessMode::Always);
    if (auto* save = singleton<SaveGame>()) {
        if (_setup.reset_save) {
            save->reset();
            // Runs only after a reset; debug_setup has no effect when reset_save is off.
            if (_setup.debug_setup) save->debug_setup();
        }
        if (_setup.sfx_off || _setup.music_off) {
            Record& settings = save->data["settings"];
            if (!settings.is_object()) settings = Record::object();
            if (_setup.music_off) settings["music"] = false;
            // set_setting applies every setting and saves, the music one included.
            save->set_setting("sfx", _setup.sfx_off ? Record(false) : Record(get_bool(settings, "sfx", true)));
        }
    }
    if (auto* coach = singleton<Coach>()) {
        if (_setup.coach_off) coach->enabled = false;
        if (_setup.coach_auto_dismiss) coach->auto_dismiss = true;
    }
    if (!_setup.draw)
        if (Window* window = Window::current()) window->skip_drawing = true;
    if (_setup.reduced_fx)
        if (auto* fx = singleton<Fx>()) fx->reduced = true;
    if (!_setup.out_dir.empty()) {
        std::error_code ec;
        _out_dir = std::filesystem::absolute(data_path(_setup.out_dir), ec).lexically_normal().string();
        // If the absolute path cannot be worked out, the plain data path serves instead.
        if (ec) _out_dir = data_path(_setup.out_dir);
        if (_setup.make_out_dir && !make_dirs(_out_dir)) log_error("cannot make the folder %s", _out_dir.c_str());
    }
}

void DevMode::_ready() {
    // A second _ready() must not start run() again.
    if (_started) return;
    _started = true;
    // The root is still in its start-up: begin once this frame is done.
    call_deferred([this] { spawn(_run_then_quit()); });
}

Task<> DevMode::_run_then_quit() {
    int status = co_await run();
    finish(status);
}

void DevMode::result(const std::string& line) {
    // The flag is never cleared here, so one failure line marks the whole run.
    if (ResultOutput::is_failure_line(line)) _failed = true;
    ResultOutput::print(line);
}

void DevMode::finish(int status) {
    // Failure lines turn status 0 into 1; a status other than 0 from run() is kept as it is.
    if (status == 0 && _failed) status = 1;
    log_info("%s: done with status %d", name().c_str(), status);
    if (tree()) tree()->quit(status);
}

Task<> DevMode::frames(int n) {
    for (int i = 0; i < n; ++i) co_await next_frame();
}

Task<bool> DevMode::capture(std::string path) {
    Window* window = Window::current();
    if (!window || !window->is_open()) {
        log_error("capture %s: no window to capture", path.c_str());
        co_return false;
    }
    std::error_code ec;
    std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) full = path;
    std::string folder = parent_dir(full);
    // The folder is checked, not created: _enter_tree() makes the output folder if the set-up asks
    // for it, and other folders must exist already.
    if (!folder.empty() && !is_directory(folder)) {
        log_error("capture %s: the folder %s does not exist", full.c_str(), folder.c_str());
        co_return false;
    }
    bool ok = co_await window->capture_next_frame(full);
    if (!ok) log_error("capture %s could not be written", full.c_str());
    co_return ok;
}

std::string DevMode::numbered_path(std::string_view name) const {
    // Numbers start at 1 and are padded to two digits: after two captures, "shop" becomes
    // "03_shop.png" in the output folder.
    return format("%s/%02d_%s.png", _out_dir, _captures + 1, std::string(name));
}

Task<bool> DevMode::capture_numbered(std::string name) {
    // The path is built before the counter moves, as numbered_path() adds the 1 itself.
    std::string path = numbered_path(name);
    ++_captures;  // numbers count captures taken, written or not
    co_return co_await capture(path);
}

// Input ------------------------------------------------------------------------------------------

Task<> DevMode::_then_frame(bool pushed) {
    // A failed push is logged and the frame still passes, so the timing of a script does not
    // change.
    if (!pushed) log_error("synthetic input could not be queued (no window?)");
    co_await next_frame();
}

// The event is queued when press() is called, as the argument is evaluated first; awaiting the
// task then waits out the frame. The other one-event helpers work the same way.
Task<> DevMode::press(Vec2 p) { return _then_frame(EventPump::push_mouse_down(p)); }

Task<> DevMode::release(Vec2 p) { return _then_frame(EventPump::push_mouse_up(p)); }

Task<> DevMode::motion(Vec2 to, Vec2 relative) { return _then_frame(EventPump::push_mouse_motion(to, relative, true)); }

Task<> DevMode::tap(Vec2 p) {
    // Press and release fall into separate frames.
    co_await press(p);
    co_await release(p);
}

Task<> DevMode::_stroke(Vec2 from, Vec2 to, int steps, bool touch) {
    // (No co_await on a conditional expression of tasks: g++ 12 destroys such temporaries twice.)
    if (steps < 1) steps = 1;
    // Mouse and touch strokes share this path: one event down, one move per step, one event up,
    // each followed by a frame. Four steps therefore take six frames.
    if (touch) co_await touch_down(from);
    else co_await press(from);
    Vec2 at = from;
    for (int i = 1; i <= steps; ++i) {
        // Measured from the start each time, so rounding does not add up. From (0, 0) to (100, 0)
        // in 4 steps the points are x = 25, 50, 75 and 100, each with a relative move of (25, 0).
        // The cast keeps i / steps from being an integer division.
        Vec2 next = from + (to - from) * (static_cast<double>(i) / steps);
        if (touch) co_await touch_drag(next, next - at);
        else co_await motion(next, next - at);
        at = next;
    }
    if (touch) co_await touch_up(to);
    else co_await release(to);
}

Task<> DevMode::drag(Vec2 from, Vec2 to, int steps) { co_await _stroke(from, to, steps, false); }

Task<> DevMode::touch_down(Vec2 p) { return _then_frame(EventPump::push_touch_down(p)); }

Task<> DevMode::touch_up(Vec2 p) { return _then_frame(EventPump::push_touch_up(p)); }

Task<> DevMode::touch_drag(Vec2 to, Vec2 relative) { return _then_frame(EventPump::push_touch_drag(to, relative)); }

Task<> DevMode::touch_tap(Vec2 p) {
    co_await touch_down(p);
    co_await touch_up(p);
}

Task<> DevMode::touch_swipe(Vec2 from, Vec2 to, int steps) { co_await _stroke(from, to, steps, true); }

}  // namespace vt
