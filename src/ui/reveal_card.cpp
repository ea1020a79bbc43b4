/*
 * Paints one summoned monster's card back to front: frame, element colour, sprite, name, stars and
 * tag. The time that _process adds up in _t picks the sprite's animation frame, and a single
 * TextLayout is set up anew for the name and then for the tag.
 */
#include "ui/reveal_card.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/screen.h"

namespace vt {

void RevealCard::_draw(Canvas& canvas) {
    auto* gd = singleton<GameData>();
    auto* theme = singleton<UiTheme>();
    if (!gd) return;
    const Record& f = gd->form(form_id);
    Color el = GameData::element_color(get_str(f, "element"));
    canvas.draw_rect(Rect2(0, 0, WIDTH, HEIGHT), UiTheme::INK);
    canvas.draw_rect(Rect2(3, 3, WIDTH - 6, HEIGHT - 6), el.darkened(0.55));
    canvas.draw_rect(Rect2(3, 3, WIDTH - 6, 8), el);
    const TextureRegion& frame = gd->sprite_anim(form_id, _t);
    if (frame) canvas.draw_texture_rect(frame, Rect2((WIDTH - SPRITE) * 0.5, 18, SPRITE, SPRITE));
    // Without a theme there are no fonts, so the card ends with the picture.
    if (!theme) return;
    _layout.set_font(theme->font_body());
    _layout.set_size(16);
    _layout.set_wrap(true);
    _layout.set_width(WIDTH - 16);
    _layout.set_align(HAlign::Center);
    _layout.set_text(tr(get_str(f, "name")));
    _layout.draw(canvas, Vec2(8, 166), el.lightened(0.35), 3, UiTheme::INK);
    // Read before the layout is reused for the tag; a name of two lines pushes the stars and the
    // tag down.
    double name_h = _layout.size().y;
    int rarity = static_cast<int>(get_int(f, "rarity", 1));
    TextureRegion star = Screen::icon("star");
    // Centres the row: 3 stars take 42, so they start at 89, 103 and 117.
    double sx = (WIDTH - rarity * 14.0) * 0.5;
    for (int i = 0; i < rarity; ++i) {
        Rect2 r(sx + i * 14.0, 170 + name_h, 12, 12);
        if (star)
            canvas.draw_texture_rect(star, r, UiTheme::GOLD);
        else
            canvas.draw_rect(r, UiTheme::GOLD);
    }
    _layout.set_font(theme->font_small());
    _layout.set_size(8);
    _layout.set_text(tag);
    _layout.draw(canvas, Vec2(8, std::min(HEIGHT - 24, 190 + name_h)), is_new ? UiTheme::ACCENT : UiTheme::GEM);
}

}  // namespace vt
