/*
 * Resolves each side's margin, stored or default, and derives the content rectangle and least size
 * from it.
 */
#include "engine/ui/style_box.h"

namespace vt {

double StyleBox::content_margin(Side side) const { return _margin[side] >= 0 ? _margin[side] : _default_margin(side); }

Rect2 StyleBox::content_rect(const Rect2& r) const {
    double l = content_margin(SIDE_LEFT), t = content_margin(SIDE_TOP);
    double w = r.size.x - l - content_margin(SIDE_RIGHT), h = r.size.y - t - content_margin(SIDE_BOTTOM);
    // Margins of 6 on both sides of a 10 wide rectangle give width 0, not -2.
    return Rect2(r.position.x + l, r.position.y + t, w > 0 ? w : 0, h > 0 ? h : 0);
}

Vec2 StyleBox::minimum_size() const {
    return Vec2(content_margin(SIDE_LEFT) + content_margin(SIDE_RIGHT), content_margin(SIDE_TOP) + content_margin(SIDE_BOTTOM));
}

}  // namespace vt
