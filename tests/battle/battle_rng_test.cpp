#include "battle/battle_rng.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/records.h"

namespace vt {
namespace {

TEST(BattleRng, FirstOutputsArePinned) {
    // Golden values: co-op peers on other builds and devices must draw exactly these. A change of
    // compiler, platform or seeding that alters them breaks co-op and balance runs.
    BattleRng r(42);
    std::vector<uint32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(r.randi());
    EXPECT_EQ(got, (std::vector<uint32_t>{3344234869u, 1768956483u, 4001043839u, 743431577u, 2248556757u}));

    BattleRng f(42);
    EXPECT_EQ(f.randf(), 0x1.8ea9f2p-1);
    EXPECT_EQ(f.randf(), 0x1.a5c088p-2);
    EXPECT_EQ(BattleRng(42).randf_range(20, 70), 0x1.d774c51p+5);

    BattleRng m(7);
    std::vector<int64_t> mods;
    for (int i = 0; i < 6; ++i) mods.push_back(m.randi_mod(10));
    EXPECT_EQ(mods, (std::vector<int64_t>{4, 3, 7, 3, 1, 4}));

    BattleRng s(123456789);
    EXPECT_EQ(s.seed_draw(), 574389334);
    EXPECT_EQ(s.seed_draw(), 1629201462);

    // Neighbouring seeds give unrelated sequences (the seed is spread before it becomes the state).
    EXPECT_EQ(BattleRng(0).randi(), 1092706980u);
    EXPECT_EQ(BattleRng(1).randi(), 1299187792u);
}

TEST(BattleRng, ReseedReplacesTheWholeState) {
    BattleRng fresh(977);
    std::vector<double> expect;
    for (int i = 0; i < 8; ++i) expect.push_back(fresh.randf());

    BattleRng used(5);
    for (int i = 0; i < 100; ++i) used.randi_mod(3);
    used.seed(977);
    EXPECT_EQ(used.seed_value(), 977u);
    EXPECT_EQ(used.draw_count(), 0u);
    EXPECT_TRUE(used.journal().empty());
    std::vector<double> got;
    for (int i = 0; i < 8; ++i) got.push_back(used.randf());
    EXPECT_EQ(got, expect);
}

TEST(BattleRng, DrawsStayInRangeAndCostOneDrawEach) {
    BattleRng r(2024);
    for (int i = 0; i < 20000; ++i) {
        double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double g = r.randf_range(0.9, 1.1);
        ASSERT_GE(g, 0.9);
        ASSERT_LT(g, 1.1);
        int64_t k = r.randi_mod(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
        int64_t s = r.seed_draw();
        ASSERT_GE(s, 0);
        ASSERT_LT(s, BattleRng::SEED_LIMIT);
    }
    EXPECT_EQ(r.draw_count(), 80000u);
    // Nothing to choose from: no draw, so a peer with the same empty list stays in step.
    EXPECT_EQ(r.randi_mod(0), 0);
    EXPECT_EQ(r.randi_mod(-3), 0);
    EXPECT_EQ(r.draw_count(), 80000u);
    // "modulo n" is exactly the raw draw modulo n.
    BattleRng a(31), b(31);
    for (int n : {1, 2, 3, 10, 1000, 2147483647}) EXPECT_EQ(a.randi_mod(n), b.randi() % n) << n;
}

TEST(BattleRng, SeedSurvivesAJsonRelayAndPutsPeersBackInStep) {
    // The shooter draws a seed, sends it inside a sync message and reseeds; the peer reads it back
    // from the JSON text and reseeds: both then draw the same.
    for (uint64_t start : {0ull, 1ull, 99ull, 0xFFFFFFFFFFFFull}) {
        BattleRng shooter(start);
        for (int i = 0; i < 10; ++i) shooter.randf();
        int64_t seed = shooter.seed_draw();
        Record msg = {{"t", "sync"}, {"state", {{"seed", seed}}}};
        Record back = parse_object(dump_json(msg));
        int64_t relayed = get_int(get_map(back, "state"), "seed", -1);
        ASSERT_EQ(relayed, seed);
        ASSERT_EQ(static_cast<int64_t>(static_cast<int32_t>(relayed)), relayed) << "fits a 32-bit signed";
        // A relay that turns the number into a real keeps it exact too.
        ASSERT_EQ(static_cast<int64_t>(static_cast<double>(seed)), seed);
        shooter.seed(static_cast<uint64_t>(seed));
        BattleRng peer(12345);
        peer.seed(static_cast<uint64_t>(relayed));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(shooter.randi(), peer.randi());
    }
}

TEST(BattleRng, RandomizeGivesARelayableSeed) {
    BattleRng a, b;
    a.randomize();
    b.randomize();
    EXPECT_LT(a.seed_value(), static_cast<uint64_t>(BattleRng::SEED_LIMIT));
    EXPECT_LT(b.seed_value(), static_cast<uint64_t>(BattleRng::SEED_LIMIT));
    BattleRng replay(a.seed_value());
    EXPECT_EQ(replay.randi(), a.randi());
}

TEST(BattleRng, JournalNamesTheFirstDrawWherePeersPart) {
    if constexpr (!BattleRng::KEEPS_JOURNAL) GTEST_SKIP() << "release builds keep no journal";
    BattleRng a(8), b(8);
    a.randf("crit");
    b.randf("crit");
    a.randf_range(0.9, 1.1, "variance");
    b.randf_range(0.9, 1.1, "variance");
    EXPECT_EQ(BattleRng::first_difference(a, b), "");
    ASSERT_EQ(a.journal().size(), 2u);
    const DrawRecord& first = a.journal()[0];
    EXPECT_EQ(first.index, 1u);
    EXPECT_EQ(first.tag, "crit");
    EXPECT_EQ(std::string(first.kind), "randf");
    EXPECT_EQ(first.file, "battle_rng_test.cpp") << "the call site, not the generator's own file";
    EXPECT_GT(first.line, 0u);

    // Peer b makes an extra draw (say, a warp exit it alone saw); their next draws then part.
    b.randi_mod(3, "warp");
    a.randf("crit");
    b.randf("crit");
    std::string diff = BattleRng::first_difference(a, b);
    EXPECT_NE(diff.find("draw #3"), std::string::npos) << diff;
    EXPECT_NE(diff.find("warp"), std::string::npos) << diff;
    EXPECT_NE(a.journal_text().find("variance randf_range"), std::string::npos) << a.journal_text();

    // Same values but a different count (one peer drew once more at the end).
    BattleRng c(8), d(8);
    c.randf();
    d.randf();
    d.randf();
    EXPECT_NE(BattleRng::first_difference(c, d).find("counts differ: 1 vs 2"), std::string::npos);
}

TEST(BattleRng, JournalStopsGrowingButCountingGoesOn) {
    BattleRng r(3);
    size_t n = BattleRng::JOURNAL_LIMIT + 10;
    for (size_t i = 0; i < n; ++i) r.randi();
    EXPECT_EQ(r.draw_count(), n);
    EXPECT_LE(r.journal().size(), BattleRng::JOURNAL_LIMIT);
}

}  // namespace
}  // namespace vt
