/*
 * Draws the two strips from plain numbers and lists set at construction, with no lookups of quest
 * or party here. Each strip steps along fixed slots from the left, and the hazard strip hands each
 * kind to a shared glyph routine before framing it.
 */
#include "ui/quest_marks.h"

#include <cmath>
#include <numbers>

#include "engine/core/files.h"
#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/ui_theme.h"

namespace vt {

void QuestSkulls::_draw(Canvas& canvas) {
    auto tex = GameData::texture(data_path("assets/ui/skull.png"));
    // The sign of `fit` picks the colour: above zero good, zero gold, below zero bad. Tier 3 with
    // fit 0 gives three gold skulls and two faint ones.
    Color lit = fit > 0 ? UiTheme::GOOD : (fit == 0 ? UiTheme::GOLD : UiTheme::BAD);
    for (int i = 0; i < 5; ++i) {
        Color c = i < tier ? lit : Color(1, 1, 1, 0.15);
        // Slots are 12 wide with an 11 wide skull, so the fifth ends at 60.
        Rect2 r(i * 12.0 + 1, 0, 11, 11);
        // Without the texture a disc in the same colour keeps the tier readable.
        if (tex) canvas.draw_texture_rect(TextureRegion(tex), r, c);
        else canvas.draw_circle(r.center(), 5, c);
    }
}

namespace {

// Draws one hazard kind in the 16 by 16 box whose top left corner is `o`; `m` is its centre.
// Shapes stay within about 6.5 of the centre, which leaves the edge clear for the frame. A kind
// with no branch here gets the question mark, so a new kind shows up even before it has a picture.
void glyph(Canvas& c, const std::string& kind, Vec2 o) {
    Vec2 m = o + Vec2(8, 8);
    const double pi = std::numbers::pi;
    if (kind == "mine") {
        // Eight spokes, 45 degrees apart, are drawn first; the body of radius 4 then covers their
        // inner part and leaves 2.5 showing.
        for (int i = 0; i < 8; ++i) {
            double a = i * pi / 4;
            c.draw_line(m, m + Vec2(std::cos(a), std::sin(a)) * 6.5, Color(0.6, 0.6, 0.65), 1.0);
        }
        c.draw_circle(m, 4, Color(0.55, 0.55, 0.6));
        c.draw_circle(m, 1.5, UiTheme::BAD);
    } else if (kind == "warp") {
        // Arcs of radius 2, 4 and 6, each 252 degrees long and turned 1.3 radians further than the
        // last, read as a swirl.
        for (int i = 0; i < 3; ++i) c.draw_arc(m, 2.0 + i * 2.0, i * 1.3, i * 1.3 + pi * 1.4, 10, Color(0.7, 0.4, 0.95), 1.0);
    } else if (kind == "gravity") {
        c.draw_circle(m, 6, Color(0.35, 0.55, 1.0, 0.45));
        c.draw_arc(m, 6, 0, 2 * pi, 16, Color(0.5, 0.7, 1.0), 1.0);
        c.draw_circle(m, 1.5, Color(1, 1, 1));
    } else if (kind == "damage_wall") {
        Vec2 pts[] = {o + Vec2(2, 11), o + Vec2(5, 5), o + Vec2(8, 11), o + Vec2(11, 5), o + Vec2(14, 11)};
        c.draw_polyline(pts, UiTheme::BAD, 1.5);
    } else if (kind == "hex") {
        c.draw_arc(m, 6, 0, 2 * pi, 16, Color(0.7, 0.35, 0.9), 1.0);
        Vec2 tri[] = {m + Vec2(0, -3.5), m + Vec2(3, 2.5), m + Vec2(-3, 2.5)};
        c.draw_polygon(tri, Color(0.75, 0.45, 0.95));
    } else if (kind == "wind") {
        for (int i = 0; i < 3; ++i) {
            double a = i * 2 * pi / 3;
            c.draw_line(m, m + Vec2(std::cos(a), std::sin(a)) * 6, Color(0.7, 0.9, 1.0), 1.5);
        }
    } else if (kind == "block") {
        c.draw_rect(Rect2(o + Vec2(3, 3), Vec2(10, 10)), Color(0.5, 0.5, 0.55));
        c.draw_rect(Rect2(o + Vec2(3, 3), Vec2(10, 3)), Color(0.7, 0.7, 0.75));
    } else if (kind == "slow") {
        for (int i = 0; i < 2; ++i) {
            Vec2 pts[] = {o + Vec2(4, 4 + i * 4), o + Vec2(8, 8 + i * 4), o + Vec2(12, 4 + i * 4)};
            c.draw_polyline(pts, UiTheme::BAD, 1.5);
        }
    } else if (kind == "laser_barrier") {
        c.draw_circle(m, 6, Color(1, 0.3, 0.3, 0.4));
        c.draw_arc(m, 6, 0, 2 * pi, 16, UiTheme::BAD, 1.0);
    } else if (kind == "bounce_block") {
        c.draw_circle(m, 5.5, UiTheme::ACCENT);
        c.draw_circle(m + Vec2(-2, -2), 1.5, Color(1, 0.85, 0.7));
    } else if (kind == "pierce_block") {
        Vec2 hex[6];
        // Corners every 60 degrees, starting at the right.
        for (int i = 0; i < 6; ++i) hex[i] = m + Vec2(std::cos(i * pi / 3), std::sin(i * pi / 3)) * 6;
        c.draw_polygon(hex, Color(0.35, 0.6, 1.0, 0.55));
    } else {
        // A question mark in pixels: the hook, then the dot.
        const Rect2 parts[] = {{5, 3, 6, 2}, {10, 4, 2, 3}, {8, 7, 3, 2}, {7, 8, 2, 2}, {7, 11, 2, 2}};
        for (const Rect2& r : parts) c.draw_rect(Rect2(o + r.position, r.size), UiTheme::TEXT);
    }
}

}  // namespace

void HazardIcons::_draw(Canvas& canvas) {
    for (size_t i = 0; i < kinds.size() && i < static_cast<size_t>(MAX_ICONS); ++i) {
        Vec2 o(i * SLOT, 0);
        // A `countered` list shorter than `kinds` counts the rest as not countered.
        bool ok = i < countered.size() && countered[i];
        canvas.draw_rect(Rect2(o, Vec2(16, 16)), UiTheme::INK);
        glyph(canvas, kinds[i], o);
        // The frame comes last so that no glyph covers it.
        canvas.draw_rect(Rect2(o, Vec2(16, 16)), ok ? UiTheme::GOOD : UiTheme::BAD, false, 1.0);
    }
}

}  // namespace vt
