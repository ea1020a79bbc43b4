/*
 * Paints the bar from the fill up: the top lines, an 8 px foot, then dots whose alternate 2 px
 * shift places them at x = 0, 6, 8, 14.
 */
#include "ui/dock.h"

#include "engine/render/canvas.h"

namespace vt {

void Dock::_draw(Canvas& canvas) {
    Vec2 s = size();
    canvas.draw_rect(Rect2(Vec2(), s), color);
    canvas.draw_rect(Rect2(0, 0, s.x, 2), UiTheme::INK);
    canvas.draw_rect(Rect2(0, 2, s.x, 2), color.lightened(0.18));
    Color dark = color.darkened(0.25);
    canvas.draw_rect(Rect2(0, s.y - 8, s.x, 8), dark);
    int row = 0;
    for (double x = 0; x < s.x; x += 4, ++row) canvas.draw_rect(Rect2(x + (row % 2 ? 2 : 0), s.y - 12, 2, 2), dark);
}

}  // namespace vt
