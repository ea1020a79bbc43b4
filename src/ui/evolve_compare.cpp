/*
 * Draws one comparison from two form ids: the panel, both sprites and the moving arrowheads, then
 * the names and figures. The glow and the arrows are worked out from clock alone, so no positions
 * are stored between frames. The ids are looked up on each draw, so a new from_id or to_id takes
 * effect at the next one, and without GameData nothing is drawn.
 */
#include "ui/evolve_compare.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

void EvolveCompare::_text(Canvas& canvas, const std::string& s, double x, double y, Color color, int align) {
    auto* theme = singleton<UiTheme>();
    if (!theme) return;
    _layout.set_font(theme->font_body());
    _layout.set_size(16);
    _layout.set_text(s);
    double w = _layout.size().x;
    // A negative align puts the text's left edge at x, zero its middle, a positive one its right
    // edge; floor then keeps the start on a whole pixel.
    double px = align < 0 ? x : align == 0 ? x - w * 0.5 : x - w;
    _layout.draw(canvas, Vec2(std::floor(px), y), color, 3, UiTheme::INK);
}

void EvolveCompare::_draw(Canvas& canvas) {
    auto* gd = singleton<GameData>();
    if (!gd) return;
    const Record& a = gd->form(from_id);
    const Record& b = gd->form(to_id);
    canvas.draw_rect(Rect2(0, 0, WIDTH, HEIGHT), UiTheme::INK.with_alpha(0.6));
    Color next_el = GameData::element_color(get_str(b, "element"));
    if (auto tex = gd->sprite_for(from_id)) canvas.draw_texture_rect(TextureRegion(tex), Rect2(40, 6, 64, 64), Color(1, 1, 1, 0.8));
    double glow = 0.225 + 0.075 * std::sin(clock * 3.0);
    canvas.draw_circle(Vec2(268, 38), 36, next_el.with_alpha(glow));
    if (auto tex = gd->sprite_for(to_id)) canvas.draw_texture_rect(TextureRegion(tex), Rect2(236, 6, 64, 64));
    // Three arrowheads travelling right, fading as they go.
    for (int i = 0; i < 3; ++i) {
        // Each arrowhead moves 30 px a second, 12 px from the next, and wraps at 36: at clock = 1
        // the offsets are 30, 6 and 18, and the one at 30 has faded to 1/6.
        double d = std::fmod(clock * 30.0 + i * 12.0, 36.0);
        double x = 152 + d;
        Color c = UiTheme::GOLD.with_alpha(1.0 - d / 36.0);
        std::array<Vec2, 3> tri = {Vec2(x, 30), Vec2(x + 8, 38), Vec2(x, 46)};
        canvas.draw_polygon(tri, c);
    }
    _text(canvas, tr(get_str(a, "name")), 8, 74, UiTheme::MUTED, -1);
    _text(canvas, tr(get_str(b, "name")), WIDTH - 8, 74, next_el.lightened(0.3), 1);
    // Both sides are taken at their own form's level cap, not at the monster's present level.
    Record sa = gd->stats_at(from_id, get_int(a, "max_level", 1));
    Record sb = gd->stats_at(to_id, get_int(b, "max_level", 1));
    _text(canvas,
          format(tr("MAX HP %d > %d   ATK %d > %d"), static_cast<int>(get_int(sa, "hp")), static_cast<int>(get_int(sb, "hp")),
                 static_cast<int>(get_int(sa, "atk")), static_cast<int>(get_int(sb, "atk"))),
          WIDTH * 0.5, 94, UiTheme::GOOD, 0);
    _text(canvas,
          format(tr("LEVEL CAP %d > %d"), static_cast<int>(get_int(a, "max_level", 1)),
                 static_cast<int>(get_int(b, "max_level", 1))),
          WIDTH * 0.5, 112, UiTheme::GOOD, 0);
}

}  // namespace vt
