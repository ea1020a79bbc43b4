/*
 * Routes one InputEvent at a time through a SceneTree, with the event's handled flag deciding
 * whether the next step runs. Handlers may free nodes, their own target included, so nodes are
 * held as NodeLife or NodeRef across calls and looked up again afterwards. Capture, hover and
 * tooltip state outlive the event: a press fills the capture table, motion sets the hover, and
 * process turns a long enough hover into a popup. Hit testing reads the same canvas list that
 * gives the draw order.
 */
#include "engine/ui/input_router.h"

#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/tooltip_popup.h"
#include "engine/ui/translation.h"

namespace vt {

static InputRouter* g_router = nullptr;
// Set only while dispatch runs, so accept_current does nothing outside it.
static InputEvent* g_current_event = nullptr;

InputRouter::InputRouter(SceneTree& tree) : _tree(tree), _previous(g_router) { g_router = this; }

// Routers stack through _previous: with A made before B, destroying B makes A current again.
// Destroying a router that is not current leaves g_router as it is.
InputRouter::~InputRouter() {
    if (g_router == this) g_router = _previous;
}

InputRouter* InputRouter::current() { return g_router; }

void InputRouter::accept_current() {
    if (g_current_event) g_current_event->handled = true;
}

Control* InputRouter::hovered() const { return _hover.get(); }
// A hidden popup stays in _tip for reuse, so visibility, not the pointer, tells whether a tooltip
// is open.
TooltipPopup* InputRouter::tooltip() const {
    TooltipPopup* t = _tip.get();
    return t && t->is_visible() ? t : nullptr;
}

// Null covers two cases: no press is held, or the control that held it is gone. _gui tells them
// apart by looking for the entry in _capture.
Control* InputRouter::captured(int pointer) const {
    auto it = _capture.find(pointer);
    return it == _capture.end() ? nullptr : it->second.get();
}

// Lists the tree parents first. Children are pushed last to first so that the first one is popped
// first: a root with A (child a1) and B gives root, A, a1, B. _raw reads the list backwards: B,
// a1, A, root.
void InputRouter::_walk(std::vector<NodeLife>& out) {
    out.clear();
    std::vector<Node*> stack{_tree.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        out.push_back(n->life());
        for (size_t i = n->children().size(); i-- > 0;) stack.push_back(n->children()[i].get());
    }
}

bool InputRouter::_raw(InputEvent& e, bool unhandled) {
    _walk(_nodes);
    for (size_t i = _nodes.size(); i-- > 0;) {
        Node* n = *_nodes[i];
        // An earlier handler may have freed this node or moved it out of the tree since the walk.
        if (!n || n->tree() != &_tree || !n->can_process()) continue;
        if (unhandled) n->_unhandled_input(e);
        else n->_input(e);
        if (e.handled) return true;
    }
    return false;
}

bool InputRouter::_leaving(const Node* n) {
    // A view released this frame (and all it holds) takes no more input: a second tap in the same
    // frame must not act on a screen that has already been left.
    for (; n; n = n->parent())
        if (n->is_queued_for_deletion()) return true;
    return false;
}

// Rebuilds the canvas list on each call so the test sees the tree as it is now, then scans it from
// the last drawn entry back. can_process is not asked here, which is how a paused control keeps
// covering what lies beneath.
Control* InputRouter::control_at(Vec2 pos) {
    _list.build(_tree.root());
    const auto& entries = _list.entries();
    for (size_t i = entries.size(); i-- > 0;) {
        const CanvasEntry& en = entries[i];
        if (!en.item->is_control()) continue;
        auto* c = static_cast<Control*>(en.item);
        if (c->mouse_filter() == MouseFilter::Ignore || _leaving(c)) continue;
        if (en.clipped && !en.clip.has_point(pos)) continue;
        // The clip is tested with pos itself, but has_point wants the control's own space: for an
        // item shifted by (100, 50), pos (110, 55) becomes (10, 5).
        if (c->has_point(en.xform.affine_inverse().xform(pos))) return c;
    }
    return nullptr;
}

// Bubbles the event from target upwards; the signal goes first, then _gui_input if the event is
// still open. Either may free the control, so keep is asked before each further use. A control
// that ignores the mouse is passed over but does not end the climb; a parent that is not a Control
// does.
void InputRouter::_deliver(Control* target, InputEvent& e) {
    for (Control* c = target; c;) {
        NodeRef<Control> keep(c);
        if (c->mouse_filter() != MouseFilter::Ignore && c->can_process()) {
            // Recomputed at each level, because every control sees the position in its own space.
            e.local = c->get_global_transform().affine_inverse().xform(e.position);
            c->gui_input.emit(e);
            if (keep.get() && !e.handled) c->_gui_input(e);
        }
        c = keep.get();
        if (!c || e.handled) break;
        // A wheel turn nobody used goes on to the scroll container around the list.
        if (c->mouse_filter() == MouseFilter::Stop && e.type != InputType::Wheel) {
            // Set even if the control made no use of the event, so the unhandled handlers do not
            // see it.
            e.handled = true;
            break;
        }
        c = dynamic_cast<Control*>(c->parent());
    }
}

// Stores the new hover before notifying, so hovered() already gives the new control inside the
// callbacks. The wait for the tooltip starts over with each change.
void InputRouter::_set_hover(Control* c) {
    Control* old = _hover.get();
    if (old == c) return;
    _hover = NodeRef<Control>(c);
    if (_tip_for.get() != c) _hide_tooltip();
    _tip_time = 0.0;
    if (old) old->_set_hovered(false);
    if (c) c->_set_hovered(true);
}

void InputRouter::pointer_left() { _set_hover(nullptr); }

void InputRouter::_hide_tooltip() {
    if (TooltipPopup* t = _tip.get()) t->hide();
    _tip_for = NodeRef<Control>();
}

void InputRouter::_gui(InputEvent& e) {
    switch (e.type) {
        case InputType::PointerDown: {
            if (!e.touch) _mouse_down = true;
            _hide_tooltip();
            _tip_time = 0.0;
            // A further button pressed during a hold goes to the control that already has the
            // pointer, wherever the pointer is now.
            Control* hit = captured(e.pointer);
            if (!hit) {
                hit = control_at(e.position);
                if (hit) _capture[e.pointer] = NodeRef<Control>(hit);
            }
            if (!hit) {
                // A press on empty space drops the focus and stays unhandled.
                if (Control* f = Control::focus_owner()) f->release_focus();
                return;
            }
            // Focus goes to the nearest focusable control from the hit one upwards, but does not
            // pass a "stop" control: a click on a blocking panel leaves an outer control
            // unfocused.
            for (Control* c = hit; c; c = dynamic_cast<Control*>(c->parent())) {
                if (c->focus_mode() != FocusMode::None && c->can_process()) {
                    c->grab_focus();
                    break;
                }
                if (c->mouse_filter() == MouseFilter::Stop) break;
            }
            _deliver(hit, e);
            return;
        }
        case InputType::PointerUp: {
            if (!e.touch) _mouse_down = false;
            Control* target = captured(e.pointer);
            bool had_capture = _capture.count(e.pointer) > 0;
            // The capture lasts until the last button is up: with left and right held, releasing
            // left keeps it. The target was read beforehand, so it still gets this release.
            if (e.buttons == 0) _capture.erase(e.pointer);
            // If the capturing control has gone, had_capture keeps the release from landing on
            // whatever is now under the pointer.
            if (!target && !had_capture) target = control_at(e.position);
            if (target) _deliver(target, e);
            return;
        }
        case InputType::PointerMotion: {
            if (!e.touch) _mouse = e.position;
            Control* target = captured(e.pointer);
            if (!target && _capture.count(e.pointer)) return;  // its control is gone: the press ends nowhere
            // Reached only without a capture, so the hover stays put during a drag.
            if (!target) {
                target = control_at(e.position);
                if (!e.touch) _set_hover(target);
            }
            if (target) _deliver(target, e);
            return;
        }
        case InputType::Wheel: {
            if (Control* target = control_at(e.position)) _deliver(target, e);
            return;
        }
        case InputType::Key:
        case InputType::Text:
        case InputType::TextEditing: {
            Control* f = Control::focus_owner();
            if (!f || !f->is_visible_in_tree()) return;
            // Keys climb from the focused control through its parents whatever their mouse
            // filters, until one handles them.
            for (Control* c = f; c && !e.handled;) {
                NodeRef<Control> keep(c);
                if (c->can_process()) {
                    c->gui_input.emit(e);
                    if (keep.get() && !e.handled) c->_gui_input(e);
                }
                c = keep.get() ? dynamic_cast<Control*>(keep.get()->parent()) : nullptr;
            }
            return;
        }
    }
}

// Saves the outer event because a handler may dispatch another one; once that returns,
// accept_current marks the outer event again.
void InputRouter::dispatch(InputEvent& e) {
    InputEvent* outer = g_current_event;
    g_current_event = &e;
    if (!_raw(e, false)) {
        _gui(e);
        if (!e.handled) _raw(e, true);
    }
    g_current_event = outer;
}

void InputRouter::process(double real_dt) {
    if (translations().locale() != _locale) {
        _locale = translations().locale();
        translation_changed(_tree.root());
    }
    Control* h = _hover.get();
    if (!h || h->tooltip_text().empty() || _mouse_down || !h->is_visible_in_tree()) {
        if (_tip_for.get() && _tip_for.get() != h) _hide_tooltip();
        return;
    }
    // Already showing for this control, so the text and place are not renewed.
    if (_tip_for.get() == h) return;
    // With the default delay of 0.5 and frames of 0.2 s the sum goes 0.2, 0.4, 0.6, and the popup
    // opens on the third frame.
    _tip_time += real_dt;
    if (_tip_time < _tip_delay) return;
    TooltipPopup* tip = _tip.get();
    // Made on first need, and again if the earlier popup was freed with its tree.
    if (!tip) {
        tip = _tree.root()->make_child<TooltipPopup>();
        tip->set_process_mode(ProcessMode::Always);
        _tip = NodeRef<TooltipPopup>(tip);
    }
    Vec2 frame = Window::current() ? Window::current()->logical_size() : Vec2(Window::LOGICAL_WIDTH, Window::MIN_LOGICAL_HEIGHT);
    tip->show_text(h->translated(h->tooltip_text()), _mouse, frame);
    _tip_for = NodeRef<Control>(h);
}

}  // namespace vt
