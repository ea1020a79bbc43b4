/*
 * Draws from back to front: the dark strip, the joining lines, then glow, star and label for each
 * point, so the stars cover the line ends.
 */
#include "ui/constellation_strip.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/screen.h"

namespace vt {

void ConstellationStrip::_draw(Canvas& canvas) {
    canvas.draw_rect(Rect2(0, 0, size().x, HEIGHT), UiTheme::INK.with_alpha(0.85));
    for (size_t i = 0; i + 1 < PTS.size(); ++i) {
        bool lit = static_cast<int>(i + 1) < level;
        canvas.draw_line(PTS[i], PTS[i + 1], lit ? color : Color(1, 1, 1, 0.18), 2.0);
    }
    TextureRegion star = Screen::icon("star");
    auto* theme = singleton<UiTheme>();
    for (size_t i = 0; i < PTS.size(); ++i) {
        bool lit = static_cast<int>(i) < level;
        // A lit star swings between 16 and 20; adding the index shifts the phase from star to
        // star.
        double side = lit ? 18.0 + 2.0 * std::sin(clock * 3.0 + static_cast<double>(i)) : 18.0;
        if (lit) canvas.draw_circle(PTS[i], side * 0.75, color.with_alpha(0.3));
        Rect2 r(PTS[i].x - side * 0.5, PTS[i].y - side * 0.5, side, side);
        Color c = lit ? color.lightened(0.3) : Color(1, 1, 1, 0.25);
        if (star)
            canvas.draw_texture_rect(star, r, c);
        else
            canvas.draw_rect(r, c);
        if (!theme) continue;
        _layout.set_font(theme->font_small());
        _layout.set_size(8);
        _layout.set_text(format(tr("C%d"), static_cast<int>(i + 1)));
        Vec2 ts = _layout.size();
        // Odd indices are the higher points, so their labels go below and the others above, clear
        // of the strip's edges.
        bool high = i % 2 == 1;
        double y = high ? PTS[i].y + 12 : PTS[i].y - 12 - ts.y;
        _layout.draw(canvas, Vec2(std::floor(PTS[i].x - ts.x * 0.5), y), lit ? UiTheme::GEM : UiTheme::MUTED);
    }
}

}  // namespace vt
