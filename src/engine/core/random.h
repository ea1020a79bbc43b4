// Random numbers. `Rng` is our own portable PCG32 with our own conversions to reals and ranges, so a
// seed gives the same sequence on every build and device (battles, co-op peers, the weekly boss rush).
// Never use the standard library's distributions for game play: they differ between libraries.
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

class Rng {
public:
    Rng() { seed(0); }
    explicit Rng(uint64_t s) { seed(s); }

    // Restarts the sequence of seed s.
    void seed(uint64_t s);
    uint64_t state() const { return _state; }
    void set_state(uint64_t s) { _state = s; }

    // A uniform 32-bit draw.
    uint32_t next_u32();
    // A uniform real in [0, 1), from one draw (24 bits of precision, exact on every machine).
    double randf();
    // A uniform real in [from, to), from one draw.
    double randf_range(double from, double to);
    // A uniform whole number in [from, to] (either order), from one draw; unbiased by rejection only
    // when the span does not divide 2^32, which costs an extra draw rarely.
    int64_t randi_range(int64_t from, int64_t to);
    // A uniform whole number in [0, n) for n > 0 (0 when n <= 0).
    uint32_t below(uint32_t n);

private:
    uint64_t _state = 0;
    static constexpr uint64_t INC = 1442695040888963407ULL;  // stream: fixed, odd
};

// The general, unseeded generator for decoration, rewards and summons. Tests may seed it.
Rng& global_rng();
// Seeds the global generator from the system's entropy.
void randomize_global_rng();

// A stable 64-bit hash of a text (FNV-1a), the same on every build; fits seeds and ground patterns.
uint64_t stable_hash(std::string_view text);

}  // namespace vt
