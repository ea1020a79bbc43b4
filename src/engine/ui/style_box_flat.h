// StyleBoxFlat: a flat box with a fill, a border of its own width on each side in one colour, and
// content margins per side (by default the border widths). Corners are square and edges are never
// anti-aliased: the game's look is pixel-exact. The theme's panel and button styles are these.
#pragma once

#include <memory>

#include "engine/ui/style_box.h"

namespace vt {

class StyleBoxFlat : public StyleBox {
public:
    static std::shared_ptr<StyleBoxFlat> make() { return std::make_shared<StyleBoxFlat>(); }
    std::shared_ptr<StyleBoxFlat> duplicate() const { return std::make_shared<StyleBoxFlat>(*this); }

    Color bg_color() const { return _bg; }
    void set_bg_color(Color c) { _bg = c; }
    bool draw_center() const { return _draw_center; }
    void set_draw_center(bool on) { _draw_center = on; }
    Color border_color() const { return _border_color; }
    void set_border_color(Color c) { _border_color = c; }
    int border_width(Side side) const { return _border[side]; }
    void set_border_width(Side side, int w) { _border[side] = w < 0 ? 0 : w; }
    void set_border_width_all(int w) {
        for (int s = 0; s < 4; ++s) set_border_width(static_cast<Side>(s), w);
    }

    void draw(Canvas& canvas, const Rect2& rect) const override;

protected:
    double _default_margin(Side side) const override { return _border[side]; }

private:
    Color _bg = Color(0.6, 0.6, 0.6, 1.0);
    Color _border_color = Color(0.8, 0.8, 0.8, 1.0);
    bool _draw_center = true;
    int _border[4] = {0, 0, 0, 0};
};

}  // namespace vt
