// InputRouter: hands each input event to the tree in three stages, stopping as soon as one marks
// it handled:
//  1. raw handlers: every node's _input, in reverse tree order (children before parents, later
//     siblings first), skipping nodes that do not process now (paused ones);
//  2. the interface: pointer events go to the topmost control under the pointer (the reverse of
//     the draw order, honouring clipping; controls that ignore the mouse are skipped) and bubble
//     to its parent controls until one with mouse filter "stop" ends it (a wheel turn goes on until
//     a control uses it, so lists scroll under their buttons); a press captures the
//     pointer for its control until release and moves the focus; keys and text go to the focused
//     control; controls that do not process now (paused) get nothing, though a stopping one still
//     covers what lies beneath;
//  3. unhandled handlers: every node's _unhandled_input, in the same order as the raw stage.
// Mouse hover drives mouse_entered/exited and, after a delay, the tooltip popup.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/canvas_list.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/input_event.h"

namespace vt {

class Control;
class SceneTree;
class TooltipPopup;

class InputRouter {
public:
    static constexpr double DEFAULT_TOOLTIP_DELAY = 0.5;

    explicit InputRouter(SceneTree& tree);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The router made last that is still alive.
    static InputRouter* current();
    // Marks the event being routed as handled (Control::accept_event).
    static void accept_current();

    void dispatch(InputEvent& event);
    // Once a frame, with the real time since the last: tooltips, and a re-translation of every
    // control when the translation registry's locale changed.
    void process(double real_dt);

    // The mouse left the window: nothing is hovered any more.
    void pointer_left();
    // The control a pointer at pos would reach (logical frame), or nullptr.
    Control* control_at(Vec2 pos);
    Control* hovered() const;
    // The control holding the pointer's press, if any.
    Control* captured(int pointer) const;

    void set_tooltip_delay(double seconds) { _tip_delay = seconds; }
    // The open tooltip, or nullptr.
    TooltipPopup* tooltip() const;

private:
    void _walk(std::vector<NodeLife>& out);
    bool _raw(InputEvent& e, bool unhandled);
    void _gui(InputEvent& e);
    void _deliver(Control* target, InputEvent& e);
    static bool _leaving(const Node* n);
    void _set_hover(Control* c);
    void _hide_tooltip();

    SceneTree& _tree;
    InputRouter* _previous = nullptr;
    CanvasList _list;
    std::vector<NodeLife> _nodes;
    NodeRef<Control> _hover;
    std::map<int, NodeRef<Control>> _capture;
    NodeRef<TooltipPopup> _tip;
    NodeRef<Control> _tip_for;
    double _tip_time = 0.0;
    double _tip_delay = DEFAULT_TOOLTIP_DELAY;
    Vec2 _mouse;
    bool _mouse_down = false;
    std::string _locale = "en";
};

}  // namespace vt
