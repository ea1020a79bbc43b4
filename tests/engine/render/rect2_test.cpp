#include "engine/render/rect2.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Rect2, SidesGrowingAndContainment) {
    Rect2 arena(0, 36, 360, 468);
    EXPECT_EQ(arena.left(), 0);
    EXPECT_EQ(arena.top(), 36);
    EXPECT_EQ(arena.right(), 360);
    EXPECT_EQ(arena.bottom(), 504);
    EXPECT_EQ(arena.center(), Vec2(180, 270));
    Rect2 inner = arena.grown(-16);
    EXPECT_EQ(inner, Rect2(16, 52, 328, 436));
    // Top and left edges belong to the rectangle, bottom and right ones to its neighbours.
    EXPECT_TRUE(inner.has_point({16, 52}));
    EXPECT_FALSE(inner.has_point({344, 100}));
    EXPECT_FALSE(inner.has_point({100, 488}));
    EXPECT_FALSE(inner.has_point({15.9, 100}));
}

}  // namespace
}  // namespace vt
