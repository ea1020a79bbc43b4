#include "services/ui_theme.h"

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/render/canvas.h"

namespace vt {

void UiTheme::BoxStyle::draw(Canvas& canvas, const Rect2& r) const {
    if (empty) return;
    if (border_left + border_right >= r.size.x || border_top + border_bottom >= r.size.y) {
        canvas.draw_rect(r, border);
        return;
    }
    Rect2 inner(r.position.x + border_left, r.position.y + border_top, r.size.x - border_left - border_right,
                r.size.y - border_top - border_bottom);
    canvas.draw_rect(r, border);
    canvas.draw_rect(inner, bg);
}

Rect2 UiTheme::BoxStyle::content_rect(const Rect2& r) const {
    double l = border_left + margin_left, t = border_top + margin_top;
    double w = r.size.x - l - border_right - margin_right, h = r.size.y - t - border_bottom - margin_bottom;
    return Rect2(r.position.x + l, r.position.y + t, w > 0 ? w : 0, h > 0 ? h : 0);
}

const UiTheme::BoxStyle& UiTheme::ButtonStyles::get(std::string_view state) const {
    if (state == "hover") return hover;
    if (state == "pressed") return pressed;
    if (state == "disabled") return disabled;
    if (state == "focus") return focus;
    return normal;
}

UiTheme::BoxStyle UiTheme::box(Color bg, Color border, double width, double shadow, double margin) {
    BoxStyle b;
    b.bg = bg;
    b.border = border;
    b.border_left = b.border_top = b.border_right = width;
    b.border_bottom = width + shadow;
    b.margin_left = b.margin_top = b.margin_right = b.margin_bottom = margin;
    return b;
}

UiTheme::ButtonStyles UiTheme::button_styles(Color base) {
    ButtonStyles s;
    s.normal = box(base, INK, 2, 3, 6);
    s.hover = box(base.lightened(0.12), INK, 2, 3, 6);
    s.pressed = box(base.darkened(0.15), INK, 2, 0, 6);
    s.pressed.border_top = 5;
    s.pressed.margin_top = 9;
    s.disabled = box(base.darkened(0.45), INK, 2, 3, 6);
    s.focus.empty = true;
    return s;
}

UiTheme::ScriptFonts UiTheme::script_fonts_for(std::string_view code,
                                               const std::function<bool(const std::string&)>& exists) {
    ScriptFonts out;
    // Korean first for Korean, otherwise Chinese first.
    std::vector<std::string> scripts = code == "ko" ? std::vector<std::string>{"ko", "zh"}
                                                    : std::vector<std::string>{"zh", "ko"};
    std::vector<FallbackFont> smooth;
    for (const auto& s : scripts) {
        std::string path = format(CJK_BODY_FILE, s);
        if (exists(path)) smooth.push_back({path, true, 1.0, 0});
    }
    std::string own = code == "en" ? std::string("zh") : std::string(code);
    std::vector<FallbackFont> pixel;
    std::string pixel_path = format(CJK_PIXEL_FILE, own);
    if (exists(pixel_path)) pixel.push_back({pixel_path, false, 1.0, 0});

    if (code != "en")
        for (const auto& f : smooth) out.small.push_back({f.path, true, CJK_SMALL_SCALE, CJK_SMALL_SPACING});
    out.small.insert(out.small.end(), pixel.begin(), pixel.end());

    out.body = smooth;
    out.body.insert(out.body.end(), pixel.begin(), pixel.end());
    out.body.push_back({SMALL_FONT_FILE, false, 1.0, 0});

    out.system = smooth;
    out.system.insert(out.system.end(), pixel.begin(), pixel.end());
    return out;
}

void UiTheme::set_script_fonts(std::string_view code) {
    _script_code = std::string(code);
    _script_fonts = script_fonts_for(code, [](const std::string& p) { return file_exists(data_path(p)); });
}

}  // namespace vt
