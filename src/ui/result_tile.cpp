/*
 * Paints a summon result from back to front in fixed tile coordinates: glow, panel, sprite, stars,
 * tag. Without GameData nothing is drawn; without a theme only the tag is left out.
 */
#include "ui/result_tile.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/screen.h"
#include "ui/summon_screen.h"

namespace vt {

void ResultTile::_draw(Canvas& canvas) {
    auto* gd = singleton<GameData>();
    if (!gd) return;
    const Record& f = gd->form(form_id);
    Color el = GameData::element_color(get_str(f, "element"));
    canvas.draw_rect(Rect2(0, 0, WIDTH, HEIGHT), SummonScreen::glow_of(rarity));
    // Inset by 2 on each side, so the glow beneath stays visible as the frame.
    canvas.draw_rect(Rect2(2, 2, WIDTH - 4, HEIGHT - 4), el.darkened(0.5));
    const TextureRegion& frame = gd->sprite_anim(form_id, _t, place * PHASE_STEP);
    if (frame) canvas.draw_texture_rect(frame, Rect2(8, 4, 48, 48));
    TextureRegion star = Screen::icon("star");
    // Centres the stars: rarity 5 starts at (64 - 40) / 2 = 12.
    double sx = (WIDTH - rarity * 8.0) * 0.5;
    for (int i = 0; i < rarity; ++i) {
        Rect2 r(sx + i * 8.0, 55, 7, 7);
        if (star)
            canvas.draw_texture_rect(star, r, UiTheme::GOLD);
        else
            canvas.draw_rect(r, UiTheme::GOLD);
    }
    auto* theme = singleton<UiTheme>();
    if (!theme) return;
    _layout.set_font(theme->font_small());
    _layout.set_size(8);
    _layout.set_text(tr(tag));
    Vec2 ts = _layout.size();
    // Rounded down so the small text starts on a whole pixel.
    _layout.draw(canvas, Vec2(std::floor((WIDTH - ts.x) * 0.5), 67), tag == "NEW" ? UiTheme::ACCENT : UiTheme::GEM);
}

}  // namespace vt
