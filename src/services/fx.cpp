/*
 * Draws the game's short-lived visual effects and the screen-wide flash, shake and hit stop. The
 * public calls create self-freeing nodes under the world set by attach(), so positions are in that
 * node's coordinates. Without a usable world nothing is drawn, but calls that take on_hit still
 * run it at once. Emitters report entering and leaving the tree to a shared count that thins out
 * later bursts, and damage numbers share a list so that new ones avoid those still showing. Flash
 * and shake state lives in Fx itself; callbacks and emitters reach it through NodeRef, because Fx
 * may go first.
 */
#include "services/fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/cpu_particles_2d.h"
#include "engine/render/image.h"
#include "engine/scene/ease.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "services/clear_shift.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/ui_theme.h"
#include "engine/ui/label.h"
#include "services/singleton.h"

namespace vt {

namespace {

double rnd(double a, double b) { return global_rng().randf_range(a, b); }
double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
Vec2 perp(Vec2 v) { return Vec2(-v.y, v.x); }

// The base of every effect object: counts its own age in game time, keeps running while the tree
// is paused, and frees itself at its end.
class Effect : public Node2D {
public:
    explicit Effect(std::string name) : Node2D(std::move(name)) { set_process_mode(ProcessMode::Always); }
    void _process(double delta) override {
        // Age grows before step() runs, so step() and done() see the same time, and an arrival
        // handled in step() still happens in the frame that frees the node. The first test avoids
        // freeing twice when step() has already queued it.
        age += delta;
        step(delta);
        if (!is_queued_for_deletion() && done()) queue_free();
    }
    virtual void step(double) {}
    virtual bool done() const { return age >= end; }
    double age = 0.0;
    double end = 1.0;
};

// A particle emitter counted against the budget from its creation until it leaves the world.
class Emitter : public CPUParticles2D {
public:
    explicit Emitter(NodeRef<Fx> fx) : CPUParticles2D("FxEmitter"), _fx(fx) {
        set_process_mode(ProcessMode::Always);
        gravity = Vec2(0, 0);
    }
    void _enter_tree() override {
        // The flag pairs births with deaths: without it, an emitter that leaves the tree without
        // having been counted would lower the budget count. _exit_tree() clears it, so entering
        // again counts again.
        if (!_counted && _fx) {
            _fx->_emitter_born();
            _counted = true;
        }
    }
    void _exit_tree() override {
        if (_counted && _fx) _fx->_emitter_gone();
        _counted = false;
    }

private:
    NodeRef<Fx> _fx;
    bool _counted = false;
};

// An arc that grows from radius 4 to its full size over the duration while it fades. The fade
// starts at 0.3 of the duration and lasts one whole duration, hence the end at 1.3: with 0.5 s,
// full size comes at 0.5 s, and the fade runs from 0.15 s to 0.65 s.
class Ring : public Effect {
public:
    Ring(Color c, double radius, double duration, double width) : Effect("FxRing"), _c(c), _to(radius), _d(duration), _w(width) {
        end = 1.3 * duration;
    }
    void _draw(Canvas& c) override {
        double k = ease(Trans::Cubic, EaseType::Out, clamp01(age / _d));
        double r = 4.0 + (_to - 4.0) * k;
        double fade = clamp01((age - 0.3 * _d) / _d);
        c.draw_arc(Vec2(), r, 0, 2 * std::numbers::pi, 32, _c.with_alpha(_c.a * (1 - fade)), _w);
    }

private:
    Color _c;
    double _to, _d, _w;
};

// A straight beam with an optional flickering glow.
class Beam : public Effect {
public:
    Beam(Vec2 a, Vec2 b, Color c, double width, double hold) : Effect("FxBeam"), _a(a), _b(b), _c(c), _w(width), _hold(hold) {
        // The sum of the phases in width_now(): swell, settle, hold and shrink. Changing a phase
        // there means changing this sum too, or the beam is cut off or lingers unseen.
        end = 0.06 + 0.08 + hold + 0.18;
    }
    // Takes each finished phase's length off t in turn, so a branch works from its own start. For
    // width 10 at age 0.1 the swell is over, t is 0.04 of the settling 0.08, and the result is 13
    // - 3 * 0.5 = 11.5.
    double width_now() const {
        double t = age;
        if (t < 0.06) return 1.3 * _w * ease(Trans::Quad, EaseType::Out, t / 0.06);
        t -= 0.06;
        if (t < 0.08) return 1.3 * _w + (_w - 1.3 * _w) * (t / 0.08);
        t -= 0.08;
        if (t < _hold) return _w;
        t -= _hold;
        return _w * (1.0 - ease(Trans::Quad, EaseType::In, clamp01(t / 0.18)));
    }
    void _draw(Canvas& c) override {
        double width = width_now();
        if (width <= 0.1) return;
        double w = width * rnd(0.85, 1.1);
        c.draw_line(_a, _b, _c.with_alpha(0.18), 3.2 * w);
        c.draw_line(_a, _b, _c.with_alpha(0.5), 2 * w);
        c.draw_line(_a, _b, _c, w);
        c.draw_line(_a, _b, Color(1, 1, 1, 1), std::max(0.35 * w, 1.0));
    }

private:
    Vec2 _a, _b;
    Color _c;
    double _w, _hold;
};

// Square sparks thrown sideways off a beam.
class LineSparks : public Effect {
public:
    LineSparks(Vec2 a, Vec2 b, Color c, double half_width, double emit_time)
        : Effect("FxSparks"), _a(a), _b(b), _c(c.lightened(0.55)), _half(half_width), _emit(emit_time) {
        // Sparks per second, by beam length: 200 units give 140, while lengths under about 71 stay
        // at 50 and those over about 371 at 260.
        _rate = std::clamp((b - a).length() * 0.7, 50.0, 260.0);
    }
    void step(double dt) override {
        if (age <= _emit) {
            // Carries the fraction of a spark over to the next frame, so the rate holds at any
            // frame length. At 140 per second and 1/60 s, 2.33 builds up: two sparks are thrown
            // and 0.33 is kept.
            _acc += _rate * dt;
            Vec2 along = (_b - _a).normalized(), side = perp(along);
            while (_acc >= 1.0) {
                _acc -= 1.0;
                double s = global_rng().randf() < 0.5 ? -1.0 : 1.0;
                Spark k;
                k.pos = _a.lerp(_b, global_rng().randf()) + side * (s * rnd(0, _half));
                k.vel = side * (s * rnd(60, 200)) + along * rnd(-50, 50);
                k.life = rnd(0.3, 0.6);
                k.size = rnd(3, 5.5);
                k.color = global_rng().randf() < 0.45 ? Fx::PALE : _c;
                _sparks.push_back(k);
            }
        }
        // Capped at 1 so that a long frame stops the sparks instead of reversing them: at 0.25 s
        // or more, keep is 0.
        double keep = 1.0 - std::min(4.0 * dt, 1.0);
        for (auto& k : _sparks) {
            k.age += dt;
            k.pos = k.pos + k.vel * dt;
            k.vel = k.vel * keep;
        }
        std::erase_if(_sparks, [](const Spark& k) { return k.age >= k.life; });
    }
    // Ignores end: emission must be over and the last spark gone. The test is strict because
    // step() still emits at exactly _emit.
    bool done() const override { return age > _emit && _sparks.empty(); }
    void _draw(Canvas& c) override {
        for (const auto& s : _sparks) {
            double k = 1.0 - s.age / s.life;
            double side = std::round(s.size * (0.4 + 0.6 * k));
            Vec2 p(std::round(s.pos.x), std::round(s.pos.y));
            c.draw_rect(Rect2(p.x - side / 2 - 1, p.y - side / 2 - 1, side + 2, side + 2), Color(0.08, 0.05, 0.11, 0.7 * k));
            c.draw_rect(Rect2(p.x - side / 2, p.y - side / 2, side, side), s.color.with_alpha(std::min(1.0, 1.4 * k)));
        }
    }
    size_t sparks() const { return _sparks.size(); }

private:
    struct Spark {
        Vec2 pos, vel;
        double age = 0, life = 0.5, size = 4;
        Color color;
    };
    Vec2 _a, _b;
    Color _c;
    double _half, _emit, _rate, _acc = 0.0;
    std::vector<Spark> _sparks;
};

// Streaks flowing into a point, with a growing glow.
class Converge : public Effect {
public:
    static constexpr int STREAKS = 34;
    Converge(Color c, double radius, double duration) : Effect("FxConverge"), _c(c), _d(duration) {
        end = duration + 0.05;
        for (auto& s : _streaks) {
            s.angle = rnd(0, 2 * std::numbers::pi);
            s.start = radius * rnd(1.0, 1.6);
            // At most 0.55 of the duration, so the divisor _d - s.delay in _draw() stays at 0.45
            // of it or more.
            s.delay = rnd(0, 0.55 * duration);
            s.speed = rnd(0.85, 1.15);
            s.thick = rnd(2, 3.5);
            s.color = global_rng().randf() < 0.35 ? Fx::PALE : c.lightened(0.4);
        }
    }
    void _draw(Canvas& c) override {
        for (const auto& s : _streaks) {
            if (age < s.delay) continue;
            double k = clamp01((age - s.delay) / (_d - s.delay) * s.speed);
            if (k >= 1.0) continue;
            double dist = s.start * (1 - k * k);
            Vec2 dir = Vec2::from_angle(s.angle);
            // The tail points outwards and is 6 to 20 units long, but near the centre no longer
            // than the distance left.
            Vec2 p = dir * dist, q = dir * (dist + std::min(dist, 6 + 14 * k));
            double alpha = std::min(1.0, 4 * k);
            c.draw_line(p, q, Color(0.08, 0.05, 0.11, 0.7 * alpha), s.thick + 2);
            c.draw_line(p, q, s.color.with_alpha(alpha), s.thick);
        }
        double g = clamp01(age / _d);
        c.draw_circle(Vec2(), 3 + 7 * g, _c.with_alpha(0.25 + 0.35 * g));
        c.draw_circle(Vec2(), 1.5 + 3.5 * g, Color(1, 1, 1, 0.5 + 0.5 * g));
    }

private:
    struct Streak {
        double angle, start, delay, speed, thick;
        Color color;
    };
    Color _c;
    double _d;
    std::array<Streak, STREAKS> _streaks;
};

// A ring that shrinks onto a point (the second half of a charge).
class ShrinkRing : public Effect {
public:
    ShrinkRing(Color c, double radius, double duration) : Effect("FxRing"), _c(c), _r(radius), _d(duration) { end = duration; }
    void _draw(Canvas& c) override {
        double k = ease(Trans::Quad, EaseType::In, clamp01(age / _d));
        c.draw_arc(Vec2(), _r + (4 - _r) * k, 0, 2 * std::numbers::pi, 32, _c, 2);
    }

private:
    Color _c;
    double _r, _d;
};

// A jagged bolt, re-jagged every 0.05 s.
class Bolt : public Effect {
public:
    Bolt(Vec2 a, Vec2 b, Color c, double width, double duration) : Effect("FxBolt"), _a(a), _b(b), _c(c), _w(width), _d(duration) {
        end = duration;
        // One segment per 14 units and at least 3: a bolt of 100 units has 7. It must be set
        // before _jag(), which is called here so that the first draw has points.
        _n = std::max(static_cast<int>((b - a).length() / 14), 3);
        _jag();
    }
    void step(double dt) override {
        _since += dt;
        if (_since >= 0.05) {
            _since = 0;
            _jag();
        }
    }
    void _draw(Canvas& c) override {
        double alpha = age < 0.6 * _d ? 1.0 : 1.0 - clamp01((age - 0.6 * _d) / (0.4 * _d));
        c.draw_polyline(_points, _c.with_alpha(0.35 * alpha), 3 * _w);
        c.draw_polyline(_points, _c.with_alpha(alpha), _w);
        c.draw_polyline(_points, Color(1, 1, 1, alpha), std::max(0.4 * _w, 1.0));
    }

private:
    void _jag() {
        _points.clear();
        Vec2 side = perp((_b - _a).normalized());
        for (int i = 0; i <= _n; ++i) {
            Vec2 p = _a.lerp(_b, static_cast<double>(i) / _n);
            // The two end points stay unshifted, so the bolt keeps touching its source and its
            // target however it is re-jagged.
            if (i > 0 && i < _n) p = p + side * rnd(-9, 9);
            _points.push_back(p);
        }
    }
    Vec2 _a, _b;
    Color _c;
    double _w, _d, _since = 0;
    int _n;
    std::vector<Vec2> _points;
};

// A pulsing warning area: a circle, or a band a to b.
class Zone : public Effect {
public:
    Zone(Vec2 a, Vec2 b, Color c, double width, double duration, double radius)
        : Effect("FxZone"), _a(a), _b(b), _c(c), _w(width), _r(radius) {
        end = duration;
    }
    void _draw(Canvas& c) override {
        double p = 0.5 + 0.5 * std::sin(28 * age);
        Color fill = _c.with_alpha(0.18 + 0.16 * p);
        Color edge = _c.lightened(0.35).with_alpha(0.6 + 0.4 * p);
        // A positive radius selects the circle around _a, and then _b and the width are not used;
        // otherwise the band is drawn.
        if (_r > 0) {
            c.draw_circle(_a, _r, fill);
            c.draw_arc(_a, _r, 0, 2 * std::numbers::pi, 48, edge, 2.5);
            return;
        }
        Vec2 side = perp((_b - _a).normalized()) * (_w / 2);
        std::array<Vec2, 4> band = {_a + side, _b + side, _b - side, _a - side};
        c.draw_polygon(band, fill);
        c.draw_line(_a + side, _b + side, edge, 2.5);
        c.draw_line(_a - side, _b - side, edge, 2.5);
    }

private:
    Vec2 _a, _b;
    Color _c;
    double _w, _r;
};

// The base of the travelling effects: on_hit exactly once at arrival.
class Traveller : public Effect {
public:
    using Effect::Effect;
    void hit() {
        if (on_hit) {
            // Takes the callback out before calling it, so that a callback that leads back here
            // cannot fire it again. The explicit nullptr is needed because a moved-from callback
            // is not sure to be empty.
            auto fn = std::move(on_hit);
            on_hit = nullptr;
            fn();
        }
    }
    Fx::Callback on_hit;
};

// Flies a straight line with growing speed. Its end equals the arrival time, so the hit runs in
// step() and the node is queued for deletion right after, in the same frame. The rotation is set
// once, since the heading does not change.
class Meteor : public Traveller {
public:
    Meteor(Vec2 a, Vec2 b, Color c, double duration) : Traveller("FxMeteor"), _a(a), _b(b), _c(c), _d(duration) {
        end = duration;
        set_position(a);
        set_rotation((b - a).angle());
    }
    void step(double) override {
        set_position(_a.lerp(_b, ease(Trans::Quad, EaseType::In, clamp01(age / _d))));
        if (age >= _d) hit();
    }
    void _draw(Canvas& c) override {
        // Facing +x: the tail lies behind, along -x.
        c.draw_line(Vec2(-34, 0), Vec2(), _c.with_alpha(0.35), 12);
        c.draw_line(Vec2(-34 * 0.7, 0), Vec2(), _c, 6);
        c.draw_circle(Vec2(), 7, _c.with_alpha(0.6));
        c.draw_circle(Vec2(), 4, Color(1, 1, 1, 1));
    }

private:
    Vec2 _a, _b;
    Color _c;
    double _d;
};

// Follows a cubic curve that leaves the start in a random direction and bends towards the target.
// While the target node lives, its position is read anew on each step; once it is gone, the last
// known point stays the goal. After landing the node stays on, undrawn, so that its trail can
// fade.
class Missile : public Traveller {
public:
    Missile(Vec2 a, Vec2 end_point, NodeRef<Node2D> target, Color c, double duration, double size)
        : Traveller("FxMissile"), _a(a), _end(end_point), _target(target), _c(c), _d(duration), _s(size) {
        // The extra 0.35 s matches the lifetime of the trail's particles set in _launch_missile();
        // a shorter wait would remove the last ones while still visible.
        end = duration + 0.35;
        _c1 = a + Vec2::from_angle(rnd(0, 2 * std::numbers::pi)) * rnd(70, 110);
        set_position(a);
    }
    void step(double) override {
        if (Node2D* t = _target.get()) _end = _world_point(t);
        if (!_landed) {
            double k = ease(Trans::Sine, EaseType::In, clamp01(age / _d));
            Vec2 c2 = _c1.lerp(_end, 0.55);
            double u = 1 - k;
            Vec2 p = _a * (u * u * u) + _c1 * (3 * u * u * k) + c2 * (3 * u * k * k) + _end * (k * k * k);
            Vec2 moved = p - position();
            if (moved.length() > 0.1) set_rotation(moved.angle());
            set_position(p);
            if (age >= _d) {
                hit();
                _landed = true;
                if (auto* t = trail.get()) t->set_emitting(false);
            }
        }
    }
    void _draw(Canvas& c) override {
        if (_landed) return;  // the trail, a child, draws on its own
        c.draw_line(Vec2(-3 * _s, 0), Vec2(), _c.with_alpha(0.5), 2.2 * _s);
        // A dark rim, so a missile of the floor's own colour still reads.
        c.draw_rect(Rect2(-1.2 * _s - 1, -0.7 * _s - 1, 2.4 * _s + 2, 1.4 * _s + 2), Fx::OUTLINE.with_alpha(0.85));
        c.draw_circle(Vec2(), 1.5 * _s, _c.with_alpha(0.5));
        c.draw_rect(Rect2(-1.2 * _s, -0.7 * _s, 2.4 * _s, 1.4 * _s), _c);
        c.draw_rect(Rect2(0.05 * _s, -0.4 * _s, 0.9 * _s, 0.8 * _s), Color(1, 1, 1, 1));
    }
    NodeRef<CPUParticles2D> trail;

private:
    Vec2 _world_point(Node2D* t) const {
        // The missile's position is relative to its parent, so the target's global position is
        // converted to the same space; under a parent that is no Node2D, the global value is used
        // as it is.
        auto* w = dynamic_cast<Node2D*>(parent());
        return w ? w->to_local(t->global_position()) : t->global_position();
    }
    Vec2 _a, _end, _c1;
    NodeRef<Node2D> _target;
    Color _c;
    double _d, _s;
    bool _landed = false;
};

// Flies along a quadratic curve and keeps its last 7 positions as a tail. The node itself stays
// where it is and draws in the world's coordinates, unlike Meteor and Missile, which move the
// node.
class Dot : public Traveller {
public:
    Dot(Vec2 a, Vec2 b, Color c, double duration, double size) : Traveller("FxDot"), _a(a), _b(b), _c(c), _d(duration), _s(size) {
        end = duration;
        Vec2 n = perp((b - a).normalized());
        // An offset of 40 at the control point bends the path by 20 at its middle, since that
        // point weighs one half there.
        _ctrl = a.lerp(b, 0.5) + n * rnd(-40, 40);
        // Makes sure _trail.back() in _draw() has an element even before the first step.
        _trail.push_back(a);
    }
    void step(double) override {
        double k = clamp01(age / _d);
        double u = 1 - k;
        Vec2 p = _a * (u * u) + _ctrl * (2 * u * k) + _b * (k * k);
        _trail.push_back(p);
        while (_trail.size() > 7) _trail.pop_front();
        if (age >= _d) hit();
    }
    void _draw(Canvas& c) override {
        size_t n = _trail.size();
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i + 1) / static_cast<double>(n);
            c.draw_circle(_trail[i], _s * (0.4 + 0.6 * t), _c.with_alpha(0.35 * t));
        }
        Vec2 p = _trail.back();
        c.draw_circle(p, 1.6 * _s, _c.with_alpha(0.45));
        c.draw_rect(Rect2(p.x - _s, p.y - _s, 2 * _s, 2 * _s), _c);
        c.draw_rect(Rect2(p.x - _s / 2, p.y - _s / 2, _s, _s), Color(1, 1, 1, 1));
    }

private:
    Vec2 _a, _b, _ctrl;
    Color _c;
    double _d, _s;
    std::deque<Vec2> _trail;
};

}  // namespace

// --- Fx -------------------------------------------------------------------------------------------

Fx::Fx() : Node(NAME) {
    set_process_mode(ProcessMode::Always);
    _px = Texture::from_image(Image::from_rows({"#"}));
    _dot = Texture::from_image(Image::from_rows({".#.", "###", ".#."}));
    _star = Texture::from_image(Image::from_rows({"..#..", "..#..", "#####", "..#..", "..#.."}));
}

Fx::~Fx() = default;

void Fx::_ready() {
    _overlay = make_child<CanvasLayer>(OVERLAY_LAYER, "FxOverlay");
    auto* rect = _overlay->make_child<Node2D>("Flash");
    NodeRef<Fx> self(this);
    rect->draw_hook = [self](Canvas& c) {
        // The flash tween changes only the colour's alpha; at zero nothing is drawn. The size is
        // asked for on each draw, so the rectangle follows a changed layout.
        if (!self || self->_flash_color.a <= 0.0) return;
        Vec2 size = singleton<Layout>() ? singleton<Layout>()->size() : Vec2(Layout::WIDTH, Layout::MIN_HEIGHT);
        c.draw_rect(Rect2(Vec2(), size), self->_flash_color);
    };
}

std::shared_ptr<Texture> Fx::particle_texture(std::string_view kind) const {
    if (kind == "dot") return _dot;
    if (kind == "star") return _star;
    return _px;
}

// Takes the target's present position as its rest position, so call this while the target stands
// where it belongs: _process() puts it back there when no shake is running. Leftover shake is
// dropped. A null target turns shaking off.
void Fx::attach(Node* w, Node2D* shake) {
    _world = NodeRef<Node>(w);
    _shake_target = NodeRef<Node2D>(shake);
    _shake_origin = shake ? shake->position() : Vec2();
    _shake = 0.0;
}

// The gate for new effects: a world that has been freed, taken out of the tree or marked for
// deletion counts as none.
Node* Fx::world() const {
    Node* w = _world.get();
    return w && w->is_inside_tree() && !w->is_queued_for_deletion() ? w : nullptr;
}

Node2D* Fx::shake_target() const { return _shake_target.get(); }

// Full amount up to half of MAX_EMITTERS, half the amount above that, nothing at the limit. A
// burst of 14 becomes 7; the floor of 2 keeps tiny bursts from vanishing.
int Fx::_budget(int amount) const {
    if (_emitters >= MAX_EMITTERS) return 0;
    if (_emitters > MAX_EMITTERS / 2) return std::max(amount / 2, 2);
    return amount;
}

void Fx::burst(Vec2 pos, Color color, const BurstSpec& s) {
    Node* w = world();
    if (!w || s.amount <= 0) return;
    int amount = _budget(s.amount);
    if (amount <= 0) return;
    auto* e = w->make_child<Emitter>(NodeRef<Fx>(this));
    e->set_position(pos);
    e->texture = TextureRegion(particle_texture(s.kind));
    e->one_shot = true;
    e->explosiveness = 0.95;
    e->set_amount(amount);
    e->lifetime = s.lifetime;
    e->spread = s.spread;
    e->direction = s.dir;
    e->velocity_min = 0.4 * s.speed;
    e->velocity_max = s.speed;
    e->damping_min = 0.8 * s.speed;
    e->damping_max = 1.6 * s.speed;
    e->gravity = Vec2(0, s.gravity);
    // The one-pixel texture is scaled up more, as the dot and star shapes are already 3 and 5
    // pixels wide.
    bool px = e->texture.texture == _px;
    e->scale_min = px ? 2 : 1;
    e->scale_max = px ? 4 : 2;
    e->color_ramp = {{{0.0, color.lightened(0.5)}, {0.35, color}, {1.0, color.with_alpha(0)}}};
    e->free_when_finished = true;
    e->restart();
}

Fx::BurstSpec Fx::element_burst(std::string_view element, double s) {
    // Scales the count, rounded down; the speed grows with s as well, while lifetime and gravity
    // stay. Fire at 1.5 gives 21 particles at speed 165; a small enough s gives 0, which burst()
    // ignores. Negative gravity makes fire and dark drift upwards.
    auto n = [s](double base) { return static_cast<int>(std::floor(base * s)); };
    if (element == "fire") return {n(14), 110 * s, "px", 0.45, 180, UP, -120};
    if (element == "water") return {n(14), 120 * s, "dot", 0.5, 180, UP, 220};
    if (element == "wood") return {n(16), 90 * s, "dot", 0.6, 180, UP, 40};
    if (element == "light") return {n(10), 140 * s, "star", 0.4, 180, UP, 0};
    if (element == "dark") return {n(14), 70 * s, "px", 0.7, 180, UP, -30};
    return {n(12), 120 * s, "px", 0.5, 180, UP, 0};
}

void Fx::element_hit(Vec2 pos, std::string_view element, double strength) {
    burst(pos, GameData::element_color(element), element_burst(element, strength));
}

void Fx::ring(Vec2 pos, Color color, double radius, double duration, double width) {
    Node* w = world();
    if (!w) return;
    w->make_child<Ring>(color, radius, duration, width)->set_position(pos);
}

void Fx::heavy_beam(Vec2 a, Vec2 b, Color color, double width, double hold) {
    Node* w = world();
    if (!w) return;
    w->make_child<Beam>(a, b, color, width, hold);
    // The sparks run for the hold plus 0.14 s, which is the beam's swell and settling (0.06 +
    // 0.08), so no new ones appear once the beam begins to shrink.
    w->make_child<LineSparks>(a, b, color, 0.5 * width, hold + 0.14);
}

void Fx::charge(Vec2 pos, Color color, double radius, double duration) {
    Node* w = world();
    if (!w) return;
    w->make_child<Converge>(color, radius, duration)->set_position(pos);
    w->make_child<ShrinkRing>(color, radius, duration)->set_position(pos);
}

void Fx::lightning(Vec2 a, Vec2 b, Color color, double width, double duration) {
    Node* w = world();
    if (!w) return;
    w->make_child<Bolt>(a, b, color, width, duration);
    burst(b, color, 12, 110, "px", 0.35);
}

void Fx::telegraph(Vec2 a, Vec2 b, Color color, double width, double duration, double radius) {
    Node* w = world();
    if (!w) return;
    w->make_child<Zone>(a, b, color, width, duration, radius);
}

void Fx::meteor(Vec2 a, Vec2 b, Color color, double duration, Callback on_hit) {
    Node* w = world();
    if (!w) {
        // Runs before this call returns, so game logic tied to the hit goes on without a world; a
        // caller must be ready for that.
        if (on_hit) on_hit();
        return;
    }
    w->make_child<Meteor>(a, b, color, duration)->on_hit = std::move(on_hit);
}

void Fx::missile(Vec2 a, Vec2 target, Color color, double duration, Callback on_hit, double size) {
    _launch_missile(a, target, NodeRef<Node2D>(), color, duration, std::move(on_hit), size);
}

void Fx::missile(Vec2 a, Node2D* target, Color color, double duration, Callback on_hit, double size) {
    Vec2 at = a;
    if (target) {
        auto* w = dynamic_cast<Node2D*>(world());
        at = w ? w->to_local(target->global_position()) : target->global_position();
    }
    _launch_missile(a, at, NodeRef<Node2D>(target), color, duration, std::move(on_hit), size);
}

void Fx::_launch_missile(Vec2 a, Vec2 target, NodeRef<Node2D> homing, Color color, double duration, Callback on_hit,
                         double size) {
    Node* w = world();
    if (!w) {
        if (on_hit) on_hit();
        return;
    }
    auto* m = w->make_child<Missile>(a, target, homing, color, duration, size);
    m->on_hit = std::move(on_hit);
    // The trail counts against the budget but is never halved; with no room the missile flies bare.
    if (_emitters < MAX_EMITTERS) {
        // Rides with the missile; its particles stay where they were left.
        auto* e = m->make_child<Emitter>(NodeRef<Fx>(this));
        e->texture = TextureRegion(_px);
        e->one_shot = false;
        e->set_amount(18);
        e->lifetime = 0.35;
        e->spread = 180;
        e->velocity_min = 5;
        e->velocity_max = 25;
        e->scale_min = 1.5;
        e->scale_max = 3;
        e->color_ramp = {{{0.0, Color(1, 1, 1, 1)}, {0.3, color.lightened(0.3)}, {1.0, color.with_alpha(0)}}};
        e->restart();
        m->trail = NodeRef<CPUParticles2D>(e);
    }
}

void Fx::projectile(Vec2 a, Vec2 b, Color color, double duration, Callback on_hit, double size) {
    Node* w = world();
    if (!w) {
        if (on_hit) on_hit();
        return;
    }
    w->make_child<Dot>(a, b, color, duration, size)->on_hit = std::move(on_hit);
}

std::unique_ptr<Label> Fx::_make_text_label(std::string text, bool big, Color color, Vec2 size, int z) {
    auto* theme = singleton<UiTheme>();
    auto label = theme ? theme->label(std::move(text), big ? 16 : 8, color, true) : std::make_unique<Label>(std::move(text));
    if (!theme) {
        label->add_theme_font_size_override("font_size", big ? 16 : 8);
        label->add_theme_color_override("font_color", color);
    }
    label->add_theme_color_override("font_outline_color", OUTLINE);
    label->add_theme_constant_override("outline_size", 4);
    label->set_horizontal_alignment(HAlign::Center);
    label->set_vertical_alignment(VAlign::Center);
    label->set_mouse_filter(MouseFilter::Ignore);
    label->set_process_mode(ProcessMode::Always);
    label->set_size(size);
    label->set_z_index(z);
    return label;
}

Label* Fx::_text_label(Node* w, std::string text, bool big, Color color, Vec2 size, int z) {
    return w->add_child(_make_text_label(std::move(text), big, color, size, z));
}

Rect2 Fx::_float_box(Vec2 pos, double text_w) {
    // Capped at the frame so that the clamp's upper limit, FRAME_WIDTH - width, cannot turn
    // negative.
    double width = std::min(FRAME_WIDTH, std::ceil(text_w) + 2 * TEXT_MARGIN);
    return Rect2(std::clamp(pos.x - width / 2, 0.0, FRAME_WIDTH - width), pos.y - 10, width, 20);
}

Rect2 Fx::shown_text_rect(Label* label) {
    if (!label) return Rect2();
    Vec2 t = label->text_size(), box = label->size(), at = label->position();
    // Repeats the centring in whole units: a text 51 wide in a box of 160 starts floor(54.5) = 54
    // units in.
    return Rect2(at.x + std::floor((box.x - t.x) * 0.5), at.y + std::floor((box.y - t.y) * 0.5), t.x, t.y);
}

Rect2 Fx::float_text_rect(Vec2 pos, const std::string& text, bool big) const {
    // Builds the label as float_text() does but outside the tree, so the rectangle foretells where
    // that text would begin. Keep the two in step; the probe is freed on return.
    std::unique_ptr<Label> probe = _make_text_label(text, big, Color(), Vec2(160, 20), 20);
    Rect2 box = _float_box(pos, probe->text_size().x);
    probe->set_size(box.size);
    probe->set_position(box.position);
    return shown_text_rect(probe.get());
}

Label* Fx::float_text(Vec2 pos, std::string text, Color color, bool big, double rise, double duration) {
    Node* w = world();
    if (!w) return nullptr;
    Label* t = _text_label(w, std::move(text), big, color, Vec2(160, 20), 20);
    // The box is as wide as its text and stays on the frame: a text near a side stays over its
    // source instead of drifting onto its neighbours, and a long one ("LEGENDARY!!!") is never cut.
    Rect2 box = _float_box(pos, t->text_size().x);
    t->set_size(box.size);
    Vec2 start = box.position;
    t->set_position(start);
    // The tweens hold a NodeRef, as the label may be gone before they end. The returned pointer
    // has the same limit: it is valid at most until the last callback has the label freed.
    NodeRef<Label> ref(t);
    auto tw = t->create_tween();
    tw->tween_value<double>([ref, start](double y) {
        if (ref) ref->set_position(Vec2(start.x, y));
    }, start.y, start.y - rise, duration).set_trans(Trans::Back).set_ease(EaseType::Out);
    // Starts at 60% of the duration and takes 40%, so the fade ends together with the rise: for 1
    // s, from 0.6 s to 1.0 s.
    tw->parallel().tween_value<double>([ref](double a) {
        if (ref) ref->set_modulate(Color(1, 1, 1, a));
    }, 1.0, 0.0, 0.4 * duration).set_delay(0.6 * duration);
    tw->tween_callback([ref] {
        if (ref) ref->queue_free();
    });
    return t;
}

void Fx::damage_number(Vec2 pos, int64_t amount, bool crit, Color color, bool tick, std::span<const Rect2> keep_clear) {
    Node* w = world();
    if (amount <= 0 || !w) return;
    pos = pos + Vec2(rnd(-10, 10), rnd(-6, 2));
    bool big = crit || big_numbers || amount >= 10000;
    Label* t = _text_label(w, std::to_string(amount), big, crit ? CRIT : color, Vec2(120, 20), 21);
    Vec2 start(std::clamp(pos.x - 60, 0.0, 240.0), pos.y - 10);
    // Measured at its full amount, then moved above any number still showing there, so several hits
    // on one target in a row stay readable.
    start.y = _above_other_numbers(*t, start, keep_clear);
    // Added after the placing above, so the number does not avoid itself, and measured before a
    // ticking one is set to "0", so the full width stays reserved.
    _numbers.push_back({NodeRef<Label>(t), t->text_size()});
    if (tick) t->set_text("0");
    t->set_position(start);
    // Scales about the box's centre.
    t->set_pivot_offset(Vec2(60, 10));
    t->set_scale(Vec2(1.8, 1.8));
    NodeRef<Label> ref(t);
    auto set_scale = [ref](double s) {
        if (ref) ref->set_scale(Vec2(s, s));
    };
    auto tw = t->create_tween();
    if (!tick) {
        tw->tween_value<double>(set_scale, 1.8, 1.0, 0.12).set_trans(Trans::Back).set_ease(EaseType::Out);
    } else {
        tw->tween_value<double>([ref](double v) {
            if (ref) ref->set_text(std::to_string(static_cast<int64_t>(v)));
        }, 0.0, static_cast<double>(amount), 0.4).set_trans(Trans::Cubic).set_ease(EaseType::Out);
        tw->parallel().tween_value<double>(set_scale, 1.8, 1.0, 0.12).set_trans(Trans::Back).set_ease(EaseType::Out);
        tw->tween_value<double>(set_scale, 1.0, 1.4, 0.06);
        tw->tween_value<double>(set_scale, 1.4, 1.0, 0.1);
        tw->tween_interval(0.35);
    }
    tw->tween_value<double>([ref, start](double y) {
        if (ref) ref->set_position(Vec2(start.x, y));
    }, start.y, start.y - NUMBER_RISE, 0.4).set_trans(Trans::Quad).set_ease(EaseType::Out);
    // Begins 0.3 s into the 0.4 s rise and ends at 0.55 s, so the number has stopped moving when
    // it disappears.
    tw->parallel().tween_value<double>([ref](double a) {
        if (ref) ref->set_modulate(Color(1, 1, 1, a));
    }, 1.0, 0.0, 0.25).set_delay(0.3);
    tw->tween_callback([ref] {
        if (ref) ref->queue_free();
    });
}

double Fx::_above_other_numbers(Label& t, Vec2 start, std::span<const Rect2> keep_clear) {
    std::erase_if(_numbers, [](const ShownNumber& n) { return !n.label; });
    // The drawn text inside a label's box (the text is centred in it).
    auto text_rect = [](Vec2 at, Vec2 box, Vec2 text) { return Rect2(at + (box - text) / 2.0, text); };
    Vec2 box = t.size(), text = t.text_size();
    Rect2 mine = text_rect(start, box, text);
    // Measured at their full amounts: a ticking number still counting up grows to that.
    std::vector<Rect2> shown;
    for (const ShownNumber& other : _numbers)
        shown.push_back(text_rect(other.label->position(), other.label->size(), other.text));
    // Stretched down by the rise: a number starting just under one would climb through it.
    for (const Rect2& r : keep_clear) shown.push_back(Rect2(r.position, r.size + Vec2(0, NUMBER_RISE)));
    Rect2 clear = clear_shift(mine, shown, ClearWay::UP_OVER, 1.0, MAX_NUMBER_STACK).rect;
    // Turns the top of the text back into the top of its box: with a box 20 high and a text 8
    // high, 6 is taken off. Just the height is returned, so the caller's x stays.
    return clear.top() - (box.y - text.y) / 2;
}

void Fx::flash(Color color, double strength, double duration) {
    if (reduced) strength *= 0.15;
    _flash_color = color.with_alpha(strength);
    // A previous flash would otherwise go on writing the same alpha and fight the new one.
    if (_flash_tween) _flash_tween->kill();
    NodeRef<Fx> self(this);
    _flash_tween = create_tween();
    _flash_tween->tween_value<double>([self](double a) {
        if (self) self->_flash_color.a = a;
    }, strength, 0.0, duration);
}

void Fx::shake(double amount) {
    if (reduced) return;
    // Takes the stronger value instead of adding, so many hits at once do not pile up.
    _shake = std::max(_shake, amount);
}

void Fx::_process(double delta) {
    Node2D* target = _shake_target.get();
    if (!target) return;
    if (_shake > 0.05) {
        Vec2 off(std::round(rnd(-_shake, _shake)), std::round(rnd(-_shake, _shake)));
        target->set_position(_shake_origin + off);
        // Loses 30 units a second, so a shake of 6 lasts about 0.2 s and its offsets shrink on the
        // way.
        _shake = std::max(0.0, _shake - 30.0 * delta);
    } else {
        _shake = 0.0;
        // Written on each frame without shake too, so anything else that moves the target is
        // overruled.
        target->set_position(_shake_origin);
    }
}

Task<void> Fx::hitstop(double duration) {
    // A stop requested during another is dropped: it would take the slowed scale for the normal
    // one and restore that.
    if (reduced || _hitstopping) co_return;
    SceneTree* t = tree();
    if (!t) co_return;
    _hitstopping = true;
    double scale = t->time_scale();
    t->set_time_scale(0.05 * scale);
    NodeRef<Fx> self(this);
    // Restoring must not depend on the caller living on: the wait runs on Fx itself.
    auto done = std::make_shared<bool>(false);
    // The values are passed as parameters, not captured, because a coroutine's frame keeps its
    // parameters while captures die with the temporary lambda. The shared flag outlives whichever
    // of the two tasks ends first.
    spawn([](NodeRef<Fx> self, SceneTree* t, double scale, double duration, std::shared_ptr<bool> done) -> Task<void> {
        // Waits in real time, as game time runs at a twentieth of its former speed here.
        co_await wait_real_seconds(duration, true);
        if (!self) co_return;
        t->set_time_scale(scale);
        self->_hitstopping = false;
        *done = true;
    }(self, t, scale, duration, done));
    while (self && !*done) co_await next_frame();
}

}  // namespace vt
