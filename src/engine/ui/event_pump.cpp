/*
 * Carries input between SDL's queue and the router. pump() shows each polled event to Os, settles
 * quit, resize and pointer-leave itself, and passes the rest through translate(), which yields one
 * InputEvent to dispatch or nothing. The push functions map the other way, from logical
 * coordinates to window pixels or touch fractions, and only enqueue, so nothing happens until
 * pump() polls the event. Button and motion events also store the last mouse position, which later
 * places wheel events.
 */
#include "engine/ui/event_pump.h"

#include <SDL.h>

#include <cstring>

#include "engine/platform/os.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/input_router.h"

namespace vt {

// Touches from the synthetic path carry this device id; real ones carry the hardware's.
static constexpr SDL_TouchID SYNTHETIC_TOUCH = 0x7674;

int EventPump::pump() {
    int routed = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Comes before the branches below, since those that continue would otherwise hide quit,
        // resize and leave events from Os.
        Os::get().handle_event(e);
        if (e.type == SDL_QUIT) {
            _tree.quit(0);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // Events are polled in order, so input queued behind a resize is mapped after this
            // refresh.
            _window.refresh_size();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
            _router.pointer_left();
            continue;
        }
        // Only dispatched events count towards the result, whether or not anything consumed them.
        if (auto ev = translate(e)) {
            _router.dispatch(*ev);
            ++routed;
        }
    }
    return routed;
}

std::optional<InputEvent> EventPump::translate(const SDL_Event& e) {
    Vec2 size = _window.window_size();
    // Relative motion is divided by this, so a scale of zero or less is replaced by 1.
    double scale = _window.canvas_scale() > 0 ? _window.canvas_scale() : 1.0;
    auto from_px = [&](double x, double y) { return _window.to_logical(Vec2(x, y)); };
    // SDL gives touch positions as fractions of the window, so they become pixels first: 0.25 of
    // an 800 wide window is 200.
    auto from_touch = [&](float x, float y) { return _window.to_logical(Vec2(x * size.x, y * size.y)); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // the touch itself comes too
            Vec2 p = from_px(e.button.x, e.button.y);
            _mouse = p;
            InputEvent ev = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pointer_down(p, e.button.button)
                                                          : InputEvent::pointer_up(p, e.button.button);
            // The factories know only the one button, so the full mask comes from SDL. The event's
            // own bit is then forced, because SDL_PushEvent does not change SDL's mouse state and
            // a synthetic press would otherwise not show as held.
            ev.buttons = SDL_GetMouseState(nullptr, nullptr);
            if (e.type == SDL_MOUSEBUTTONDOWN) ev.buttons |= SDL_BUTTON(e.button.button);
            else ev.buttons &= ~SDL_BUTTON(e.button.button);
            return ev;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            Vec2 p = from_px(e.motion.x, e.motion.y);
            _mouse = p;
            // A displacement needs the scale but no origin shift: 12 pixels at scale 1.5 are 8
            // logical units.
            return InputEvent::pointer_motion(p, Vec2(e.motion.xrel, e.motion.yrel) / scale, e.motion.state);
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // A flipped wheel reports opposite signs; dir restores y positive away from the user.
            double dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
            return InputEvent::wheel_at(_mouse, Vec2(e.wheel.preciseX, e.wheel.preciseY) * dir);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            Vec2 p = from_touch(e.tfinger.x, e.tfinger.y);
            // The low 16 bits of SDL's 64-bit id fit an int and are never negative. Down, motion
            // and up must use the same mask, or a drag would lose its pointer.
            int index = static_cast<int>(e.tfinger.fingerId & 0xffff);
            return e.type == SDL_FINGERDOWN ? InputEvent::pointer_down(p, BUTTON_LEFT, true, index)
                                            : InputEvent::pointer_up(p, BUTTON_LEFT, true, index);
        }
        case SDL_FINGERMOTION: {
            Vec2 p = from_touch(e.tfinger.x, e.tfinger.y);
            Vec2 rel(e.tfinger.dx * size.x / scale, e.tfinger.dy * size.y / scale);
            // The mask 1u makes left_held() true while a finger moves.
            return InputEvent::pointer_motion(p, rel, 1u, true, static_cast<int>(e.tfinger.fingerId & 0xffff));
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            InputEvent ev = InputEvent::key_event(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.keysym.mod);
            ev.echo = e.key.repeat != 0;
            return ev;
        }
        case SDL_TEXTINPUT: return InputEvent::text_event(e.text.text);
        case SDL_TEXTEDITING: return InputEvent::composition_event(e.edit.text);
        default: return std::nullopt;
    }
}

// Synthetic events, mapped through the window that is open now.
static Window* target_window() { return Window::current(); }

// SDL_PushEvent returns 0 when an event filter drops the event and a negative value on error; both
// become false.
static bool push(SDL_Event& e) { return SDL_PushEvent(&e) == 1; }

static bool push_button(Uint32 type, Vec2 logical, int button) {
    Window* w = target_window();
    if (!w) return false;
    Vec2 px = w->to_window(logical);
    SDL_Event e;
    // Clears the whole union, so fields not set below read as zero rather than stack leftovers.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.windowID = w->window_id();
    // Must differ from SDL_TOUCH_MOUSEID, which translate() drops.
    e.button.which = 0;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::lround(px.x));
    e.button.y = static_cast<Sint32>(std::lround(px.y));
    return push(e);
}

bool EventPump::push_mouse_down(Vec2 logical, int button) { return push_button(SDL_MOUSEBUTTONDOWN, logical, button); }
bool EventPump::push_mouse_up(Vec2 logical, int button) { return push_button(SDL_MOUSEBUTTONUP, logical, button); }

bool EventPump::push_mouse_motion(Vec2 logical, Vec2 rel, bool left_held) {
    Window* w = target_window();
    if (!w) return false;
    Vec2 px = w->to_window(logical);
    double s = w->canvas_scale();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = w->window_id();
    e.motion.state = left_held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = static_cast<Sint32>(std::lround(px.x));
    e.motion.y = static_cast<Sint32>(std::lround(px.y));
    // translate() divides by the scale again, but whole pixels cost precision: 3 units at scale
    // 1.5 are 4.5, sent as 5, and come back as about 3.33.
    e.motion.xrel = static_cast<Sint32>(std::lround(rel.x * s));
    e.motion.yrel = static_cast<Sint32>(std::lround(rel.y * s));
    return push(e);
}

bool EventPump::push_mouse_wheel(Vec2 steps) {
    Window* w = target_window();
    if (!w) return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = w->window_id();
    e.wheel.x = static_cast<Sint32>(steps.x);
    e.wheel.y = static_cast<Sint32>(steps.y);
    // translate() reads the precise fields, so fractions survive: half a step gives y 0 but
    // preciseY 0.5.
    e.wheel.preciseX = static_cast<float>(steps.x);
    e.wheel.preciseY = static_cast<float>(steps.y);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(e);
}

static bool push_finger(Uint32 type, Vec2 logical, Vec2 rel, int finger) {
    Window* w = target_window();
    if (!w) return false;
    Vec2 size = w->window_size();
    // Both dimensions are divisors below.
    if (size.x <= 0 || size.y <= 0) return false;
    Vec2 px = w->to_window(logical);
    double s = w->canvas_scale();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = SYNTHETIC_TOUCH;
    e.tfinger.fingerId = finger;
    e.tfinger.x = static_cast<float>(px.x / size.x);
    e.tfinger.y = static_cast<float>(px.y / size.y);
    // The inverse of translate(): 10 units at scale 2 in a 400 wide window are sent as 0.05, and
    // 0.05 * 400 / 2 gives 10 again.
    e.tfinger.dx = static_cast<float>(rel.x * s / size.x);
    e.tfinger.dy = static_cast<float>(rel.y * s / size.y);
    e.tfinger.pressure = 1.0f;
    e.tfinger.windowID = w->window_id();
    return push(e);
}

bool EventPump::push_touch_down(Vec2 logical, int finger) { return push_finger(SDL_FINGERDOWN, logical, Vec2(), finger); }
bool EventPump::push_touch_up(Vec2 logical, int finger) { return push_finger(SDL_FINGERUP, logical, Vec2(), finger); }
bool EventPump::push_touch_drag(Vec2 logical, Vec2 rel, int finger) { return push_finger(SDL_FINGERMOTION, logical, rel, finger); }

bool EventPump::push_text(const std::string& utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds; the last byte stays zero from the memset
    // and ends the string.
    std::strncpy(e.text.text, utf8.c_str(), sizeof(e.text.text) - 1);
    return push(e);
}

// Needs no open window. Modifiers and repeat stay zero, so the key arrives unmodified and not as
// an echo.
bool EventPump::push_key(int key, bool pressed) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return push(e);
}

}  // namespace vt
