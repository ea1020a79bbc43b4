/*
 * Mixes voices sample by sample into one float buffer. add() sums without limiting, lowpass()
 * filters the mix so far, and finish() returns a levelled copy, so it comes last.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Voice voice(Wave wave, double freq, double freq_end, double start, double length, double volume, double duty,
            double attack, double decay, double vibrato, double vibrato_hz, uint32_t seed, int noise_period) {
    Voice v;
    v.wave = wave, v.freq = freq, v.freq_end = freq_end, v.start = start, v.length = length, v.volume = volume;
    v.duty = duty, v.attack = attack, v.decay = decay, v.vibrato = vibrato, v.vibrato_hz = vibrato_hz;
    v.seed = seed, v.noise_period = noise_period;
    return v;
}

// Note 69 is 440 Hz and twelve notes double it: 57 gives 220 Hz.
double Synth::note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Synth::add(const Voice& v) {
    size_t first = size_t(std::max(0.0, v.start) * RATE);
    size_t count = size_t(v.length * RATE);
    double phase = 0;
    // Zero would lock the xorshift at zero, so it is replaced by 1.
    uint32_t lfsr = v.seed ? v.seed : 1;
    float held = 0;
    for (size_t i = 0; i < count && first + i < _buf.size(); ++i) {
        double t = double(i) / RATE, u = double(i) / double(std::max<size_t>(count, 1));
        double f = v.freq;
        // Equal ratios in equal times: 880 to 220 Hz passes 440 halfway.
        if (v.freq_end > 0) f = v.freq * std::pow(v.freq_end / v.freq, u);
        if (v.vibrato > 0) f *= 1.0 + v.vibrato * std::sin(2 * M_PI * v.vibrato_hz * t);
        // Accumulating phase keeps the wave continuous while f changes; computing it from f * t
        // would make it jump.
        phase += f / RATE;
        phase -= std::floor(phase);
        double s = 0;
        switch (v.wave) {
        case Wave::Pulse: s = phase < v.duty ? 1.0 : -1.0; break;
        case Wave::Triangle: s = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
        case Wave::Saw: s = 2.0 * phase - 1.0; break;
        case Wave::Sine: s = std::sin(2 * M_PI * phase); break;
        case Wave::Noise:
            // True at i = 0, so held is set before its first use.
            if (i % size_t(std::max(1, v.noise_period)) == 0) {
                lfsr ^= lfsr << 13;
                lfsr ^= lfsr >> 17;
                lfsr ^= lfsr << 5;
                held = float(int32_t(lfsr & 0xffff) - 32768) / 32768.0f;
            }
            s = held;
            break;
        }
        double env = t < v.attack ? t / v.attack : 1.0;
        // A decay of 0.7 starts the fade at 30% of the length; 0 means no fade, as u stays below
        // 1.
        double fade_from = 1.0 - std::clamp(v.decay, 0.0, 1.0);
        if (u > fade_from) env *= std::pow(std::max(0.0, 1.0 - (u - fade_from) / std::max(1e-6, 1.0 - fade_from)), 1.6);
        _buf[first + i] += float(s * env * v.volume);
    }
}

void Synth::lowpass(double a) {
    float y = 0;
    for (auto& s : _buf) {
        // An amount of 1 changes nothing and 0 gives silence.
        y += float(a) * (s - y);
        s = y;
    }
}

std::vector<float> Synth::finish(double peak, bool fade_tail) {
    float m = 0;
    for (float s : _buf) m = std::max(m, std::fabs(s));
    // A silent buffer keeps gain 1, avoiding a division by zero.
    float k = m > 0 ? float(peak) / m : 1.0f;
    std::vector<float> out(_buf.size());
    size_t fade = std::min<size_t>(_buf.size(), RATE / 100);
    for (size_t i = 0; i < _buf.size(); ++i) {
        float g = k;
        // Over the last 220 samples the gain falls from 1 to 1/220.
        if (fade_tail && i + fade >= _buf.size()) g *= float(_buf.size() - i) / float(fade);
        out[i] = _buf[i] * g;
    }
    return out;
}

}  // namespace assetgen
