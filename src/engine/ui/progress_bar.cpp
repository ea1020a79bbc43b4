/*
 * Draws a Range's ratio as a fill over a background, with an optional percentage centred on top.
 * The size comes from the style boxes and, when the percentage shows, the font's line height; the
 * text's width is not asked for.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/text/font.h"

namespace vt {

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    set_mouse_filter(MouseFilter::Stop);
    set_step(0);
}

Vec2 ProgressBar::_get_minimum_size() const {
    Vec2 bg = get_theme_stylebox("background")->minimum_size(), fill = get_theme_stylebox("fill")->minimum_size();
    Vec2 m(std::max(bg.x, fill.x), std::max(bg.y, fill.y));
    if (_show_pct) {
        auto f = get_theme_font();
        if (f) m.y = std::max<double>(m.y, f->line_height(get_theme_font_size()));
    }
    return m;
}

Rect2 ProgressBar::fill_rect() const {
    // Rounded to whole units: 200 wide at ratio 0.333 gives 67.
    double w = std::round(size().x * ratio());
    return Rect2(0, 0, w, size().y);
}

void ProgressBar::_draw(Canvas& canvas) {
    get_theme_stylebox("background")->draw(canvas, Rect2(Vec2(), size()));
    Rect2 f = fill_rect();
    // An empty fill is skipped, so its style box draws nothing at zero.
    if (f.size.x > 0) get_theme_stylebox("fill")->draw(canvas, f);
    if (!_show_pct) return;
    _layout.set_font(get_theme_font());
    _layout.set_size(get_theme_font_size());
    // Floored so that 0.999 reads 99%, and 100% waits for a full bar.
    _layout.set_text(format("%d%%", static_cast<int>(std::floor(ratio() * 100.0))));
    Vec2 t = _layout.size();
    _layout.draw(canvas, Vec2(std::floor((size().x - t.x) * 0.5), std::floor((size().y - t.y) * 0.5)),
                 get_theme_color("font_color", Color(1, 1, 1)), get_theme_constant("outline_size", 0),
                 get_theme_color("font_outline_color", Color(0, 0, 0)));
}

}  // namespace vt
