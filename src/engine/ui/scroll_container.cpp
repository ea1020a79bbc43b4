/*
 * Sizes and shifts one content control behind a clip, with the scroll bar's value as the only
 * scroll state. The wheel, set_scroll_vertical and ensure_visible change that value; its signal
 * queues a sort, and _sort_children then moves the content.
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

namespace vt {

ScrollContainer::ScrollContainer(std::string name) : Control(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Pass);
    _bar = make_child<VScrollBar>("_v_scroll");
    _bar->hide();
    _bar->set_z_index(1);  // over the content
    NodeRef<ScrollContainer> self(this);
    _bar->value_changed.connect(this, [self](double) {
        if (auto* s = self.get()) s->queue_sort();
    });
}

Control* ScrollContainer::content() const {
    for (const auto& c : children()) {
        auto* ctl = dynamic_cast<Control*>(c.get());
        if (ctl && ctl != _bar && !ctl->is_queued_for_deletion()) return ctl;
    }
    return nullptr;
}

Vec2 ScrollContainer::_get_minimum_size() const {
    // Only the width is asked for; the height scrolls.
    Control* c = content();
    return Vec2(c ? c->get_combined_minimum_size().x : 0, 0);
}

double ScrollContainer::max_scroll() const { return std::max(0.0, _bar->max_value() - _bar->page()); }

void ScrollContainer::set_scroll_vertical(double offset) { _bar->set_value(offset); }

void ScrollContainer::set_bar_hidden(bool on) {
    _bar_hidden = on;
    queue_sort();
}

// Moves no further than needed: in a window 100 high at offset 0, a rectangle from 120 to 150
// scrolls to 50.
void ScrollContainer::ensure_visible(const Rect2& r) {
    double top = scroll_vertical(), h = size().y;
    if (r.position.y < top) set_scroll_vertical(r.position.y);
    else if (r.end().y > top + h) set_scroll_vertical(r.end().y - h);
}

void ScrollContainer::_sort_children() {
    Control* c = content();
    double bar_w = _bar->get_combined_minimum_size().x;
    double content_h = c ? c->get_combined_minimum_size().y : 0;
    // Half a unit of slack: content 100.4 high in a container 100 high brings up no bar.
    bool need_bar = !_bar_hidden && content_h > size().y + 0.5;
    _bar->set_visible(need_bar);
    _bar->set_position(Vec2(size().x - bar_w, 0));
    _bar->set_size(Vec2(bar_w, size().y));
    // Maximum before page keeps the offset when both grow: going from 300 and 100 at offset 200 to
    // 500 and 250, the page first would cap the value at 50.
    _bar->set_max(std::max(content_h, size().y));
    _bar->set_page(size().y);
    if (!c) return;
    double w = size().x - (need_bar ? bar_w : 0);
    // Read after the range updates, which may have pulled the value back.
    c->set_position(Vec2(0, -std::round(_bar->value())));
    c->set_size(Vec2(w, content_h));
}

void ScrollContainer::_draw(Canvas& canvas) { get_theme_stylebox("panel")->draw(canvas, Rect2(Vec2(), size())); }

void ScrollContainer::_gui_input(InputEvent& e) {
    // With nothing to scroll, the event stays unaccepted.
    if (e.type == InputType::Wheel && e.wheel.y != 0 && max_scroll() > 0) {
        set_scroll_vertical(_bar->value() - e.wheel.y * size().y / 8.0);
        accept_event();
    }
}

}  // namespace vt
