/*
 * Paints a monster card and turns a press and release on it into the tapped signal. set_mon looks
 * up the form, star counts and family numbers once and keeps them, and _draw combines them with
 * the card's flags. Later shapes in _draw cover earlier ones, so the order of its steps matters.
 */
#include "ui/mon_card.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "engine/ui/input_event.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/screen.h"
#include "ui/touch_scroll.h"

namespace vt {

void MonCard::set_mon(const Record& m) {
    mon = m.is_object() ? m : Record::object();
    _form = get_str(mon, "form");
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    // The conditional yields a temporary whose life the reference extends, so f stays valid even
    // without GameData.
    const Record& f = gd ? gd->form(_form) : Record();
    _rarity = static_cast<int>(get_int(f, "rarity", 1));
    _natural = gd ? gd->natural_stars(_form) : _rarity;
    std::string family = get_str(f, "family");
    // Cached until the next set_mon: a constellation that changes in the save does not show on the
    // card before then.
    _const = save && !family.empty() ? save->constellation(family) : 0;
    _family_owned = save && !family.empty() ? static_cast<int>(save->family_copies(family).size()) : 0;
}

int64_t MonCard::uid() const { return get_int(mon, "uid", -1); }

void MonCard::_ready() {
    // A size given before the card enters the tree is kept; the minimum size only fills in for a
    // missing one.
    if (size().x <= 0 || size().y <= 0) set_size(get_combined_minimum_size());
}

void MonCard::_gui_input(InputEvent& e) {
    if (e.is_press()) {
        _pressed = true;
        accept_event();
    } else if (e.is_release()) {
        bool was = _pressed;
        _pressed = false;
        accept_event();
        // A tap needs a press that began on this card, a release still inside it, and no scroll
        // drag in between.
        if (was && !TouchScroll::release_was_drag() && has_point(e.local)) tapped.emit();
    }
}

void MonCard::_text(Canvas& canvas, const std::string& s, Vec2 at, Color color, bool center, bool outline) {
    auto* theme = singleton<UiTheme>();
    if (!theme) return;
    _layout.set_font(theme->font_small());
    _layout.set_size(8);
    _layout.set_text(s);
    Vec2 ts = _layout.size();
    // Only x is centred, and it is floored to a whole unit: text 25 wide centred on 40 starts at
    // 27. The y is the top in both cases.
    Vec2 p = center ? Vec2(std::floor(at.x - ts.x * 0.5), at.y) : at;
    if (outline)
        _layout.draw(canvas, p, color, 3, UiTheme::INK);
    else
        _layout.draw(canvas, p, color);
}

void MonCard::_draw(Canvas& canvas) {
    Vec2 s = size();
    canvas.draw_rect(Rect2(Vec2(), s), UiTheme::INK);
    Rect2 inner(2, 2, s.x - 4, s.y - 4);
    if (empty()) {
        canvas.draw_rect(inner, selected ? UiTheme::ACCENT.darkened(0.4) : UiTheme::PANEL_HI);
        _text(canvas, tr("EMPTY"), Vec2(s.x * 0.5, s.y * 0.5 - 4), UiTheme::MUTED, true, false);
        if (selected) canvas.draw_rect(Rect2(Vec2(), s), Color(1, 1, 1), false, 2.0);
        return;
    }
    auto* gd = singleton<GameData>();
    const Record& f = gd ? gd->form(_form) : Record();
    canvas.draw_rect(inner, GameData::element_color(get_str(f, "element")).darkened(0.45));
    // The sprite is at most 48 wide and keeps 6 free on each side of narrower cards: a width of 56
    // gives 44.
    double side = std::min(48.0, s.x - 12);
    if (gd) {
        const TextureRegion& frame = gd->sprite_anim(_form, 0.0);
        if (frame) canvas.draw_texture_rect(frame, Rect2(std::floor((s.x - side) * 0.5), 6, side, side));
    }
    // Stars above the level: white for the natural ones, pale blue for those evolving gave.
    TextureRegion star = Screen::icon("star");
    for (int i = 0; i < _rarity; ++i) {
        Color c = i < _natural ? Color(1, 1, 1) : GameData::EVOLVED_STAR;
        Rect2 r(4 + i * (STAR + 1), s.y - 24, STAR, STAR);
        if (star)
            canvas.draw_texture_rect(star, r, c);
        else
            canvas.draw_rect(r, c);
    }
    _text(canvas, format(tr("Lv%d"), static_cast<int>(get_int(mon, "level", 1))), Vec2(4, s.y - 14), UiTheme::TEXT,
          false, true);
    if (badge_shown()) {
        std::string c = format(tr("C%d"), _const);
        auto* theme = singleton<UiTheme>();
        // The box is the text's width plus 2 on each side; 16 stands in when there is no theme to
        // measure with.
        double w = 16;
        if (theme) {
            _layout.set_font(theme->font_small());
            _layout.set_size(8);
            _layout.set_text(c);
            w = _layout.size().x + 4;
        }
        Rect2 box(s.x - 3 - w, s.y - 15, w, 12);
        canvas.draw_rect(box, badge_gold() ? UiTheme::GOLD : UiTheme::INK);
        _text(canvas, c, Vec2(box.position.x + 2, box.position.y + 2), badge_gold() ? UiTheme::INK : UiTheme::GEM,
              false, false);
    }
    // The lock drops from 3 to 14 when a band is shown, because the band covers 2 to 13.
    if (get_bool(mon, "locked")) {
        TextureRegion lock = Screen::icon("lock");
        if (lock) canvas.draw_texture_rect(lock, Rect2(s.x - 15, leader || in_party ? 14 : 3, 12, 12));
    }
    if (leader || in_party) {
        // A leader who is also in the party gets the leader's band.
        Color band = leader ? UiTheme::GOLD.with_alpha(0.9) : UiTheme::GEM.with_alpha(0.85);
        canvas.draw_rect(Rect2(2, 2, s.x - 4, 11), band);
        _text(canvas, tr(leader ? "LEADER" : "PARTY"), Vec2(s.x * 0.5, 4), UiTheme::INK, true, false);
    }
    if (selected) canvas.draw_rect(Rect2(Vec2(), s), Color(1, 1, 1), false, 2.0);
}

}  // namespace vt
