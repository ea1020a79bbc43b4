// Os: the operating-system services the game asks about: the platform's name and flags (mobile,
// debug build), opening a web address in the browser, whether a touch screen and a virtual
// keyboard exist, showing and hiding that keyboard and its height, and the app's focus and
// pause/resume events (fed by EventPump from SDL's window and app events). Tests override what
// the machine reports through Os::Overrides, and record opened addresses instead of opening them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/signal.h"

union SDL_Event;

namespace vt {

class Os {
public:
    static Os& get();

    // "Linux", "Windows", "macOS", "Android", "iOS" or "Web".
    std::string name() const;
    bool is_mobile() const;
    bool is_debug_build() const;

    // Opens an http, https or mailto address in the system's handler; anything else is refused
    // (logged), so outside data can never launch a program or open a local file.
    bool open_url(const std::string& url);
    static bool is_safe_url(const std::string& url);

    bool has_touchscreen() const;
    bool has_virtual_keyboard() const;
    // Starts text input (and the on-screen keyboard where there is one).
    void show_virtual_keyboard();
    void hide_virtual_keyboard();
    bool virtual_keyboard_shown() const { return _keyboard_shown; }
    // The on-screen keyboard's height in window pixels (0 where there is none or it is hidden).
    int virtual_keyboard_height() const;

    bool app_focused() const { return _focused; }
    bool app_paused() const { return _paused; }
    // The window or app event from SDL: updates the state and emits the signals below.
    void handle_event(const SDL_Event& event);
    Signal<> focus_in;
    Signal<> focus_out;
    Signal<> paused;   // the app went to the background
    Signal<> resumed;  // and came back

    // What tests pretend the machine is.
    struct Overrides {
        std::optional<bool> mobile;
        std::optional<bool> touchscreen;
        std::optional<bool> virtual_keyboard;
        std::optional<int> keyboard_height;
        bool record_urls = false;  // collect addresses in opened_urls instead of opening them
    };
    void set_overrides(Overrides o) { _over = std::move(o); }
    const Overrides& overrides() const { return _over; }
    std::vector<std::string> opened_urls;

private:
    Overrides _over;
    bool _keyboard_shown = false;
    bool _focused = true;
    bool _paused = false;
};

}  // namespace vt
