#include "ui/touch_scroll.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "support/screen_world.h"
#include "ui/nav_button.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// A list of 20 buttons, 60 px apart, in a 300 px high panel: 900 px of scrolling.
class TouchScrollTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        list = start_on_blank_screen()->make_child<TouchScroll>();
        list->set_rect(Rect2(0, 100, 360, 300));
        auto* content = list->make_child<Control>("Content");
        content->set_mouse_filter(MouseFilter::Pass);
        content->set_custom_minimum_size(Vec2(340, 1200));
        for (int i = 0; i < 20; ++i) {
            auto* b = content->make_child<Button>("Row");
            b->set_rect(Rect2(20, i * 60, 300, 50));
            b->pressed.connect(b, [this, i] { taps.push_back(i); });
        }
        frame();
    }
    // Drags the finger from a to b in steps of one frame each.
    void drag(Vec2 a, Vec2 b, int steps) {
        Vec2 last = a;
        for (int i = 1; i <= steps; ++i) {
            Vec2 p = a + (b - a) * (static_cast<double>(i) / steps);
            move(last, p);
            last = p;
            frame();
        }
    }
    TouchScroll* list = nullptr;
    std::vector<int> taps;
};

TEST_F(TouchScrollTest, EightPixelsIsATapNinePixelsScrollsAndCancelsTheButton) {
    Vec2 p(180, 125);  // row 0, through the panel at y 100
    press(p);
    frame();
    drag(p, p + Vec2(0, -8), 2);
    release(p + Vec2(0, -8));
    frame();
    EXPECT_EQ(taps, std::vector<int>{0});
    EXPECT_EQ(list->scroll_vertical(), 0);

    press(p);
    frame();
    drag(p, p + Vec2(0, -9), 3);
    drag(p + Vec2(0, -9), p + Vec2(0, -39), 3);
    run(0.2);  // rest before letting go: no fling
    release(p + Vec2(0, -39));
    frame();
    EXPECT_EQ(taps, std::vector<int>{0});
    EXPECT_EQ(list->scroll_vertical(), 30);  // re-anchored at the threshold: no jump
    EXPECT_FALSE(list->flinging());
}

TEST_F(TouchScrollTest, ADragOnAPopUpOverTheListLeavesTheListStill) {
    auto* popup = main->screen()->make_child<Control>("PopUp");  // stops the pointer, above the list
    popup->set_rect(Rect2(40, 120, 280, 240));
    // A slow pull of 100 px from the middle of the list (no fling).
    auto pull = [this] {
        Vec2 from(180, 300), to(180, 200);
        press(from);
        frame();
        drag(from, to, 5);
        run(0.2);
        release(to);
        frame();
    };
    pull();
    EXPECT_EQ(list->scroll_vertical(), 0);
    EXPECT_FALSE(list->dragging());
    popup->queue_free();
    frame();
    pull();
    EXPECT_GT(list->scroll_vertical(), 0) << "without the pop-up the same drag scrolls";
}

TEST_F(TouchScrollTest, TheWheelOverADisabledRowStillScrolls) {
    auto* row = dynamic_cast<Button*>(list->find_child("Content")->children()[0].get());
    ASSERT_NE(row, nullptr);
    row->set_disabled(true);
    Vec2 p = row->global_rect().center();
    move(p, p);
    EventPump::push_mouse_wheel(Vec2(0, -1));
    frame();
    EXPECT_GT(list->scroll_vertical(), 0);
}

TEST_F(TouchScrollTest, AFlickFlingsOnDampedAndTheWheelStopsIt) {
    Vec2 p(180, 380);
    press(p);
    frame();
    drag(p, p + Vec2(0, -66), 2);
    move(p + Vec2(0, -66), p + Vec2(0, -100));  // 100 px in 0.05 s, let go at once
    release(p + Vec2(0, -100));
    frame();
    EXPECT_TRUE(list->flinging());
    // 2000 px a second, already slowed by the fling step of the release frame itself.
    EXPECT_NEAR(list->velocity(), 2000.0 * std::exp(-2.4 / 60.0), 1e-6);
    double before = list->exact_offset(), speed = list->velocity();
    frame();
    EXPECT_NEAR(list->exact_offset(), before + speed / 60.0, 1e-6);
    EXPECT_NEAR(list->velocity(), speed * std::exp(-2.4 / 60.0), 1e-6);
    EXPECT_FALSE(TouchScroll::release_was_drag());  // only in the frame of the release
    EventPump::push_mouse_wheel(Vec2(0, -1));
    frame();
    frame();
    EXPECT_FALSE(list->flinging());
    EXPECT_TRUE(taps.empty());
}

// The release speed is measured on the frames' real time, so a run whose frames do not keep pace
// with the wall clock (--fixed-fps on a fast or a loaded machine) flings as a player's would.
TEST_F(TouchScrollTest, AFlickFlingsAndAHeldDragDoesNotHoweverFastTheWallClockRuns) {
    struct Case {
        const char* name;
        double wall_per_frame;
    };
    for (const Case& c : {Case{"wall clock standing still", 0.0}, Case{"wall clock at 60 fps", 1.0 / 60.0},
                          Case{"wall clock six times faster", 0.1}}) {
        auto step = [&] {
            pump->pump();
            fake_clock.advance(c.wall_per_frame);
            tree->step(1.0 / 60.0);
        };
        auto stroke = [&](double px_per_frame, int rest_frames) {
            list->set_scroll_vertical(0);
            step();
            Vec2 at(180, 380);
            press(at);
            step();
            for (int i = 0; i < 6; ++i) {
                move(at, at + Vec2(0, -px_per_frame));
                at += Vec2(0, -px_per_frame);
                step();
            }
            for (int i = 0; i < rest_frames; ++i) step();
            release(at);
            step();
            bool flung = list->flinging();
            for (int i = 0; i < 120; ++i) step();  // let a glide end before the next stroke
            return flung;
        };
        EXPECT_TRUE(stroke(12, 0)) << c.name << ": a flick of 720 px a second";
        EXPECT_FALSE(stroke(4, 15)) << c.name << ": held for 0.25 s before letting go";
    }
}

TEST_F(TouchScrollTest, AFlingStopsAtTheEnd) {
    list->set_scroll_vertical(850);
    frame();
    Vec2 p(180, 380);
    press(p);
    frame();
    drag(p, p + Vec2(0, -200), 3);
    release(p + Vec2(0, -200));
    run(1.0);
    EXPECT_FALSE(list->flinging());
    EXPECT_EQ(list->scroll_vertical(), static_cast<int>(list->largest_offset()));
}

TEST_F(TouchScrollTest, EdgeStripPressesNeverScroll) {
    Vec2 p(15, 380);
    press(p);
    frame();
    drag(p, p + Vec2(0, -100), 5);
    release(p + Vec2(0, -100));
    frame();
    EXPECT_EQ(list->scroll_vertical(), 0);
}

class NavButtonTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        nav = start_on_blank_screen()->make_child<NavButton>();
        nav->label = "MONSTERS";
        nav->set_rect(Rect2(100, 500, 80, 80));
        nav->pressed.connect(nav, [this] { ++fired; });
        frame();
    }
    NavButton* nav = nullptr;
    int fired = 0;
};

TEST_F(NavButtonTest, FiresOnlyForAPressReleasedInside) {
    tap(Vec2(140, 540));
    EXPECT_EQ(fired, 1);
    press(Vec2(140, 540));
    frame();
    EXPECT_TRUE(nav->is_down());
    move(Vec2(140, 540), Vec2(250, 540));
    frame();
    EXPECT_FALSE(nav->is_down());  // raised as soon as the pointer leaves
    move(Vec2(250, 540), Vec2(140, 540));
    release(Vec2(140, 540));
    frame();
    EXPECT_EQ(fired, 1);
    press(Vec2(250, 540));
    move(Vec2(250, 540), Vec2(140, 540));
    release(Vec2(140, 540));
    frame();
    EXPECT_EQ(fired, 1);
}

TEST_F(NavButtonTest, OnlyABadgedButtonRedrawsEveryFrame) {
    int before = nav->redraws();
    run(0.2);
    EXPECT_EQ(nav->redraws(), before);
    nav->badge = true;
    run(0.2);
    EXPECT_GE(nav->redraws(), before + 10);
}

}  // namespace
}  // namespace vt
