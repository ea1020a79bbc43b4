#include "ui/home_pedestal.h"

#include <cmath>
#include <numbers>

#include "engine/render/canvas.h"
#include "services/game_data.h"

namespace vt {

void HomePedestal::_draw(Canvas& canvas) {
    Color el = GameData::element_color(element);
    Vec2 c(size().x * 0.5, size().y * 0.5);
    Color disc = el;
    disc.a = 0.12;
    canvas.draw_circle(c, 100, disc);
    // Rings from radius 40 to 100 at 20 px a second, 20 px apart, over the lower half.
    for (int i = 0; i < 3; ++i) {
        double r = 40.0 + std::fmod(_t * 20.0 + i * 20.0, 60.0);
        Color ring = el;
        ring.a = 0.5 * (1.0 - (r - 40.0) / 60.0);
        canvas.draw_arc(c, r, 0.0, std::numbers::pi, 24, ring, 2.0);
    }
    Color top = el.darkened(0.35), side = el.darkened(0.6);
    canvas.draw_rect(Rect2(c.x - 56, c.y + 38, 112, 8), top);
    canvas.draw_rect(Rect2(c.x - 50, c.y + 46, 100, 8), side);
}

}  // namespace vt
