/*
 * Lays out the balls once from a seed and draws the machine around its origin, with y growing
 * downwards. crank() sets _shake and turns crank_angle with a tween, _process lets the shake fade,
 * and _draw reads both each frame. The shake only shifts what is drawn, so the stored ball
 * positions stay as they were laid out.
 */
#include "ui/summon_machine.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "engine/scene/tween.h"

namespace vt {

namespace {

constexpr double TAU = 6.283185307179586;

}  // namespace

SummonMachine::SummonMachine() : Node2D("SummonMachine"), balls(layout(LAYOUT_SEED)) {}

// Walks a staggered grid and keeps the spots that fall inside the glass. Positions are stored
// relative to the machine's origin, so _draw adds only the jitter.
std::vector<SummonMachine::Ball> SummonMachine::layout(uint64_t seed) {
    static const Color COLORS[7] = {UiTheme::ACCENT, UiTheme::GEM, UiTheme::GOLD, UiTheme::GOOD,
                                    Color::from_rgba8(0xc9, 0xa0, 0xf0), Color::from_rgba8(0xff, 0x7a, 0xa8),
                                    Color::from_rgba8(0xf4, 0xf0, 0xe8)};
    Rng rng(seed);
    std::vector<Ball> out;
    // Ball centres stay within 85 - 7 - 4 = 74 px of the dome's centre, which leaves 4 px between
    // a ball and the glass.
    const double r = 7.0, inside = GLASS - r - 4.0;
    int row = 0;
    // Fill from the bottom of the dome up to a little above its centre.
    for (double y = inside; y > -GLASS * 0.35; y -= 14.0, ++row) {
        double off = row % 2 ? 8.0 : 0.0;
        for (double x = -inside + off; x <= inside; x += 16.0) {
            Vec2 p(x + rng.randf_range(-1.5, 1.5), y + rng.randf_range(-1.5, 1.5));
            Color c = COLORS[rng.below(7)];
            // The test uses the nudged position, so a nudge cannot push a ball through the glass.
            // At 60 px below the centre a ball fits up to about 43 px to either side. Nudge and
            // colour are drawn before the test, so a rejected spot uses up the generator just like
            // a kept one.
            if (std::hypot(p.x, p.y) > inside) continue;  // outside the glass
            out.push_back({DOME + p, c});
        }
    }
    return out;
}

// The shake starts at 1 and falls by 3 a second, so it is gone after a third of a second while the
// arm still turns. Two full turns end where they began, so the next crank can start from 0 without
// a visible jump.
Task<> SummonMachine::crank() {
    _shake = 1.0;
    auto tw = create_tween();
    NodeRef<SummonMachine> self(this);
    tw->tween_value<double>([self](const double& a) {
        if (SummonMachine* m = self.get()) m->crank_angle = a;
    }, 0.0, 2.0 * TAU, CRANK_SECONDS).set_trans(Trans::Quad).set_ease(EaseType::InOut);
    co_await tw->finished;
}

void SummonMachine::_process(double delta) {
    _t += delta;
    _shake = std::max(0.0, _shake - SHAKE_FALL * delta);
}

void SummonMachine::_draw(Canvas& canvas) {
    Rng& jitter = global_rng();
    // j moves the whole machine; each ball gets a further wiggle of its own below. Both shrink
    // with _shake and are exactly zero at rest.
    Vec2 j = _shake > 0 ? Vec2(jitter.randf_range(-2, 2) * _shake, jitter.randf_range(-1, 1) * _shake) : Vec2();
    Color body = tint.darkened(0.2);
    // Base and body.
    canvas.draw_rect(Rect2(j + Vec2(-78, 96), Vec2(156, 18)), UiTheme::INK);
    canvas.draw_rect(Rect2(j + Vec2(-74, 98), Vec2(148, 12)), body.darkened(0.3));
    canvas.draw_rect(Rect2(j + Vec2(-64, 40), Vec2(128, 58)), UiTheme::INK);
    canvas.draw_rect(Rect2(j + Vec2(-60, 44), Vec2(120, 52)), body);
    canvas.draw_rect(Rect2(j + Vec2(-60, 44), Vec2(120, 6)), body.lightened(0.25));
    // The chute.
    canvas.draw_rect(Rect2(j + Vec2(-18, 62), Vec2(36, 28)), UiTheme::INK);
    canvas.draw_rect(Rect2(j + Vec2(-14, 66), Vec2(28, 22)), Color(0.05, 0.04, 0.08));
    // The dome with its balls.
    Vec2 dome = j + DOME;
    canvas.draw_circle(dome, GLASS + 3, UiTheme::INK);
    canvas.draw_circle(dome, GLASS, Color(0.55, 0.75, 0.95, 0.18));
    for (const Ball& b : balls) {
        Vec2 wiggle = _shake > 0 ? Vec2(jitter.randf_range(-2, 2), jitter.randf_range(-2, 2)) * _shake : Vec2();
        canvas.draw_circle(j + b.pos + wiggle, 7.0, UiTheme::INK);
        canvas.draw_circle(j + b.pos + wiggle, 6.0, b.color);
        canvas.draw_circle(j + b.pos + wiggle + Vec2(-2, -2), 1.8, Color(1, 1, 1, 0.7));
    }
    canvas.draw_arc(dome, GLASS - 10, 3.6, 4.6, 16, Color(1, 1, 1, 0.45), 4.0);
    // The crank on the right: a gold arm with a red knob.
    Vec2 hub = j + Vec2(70, 66);
    // Angle 0 points right and growing angles turn clockwise, because y grows downwards.
    Vec2 tip = hub + Vec2(std::cos(crank_angle), std::sin(crank_angle)) * 20.0;
    canvas.draw_circle(hub, 7, UiTheme::INK);
    canvas.draw_line(hub, tip, UiTheme::INK, 7.0);
    canvas.draw_line(hub, tip, UiTheme::GOLD, 4.0);
    canvas.draw_circle(tip, 6, UiTheme::INK);
    canvas.draw_circle(tip, 4.5, UiTheme::BAD);
}

}  // namespace vt
