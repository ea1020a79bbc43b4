/*
 * Checks how Layout turns a window's pixel size and safe area into logical sizes, insets and a
 * corner margin. Each test changes the window, the command-line switches or the mobile override
 * and then asks the same Layout again, so the answers must come from the present state and not
 * from an earlier one.
 */
#include "services/layout.h"

#include <gtest/gtest.h>

#include "../engine/render/render_fixture.h"
#include "engine/core/args.h"
#include "engine/render/window.h"

namespace vt {
namespace {

// The render tests' headless 360 x 640 window, measured by a Layout.
class LayoutTest : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The base SetUp comes first, and the Layout, standing in no scene tree, is handed its
        // window directly.
        layout.set_window(&window);
    }
    // Both the switches and the override outlive the fixture, so they are put back here for the
    // next test.
    void TearDown() override {
        set_user_args(Args());
        Layout::set_mobile_override(-1);
        RenderTest::TearDown();
    }
    Layout layout;
};

// The width is 360 logical pixels whatever the window; the height scales with it. 720 x 1600 gives
// 1600 * 360 / 720 = 800, while 360 x 600 would give 600 and is raised to 640.
TEST_F(LayoutTest, SizeFollowsTheVisibleHeightButNeverBelowTheMinimum) {
    struct Case {
        int px_w, px_h;
        double want_h;
    } cases[] = {{360, 800, 800}, {360, 600, 640}, {720, 1600, 800}, {1080, 1920, 640}};
    for (const auto& c : cases) {
        window.set_window_size(c.px_w, c.px_h);
        Vec2 s = layout.size();
        EXPECT_DOUBLE_EQ(s.x, 360.0) << c.px_w << "x" << c.px_h;
        EXPECT_DOUBLE_EQ(s.y, c.want_h) << c.px_w << "x" << c.px_h;
    }
}

TEST_F(LayoutTest, DesktopHasNoInsetsAndNoCornerMargin) {
    window.set_window_size(360, 800);
    // Even a reported safe area does not count off mobile.
    window.set_safe_area_override(Rect2(0, 30, 360, 740));
    EXPECT_DOUBLE_EQ(layout.insets().top, 0.0);
    EXPECT_DOUBLE_EQ(layout.insets().bottom, 0.0);
    EXPECT_DOUBLE_EQ(layout.safe_height(), 800.0);
    EXPECT_DOUBLE_EQ(layout.corner_margin(), 0.0);
}

// The one switch sets the bottom inset as well, to 34, so 800 - 40 - 34 = 726 remain. No mobile
// override is needed.
TEST_F(LayoutTest, FakeNotchWorksOnAnyPlatform) {
    window.set_window_size(360, 800);
    set_user_args(Args({"--fake-notch=40"}));
    EXPECT_DOUBLE_EQ(layout.insets().top, 40.0);
    EXPECT_DOUBLE_EQ(layout.insets().bottom, 34.0);
    EXPECT_DOUBLE_EQ(layout.safe_top(), 40.0);
    EXPECT_DOUBLE_EQ(layout.safe_height(), 800.0 - 74.0);
    EXPECT_DOUBLE_EQ(layout.corner_margin(), 8.0);
}

// A value that is no number switches off both insets, the bottom one included.
TEST_F(LayoutTest, BadFakeNotchIsIgnored) {
    set_user_args(Args({"--fake-notch=tall"}));
    EXPECT_DOUBLE_EQ(layout.insets().top, 0.0);
    EXPECT_DOUBLE_EQ(layout.insets().bottom, 0.0);
}

TEST_F(LayoutTest, MobileSafeAreaIsScaledToLogicalPixelsOnEveryCall) {
    Layout::set_mobile_override(1);
    // 1080 x 2400 px shows 360 x 800 logical: k = 1/3.
    window.set_window_size(1080, 2400);
    window.set_safe_area_override(Rect2(0, 100, 1080, 2200));
    // 100 px / 3 is 33.33, given as a whole 33. The area ends at 100 + 2200 = 2300, so the bottom
    // has 100 px left and the same inset.
    EXPECT_DOUBLE_EQ(layout.insets().top, 33.0);
    EXPECT_DOUBLE_EQ(layout.insets().bottom, 33.0);
    EXPECT_DOUBLE_EQ(layout.corner_margin(), 8.0);
    // A rotation or resize is picked up at once.
    window.set_safe_area_override(Rect2(0, 0, 1080, 2400));
    EXPECT_DOUBLE_EQ(layout.insets().top, 0.0);
    EXPECT_DOUBLE_EQ(layout.corner_margin(), 0.0);
}

}  // namespace
}  // namespace vt
