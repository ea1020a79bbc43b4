/*
 * Each frame `_process` hands the slots whose turn has come to `_spawn`, then ages, slows and
 * moves the live particles, and `_draw` paints them from the same array. `_particles` and
 * `_released` run in parallel, one entry per slot, and are sized together with `_amount` in
 * `set_amount`. `_time` and `_round_done` describe the current round and must be reset along with
 * the release flags.
 */
#include "engine/render/cpu_particles_2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {

CPUParticles2D::CPUParticles2D(std::string name) : Node2D(std::move(name)), _rng(global_rng().next_u32()) {
    // The slot vectors start empty; without this call the release loop would index past their end.
    set_amount(_amount);
}

void CPUParticles2D::set_amount(int n) {
    // At least one slot, so the release schedule never divides by zero.
    _amount = std::max(1, n);
    _particles.assign(static_cast<size_t>(_amount), Particle{});
    _released.assign(static_cast<size_t>(_amount), 0);
    _time = 0.0;
    _round_done = false;
}

void CPUParticles2D::set_emitting(bool on) {
    // Only a change from off to on opens a new round. Particles still alive are kept until their
    // slot is released again.
    if (on && !_emitting) {
        _time = 0.0;
        std::fill(_released.begin(), _released.end(), 0);
        _round_done = false;
    }
    _emitting = on;
}

void CPUParticles2D::restart() {
    for (auto& p : _particles) p.alive = false;
    std::fill(_released.begin(), _released.end(), 0);
    _time = 0.0;
    _round_done = false;
    _emitting = true;
}

int CPUParticles2D::alive_count() const {
    int n = 0;
    for (const auto& p : _particles) n += p.alive ? 1 : 0;
    return n;
}

Color CPUParticles2D::color_at(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t <= color_ramp[0].offset) return color_ramp[0].color;
    for (size_t i = 0; i + 1 < color_ramp.size(); ++i) {
        const ColorStop &a = color_ramp[i], &b = color_ramp[i + 1];
        // With stops at 0, 0.5 and 1, t = 0.75 passes over the first pair and blends the second at
        // (0.75 - 0.5) / 0.5 = 0.5.
        if (t <= b.offset) {
            double span = b.offset - a.offset;
            return span > 0 ? a.color.lerp(b.color, (t - a.offset) / span) : b.color;
        }
    }
    return color_ramp.back().color;
}

void CPUParticles2D::_spawn(Particle& p) {
    double base = direction.length_squared() > 0 ? direction.angle() : 0.0;
    double spread_rad = spread * std::numbers::pi / 180.0;
    double a = base + _rng.randf_range(-spread_rad, spread_rad);
    // A maximum below the minimum collapses the range to the minimum: 50 and 20 give 50.
    double speed = _rng.randf_range(velocity_min, std::max(velocity_min, velocity_max));
    Vec2 dir = Vec2::from_angle(a);
    p.alive = true;
    p.age = 0.0;
    p.damping = _rng.randf_range(damping_min, std::max(damping_min, damping_max));
    p.scale = _rng.randf_range(scale_min, std::max(scale_min, scale_max));
    if (local_coords) {
        p.pos = Vec2();
        p.vel = dir * speed;
    } else {
        Transform2D g = get_global_transform();
        p.pos = g.origin;
        // Normalising after the basis is applied lets the emitter's rotation turn the particle
        // while its scale leaves the speed alone.
        p.vel = g.basis_xform(dir).normalized() * speed;
    }
}

void CPUParticles2D::_process(double delta) {
    double life = lifetime > 0 ? lifetime : 0.001;
    // Release the slots whose moment in this round has come.
    if (_emitting && !_round_done) {
        _time += delta;
        // With a life of 1 and 8 slots, slot 2 is due at 0.25; explosiveness 0.5 halves the window
        // and makes that 0.125.
        double window = life * (1.0 - std::clamp(explosiveness, 0.0, 1.0));
        for (int i = 0; i < _amount; ++i) {
            if (_released[static_cast<size_t>(i)]) continue;
            double at = window * i / _amount;
            if (_time + 1e-9 < at) continue;
            _released[static_cast<size_t>(i)] = 1;
            Particle& p = _particles[static_cast<size_t>(i)];
            _spawn(p);
            // At time 0.3 with a step of 0.1, a slot due at 0.25 starts at -0.05 and reaches its
            // true age, 0.05, in the loop below.
            p.age = std::max(0.0, _time - at) - delta;  // aged below by this frame's step
            if (p.age < -delta) p.age = -delta;
        }
        if (std::all_of(_released.begin(), _released.end(), [](char c) { return c != 0; })) {
            if (one_shot) {
                _round_done = true;
            } else if (_time >= life) {
                // Subtracting the life keeps the overshoot, so rounds do not drift: 1.04 becomes
                // 0.04 for a life of 1.
                _time -= life;
                std::fill(_released.begin(), _released.end(), 0);
            }
        }
    }
    for (auto& p : _particles) {
        if (!p.alive) continue;
        p.age += delta;
        if (p.age >= life) {
            p.alive = false;
            continue;
        }
        p.vel += gravity * delta;
        if (p.damping > 0) {
            double s = p.vel.length();
            // Damping shortens the velocity without turning it, and stops at zero so that a long
            // step cannot reverse the motion.
            double ns = std::max(0.0, s - p.damping * delta);
            p.vel = s > 0 ? p.vel * (ns / s) : p.vel;
        }
        p.pos += p.vel * delta;
    }
    if (one_shot && _round_done && _emitting && alive_count() == 0) {
        // Emission is switched off before the signal, so a handler may restart the emitter. The
        // handler may also free the node, hence the check through `self` before a member is read.
        _emitting = false;
        NodeRef<Node> self(this);
        finished.emit();
        if (self.get() && free_when_finished) queue_free();
    }
}

void CPUParticles2D::_draw(Canvas& canvas) {
    double life = lifetime > 0 ? lifetime : 0.001;
    // World positions already hold the emitter's placement, so its transform is cancelled here.
    if (!local_coords) canvas.set_transform(get_global_transform().affine_inverse());
    for (const auto& p : _particles) {
        if (!p.alive) continue;
        Color c = color_at(p.age / life);
        if (texture) {
            Vec2 s = texture.size() * p.scale;
            canvas.draw_texture_rect(texture, Rect2(p.pos - s * 0.5, s), c);
        } else {
            canvas.draw_rect(Rect2(p.pos - Vec2(p.scale, p.scale) * 0.5, Vec2(p.scale, p.scale)), c);
        }
    }
}

}  // namespace vt
