/*
 * Paints the sky from back to front: gradient bands, then stars, then the far and the near hills.
 * The constructor fixes the star positions once and _process() only advances a clock. _draw()
 * derives the twinkle and the hill drift from that clock, so it changes nothing but the reused
 * point buffer.
 */
#include "ui/backdrop.h"

#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
constexpr Color SKY_TOP = Color::from_rgba8(0x1a, 0x12, 0x3a);
constexpr Color SKY_BOTTOM = Color::from_rgba8(0x4a, 0x34, 0x78);
constexpr Color FAR_HILLS = Color::from_rgba8(0x2a, 0x1f, 0x4c);
constexpr Color NEAR_HILLS = Color::from_rgba8(0x17, 0x11, 0x2c);
}  // namespace

Backdrop::Backdrop() : Control("Backdrop") {
    set_mouse_filter(MouseFilter::Ignore);
    // Each star takes its draws in the order x, y, phase; an extra draw in between would move the
    // stars after it.
    Rng rng(SEED);
    _stars.reserve(STARS);
    for (int i = 0; i < STARS; ++i) {
        Star s;
        s.x = rng.randf_range(0.0, 359.0);
        s.y = rng.randf_range(40.0, 420.0);
        s.phase = rng.randf_range(0.0, 2.0 * std::numbers::pi);
        _stars.push_back(s);
    }
}

// Runs from 0.4 to 1.0, so a star dims but does not vanish.
double Backdrop::star_alpha(double time, double phase) { return 0.4 + 0.6 * std::fabs(std::sin(1.5 * time + phase)); }

void Backdrop::_process(double delta) { _time += delta; }

void Backdrop::_draw(Canvas& canvas) {
    Vec2 sz = size();
    double band = sz.y / BANDS;
    for (int i = 0; i < BANDS; ++i) {
        double t = static_cast<double>(i) / (BANDS - 1);
        Color c(SKY_TOP.r + (SKY_BOTTOM.r - SKY_TOP.r) * t, SKY_TOP.g + (SKY_BOTTOM.g - SKY_TOP.g) * t,
                SKY_TOP.b + (SKY_BOTTOM.b - SKY_TOP.b) * t, 1.0);
        // Rounding down the top and adding to the height makes neighbours overlap: at height 700 a
        // band is 43.75, so band 0 covers 0 to 45 and band 1 starts at 43.
        canvas.draw_rect(Rect2(0, std::floor(i * band), sz.x, std::ceil(band) + 1), c);
    }
    for (const Star& s : _stars) {
        Color c = UiTheme::TEXT;
        c.a = star_alpha(_time, s.phase);
        canvas.draw_rect(Rect2(std::floor(s.x), std::floor(s.y), 2, 2), c);
    }
    // Two hill lines: a sum of two sine waves each, anchored to the bottom of the display.
    struct Hills {
        double step, base, a1, f1, a2, f2, drift;
        Color color;
    };
    const Hills hills[] = {{12, 120, 18, 0.021, 9, 0.057, 0.15, FAR_HILLS}, {8, 70, 12, 0.034, 6, 0.09, 0.3, NEAR_HILLS}};
    for (const auto& h : hills) {
        _points.clear();
        _points.emplace_back(0, sz.y);
        // Runs one step past the width and clamps x, so the line reaches the right edge when the
        // width is no multiple of the step.
        for (double x = 0; x <= sz.x + h.step; x += h.step) {
            double y = sz.y - h.base - h.a1 * std::sin(x * h.f1 + _time * h.drift) - h.a2 * std::sin(x * h.f2 + 1.7);
            _points.emplace_back(std::min(x, sz.x), y);
        }
        _points.emplace_back(sz.x, sz.y);
        canvas.draw_polygon(_points, h.color);
    }
}

}  // namespace vt
