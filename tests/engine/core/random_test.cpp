/*
 * Pins the random generator and the stable hash to fixed outputs and checks the bounds of the
 * range helpers. A sequence depends on the seed alone, and it can be restarted with seed() or
 * continued elsewhere through state() and set_state().
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

TEST(Rng, FirstValuesArePinned) {
    // Golden values: the battle, co-op peers and the weekly boss rush rely on them never changing.
    Rng r(42);
    std::vector<uint32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(r.next_u32());
    EXPECT_EQ(got, (std::vector<uint32_t>{3270867926u, 1795671209u, 1924641435u, 1143034755u, 4121910957u}));
}

TEST(Rng, ReseedingRestartsTheSequence) {
    Rng r(7919);
    uint32_t a = r.next_u32(), b = r.next_u32();
    // One draw more than is compared below, so seed() has to rewind rather than carry on.
    r.next_u32();
    r.seed(7919);
    EXPECT_EQ(r.next_u32(), a);
    EXPECT_EQ(r.next_u32(), b);
    Rng other(7920);
    EXPECT_NE(other.next_u32(), a);
}

TEST(Rng, RangesStayInsideAndCoverEnds) {
    Rng r(1);
    bool saw_lo = false, saw_hi = false;
    // With 7 possible values, 10000 draws all but surely hit both ends, and the fixed seed makes
    // the result the same on each run.
    for (int i = 0; i < 10000; ++i) {
        int64_t v = r.randi_range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        saw_lo |= v == -3;
        saw_hi |= v == 3;
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        // Reals exclude the upper end, while randi_range includes it.
        ASSERT_LT(f, 1.0);
        double g = r.randf_range(20.0, 70.0);
        ASSERT_GE(g, 20.0);
        ASSERT_LT(g, 70.0);
    }
    EXPECT_TRUE(saw_lo && saw_hi);
    EXPECT_EQ(r.randi_range(5, 5), 5);
    EXPECT_LE(r.randi_range(9, 2), 9);  // either order
    // An empty range answers 0.
    EXPECT_EQ(r.below(0), 0u);
}

TEST(Rng, StateRoundTrips) {
    Rng a(99);
    // Moves past the seed's starting point, so the copied state must carry the progress too.
    a.next_u32();
    Rng b;
    b.set_state(a.state());
    EXPECT_EQ(a.next_u32(), b.next_u32());
}

// std::hash may differ between library implementations, so these values are pinned as literals.
TEST(StableHash, IsFixedAcrossBuilds) {
    EXPECT_EQ(stable_hash(""), 14695981039346656037ULL);
    EXPECT_EQ(stable_hash("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_NE(stable_hash("20000:forest"), stable_hash("20000:desert"));
}

}  // namespace
}  // namespace vt
