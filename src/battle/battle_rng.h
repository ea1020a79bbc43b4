// BattleRng: the battle's own seeded generator (the Battle's `rng`). Every game-play draw of a battle
// (crits, damage spread, targets, weak points, drops, luck skills, warp exits ...) comes from it, in
// the order the battle fixes, so that co-op peers and balance runs stay in step by making the same
// draws; decoration (particles, trails, sound pitch) never draws from it and uses global_rng().
//
// It wraps the engine's portable PCG32 (`Rng`, engine/core/random.h) and adds what a battle needs:
// seeding through SplitMix64 (so nearby seeds such as 41 and 42 give unrelated sequences), a fixed
// one-draw "modulo n" integer, a seed draw of 31 bits that survives a JSON relay as an exact
// non-negative number, and a full replacement of the state on reseed. Each draw is counted, and debug
// builds also keep a journal of the draws since the last seed with a tag and the call site of each, so
// two peers' journals can be compared to find the first draw where they part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/call_site.h"
#include "engine/core/random.h"

namespace vt {

// Where a draw came from: an optional short tag ("crit", "warp") and the caller's source line, filled
// in automatically. Pass a tag as a plain string: rng.randf("crit").
struct DrawSite {
    const char* tag;
    CallSite where;

    DrawSite(const char* t = "", CallSite w = CallSite::current())
        : tag(t ? t : ""), where(w) {}
};

// One journal entry: the draw's number since the seed, its kind, its result and its site.
struct DrawRecord {
    uint64_t index = 0;
    const char* kind = "";  // "randi", "randf", "randf_range", "randi_mod", "seed_draw"
    double value = 0.0;     // the result as returned (integers are exact below 2^53)
    std::string tag;
    std::string file;  // the file name without its folders
    uint32_t line = 0;

    // "#12 crit randf 0.25 (battle.cpp:204)"
    std::string text() const;
};

class BattleRng {
public:
    // seed_draw() gives a whole number in [0, SEED_LIMIT).
    static constexpr int64_t SEED_LIMIT = int64_t{1} << 31;
    // The journal keeps at most this many draws after a seed (a shot makes far fewer); the count goes on.
    static constexpr size_t JOURNAL_LIMIT = 8192;
#ifdef NDEBUG
    static constexpr bool KEEPS_JOURNAL = false;
#else
    static constexpr bool KEEPS_JOURNAL = true;
#endif

    BattleRng() { seed(0); }
    explicit BattleRng(uint64_t s) { seed(s); }

    // Replaces the whole state: afterwards the generator behaves exactly as a new one of seed s (the
    // draw count and journal restart too).
    void seed(uint64_t s);
    // Seeds with a fresh 31-bit seed from the general generator (a battle configured without a seed).
    void randomize();
    // The seed given last.
    uint64_t seed_value() const { return _seed; }

    // A uniform 32-bit whole number.
    uint32_t randi(DrawSite site = {});
    // A uniform real in [0, 1).
    double randf(DrawSite site = {});
    // A uniform real in [from, to).
    double randf_range(double from, double to, DrawSite site = {});
    // randi() modulo n: always exactly one draw, so both peers consume the same amount. For n <= 0
    // it returns 0 without drawing (callers skip the draw when there is nothing to choose from).
    int64_t randi_mod(int64_t n, DrawSite site = {});
    // A fresh seed in [0, SEED_LIMIT) for the co-op sync: an integer that a JSON relay carries
    // exactly and that reads back the same as a 32-bit signed number.
    int64_t seed_draw(DrawSite site = {});

    // Draws made since the last seed (every build).
    uint64_t draw_count() const { return _draws; }
    // The draws since the last seed, oldest first (debug builds; empty in release builds).
    const std::vector<DrawRecord>& journal() const { return _journal; }
    // The journal as text lines, for a log or a failed test.
    std::string journal_text() const;
    // "" when both journals agree draw for draw (kind, tag and value); else a line naming the first
    // draw where they part, or that one made more draws than the other.
    static std::string first_difference(const BattleRng& a, const BattleRng& b);

private:
    template <class T>
    T _note(const char* kind, T value, const DrawSite& site);

    Rng _pcg;
    uint64_t _seed = 0;
    uint64_t _draws = 0;
    std::vector<DrawRecord> _journal;
};

}  // namespace vt
