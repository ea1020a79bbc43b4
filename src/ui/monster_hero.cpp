/*
 * Paints the whole panel from `mon`, `clock` and `preview_level`, going down the right side with a
 * running y, so a longer name or a second chip row pushes the level line and the stat columns
 * down. The one _layout is shared: _measure and _text both reload it, so a size read from it holds
 * only until the next call of either. wrap_name, real_text and chip_places work on their arguments
 * alone, and _draw hands them widths from _measure. Besides painting, _draw reports where the name
 * lines and chips ended up.
 */
#include "ui/monster_hero.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/screen.h"

namespace vt {

namespace {

// The picture's centre, from which circles, arcs, plate and sprite are placed.
// MonsterScreen::_burst aims at the same point with its own 64 and 84, so move both together.
constexpr double PIC_X = 64.0;
constexpr double PIC_Y = 84.0;
constexpr double SPRITE = 112.0;
constexpr double ARC_FROM = 46.0;
constexpr double ARC_SPEED = 18.0;
constexpr double ARC_FADE = 48.0;
constexpr double BAR_W = 212.0;
constexpr double COL_W = 72.0;

}  // namespace

// Fills greedily, measuring the whole joined candidate each time so the joining space counts. With
// max_w 114, pieces whose joined width is 115 end up on two lines. An empty name gives no lines.
std::vector<std::string> MonsterHero::wrap_name(const std::string& name, bool by_words, double max_w,
                                                const std::function<double(const std::string&)>& width) {
    std::vector<std::string> pieces;
    if (by_words) {
        // Empty pieces are dropped, so doubled spaces in a name do not widen the gap between
        // words.
        for (const std::string& w : split(name, " "))
            if (!w.empty()) pieces.push_back(w);
    } else {
        // Cuts between UTF-8 characters, not bytes, so no character is split across two lines.
        pieces = utf8_chars(name);
    }
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& p : pieces) {
        std::string candidate = line.empty() ? p : line + (by_words ? " " : "") + p;
        // The check for an empty line keeps an overlong first piece from pushing a blank line
        // ahead of itself.
        if (!line.empty() && width(candidate) > max_w) {
            lines.push_back(line);
            line = p;
        } else {
            line = candidate;
        }
    }
    // The loop stores a line only when the next piece overflows it, so the last one is still
    // pending here.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string MonsterHero::real_text(double v) {
    std::string s = format("%.6g", v);
    // A text with an exponent is left alone: 1000000 prints as "1e+06", where an added ".0" would
    // spoil the number.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// From x0 136 with limit 290 and gap 4, widths 60, 50, 50 give (136, 0), (200, 0) and, since 254 +
// 50 passes 290, (136, 1).
std::vector<std::pair<double, int>> MonsterHero::chip_places(const std::vector<double>& widths, double x0,
                                                             double limit, double gap) {
    std::vector<std::pair<double, int>> out;
    double x = x0;
    int row = 0;
    for (double w : widths) {
        // Only a chip that is not first in its row can wrap, so one too wide for the limit stays
        // put instead of leaving an empty row.
        if (x > x0 && x + w > limit) {
            x = x0;
            ++row;
        }
        out.emplace_back(x, row);
        x += w + gap;
    }
    return out;
}

double MonsterHero::_measure(const std::string& s, bool small, int size) {
    auto* theme = singleton<UiTheme>();
    // Without a theme the width is estimated at 0.6 of the size per character (10 characters at 16
    // give 96), so wrapping still works.
    if (!theme) return static_cast<double>(utf8_length(s)) * size * 0.6;
    _layout.set_font(small ? theme->font_small() : theme->font_body());
    _layout.set_size(size);
    _layout.set_wrap(false);
    _layout.set_text(s);
    return _layout.size().x;
}

std::vector<std::string> MonsterHero::name_lines() {
    auto* gd = singleton<GameData>();
    std::string source = get_str(gd ? gd->form(get_str(mon, "form")) : Record(), "name");
    std::string shown = tr(source);
    // A one-word name that tr returns unchanged stays whole even if it is wider than NAME_W; a
    // translated name without spaces, as in Japanese, breaks between characters.
    bool by_words = shown.find(' ') != std::string::npos || shown == source;
    return wrap_name(shown, by_words, NAME_W, [this](const std::string& s) { return _measure(s, false, 16); });
}

void MonsterHero::_text(Canvas& canvas, const std::string& s, Vec2 at, Color color, bool small, int size, bool right) {
    auto* theme = singleton<UiTheme>();
    if (!theme) return;
    _layout.set_font(small ? theme->font_small() : theme->font_body());
    _layout.set_size(size);
    _layout.set_wrap(false);
    _layout.set_text(s);
    // With `right` set, at.x is the right edge; the floor puts the text on a whole pixel.
    Vec2 p = right ? Vec2(std::floor(at.x - _layout.size().x), at.y) : at;
    _layout.draw(canvas, p, color, small ? 0 : 3, UiTheme::INK);
}

void MonsterHero::_process(double delta) { clock += delta; }

void MonsterHero::_draw(Canvas& canvas) {
    std::vector<Rect2> audit_rects;
    canvas.draw_rect(Rect2(0, 0, WIDTH, HEIGHT), UiTheme::PANEL.darkened(0.35));
    canvas.draw_rect(Rect2(0, HEIGHT - 2, WIDTH, 2), UiTheme::INK);
    auto* gd = singleton<GameData>();
    if (!gd || !mon.is_object() || mon.empty()) {
        // Clears the rectangles of a monster drawn earlier, which would otherwise still be
        // reported for a blank panel.
        set_audit_rects({});
        return;
    }
    std::string form_id = get_str(mon, "form");
    const Record& f = gd->form(form_id);
    Color el = GameData::element_color(get_str(f, "element"));
    Vec2 pic(PIC_X, PIC_Y);

    // Left: soft circles, two expanding arcs, a plate and the bobbing sprite.
    canvas.draw_circle(pic, 58, el.with_alpha(0.10));
    canvas.draw_circle(pic, 44, el.with_alpha(0.14));
    canvas.draw_circle(pic, 30, el.with_alpha(0.18));
    for (int i = 0; i < 2; ++i) {
        // The second arc runs half a cycle ahead: at clock 1 they have grown 18 and 42 px. Alpha
        // falls to 0 just as the growth wraps, so the jump back is not seen.
        double grow = std::fmod(clock * ARC_SPEED + i * ARC_FADE * 0.5, ARC_FADE);
        double a = 0.5 * (1.0 - grow / ARC_FADE);
        canvas.draw_arc(pic, ARC_FROM + grow, 0, 6.2832, 40, el.with_alpha(a), 2.0);
    }
    canvas.draw_rect(Rect2(PIC_X - 40, PIC_Y + 44, 80, 8), UiTheme::INK.with_alpha(0.6));
    // Rounded so the sprite moves in whole pixels, from -3 to 3.
    double bob = std::round(std::sin(clock * 2.0) * 3.0);
    const TextureRegion& frame = gd->sprite_anim(form_id, clock);
    if (frame) canvas.draw_texture_rect(frame, Rect2(PIC_X - SPRITE * 0.5, PIC_Y - SPRITE * 0.5 + bob - 4, SPRITE, SPRITE));
    if (get_bool(mon, "locked")) {
        TextureRegion lock = Screen::icon("lock");
        if (lock) canvas.draw_texture_rect(lock, Rect2(6, 6, 16, 16));
    }

    // Right: name, stars, chips.
    Vec2 origin = global_rect().position;
    double y = 6;
    for (const std::string& line : name_lines()) {
        _text(canvas, line, Vec2(NAME_X, y), el.lightened(0.35), false, 16);
        // Audit rectangles are global, hence the added origin; the drawing itself uses the panel's
        // own coordinates.
        audit_rects.emplace_back(origin + Vec2(NAME_X, y), Vec2(_measure(line, false, 16), NAME_LINE));
        y += NAME_LINE;
    }
    y += 2;
    int rarity = static_cast<int>(get_int(f, "rarity", 1));
    int natural = gd->natural_stars(form_id);
    TextureRegion star = Screen::icon("star");
    for (int i = 0; i < rarity; ++i) {
        Rect2 r(NAME_X + i * 12, y, 10, 10);
        // With rarity 5 and 3 natural stars, indexes 3 and 4 take the evolved colour.
        Color c = i < natural ? Color(1, 1, 1) : GameData::EVOLVED_STAR;
        if (star)
            canvas.draw_texture_rect(star, r, c);
        else
            canvas.draw_rect(r, c);
    }
    y += 14;
    std::vector<std::string> chips;
    // The element must stay first: index 0 gets the icon, the extra width and the element colour
    // below.
    for (const char* key : {"element", "race", "type", "move"})
        chips.push_back(to_upper(std::string_view(key) == "type" ? tr_in(GameData::TYPE_CONTEXT, get_str(f, key))
                                                                 : tr(get_str(f, key))));
    std::vector<double> widths;
    // 4 px of padding on both sides, plus 12 for the element's 10 px icon and its gap; a 30 px
    // text makes a 50 px element chip, or 38 px for the others.
    for (size_t i = 0; i < chips.size(); ++i) widths.push_back(_measure(chips[i], true, 8) + 8 + (i == 0 ? 12 : 0));
    auto places = chip_places(widths, NAME_X, CHIP_LIMIT);
    int rows = 1;
    for (size_t i = 0; i < chips.size(); ++i) {
        Rect2 r(places[i].first, y + places[i].second * CHIP_ROW, widths[i], 13);
        rows = std::max(rows, places[i].second + 1);
        canvas.draw_rect(r, UiTheme::INK);
        double tx = r.position.x + 4;
        if (i == 0) {
            TextureRegion ei = Screen::icon("el_" + get_str(f, "element"));
            if (ei) canvas.draw_texture_rect(ei, Rect2(tx, r.position.y + 1, 10, 10));
            tx += 12;
        }
        _text(canvas, chips[i], Vec2(tx, r.position.y + 3), i == 0 ? el : UiTheme::TEXT, true);
        audit_rects.emplace_back(origin + r.position, r.size);
    }
    y += rows * CHIP_ROW + 2;
    // The list is moved away here, so any further rectangle has to be added above.
    set_audit_rects(std::move(audit_rects));

    // Level line and experience bar.
    int64_t level = get_int(mon, "level", 1), cap = get_int(f, "max_level", 1);
    // A preview changes only the level line and the bar; the stats below stay at the current
    // level.
    bool previewing = preview_level >= 0;
    std::string lv = previewing ? format(tr("LV %d > %d"), static_cast<int>(level), static_cast<int>(preview_level))
                                : format(tr("LV %d / %d"), static_cast<int>(level), static_cast<int>(cap)) +
                                      (level >= cap ? tr("  MAX") : "");
    _text(canvas, lv, Vec2(NAME_X, y), previewing ? UiTheme::GOLD : UiTheme::TEXT, true);
    y += 12;
    // At the cap the bar is full whatever the stored experience. Below it, 30 of 120 gives 0.25,
    // and the floor of 1 prevents a division by zero.
    double fill = level >= cap ? 1.0
                               : std::clamp(static_cast<double>(get_int(mon, "exp")) /
                                                std::max<int64_t>(1, SaveGame::monster_exp_to_next(level)),
                                            0.0, 1.0);
    canvas.draw_rect(Rect2(NAME_X, y, BAR_W, 7), UiTheme::INK);
    if (previewing) canvas.draw_rect(Rect2(NAME_X + 1, y + 1, BAR_W - 2, 5), UiTheme::GOLD.with_alpha(0.35));
    canvas.draw_rect(Rect2(NAME_X + 1, y + 1, (BAR_W - 2) * fill, 5), UiTheme::GEM);
    y += 12;

    // HP, ATK and SPD at this level, each against its maximum-level value.
    const Record& plus = get_ref(mon, "plus");
    // Both records include the same plus bonuses, so at the cap the values match their maximum and
    // the bars are full.
    Record now = gd->stats_at(form_id, level, plus.is_object() ? plus : Record::object());
    Record top = gd->stats_at(form_id, cap, plus.is_object() ? plus : Record::object());
    struct Col {
        const char* label;
        const char* key;
        Color color;
    };
    const Col cols[] = {{"HP", "hp", UiTheme::GOOD}, {"ATK", "atk", UiTheme::ACCENT}, {"SPD", "spd", UiTheme::GEM}};
    for (int i = 0; i < 3; ++i) {
        double x = NAME_X + i * COL_W;
        double v = get_real(now, cols[i].key), mx = std::max(1.0, get_real(top, cols[i].key));
        _text(canvas, tr(cols[i].label), Vec2(x, y), UiTheme::MUTED, true);
        // SPD is rounded while HP and ATK drop their fraction: 99.7 shows as 100 for SPD but as 99
        // for HP.
        _text(canvas, std::to_string(static_cast<int64_t>(i == 2 ? std::round(v) : v)), Vec2(x, y + 10), UiTheme::TEXT,
              false, 16);
        canvas.draw_rect(Rect2(x, y + 28, COL_W - 8, 4), UiTheme::INK);
        canvas.draw_rect(Rect2(x, y + 28, (COL_W - 8) * std::clamp(v / mx, 0.0, 1.0), 4), cols[i].color);
        double bonus = get_real(plus, cols[i].key);
        if (bonus > 0) {
            std::string b = i == 2 ? real_text(bonus) : std::to_string(static_cast<int64_t>(bonus));
            _text(canvas, format("+%s", b), Vec2(x, y + 35), cols[i].color, true);
        }
    }
    int luck_cap = GameData::luck_cap(rarity);
    _text(canvas, format(tr("LUCK %d/%d"), static_cast<int>(get_int(mon, "luck", 1)), luck_cap), Vec2(NAME_X, y + 46),
          Color::from_rgba8(0xff, 0xf4, 0xb0), true);
}

}  // namespace vt
