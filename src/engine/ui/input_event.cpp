/*
 * Builds each kind of InputEvent from defaults, filling in only the fields that kind uses. Press
 * and release share one builder, as do text and composition, with the type replaced afterwards.
 */
#include "engine/ui/input_event.h"

namespace vt {

// Buttons 1, 2 and 3 give masks 1, 2 and 4. Others give 0, which also keeps the shift count in
// range.
static uint32_t button_bit(int button) { return button >= 1 && button <= 3 ? 1u << (button - 1) : 0u; }

InputEvent InputEvent::pointer_down(Vec2 pos, int button, bool touch, int index) {
    InputEvent e;
    e.type = InputType::PointerDown;
    e.position = pos;
    e.button = button;
    e.buttons = button_bit(button);
    e.touch = touch;
    e.pointer = index;
    return e;
}

InputEvent InputEvent::pointer_up(Vec2 pos, int button, bool touch, int index) {
    InputEvent e = pointer_down(pos, button, touch, index);
    e.type = InputType::PointerUp;
    // Drops the bit pointer_down set, since a released button is no longer held.
    e.buttons = 0;
    return e;
}

InputEvent InputEvent::pointer_motion(Vec2 pos, Vec2 rel, uint32_t buttons, bool touch, int index) {
    InputEvent e;
    e.type = InputType::PointerMotion;
    e.position = pos;
    e.relative = rel;
    e.buttons = buttons;
    e.touch = touch;
    e.pointer = index;
    return e;
}

InputEvent InputEvent::wheel_at(Vec2 pos, Vec2 steps) {
    InputEvent e;
    e.type = InputType::Wheel;
    e.position = pos;
    e.wheel = steps;
    return e;
}

InputEvent InputEvent::key_event(int key, bool pressed, uint16_t mods) {
    InputEvent e;
    e.type = InputType::Key;
    e.key = key;
    e.pressed = pressed;
    e.mods = mods;
    return e;
}

InputEvent InputEvent::text_event(std::string text) {
    InputEvent e;
    e.type = InputType::Text;
    e.text = std::move(text);
    return e;
}

InputEvent InputEvent::composition_event(std::string text) {
    InputEvent e = text_event(std::move(text));
    // The composition stays in the text field; only the type tells it from committed text.
    e.type = InputType::TextEditing;
    return e;
}

}  // namespace vt
