// EventPump: drains SDL's event queue once a frame. Mouse and touch events become one pointer
// stream of InputEvents in logical coordinates (through the window's inverse canvas transform) and
// go to the InputRouter; keys and committed text go the same way; resizes refresh the window;
// focus and background events reach Os; a close request quits the tree. The push_* functions put
// synthetic input for the developer modes into the same queue, given in logical coordinates and
// mapped to window pixels, so it travels exactly the path of real input.
#pragma once

#include <optional>

#include "engine/ui/input_event.h"

union SDL_Event;

namespace vt {

class InputRouter;
class SceneTree;
class Window;

class EventPump {
public:
    EventPump(Window& window, InputRouter& router, SceneTree& tree) : _window(window), _router(router), _tree(tree) {}

    // Handles every queued event; returns how many input events were routed.
    int pump();
    // The game's event for an SDL one (nothing for non-input events).
    std::optional<InputEvent> translate(const SDL_Event& e);

    // Synthetic mouse input: the left button unless told, motion with the left button held.
    static bool push_mouse_down(Vec2 logical, int button = BUTTON_LEFT);
    static bool push_mouse_up(Vec2 logical, int button = BUTTON_LEFT);
    static bool push_mouse_motion(Vec2 logical, Vec2 relative_logical, bool left_held = true);
    static bool push_mouse_wheel(Vec2 steps);
    // Synthetic touches (finger index 0 unless told).
    static bool push_touch_down(Vec2 logical, int finger = 0);
    static bool push_touch_up(Vec2 logical, int finger = 0);
    static bool push_touch_drag(Vec2 logical, Vec2 relative_logical, int finger = 0);
    static bool push_text(const std::string& utf8);
    static bool push_key(int key, bool pressed);

private:
    Window& _window;
    InputRouter& _router;
    SceneTree& _tree;
    Vec2 _mouse;
};

}  // namespace vt
