/*
 * Draws one starter card and reports presses on it. Each frame _draw paints from back to front:
 * frame, sprite, text block, style plate. The text block goes through its lines twice, first
 * adding up their heights to choose where it starts, then drawing them with _text. _measure and
 * _text share the single _layout, so a measurement holds only until the next one.
 */
#include "ui/starter_card.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

// Without GameData, or when the form has no name, the form id itself is translated and split.
// Empty pieces from doubled spaces are dropped, so no blank line reaches the card.
std::vector<std::string> StarterCard::name_lines() const {
    auto* gd = singleton<GameData>();
    std::string name = tr(gd ? get_str(gd->form(info.form), "name", info.form) : info.form);
    std::vector<std::string> lines;
    for (auto& word : split(name, " "))
        if (!word.empty()) lines.push_back(word);
    return lines;
}

void StarterCard::_gui_input(InputEvent& e) {
    if (!e.is_press()) return;
    accept_event();
    tapped.emit();
}

Vec2 StarterCard::_measure(const std::string& s, int px, bool small) {
    auto* theme = singleton<UiTheme>();
    if (!theme) return Vec2(0, px);
    _layout.set_font(small ? theme->font_small() : theme->font_body());
    _layout.set_size(px);
    _layout.set_text(s);
    return _layout.size();
}

Rect2 StarterCard::_text(Canvas& canvas, const std::string& s, double y, int px, Color color, bool small) {
    auto* theme = singleton<UiTheme>();
    if (!theme) return Rect2(0, y, 0, px);
    // _measure leaves s loaded in _layout and the draw below uses it, so no other measurement may
    // come between them.
    Vec2 ts = _measure(s, px, small);
    Vec2 at(std::floor((size().x - ts.x) * 0.5), y);
    _layout.draw(canvas, at, color, 3, UiTheme::INK);
    return Rect2(at, ts);
}

void StarterCard::_draw(Canvas& canvas) {
    auto* gd = singleton<GameData>();
    // The const reference keeps the temporary Record alive to the end of the function.
    const Record& f = gd ? gd->form(info.form) : Record();
    Color el = GameData::element_color(get_str(f, "element"));
    double lift = selected ? -LIFT : 0.0;
    Rect2 r(0, lift, size().x, size().y);
    canvas.draw_rect(r, UiTheme::INK);
    canvas.draw_rect(Rect2(2, lift + 2, r.size.x - 4, r.size.y - 4), el.darkened(selected ? 0.35 : 0.6));
    if (selected) {
        Color outline(1, 1, 1, 0.6 + 0.4 * std::sin(6.0 * _t));
        canvas.draw_rect(r, outline, false, 2.0);
    }
    // Rounding keeps the sprite on whole pixels, from -2 to 2.
    double bob = selected ? std::round(std::sin(4.0 * _t) * 2.0) : 0.0;
    if (gd) {
        const TextureRegion& frame = gd->sprite_anim(info.form, _t);
        if (frame) canvas.draw_texture_rect(frame, Rect2((r.size.x - 80) * 0.5, lift + 8 + bob, 80, 80));
    }
    // The name (a word a line), the element and the role stack as drawn under the sprite; a block
    // too tall for the room (a two-line Chinese or Korean name) moves up towards the sprite.
    struct Line {
        std::string text;
        int px;
        Color color;
        bool small;
        double gap;  // pixels above it
    };
    std::vector<Line> lines;
    for (const auto& n : name_lines()) lines.push_back({n, 16, UiTheme::TEXT, false, 0.0});
    lines.push_back({to_upper(tr(get_str(f, "element"))), 8, el.lightened(0.4), true, 4.0});
    lines.push_back({to_upper(tr(info.role)), 8, UiTheme::GOLD, true, 2.0});
    double plate_top = r.size.y + lift - 22;
    double total = 0.0;
    for (const Line& l : lines) total += l.gap + std::max<double>(l.px, _measure(l.text, l.px, l.small).y);
    // The block starts 92 px down if it fits above the plate, otherwise higher, but not above 80.
    // An unselected card 160 px high has its plate at 138; a 54 px block then starts at 138 - 2 -
    // 54 = 82.
    double y = std::max(lift + 80, std::min(lift + 92, plate_top - 2 - total));
    std::vector<Rect2> drawn;
    for (const Line& l : lines) {
        y += l.gap;
        drawn.push_back(_text(canvas, l.text, y, l.px, l.color, l.small));
        y += std::max<double>(l.px, drawn.back().size.y);
    }
    canvas.draw_rect(Rect2(6, plate_top, r.size.x - 12, 16), UiTheme::INK);
    drawn.push_back(_text(canvas, tr(info.style), r.size.y + lift - 19, 8, UiTheme::MUTED, true));
    Vec2 origin = global_rect().position;
    // The collected rectangles are in card coordinates, with the lift already in them; the audit
    // list gets them shifted by the card's global position.
    for (Rect2& d : drawn) d.position += origin;
    set_audit_rects(std::move(drawn));
}

}  // namespace vt
