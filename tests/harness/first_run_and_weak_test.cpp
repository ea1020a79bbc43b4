/*
 * Checks the small decisions inside FtueTest and WeakTest by calling their helpers directly: how a
 * dialog's capture is named and taken once, where the unit stands for a bounce shot, and when a
 * count of hits is a pass. Rows of cases feed the parameterised tests, which compare a helper's
 * answer with the row's. The last test runs on the BotWorld fixture because it compares the chosen
 * form with the game's catalog.
 */
#include <gtest/gtest.h>

#include "harness/bot_world.h"
#include "harness/ftue_test.h"
#include "harness/weak_test.h"
#include "services/game_data.h"

namespace vt::testing {
namespace {

// GoogleTest builds the test's name from the name field, so it must be unique in its table and
// hold letters and digits without blanks.
struct DialogNameCase {
    const char* name;
    const char* title;
    const char* capture;
};

class FtueDialogName : public ::testing::TestWithParam<DialogNameCase> {};

TEST_P(FtueDialogName, IsTheTitleInLowerCaseWithBlanksAsUnderscoresCut) {
    EXPECT_EQ(FtueTest::dialog_capture_name(GetParam().title), GetParam().capture);
}

// The cut keeps 24 characters of the title, not counting "coach_": "a_very_long_lesson_title" is
// exactly 24, so "_indeed" falls away. The last title has 26 characters of three UTF-8 bytes each.
// Its name keeps 24 of them, 72 bytes, where a cut at 24 bytes would leave eight.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtueDialogName,
    ::testing::Values(DialogNameCase{"OneWord", "Launch!", "coach_launch!"},
                      DialogNameCase{"Blanks", "Element Advantage", "coach_element_advantage"},
                      DialogNameCase{"CutAt24", "A Very Long Lesson Title Indeed", "coach_a_very_long_lesson_title"},
                      DialogNameCase{"CutCountsCharactersNotBytes", "一二三四五六七八九十一二三四五六七八九十一二三四五六",
                                     "coach_一二三四五六七八九十一二三四五六七八九十一二三四"}),
    [](const auto& info) { return std::string(info.param.name); });

// The object remembers the titles it has seen, so one FtueTest must serve all four calls. The
// empty title is refused at its first sighting already.
TEST(FtueDialogs, ATitleSeenTwiceIsCapturedOnce) {
    FtueTest ftue;
    EXPECT_TRUE(ftue._first_sighting("Launch!"));
    EXPECT_FALSE(ftue._first_sighting("Launch!"));
    EXPECT_TRUE(ftue._first_sighting("Ricochet"));
    EXPECT_FALSE(ftue._first_sighting("")) << "a dialog without a title is not captured";
}

TEST(FtueOptions, TheStarterOptionPicksTheCard) {
    FtueTest ftue;
    EXPECT_EQ(ftue.starter, 0);
    ftue.read_options(DevOptions(Args({"--starter=1"})));
    EXPECT_EQ(ftue.starter, 1);
}

// --- The weak-point test --------------------------------------------------------------------------

struct SpotCase {
    const char* name;
    Vec2 boss;
    Vec2 weak;
    bool inside;
    Vec2 spot;
};

class WeakBounceSpot : public ::testing::TestWithParam<SpotCase> {};

// The spot lies on the ray from the boss's centre through the weak point. In the first row the
// offset (0, 30) becomes the direction (0, 1), and 200 + 116 gives y = 316.
TEST_P(WeakBounceSpot, StandsBesideTheWeakPointsSideInsideTheArena) {
    const SpotCase& c = GetParam();
    Rect2 arena(0.0, 36.0, 360.0, 468.0);
    // Boss radius 40, unit radius 16: the spot is 116 px from the boss's centre.
    std::optional<Vec2> got = WeakTest::bounce_spot(c.boss, 40.0, c.weak, 16.0, arena);
    ASSERT_EQ(got.has_value(), c.inside);
    // Rows without a spot end here, since reading an empty optional would be undefined.
    if (!got) return;
    EXPECT_NEAR(got->x, c.spot.x, 1e-9);
    EXPECT_NEAR(got->y, c.spot.y, 1e-9);
}

// Both refused rows put the spot 4 px from zero (120 - 116). At the top that is above the arena,
// which starts at y = 36. At the left it is inside the arena but nearer to the wall than the
// unit's radius of 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeakBounceSpot,
    ::testing::Values(SpotCase{"WeakPointBelow", Vec2(180, 200), Vec2(180, 230), true, Vec2(180, 316)},
                      SpotCase{"WeakPointRight", Vec2(180, 200), Vec2(200, 200), true, Vec2(296, 200)},
                      SpotCase{"PastTheTopWall", Vec2(180, 120), Vec2(180, 100), false, Vec2()},
                      SpotCase{"WithinTheUnitsRadiusOfTheLeftWall", Vec2(120, 300), Vec2(100, 300), false, Vec2()}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    int hits;
    int eligible;
    bool holds;
    const char* line;
};

class WeakVerdict : public ::testing::TestWithParam<CountCase> {};

TEST_P(WeakVerdict, HoldsOnlyWhenEveryEligibleShotHit) {
    const CountCase& c = GetParam();
    WeakTest::Count count;
    count.hits = c.hits;
    count.eligible = c.eligible;
    // Comparing hits with eligible is not enough: 0 of 0 are equal, yet a run without an eligible
    // shot must not hold.
    EXPECT_EQ(count.holds(), c.holds);
    EXPECT_EQ(WeakTest::line("pierce", count), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeakVerdict,
    ::testing::Values(CountCase{"AllEightHit", 8, 8, true, "WEAK pierce: 8 / 8 aimed shots hit the weak point"},
                      CountCase{"OneMissed", 7, 8, false, "WEAK pierce: 7 / 8 aimed shots hit the weak point"},
                      CountCase{"NothingEligible", 0, 0, false, "WEAK pierce: 0 / 0 aimed shots hit the weak point"}),
    [](const auto& info) { return std::string(info.param.name); });

// The catalog's order decides between several matching forms, so the walk below stops at the
// chosen id and ignores later matches. A move that no form has gives an empty id.
TEST_F(BotWorld, TheWeakTestsPartyIsTheFirstSummonableTierThreeFormOfTheMove) {
    for (const char* kind : {"pierce", "bounce"}) {
        std::string id = WeakTest::_form_with(kind);
        ASSERT_FALSE(id.empty()) << kind;
        const Record& f = gd().form(id);
        EXPECT_EQ(get_str(f, "move"), kind);
        EXPECT_EQ(get_int(f, "tier"), 3);
        EXPECT_EQ(get_str(gd().family(get_str(f, "family")), "source"), "gacha");
        // No earlier form of the catalog qualifies.
        for (const auto& [other, g] : gd().forms.items()) {
            if (other == id) break;
            EXPECT_FALSE(get_str(g, "move") == kind && get_int(g, "tier") == 3 &&
                         get_str(gd().family(get_str(g, "family")), "source") == "gacha")
                << other;
        }
    }
    EXPECT_EQ(WeakTest::_form_with("teleport"), "");
}

}  // namespace
}  // namespace vt::testing
