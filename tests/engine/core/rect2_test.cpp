/*
 * Checks that a rectangle derives its edges and centre from position and size, can be shrunk by a
 * negative grow, and counts points on its edges as inside.
 */
#include "engine/core/rect2.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Rect2, SidesGrowAndContainment) {
    Rect2 arena(0, 36, 360, 468);
    EXPECT_EQ(arena.right(), 360);
    EXPECT_EQ(arena.bottom(), 504);
    EXPECT_EQ(arena.center(), Vec2(180, 270));
    // Each side moves in by 16, so width and height lose 32: 360 becomes 328 and 468 becomes 436.
    Rect2 inner = arena.grow(-16);
    EXPECT_EQ(inner, Rect2(16, 52, 328, 436));
    EXPECT_TRUE(inner.has_point({16, 488}));  // edges count
    EXPECT_FALSE(inner.has_point({15.9, 100}));
    EXPECT_FALSE(inner.has_point({100, 488.1}));
}

}  // namespace
}  // namespace vt
