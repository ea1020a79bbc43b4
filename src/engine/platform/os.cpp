/*
 * Answers questions about the platform from compile-time macros and SDL, with test overrides
 * consulted before the machine where one exists. handle_event() turns SDL's window and app events
 * into focus and pause state, and emits a signal only when that state changes.
 */
#include "engine/platform/os.h"

#include <SDL.h>

#include <cctype>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

Os& Os::get() {
    static Os os;
    return os;
}

// Android is tested before the final branch, which names everything unmatched "Linux".
std::string Os::name() const {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__EMSCRIPTEN__)
    return "Web";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

bool Os::is_mobile() const {
    if (_over.mobile) return *_over.mobile;
    std::string n = name();
    return n == "Android" || n == "iOS";
}

bool Os::is_debug_build() const {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

bool Os::is_safe_url(const std::string& url) {
    std::string lower = to_lower(url);
    if (!(starts_with(lower, "https://") || starts_with(lower, "http://") || starts_with(lower, "mailto:"))) return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken as negative and refused as control
    // characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f || c == ' ') return false;  // no control characters or spaces
    return true;
}

bool Os::open_url(const std::string& url) {
    // Checked before the recording branch, so tests see the same refusals as real use.
    if (!is_safe_url(url)) {
        log_warn("refusing to open a non-web address");
        return false;
    }
    if (_over.record_urls) {
        opened_urls.push_back(url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_error("cannot open the address: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool Os::has_touchscreen() const {
    if (_over.touchscreen) return *_over.touchscreen;
    return SDL_GetNumTouchDevices() > 0;
}

bool Os::has_virtual_keyboard() const {
    if (_over.virtual_keyboard) return *_over.virtual_keyboard;
    return SDL_HasScreenKeyboardSupport() == SDL_TRUE;
}

void Os::show_virtual_keyboard() {
    // Remembered even without SDL video, so virtual_keyboard_height() can still report an
    // overridden height.
    _keyboard_shown = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Os::hide_virtual_keyboard() {
    _keyboard_shown = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

int Os::virtual_keyboard_height() const {
    if (!_keyboard_shown || !has_virtual_keyboard()) return 0;
    if (_over.keyboard_height) return *_over.keyboard_height;
    return 0;  // SDL 2 does not report it; the Android layer fills the override
}

void Os::handle_event(const SDL_Event& e) {
    // The new state is stored before the signal goes out, so a listener that calls app_focused()
    // sees the new value.
    auto set_focus = [this](bool on) {
        if (on == _focused) return;
        _focused = on;
        if (on) focus_in.emit();
        else focus_out.emit();
    };
    auto set_paused = [this](bool on) {
        if (on == _paused) return;
        _paused = on;
        if (on) paused.emit();
        else resumed.emit();
    };
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) set_focus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) set_focus(false);
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) set_paused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) set_paused(false);
            break;
        // SDL reports going to the background in two steps, will and did. Whichever comes first
        // pauses, and set_paused() drops the second, so `paused` is emitted once; coming back
        // works the same way.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: set_paused(true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: set_paused(false); break;
        default: break;
    }
}

}  // namespace vt
