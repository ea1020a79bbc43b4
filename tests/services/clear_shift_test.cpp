#include "services/clear_shift.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

struct ShiftCase {
    const char* name;
    ClearWay way;
    double spacing;
    std::vector<Rect2> shown;
    double want;
};
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class ClearShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ClearShift, MovesToTheNearestClearPlaceItsWayAllows) {
    const Rect2 text(100, 100, 80, 10);
    const ShiftCase& c = GetParam();
    ShiftedText got = clear_shift(text, c.shown, c.way, c.spacing, 3);
    EXPECT_EQ(got.shift, c.want);
    EXPECT_EQ(got.rect, Rect2(100, 100 + c.want, 80, 10));
}

// Rectangles of text 80 x 10 stacked upward from y 105, each overlapping the one under it by 5.
const Rect2 STACK_A(100, 105, 80, 10), STACK_B(100, 90, 80, 10), STACK_C(100, 75, 80, 10), STACK_D(100, 60, 80, 10);

INSTANTIATE_TEST_SUITE_P(
    Texts, ClearShift,
    ::testing::Values(
        ShiftCase{"StepsNothingShownStays", ClearWay::UP_OR_DOWN, 12, {}, 0},
        ShiftCase{"StepsTouchingEdgesStay", ClearWay::UP_OR_DOWN, 12, {Rect2(180, 100, 40, 10), Rect2(100, 110, 80, 10)}, 0},
        ShiftCase{"StepsAnOverlapStepsUp", ClearWay::UP_OR_DOWN, 12, {Rect2(150, 103, 80, 10)}, -12},
        ShiftCase{"StepsUpTakenStepsDown", ClearWay::UP_OR_DOWN, 12, {Rect2(100, 100, 80, 10), Rect2(100, 88, 80, 10)}, 12},
        ShiftCase{"StepsTwoTakenStepsUpTwice", ClearWay::UP_OR_DOWN, 12,
                  {Rect2(100, 100, 80, 10), Rect2(100, 88, 80, 10), Rect2(100, 112, 80, 10)}, -24},
        ShiftCase{"StepsNoRowClearStays", ClearWay::UP_OR_DOWN, 12, {Rect2(0, 0, 400, 400)}, 0},
        // Only three steps up is clear, its last try.
        ShiftCase{"StepsTakeTheirLastTry", ClearWay::UP_OR_DOWN, 12, {Rect2(100, 75, 80, 60)}, -36},
        // Clear four steps up, one more than it may try.
        ShiftCase{"StepsGiveUpAfterTheirTries", ClearWay::UP_OR_DOWN, 12, {Rect2(100, 63, 80, 74)}, 0},
        ShiftCase{"OverNothingShownStays", ClearWay::UP_OVER, 1, {}, 0},
        ShiftCase{"OverTouchingEdgesStay", ClearWay::UP_OVER, 1,
                  {Rect2(180, 100, 40, 10), Rect2(100, 110, 80, 10), Rect2(100, 90, 80, 10)}, 0},
        ShiftCase{"OverAnOverlapMovesJustAboveIt", ClearWay::UP_OVER, 1, {STACK_A}, -6},
        ShiftCase{"OverAnOverlapFromAboveStillMovesUp", ClearWay::UP_OVER, 1, {Rect2(100, 95, 80, 10)}, -16},
        ShiftCase{"OverAStackInItsOrderClimbsItAll", ClearWay::UP_OVER, 1, {STACK_A, STACK_B}, -21},
        ShiftCase{"OverAStackInReverseClimbsAPassEach", ClearWay::UP_OVER, 1, {STACK_C, STACK_B, STACK_A}, -36},
        // A fourth pass would take it over the top one; it ends where the third left it.
        ShiftCase{"OverGivesUpWhereItGotTo", ClearWay::UP_OVER, 1, {STACK_D, STACK_C, STACK_B, STACK_A}, -36}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
