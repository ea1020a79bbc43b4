// TouchScroll: the vertical scrolling panel of every menu list. A ScrollContainer (clipping, wheel
// and scroll bar kept) with finger handling of its own: a press anywhere inside, even on a button,
// becomes a drag after DRAG_START pixels (the button's press is cancelled so it does not fire), and
// a quick release flings the list on with exponential damping. Presses in the left EDGE strip of
// Screen belong to the back swipe and are ignored. Tap handlers inside lists act on the release and
// skip one while release_was_drag is set (set at a drag's or a swipe's release, cleared next frame).
#pragma once

#include <vector>

#include "engine/ui/scroll_container.h"

namespace vt {

class SceneTree;

class TouchScroll : public ScrollContainer {
public:
    static constexpr double DRAG_START = 8.0;
    static constexpr double DECAY = 2.4;
    static constexpr double MIN_FLING = 60.0;
    static constexpr double MAX_FLING = 5000.0;
    static constexpr double SAMPLE_WINDOW = 0.08;
    static constexpr double STOP_SPEED = 12.0;

    explicit TouchScroll(std::string name = "TouchScroll");

    // Cancels the pending press of every visible, enabled button in the tree under point, and the
    // drag of a slider there (its value goes back to what it was before the press).
    static void cancel_presses_at(SceneTree* tree, Vec2 point);
    // Marks the release in this frame as the end of a drag (cleared on the next frame).
    static void mark_drag_release();
    static bool release_was_drag();

    double largest_offset() const;
    bool dragging() const { return _dragging; }
    bool flinging() const { return _flinging; }
    double velocity() const { return _velocity; }
    double exact_offset() const { return _pos; }

    void _input(InputEvent& event) override;
    void _process(double delta) override;

private:
    // Seconds of real time as the frames count it.
    double _now() const;
    void _trim(double now);
    void _start_fling(double release_y);

    bool _pressing = false;
    bool _dragging = false;
    double _anchor_y = 0.0;
    double _anchor_scroll = 0.0;
    double _pos = 0.0;
    double _velocity = 0.0;
    bool _flinging = false;
    struct Sample {
        double t, y;
    };
    std::vector<Sample> _samples;
    Vec2 _press_point;
    static inline bool _release_was_drag = false;
    static inline uint64_t _release_frame = 0;
};

}  // namespace vt
