/*
 * Advances a 64-bit state by a multiply and an add, and scrambles the old state into 32 output
 * bits. Reals and ranges are built from these draws, so changing how many draws a method takes
 * shifts everything that follows for the same seed.
 */
#include "engine/core/random.h"

#include <chrono>
#include <random>

namespace vt {

void Rng::seed(uint64_t s) {
    // The PCG reference seeding: state 0, one step, add the seed, one step.
    _state = 0;
    next_u32();
    _state += s;
    next_u32();
}

uint32_t Rng::next_u32() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + INC;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// The largest result is 16777215 / 16777216, just below 1.
double Rng::randf() { return static_cast<double>(next_u32() >> 8) * (1.0 / 16777216.0); }

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

uint32_t Rng::below(uint32_t n) {
    if (n == 0) return 0;
    // Lemire's nearly divisionless method, in integers only.
    uint64_t m = static_cast<uint64_t>(next_u32()) * n;
    uint32_t low = static_cast<uint32_t>(m);
    // For n = 6 the threshold is 2^32 mod 6 = 4, and draws with low under 4 are repeated to keep
    // the results even. Testing low < n first skips the division in most cases when n is small.
    if (low < n) {
        uint32_t threshold = static_cast<uint32_t>(-n) % n;
        while (low < threshold) {
            m = static_cast<uint64_t>(next_u32()) * n;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int64_t Rng::randi_range(int64_t from, int64_t to) {
    if (from > to) std::swap(from, to);
    uint64_t span = static_cast<uint64_t>(to - from) + 1;
    if (span == 0 || span > 0xFFFFFFFFull) {
        // Wide spans take two draws, the high half first.
        uint64_t hi = next_u32(), lo = next_u32();
        uint64_t v = (hi << 32) | lo;
        return span == 0 ? static_cast<int64_t>(v) : from + static_cast<int64_t>(v % span);
    }
    return from + below(static_cast<uint32_t>(span));
}

Rng& global_rng() {
    static Rng rng = [] {
        Rng r;
        std::random_device rd;
        r.seed((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return r;
    }();
    return rng;
}

void randomize_global_rng() {
    std::random_device rd;
    global_rng().seed((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

uint64_t stable_hash(std::string_view text) {
    uint64_t h = 14695981039346656037ULL;
    // Unsigned, since a signed char would extend bytes from 0x80 up and change the hash between
    // platforms.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace vt
