// BaseButton: the press logic shared by Button and CheckButton. A press of the left button (or a
// touch) on the button arms it; releasing it inside fires `pressed` once (handlers run in
// connection order); releasing outside, a cancelled press or disabling it meanwhile fires nothing.
// In toggle mode each press flips `button_pressed` and emits `toggled` before `pressed`.
#pragma once

#include "engine/ui/control.h"

namespace vt {

enum class DrawMode { Normal, Hover, Pressed, Disabled, HoverPressed };

class BaseButton : public Control {
public:
    explicit BaseButton(std::string name = "BaseButton");

    bool is_disabled() const { return _disabled; }
    // Disabling also drops a press in progress.
    void set_disabled(bool on);
    bool toggle_mode() const { return _toggle; }
    void set_toggle_mode(bool on) { _toggle = on; }
    // The toggled state (toggle mode), without emitting anything.
    bool is_button_pressed() const { return _on; }
    void set_pressed_no_signal(bool on) { _on = on; }
    // The toggled state, emitting toggled when it changes.
    void set_button_pressed(bool on);
    // True while the pointer holds a press that started here.
    bool is_pressing() const { return _pressing; }
    // Forgets the press in progress, so its release does nothing.
    void cancel_press();
    DrawMode draw_mode() const;

    // Fires a press as a release inside would (keyboard activation, developer tools).
    void press();
    // Cancels the pending press of every visible, enabled button under root whose rectangle on
    // the logical frame holds the point (a drag or swipe began there). Returns how many.
    static int cancel_presses_at(Node* root, Vec2 point);

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

    void _gui_input(InputEvent& event) override;

protected:
    void _focus_changed() override {}
    void _exit_tree() override;

private:
    bool _disabled = false;
    bool _toggle = false;
    bool _on = false;
    bool _pressing = false;
    int _pointer = -1;
    bool _inside = false;
};

}  // namespace vt
