/*
 * Passes every counted draw of the generator through _note, which numbers it and, where the
 * journal is kept, records its value and call site. seed() resets the generator, the count and the
 * journal together, so equal draw numbers in two instances mean the same distance from their
 * seeds. first_difference() relies on that when it walks two journals side by side.
 */
#include "battle/battle_rng.h"

#include <algorithm>
#include <string_view>

#include "engine/core/strings.h"

namespace vt {

namespace {

// One SplitMix64 output for the seed: spreads every bit of the seed over the whole state.
uint64_t splitmix64(uint64_t x) {
    // The added constant matters for seed 0: the shift and multiply steps alone would turn 0 into
    // 0. Overflow is intended, as unsigned arithmetic wraps.
    uint64_t z = x + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Only the journal reads it, and release builds keep none.
[[maybe_unused]] std::string_view base_name(const char* path) {
    // A null path becomes an empty name. "src/battle/battle.cpp" gives "battle.cpp", and a path
    // without a slash comes back whole.
    std::string_view p(path ? path : "");
    size_t slash = p.find_last_of('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

}  // namespace

std::string DrawRecord::text() const {
    // 17 significant digits are enough to tell any two different doubles apart in the text.
    return format("#%llu %s%s%s %.17g (%s:%u)", static_cast<unsigned long long>(index), tag,
                  tag.empty() ? "" : " ", std::string(kind), value, file, line);
}

void BattleRng::seed(uint64_t s) {
    _seed = s;
    _pcg.set_state(splitmix64(s));
    _draws = 0;
    _journal.clear();
}

// Goes through seed(), so seed_value() afterwards reports the chosen number and the same sequence
// can be started again.
void BattleRng::randomize() { seed(global_rng().next_u32() >> 1); }

template <class T>
T BattleRng::_note(const char* kind, T value, const DrawSite& site) {
    // Counted before the entry is written, so the first draw after a seed is #1, and counted even
    // when the journal is full.
    ++_draws;
    if constexpr (KEEPS_JOURNAL) {
        if (_journal.size() < JOURNAL_LIMIT) {
            _journal.push_back({.index = _draws,
                                .kind = kind,
                                .value = static_cast<double>(value),
                                .tag = site.tag,
                                .file = std::string(base_name(site.where.file_name())),
                                .line = site.where.line()});
        }
    } else {
        (void)kind;
        (void)site;
    }
    return value;
}

uint32_t BattleRng::randi(DrawSite site) { return _note("randi", _pcg.next_u32(), site); }

double BattleRng::randf(DrawSite site) { return _note("randf", _pcg.randf(), site); }

double BattleRng::randf_range(double from, double to, DrawSite site) {
    return _note("randf_range", _pcg.randf_range(from, to), site);
}

int64_t BattleRng::randi_mod(int64_t n, DrawSite site) {
    if (n <= 0) return 0;
    // An output of 17 with n = 5 gives 2. The 64-bit cast keeps a large n from being cut to 32
    // bits.
    return _note("randi_mod", static_cast<int64_t>(_pcg.next_u32() % static_cast<uint64_t>(n)), site);
}

int64_t BattleRng::seed_draw(DrawSite site) {
    // Dropping the lowest bit leaves 31: the largest output, 0xFFFFFFFF, gives 2147483647.
    return _note("seed_draw", static_cast<int64_t>(_pcg.next_u32() >> 1), site);
}

std::string BattleRng::journal_text() const {
    std::string out;
    for (const DrawRecord& r : _journal) {
        out += r.text();
        out += '\n';
    }
    // True once the journal is full, and after any draw in a build that keeps none.
    if (_draws > _journal.size())
        out += format("(%llu draws in all)\n", static_cast<unsigned long long>(_draws));
    return out;
}

std::string BattleRng::first_difference(const BattleRng& a, const BattleRng& b) {
    size_t n = std::min(a._journal.size(), b._journal.size());
    for (size_t i = 0; i < n; ++i) {
        const DrawRecord& x = a._journal[i];
        const DrawRecord& y = b._journal[i];
        // The kind is compared as text, since equal literals need not share an address. File and
        // line are left out of the comparison and only appear in the message.
        if (std::string_view(x.kind) != y.kind || x.tag != y.tag || x.value != y.value)
            return format("draw #%llu differs: %s vs %s", static_cast<unsigned long long>(x.index), x.text(),
                          y.text());
    }
    // Reached when the shared part of the journals agrees. Without journals this count is all that
    // is compared.
    if (a._draws != b._draws)
        return format("draw counts differ: %llu vs %llu", static_cast<unsigned long long>(a._draws),
                      static_cast<unsigned long long>(b._draws));
    return "";
}

}  // namespace vt
