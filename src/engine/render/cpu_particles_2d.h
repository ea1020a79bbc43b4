// CPUParticles2D: a particle emitter simulated on the CPU each frame (game time). One-shot
// emitters release `amount` particles once, continuous ones keep releasing them every lifetime;
// explosiveness squeezes a round's releases toward its start (1: all at once). Each particle
// leaves in `direction` within `spread` degrees at a speed in its range, slows by a damping in its
// range (pixels a second per second), falls with gravity, has a scale in its range and takes its
// colour from a three-stop ramp over its life. Particles live in world coordinates (they stay
// where they were released when the emitter moves) or in the emitter's own. With no texture a
// particle is a square of its scale in pixels. `finished` fires when a one-shot round has died
// out; with free_when_finished the emitter then frees itself (fire-and-forget effects).
#pragma once

#include <array>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/node2d.h"
#include "engine/render/texture.h"

namespace vt {

struct ColorStop {
    double offset;  // share of the life, 0..1
    Color color;
};

class CPUParticles2D : public Node2D {
public:
    explicit CPUParticles2D(std::string name = "CPUParticles2D");

    // Changing the amount restarts the emitter.
    void set_amount(int n);
    int amount() const { return _amount; }
    double lifetime = 1.0;
    bool one_shot = false;
    double explosiveness = 0.0;
    Vec2 direction{1.0, 0.0};
    double spread = 45.0;  // degrees either side
    double velocity_min = 0.0, velocity_max = 0.0;
    double damping_min = 0.0, damping_max = 0.0;
    Vec2 gravity{0.0, 980.0};
    double scale_min = 1.0, scale_max = 1.0;
    // Three stops; colours between them blend linearly.
    std::array<ColorStop, 3> color_ramp{{{0.0, Color()}, {0.5, Color()}, {1.0, Color()}}};
    TextureRegion texture;
    bool local_coords = false;
    bool free_when_finished = false;

    bool is_emitting() const { return _emitting; }
    // Starts (or stops releasing; live particles finish their lives).
    void set_emitting(bool on);
    // Clears every particle and starts a new round.
    void restart();
    // The decoration generator the emitter draws from (the general one unless seeded).
    void set_seed(uint64_t seed) { _rng.seed(seed); }

    int alive_count() const;
    // A particle's position (layer coordinates, or the emitter's own with local_coords).
    Vec2 particle_position(int i) const { return i >= 0 && i < _amount ? _particles[static_cast<size_t>(i)].pos : Vec2(); }
    Signal<> finished;

    // Ramp colour at a share of the life.
    Color color_at(double t) const;

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    struct Particle {
        Vec2 pos;
        Vec2 vel;
        double age = 0.0;
        double damping = 0.0;
        double scale = 1.0;
        bool alive = false;
    };
    void _spawn(Particle& p);

    int _amount = 8;
    std::vector<Particle> _particles;
    std::vector<char> _released;  // per slot, this round
    double _time = 0.0;           // in the current round
    bool _emitting = true;
    bool _round_done = false;
    Rng _rng;
};

}  // namespace vt
