/*
 * Measures and places the visible children of a box, with one code path for both directions chosen
 * by _vertical. Sorting totals the minimum sizes, gaps and stretch ratios first, then walks the
 * children again to hand out the extra space and fix each slot.
 */
#include "engine/ui/box_container.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt {

// Measuring and sorting both use this list, so a hidden or dying child takes neither room nor a
// gap in either.
static void visible_controls(const Node& n, std::vector<Control*>& out) {
    for (const auto& c : n.children()) {
        auto* ctl = dynamic_cast<Control*>(c.get());
        if (ctl && ctl->is_visible() && !ctl->is_queued_for_deletion()) out.push_back(ctl);
    }
}

Vec2 BoxContainer::_get_minimum_size() const {
    std::vector<Control*> kids;
    visible_controls(*this, kids);
    double along = 0, across = 0;
    for (Control* c : kids) {
        Vec2 m = c->get_combined_minimum_size();
        along += _vertical ? m.y : m.x;
        across = std::max(across, _vertical ? m.x : m.y);
    }
    // The test keeps an empty box from computing 0 - 1 on an unsigned count.
    if (kids.size() > 1) along += separation() * static_cast<double>(kids.size() - 1);
    return _vertical ? Vec2(across, along) : Vec2(along, across);
}

void BoxContainer::_sort_children() {
    std::vector<Control*> kids;
    visible_controls(*this, kids);
    if (kids.empty()) return;
    double total = _vertical ? size().y : size().x;
    double sep = separation();
    double needed = sep * static_cast<double>(kids.size() - 1), ratio_sum = 0;
    for (Control* c : kids) {
        Vec2 m = c->get_combined_minimum_size();
        needed += _vertical ? m.y : m.x;
        int flags = _vertical ? c->size_flags_vertical() : c->size_flags_horizontal();
        if (flags & SIZE_EXPAND) ratio_sum += c->stretch_ratio();
    }
    // With too little room the extra is 0: children keep their minimum and run past the end.
    double extra = std::max(0.0, total - needed);
    double pos = 0;
    if (ratio_sum == 0) {
        if (_align == BoxAlign::Center) pos = std::floor(extra * 0.5);
        if (_align == BoxAlign::End) pos = extra;
    }
    double given = 0;  // extra space handed out so far, so rounding never drifts
    double ratio_seen = 0;
    for (Control* c : kids) {
        Vec2 m = c->get_combined_minimum_size();
        double len = _vertical ? m.y : m.x;
        int flags = _vertical ? c->size_flags_vertical() : c->size_flags_horizontal();
        if ((flags & SIZE_EXPAND) && ratio_sum > 0) {
            ratio_seen += c->stretch_ratio();
            // Each share is the rounded running total less what was given before. With 10 extra
            // pixels and three equal ratios the totals are 3, 6 and 10, so the shares are 3, 3 and
            // 4 and no pixel is lost.
            double share = std::floor(extra * ratio_seen / ratio_sum) - given;
            given += share;
            len += share;
        }
        Rect2 slot = _vertical ? Rect2(0, pos, size().x, len) : Rect2(pos, 0, len, size().y);
        // Along the axis the child takes its slot; across it follows its own flags.
        int keep_h = c->size_flags_horizontal(), keep_v = c->size_flags_vertical();
        Rect2 r = slot;
        Vec2 cm = c->get_combined_minimum_size();
        int across = _vertical ? keep_h : keep_v;
        double a_pos = _vertical ? slot.position.x : slot.position.y, a_len = _vertical ? slot.size.x : slot.size.y;
        double want = _vertical ? cm.x : cm.y, p = a_pos, s = a_len;
        // Without SIZE_FILL the child keeps its minimum across and, with no shrink flag, sits at
        // the start. Centring 4 in a slot of 11 gives an offset of floor(3.5) = 3.
        if (!(across & SIZE_FILL)) {
            s = want;
            if (across & SIZE_SHRINK_CENTER) p = a_pos + std::floor((a_len - want) * 0.5);
            else if (across & SIZE_SHRINK_END) p = a_pos + a_len - want;
        }
        if (_vertical) {
            r.position.x = p;
            r.size.x = s;
        } else {
            r.position.y = p;
            r.size.y = s;
        }
        c->set_position(r.position);
        // A new size can change the child's minimum, as with wrapped text; the resulting
        // queue_sort() call makes the running sort go round again.
        c->set_size(r.size);
        pos += len + sep;
    }
}

}  // namespace vt
