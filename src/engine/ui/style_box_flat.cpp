/*
 * Cuts the border widths to fit the rectangle, then paints the fill and the border strips without
 * overlap, so translucent colours never blend twice.
 */
#include "engine/ui/style_box_flat.h"

#include <algorithm>

namespace vt {

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& r) const {
    // Left and top claim their width first and the opposite side gets the rest: borders of 6 in a
    // width of 10 become 6 and 4.
    double l = std::min<double>(_border[SIDE_LEFT], r.size.x), rt = std::min<double>(_border[SIDE_RIGHT], r.size.x - l);
    double t = std::min<double>(_border[SIDE_TOP], r.size.y), b = std::min<double>(_border[SIDE_BOTTOM], r.size.y - t);
    double inner_h = r.size.y - t - b, inner_w = r.size.x - l - rt;
    if (_draw_center && inner_w > 0 && inner_h > 0)
        canvas.draw_rect(Rect2(r.position.x + l, r.position.y + t, inner_w, inner_h), _bg);
    if (_border_color.a <= 0) return;
    // Top and bottom run the full width; the sides fill between them.
    if (t > 0) canvas.draw_rect(Rect2(r.position.x, r.position.y, r.size.x, t), _border_color);
    if (b > 0) canvas.draw_rect(Rect2(r.position.x, r.end().y - b, r.size.x, b), _border_color);
    if (l > 0 && inner_h > 0) canvas.draw_rect(Rect2(r.position.x, r.position.y + t, l, inner_h), _border_color);
    if (rt > 0 && inner_h > 0) canvas.draw_rect(Rect2(r.end().x - rt, r.position.y + t, rt, inner_h), _border_color);
}

}  // namespace vt
