// Synth: the 8-bit sound box the effects and the music are made with. Voices are classic chip waves
// (pulse with a duty, triangle, saw, and a seeded noise generator), each with a pitch sweep and an
// attack-decay envelope, mixed into a mono buffer at RATE samples a second. Noise is our own
// linear-feedback generator, so every sound comes out the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

enum class Wave { Pulse, Triangle, Saw, Noise, Sine };

struct Voice {
    Wave wave = Wave::Pulse;
    double freq = 440, freq_end = -1;  // Hz; a sweep toward freq_end when it is set
    double start = 0, length = 0.1;    // seconds into the buffer
    double volume = 0.5;
    double duty = 0.5;                 // pulse width
    double attack = 0.003, decay = 1;  // decay: share of the length the fade takes (0..1)
    double vibrato = 0, vibrato_hz = 6;
    uint32_t seed = 1;                 // noise seed
    int noise_period = 1;              // samples a noise value holds (higher is lower and grittier)
};

// A voice from its fields in declaration order, for compact recipes.
Voice voice(Wave wave, double freq, double freq_end, double start, double length, double volume,
            double duty = 0.5, double attack = 0.003, double decay = 1, double vibrato = 0, double vibrato_hz = 6,
            uint32_t seed = 1, int noise_period = 1);

class Synth {
public:
    static constexpr int RATE = 22050;
    explicit Synth(double seconds) : _buf(std::size_t(seconds * RATE) + 1, 0.0f) {}

    void add(const Voice& v);
    // A one-pole low-pass over the whole buffer (0..1, lower is darker).
    void lowpass(double amount);
    // Scales the loudest sample to `peak` and fades the last few milliseconds to silence.
    std::vector<float> finish(double peak = 0.8, bool fade_tail = true);
    std::vector<float>& samples() { return _buf; }
    static double note(int midi);

private:
    std::vector<float> _buf;
};

}  // namespace assetgen
