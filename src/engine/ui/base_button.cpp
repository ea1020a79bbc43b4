/*
 * Turns pointer and key events into button signals. A left PointerDown arms the button and records
 * its pointer; motion of that pointer tracks whether it is inside; its PointerUp ends the press
 * and calls press() if it is still inside. Key activation also goes through press(), and
 * draw_mode() reads its look from the same state.
 */
#include "engine/ui/base_button.h"

#include <SDL_keycode.h>

namespace vt {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

void BaseButton::set_disabled(bool on) {
    if (on == _disabled) return;
    _disabled = on;
    if (on) cancel_press();
}

void BaseButton::cancel_press() {
    if (!_pressing) return;
    _pressing = false;
    _pointer = -1;
    button_up.emit();
}

int BaseButton::cancel_presses_at(Node* root, Vec2 point) {
    int n = 0;
    if (!root) return 0;
    if (auto* b = dynamic_cast<BaseButton*>(root); b && b->_pressing && !b->_disabled && b->is_visible_in_tree() &&
                                                  b->global_rect().has_point(point)) {
        b->cancel_press();
        ++n;
    }
    for (const auto& c : root->children()) n += cancel_presses_at(c.get(), point);
    return n;
}

void BaseButton::set_button_pressed(bool on) {
    if (!_toggle || on == _on) return;
    // The state is stored before emitting, so a handler that reads is_button_pressed() gets the
    // new value.
    _on = on;
    toggled.emit(_on);
}

DrawMode BaseButton::draw_mode() const {
    if (_disabled) return DrawMode::Disabled;
    // A held button looks released while its pointer is outside and goes down again when it
    // returns; a toggled-on button stays down either way.
    bool down = (_pressing && _inside) || (_toggle && _on);
    if (down) return is_hovered() ? DrawMode::HoverPressed : DrawMode::Pressed;
    return is_hovered() ? DrawMode::Hover : DrawMode::Normal;
}

void BaseButton::press() {
    if (_disabled) return;
    if (_toggle) {
        _on = !_on;
        toggled.emit(_on);
    }
    pressed.emit();
}

void BaseButton::_exit_tree() {
    // Leaving the tree drops the press silently, whereas cancel_press() emits button_up.
    _pressing = false;
    _pointer = -1;
    Control::_exit_tree();
}

void BaseButton::_gui_input(InputEvent& e) {
    if (_disabled) {
        // A disabled button still covers what lies beneath, but a wheel turn goes on to the list.
        if (e.is_pointer() && e.type != InputType::Wheel) accept_event();
        return;
    }
    if (e.type == InputType::PointerDown && e.button == BUTTON_LEFT) {
        if (_pressing) return;  // a second finger does not re-arm
        _pressing = true;
        _pointer = e.pointer;
        _inside = true;
        accept_event();
        button_down.emit();
        return;
    }
    if (e.type == InputType::PointerMotion && _pressing && e.pointer == _pointer) {
        _inside = has_point(e.local);
        accept_event();
        return;
    }
    if (e.type == InputType::PointerUp && e.button == BUTTON_LEFT && _pressing && e.pointer == _pointer) {
        bool inside = has_point(e.local);
        // The press is cleared before the signal, so cancel_press() called from a button_up
        // handler does nothing. The handler may also destroy the button, which is why self is
        // checked before press().
        _pressing = false;
        _pointer = -1;
        accept_event();
        NodeRef<Node> self(this);
        button_up.emit();
        if (inside && self.get()) press();
        return;
    }
    if (e.type == InputType::Key && e.pressed && !e.echo && has_focus() &&
        (e.key == SDLK_RETURN || e.key == SDLK_KP_ENTER || e.key == SDLK_SPACE)) {
        accept_event();
        press();
    }
}

}  // namespace vt
