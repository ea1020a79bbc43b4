// InputEvent: one input event in the game's terms. SDL's mouse and touch events become one pointer
// stream (the mouse is pointer 0; fingers carry their index and the touch flag), with positions in
// the logical 360-wide frame; keys and committed text (IME) come as their own types. Routing
// (InputRouter) hands the same event to raw handlers, the controls and then unhandled handlers;
// whoever consumes it sets handled, and the stages after that do not see it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vec2.h"

namespace vt {

// TextEditing carries an input method's composition in progress (not yet committed text).
enum class InputType { PointerDown, PointerUp, PointerMotion, Wheel, Key, Text, TextEditing };

// Mouse buttons as SDL numbers them; touches count as the left button.
constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_MIDDLE = 2;
constexpr int BUTTON_RIGHT = 3;

struct InputEvent {
    InputType type = InputType::PointerMotion;
    Vec2 position;      // in the logical frame
    Vec2 relative;      // motion since the last event, logical pixels
    Vec2 local;         // in the receiving control's coordinates (set while it handles the event)
    int pointer = 0;    // 0 for the mouse, the finger index for touches
    bool touch = false;
    int button = 0;          // the button pressed or released
    uint32_t buttons = 0;    // buttons held (bit 0: left, bit 1: middle, bit 2: right)
    Vec2 wheel;              // wheel steps, y positive away from the user
    int key = 0;             // SDL key code
    uint16_t mods = 0;       // SDL key modifiers
    bool pressed = false;    // key down
    bool echo = false;       // key repeat
    std::string text;        // committed text, or the composition for TextEditing (UTF-8)
    bool handled = false;

    bool is_pointer() const { return type <= InputType::Wheel; }
    bool is_press(int b = BUTTON_LEFT) const { return type == InputType::PointerDown && button == b; }
    bool is_release(int b = BUTTON_LEFT) const { return type == InputType::PointerUp && button == b; }
    bool is_motion() const { return type == InputType::PointerMotion; }
    bool is_key_press(int k) const { return type == InputType::Key && pressed && key == k; }
    bool left_held() const { return (buttons & 1u) != 0; }

    static InputEvent pointer_down(Vec2 pos, int button = BUTTON_LEFT, bool touch = false, int index = 0);
    static InputEvent pointer_up(Vec2 pos, int button = BUTTON_LEFT, bool touch = false, int index = 0);
    static InputEvent pointer_motion(Vec2 pos, Vec2 rel, uint32_t buttons = 0, bool touch = false, int index = 0);
    static InputEvent wheel_at(Vec2 pos, Vec2 steps);
    static InputEvent key_event(int key, bool pressed, uint16_t mods = 0);
    static InputEvent text_event(std::string text);
    static InputEvent composition_event(std::string text);
};

}  // namespace vt
