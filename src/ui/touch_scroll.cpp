/*
 * Turns pointer events into list movement. A press in _input sets the anchors, motion past
 * DRAG_START makes it a drag that moves the list, and the release passes the recent samples to
 * _start_fling. From there _process carries the list on, frame by frame, until it slows down,
 * meets an end or is moved by something else. _pos keeps the unrounded offset throughout, while
 * the container is given whole pixels. The drag-release mark is static, so one list's drag is seen
 * by the tap handlers of all.
 */
#include "ui/touch_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/input_router.h"
#include "ui/screen.h"

namespace vt {

TouchScroll::TouchScroll(std::string name) : ScrollContainer(std::move(name)) { _samples.reserve(64); }

void TouchScroll::cancel_presses_at(SceneTree* tree, Vec2 point) {
    if (!tree || !tree->root()) return;
    BaseButton::cancel_presses_at(tree->root(), point);
    HSlider::cancel_drags_at(tree->root(), point);  // a slider the drag began on keeps its value
}

void TouchScroll::mark_drag_release() {
    _release_was_drag = true;
    SceneTree* t = SceneTree::current();
    _release_frame = t ? t->frame_count() : 0;
}

bool TouchScroll::release_was_drag() {
    SceneTree* t = SceneTree::current();
    // The mark expires when it is read: no frame hook clears it, a changed frame count does.
    if (_release_was_drag && (!t || t->frame_count() != _release_frame)) _release_was_drag = false;
    return _release_was_drag;
}

double TouchScroll::_now() const {
    // The frames' real time, not the wall clock: under --fixed-fps each frame is 1/N s whatever the
    // machine's pace, and the release speed must be measured in the time the frames show.
    if (SceneTree* t = tree()) return t->real_time();
    return static_cast<double>(clock().monotonic_ms()) / 1000.0;
}

// Floored at zero because std::clamp is undefined when its upper bound is below its lower.
double TouchScroll::largest_offset() const { return std::max(0.0, max_scroll()); }

void TouchScroll::_trim(double now) {
    while (_samples.size() > 2 && now - _samples.front().t > SAMPLE_WINDOW) _samples.erase(_samples.begin());
}

void TouchScroll::_input(InputEvent& e) {
    if (!e.is_pointer() || !is_visible_in_tree()) return;
    if (e.is_press()) {
        if (!global_rect().has_point(e.position) || e.position.x <= Screen::EDGE) return;
        // A pop-up standing over the list takes its own drags.
        InputRouter* router = InputRouter::current();
        Control* top = router ? router->control_at(e.position) : nullptr;
        if (router && top != this && !is_ancestor_of(top)) return;
        _pressing = true;
        _dragging = false;
        _flinging = false;
        _velocity = 0.0;
        _pos = scroll_vertical();
        _anchor_scroll = _pos;
        _anchor_y = e.position.y;
        _press_point = e.position;
        _samples.clear();
        _samples.push_back({_now(), e.position.y});
        return;
    }
    if (!_pressing) return;
    if (e.is_motion()) {
        if (!_dragging) {
            if (std::fabs(e.position.y - _anchor_y) <= DRAG_START) return;  // a tap stays a tap
            _dragging = true;
            cancel_presses_at(tree(), _press_point);
            // Anchoring again here keeps the list from jumping by the threshold: pressed at 300
            // and moved to 290, it stays put, and a further move to 285 scrolls 5 pixels.
            _anchor_y = e.position.y;
            _anchor_scroll = scroll_vertical();
        }
        _pos = std::clamp(_anchor_scroll - (e.position.y - _anchor_y), 0.0, largest_offset());
        set_scroll_vertical(std::round(_pos));
        double now = _now();
        _samples.push_back({now, e.position.y});
        _trim(now);
        e.handled = true;
        return;
    }
    if (e.is_release()) {
        _pressing = false;
        if (!_dragging) return;
        _dragging = false;
        _start_fling(e.position.y);
        mark_drag_release();
    }
}

void TouchScroll::_start_fling(double release_y) {
    double t = _now();
    // Read before the release sample is added, otherwise the gap since the last motion would come
    // out as zero.
    double before = _samples.empty() ? t : _samples.back().t;
    _samples.push_back({t, release_y});
    _trim(t);
    const Sample& first = _samples.front();
    double dt = t - first.t;
    if (dt <= 0.005 || t - before > SAMPLE_WINDOW) return;  // the finger rested before letting go
    // A finger moving up scrolls forward, hence the minus: 400 to 340 in 0.05 s gives 1200 pixels
    // per second.
    double v = std::clamp(-(release_y - first.y) / dt, -MAX_FLING, MAX_FLING);
    if (std::fabs(v) < MIN_FLING) return;
    _velocity = v;
    _flinging = true;
}

void TouchScroll::_process(double d) {
    if (!_flinging) return;
    // Rounding alone parts the two by up to half a pixel, so the tolerance must stay above that.
    if (std::fabs(scroll_vertical() - _pos) > 1.5) {  // the wheel, the bar or the screen moved it
        _flinging = false;
        _velocity = 0.0;
        return;
    }
    _pos += _velocity * d;
    // The exponential makes the speed's decay independent of frame length: 1200 falls to about 109
    // after one second.
    _velocity *= std::exp(-DECAY * d);
    double top = largest_offset();
    if (_pos <= 0.0 || _pos >= top) {
        _pos = std::clamp(_pos, 0.0, top);
        _flinging = false;
    } else if (std::fabs(_velocity) < STOP_SPEED) {
        _flinging = false;
    }
    set_scroll_vertical(std::round(_pos));
}

}  // namespace vt
