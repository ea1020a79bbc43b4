#include "ui/starter_card.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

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

void StarterCard::_text(Canvas& canvas, const std::string& s, double y, int px, Color color, bool small) {
    auto* theme = singleton<UiTheme>();
    if (!theme) return;
    _layout.set_font(small ? theme->font_small() : theme->font_body());
    _layout.set_size(px);
    _layout.set_text(s);
    Vec2 ts = _layout.size();
    _layout.draw(canvas, Vec2(std::floor((size().x - ts.x) * 0.5), y), color, 3, UiTheme::INK);
}

void StarterCard::_draw(Canvas& canvas) {
    auto* gd = singleton<GameData>();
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
    double bob = selected ? std::round(std::sin(4.0 * _t) * 2.0) : 0.0;
    if (gd) {
        const TextureRegion& frame = gd->sprite_anim(info.form, _t);
        if (frame) canvas.draw_texture_rect(frame, Rect2((r.size.x - 80) * 0.5, lift + 8 + bob, 80, 80));
    }
    double y = lift + 92;
    for (const auto& line : name_lines()) {
        _text(canvas, line, y, 16, UiTheme::TEXT, false);
        y += 16;
    }
    _text(canvas, to_upper(tr(get_str(f, "element"))), y + 4, 8, el.lightened(0.4), true);
    _text(canvas, to_upper(tr(info.role)), y + 18, 8, UiTheme::GOLD, true);
    canvas.draw_rect(Rect2(6, r.size.y + lift - 22, r.size.x - 12, 16), UiTheme::INK);
    _text(canvas, tr(info.style), r.size.y + lift - 19, 8, UiTheme::MUTED, true);
}

}  // namespace vt
