/*
 * Paints the capsule from back to front around one centre: rays and rings, gold halos, then the
 * opaque body that hides their inner ends. The motion comes from _t, while glow and shake are set
 * from outside.
 */
#include "ui/summon_capsule.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "services/ui_theme.h"

namespace vt {

void SummonCapsule::_draw(Canvas& canvas) {
    Rng& rng = global_rng();
    // The offset is picked anew each draw and shared by all parts, so the capsule jitters as one
    // piece.
    Vec2 c = shake > 0 ? Vec2(rng.randf_range(-shake, shake), rng.randf_range(-shake, shake)) : Vec2();
    if (glowing) {
        for (int i = 0; i < 12; ++i) {
            double a = _t * 0.6 + i * 6.283185307179586 / 12.0;
            Vec2 dir(std::cos(a), std::sin(a));
            // Rays stop growing at glow 3, where they end 22 + 30 + 120 = 172 px out; the rings
            // below have no such limit.
            canvas.draw_line(c + dir * (RADIUS + 4), c + dir * (RADIUS + 30 + 40 * std::min(glow, 3.0)),
                             color.with_alpha(0.35), 3.0);
        }
        for (int i = 0; i < 4; ++i) {
            double r = (26 + 70 * glow) * (1.0 - 0.12 * i);  // the outer ring at 26 + 70 x glow
            canvas.draw_arc(c, r, 0, 6.2832, 48, color.with_alpha(std::max(0.0, 0.5 - 0.1 * i)), 3.0);
        }
    }
    if (gold) {
        for (int i = 0; i < 3; ++i) {
            double r = RADIUS + 8 + i * 7 + 3 * std::sin(_t * 4 + i);
            canvas.draw_arc(c, r, 0, 6.2832, 40, UiTheme::GOLD.with_alpha(0.45 - 0.12 * i), 2.0);
        }
        for (int i = 0; i < 6; ++i) {
            double a = _t * 1.8 + i * 6.283185307179586 / 6.0;
            Vec2 p = c + Vec2(std::cos(a), std::sin(a)) * (RADIUS + 16);
            canvas.draw_rect(Rect2(p - Vec2(2, 2), Vec2(4, 4)), Color(1, 0.97, 0.75));
        }
    }
    canvas.draw_circle(c, RADIUS + 2, UiTheme::INK);
    canvas.draw_circle(c, RADIUS, metal[0]);
    // Shifted up and left for a lit side; it still fits inside the dark circle, since 3.6 + 18 is
    // below 22.
    canvas.draw_circle(c + Vec2(-2, -3), RADIUS - 4, metal[1]);
    canvas.draw_rect(Rect2(c + Vec2(-RADIUS, -2), Vec2(RADIUS * 2, 5)), UiTheme::INK);
    canvas.draw_circle(c + Vec2(-8, -9), 5, metal[2]);
}

}  // namespace vt
