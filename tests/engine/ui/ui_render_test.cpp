/*
 * Builds small control trees in the fixture's scene tree, draws them with frame() and checks
 * single pixels, or the extent of one text colour, in the image that comes back. An image shows
 * only the state at the time it was drawn, so a test draws again after each change of state. The
 * last tests look at input instead of pixels: synthetic events go into SDL's queue, EventPump
 * takes them out, and InputRouter carries them to the controls.
 */
#include <gtest/gtest.h>

#include "../render/render_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_pump.h"
#include "engine/ui/input_router.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"

namespace vt {
namespace {

using test::near_color;
using test::RenderTest;

std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border, int width) {
    auto sb = StyleBoxFlat::make();
    sb->set_bg_color(bg);
    sb->set_border_color(border);
    sb->set_border_width_all(width);
    return sb;
}

TEST_F(RenderTest, StyleBoxDrawsFillAndPerSideBorders) {
    auto* p = tree.root()->make_child<Panel>();
    p->set_rect(Rect2(10, 10, 100, 60));
    auto sb = flat(Color(0, 0, 1), Color(1, 0, 0), 2);
    // Has to follow flat(), which sets all four widths to 2; only the bottom side then differs.
    sb->set_border_width(SIDE_BOTTOM, 5);  // a drop shadow
    p->add_theme_stylebox_override("panel", sb);
    Image img = frame();
    // The panel covers columns 10 to 109 and rows 10 to 69. The left border of 2 takes columns 10
    // and 11, so 12 is the first fill column. The bottom border of 5 takes rows 65 to 69, so 64 is
    // the last fill row and 70 is already background.
    EXPECT_TRUE(near_color(img.get_pixel(11, 40), Color(1, 0, 0)));
    EXPECT_TRUE(near_color(img.get_pixel(12, 40), Color(0, 0, 1)));
    EXPECT_TRUE(near_color(img.get_pixel(60, 65), Color(1, 0, 0)));
    EXPECT_TRUE(near_color(img.get_pixel(60, 64), Color(0, 0, 1)));
    EXPECT_TRUE(near_color(img.get_pixel(60, 70), Color(0, 0, 0)));
}

TEST_F(RenderTest, ButtonDrawsTheStyleOfItsState) {
    InputRouter router(tree);
    // The empty caption leaves the centre pixel (40, 20) to the style box, with no glyph over it.
    auto* b = tree.root()->make_child<Button>("");
    b->set_rect(Rect2(0, 0, 80, 40));
    b->add_theme_stylebox_override("normal", flat(Color(0, 0, 1), Color(0, 0, 0), 0));
    b->add_theme_stylebox_override("hover", flat(Color(0, 1, 0), Color(0, 0, 0), 0));
    b->add_theme_stylebox_override("pressed", flat(Color(1, 0, 0), Color(0, 0, 0), 0));
    b->add_theme_stylebox_override("disabled", flat(Color(0.5, 0.5, 0.5), Color(0, 0, 0), 0));
    EXPECT_TRUE(near_color(frame().get_pixel(40, 20), Color(0, 0, 1)));
    InputEvent move = InputEvent::pointer_motion({40, 20}, {});
    router.dispatch(move);
    EXPECT_TRUE(near_color(frame().get_pixel(40, 20), Color(0, 1, 0)));
    InputEvent down = InputEvent::pointer_down({40, 20});
    router.dispatch(down);
    EXPECT_TRUE(near_color(frame().get_pixel(40, 20), Color(1, 0, 0)));
    // The pointer is still down on the button here, so this also shows that the disabled style
    // wins over pressed and hover.
    b->set_disabled(true);
    EXPECT_TRUE(near_color(frame().get_pixel(40, 20), Color(0.5, 0.5, 0.5)));
}

TEST_F(RenderTest, ButtonFontColourFollowsTheState) {
    auto* b = tree.root()->make_child<Button>("II");
    b->set_position(Vec2(10, 10));
    // With empty style boxes the glyphs are the only source of the colours counted below.
    b->add_theme_stylebox_override("normal", StyleBoxEmpty::make());
    b->add_theme_stylebox_override("disabled", StyleBoxEmpty::make());
    b->add_theme_color_override("font_color", Color(1, 1, 0));
    b->add_theme_color_override("font_disabled_color", Color(0, 1, 1));
    // Counts matching pixels in the top left 100 by 60 area, which has to hold the whole caption.
    // The checks ask for more than 10 pixels and not an exact number, because glyph edges are
    // blended and may miss the colour.
    auto count = [](const Image& img, Color c) {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) n += near_color(img.get_pixel(x, y), c) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(frame(), Color(1, 1, 0)), 10);
    // No font_focus_color is set yet, so the focused button must fall back to the overridden
    // font_color. Once the focus colour is set below, it takes over.
    b->grab_focus();
    EXPECT_GT(count(frame(), Color(1, 1, 0)), 10) << "a recoloured button keeps its colour when focused";
    b->add_theme_color_override("font_focus_color", Color(1, 0, 1));
    EXPECT_GT(count(frame(), Color(1, 0, 1)), 10);
    b->set_disabled(true);
    Image img = frame();
    EXPECT_EQ(count(img, Color(1, 1, 0)), 0);
}

// Where the lit pixels of one colour begin and end across the frame's columns.
std::pair<int, int> ink_columns(const Image& img, Color c) {
    // The start values are an empty range: if nothing matches, the result is {width, -1}. Callers
    // therefore assert x0 < x1 before they use the columns, which tells a blank frame from a
    // misplaced text.
    int x0 = img.width(), x1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near_color(img.get_pixel(x, y), c)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
    return {x0, x1};
}

TEST_F(RenderTest, ACentredFieldShowsItsTextAndPlaceholderInTheMiddle) {
    // The empty string makes the field show its placeholder. Both font colours are the same
    // yellow, so one measurement serves both passes.
    for (const char* text : {"AB", ""}) {
        SCOPED_TRACE(*text ? "text" : "placeholder");
        auto* e = tree.root()->make_child<LineEdit>();
        e->set_rect(Rect2(20, 10, 200, 40));
        e->add_theme_stylebox_override("normal", StyleBoxEmpty::make());
        e->add_theme_color_override("font_color", Color(1, 1, 0));
        e->add_theme_color_override("font_placeholder_color", Color(1, 1, 0));
        e->set_placeholder("Striker");
        e->set_text(text);
        e->set_alignment(HAlign::Center);
        auto [x0, x1] = ink_columns(frame(), Color(1, 1, 0));
        ASSERT_LT(x0, x1);
        // The field covers columns 20 to 219. The room on the left is x0 - 20 and on the right 219
        // - x1; ink from 90 to 149 would leave 70 on both sides.
        EXPECT_NEAR(x0 - 20, 220 - 1 - x1, 5.0) << "as much room left as right (the caret keeps 2 px)";
        // The deletion is deferred, and the step lets the tree carry it out before the next pass
        // adds its own field. A leftover field would draw the same yellow at the same place and
        // spoil the next measurement.
        e->queue_free();
        tree.step(0.0);
    }
}

TEST_F(RenderTest, AButtonTextTooWideEndsInAnEllipsisInsideTheButton) {
    auto* b = tree.root()->make_child<Button>("A text far too long for this button");
    b->set_ellipsis(true);
    b->set_rect(Rect2(10, 10, 120, 30));
    b->add_theme_stylebox_override("normal", StyleBoxEmpty::make());
    b->add_theme_color_override("font_color", Color(1, 1, 0));
    // An ellipsis button must not count its full text in the minimum width, or it could not stay
    // at the 120 px given above.
    EXPECT_LE(b->get_combined_minimum_size().x, 120.0) << "the text does not widen it";
    auto [x0, x1] = ink_columns(frame(), Color(1, 1, 0));
    ASSERT_LT(x0, x1);
    // The button covers columns 10 to 129, so 130 is the first column outside.
    EXPECT_GE(x0, 10);
    EXPECT_LT(x1, 130);
}

TEST_F(RenderTest, AWrappingButtonBreaksItsTextIntoCentredLinesInsideTheButton) {
    auto* b = tree.root()->make_child<Button>("Words that need two lines");
    b->set_autowrap(true);
    b->add_theme_stylebox_override("normal", StyleBoxEmpty::make());
    b->add_theme_color_override("font_color", Color(1, 1, 0));
    b->set_rect(Rect2(10, 10, 120, 60));
    // A wrapping button takes its width from outside and asks only for height, so its minimum
    // width is next to nothing.
    EXPECT_LE(b->get_combined_minimum_size().x, 1.0) << "the text does not widen it";
    // A button outside the tree serves as the measure for one line. It has the same empty style
    // box, so the two heights differ by their text alone. If one line needs 20 px, the wrapped
    // button must ask for more than 30.
    Button one_line("Words");
    one_line.add_theme_stylebox_override("normal", StyleBoxEmpty::make());
    EXPECT_GT(b->get_combined_minimum_size().y, 1.5 * one_line.get_combined_minimum_size().y) << "it grows down";
    auto [x0, x1] = ink_columns(frame(), Color(1, 1, 0));
    ASSERT_LT(x0, x1);
    EXPECT_GE(x0, 10);
    EXPECT_LT(x1, 130);
    // Same sum as for a centred field: the last column inside is 129, so the gaps are x0 - 10 and
    // 129 - x1.
    EXPECT_NEAR(x0 - 10, 130 - 1 - x1, 8.0) << "the widest line is centred";
}

TEST_F(RenderTest, ClipContentsCutsChildren) {
    auto* outer = tree.root()->make_child<Panel>();
    outer->set_rect(Rect2(0, 0, 50, 50));
    // The outer panel draws nothing itself, so red can come only from the child.
    outer->add_theme_stylebox_override("panel", StyleBoxEmpty::make());
    outer->set_clip_contents(true);
    auto* inner = outer->make_child<Panel>();
    inner->set_rect(Rect2(0, 0, 100, 100));
    inner->add_theme_stylebox_override("panel", flat(Color(1, 0, 0), Color(), 0));
    Image img = frame();
    // Both points lie inside the 100 px child, but only x = 40 lies inside the 50 px parent. At x
    // = 60 the background must show.
    EXPECT_TRUE(near_color(img.get_pixel(40, 40), Color(1, 0, 0)));
    EXPECT_TRUE(near_color(img.get_pixel(60, 40), Color(0, 0, 0)));
}

// Synthetic input through SDL's queue at logical points hits the same control at any window size.
class SyntheticInputTest : public RenderTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SyntheticInputTest, LogicalPointsHitTheSameControls) {
    window.set_window_size(GetParam().first, GetParam().second);
    InputRouter router(tree);
    EventPump pump(window, router, tree);
    // Drops what SDL has queued so far, such as events from the resize above, so that pump()
    // handles only what the test pushes. It has to come after the resize.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto* left = tree.root()->make_child<Button>("L");
    left->set_rect(Rect2(20, 500, 100, 40));
    auto* right = tree.root()->make_child<Button>("R");
    right->set_rect(Rect2(240, 500, 100, 40));
    // The handlers hold these counters by reference, so the buttons must not emit once the test
    // body has ended.
    int lp = 0, rp = 0;
    left->pressed.connect(left, [&] { ++lp; });
    right->pressed.connect(right, [&] { ++rp; });
    // Press and release both fall inside the right button, x 240 to 340 and y 500 to 540, so the
    // small move between them still counts as a press.
    EventPump::push_mouse_down(Vec2(300, 520));
    EventPump::push_mouse_motion(Vec2(305, 522), Vec2(5, 2));
    EventPump::push_mouse_up(Vec2(305, 522));
    pump.pump();
    EXPECT_EQ(rp, 1);
    EXPECT_EQ(lp, 0);
    EventPump::push_touch_down(Vec2(30, 510));
    EventPump::push_touch_drag(Vec2(40, 515), Vec2(10, 5));
    EventPump::push_touch_up(Vec2(40, 515));
    // pump() returns the number of events handled: down, drag and up. The queue was emptied by the
    // call before, so nothing else adds to it.
    EXPECT_EQ(pump.pump(), 3);
    EXPECT_EQ(lp, 1);
    // A touch dragged off the button and released does not press it.
    EventPump::push_touch_down(Vec2(30, 510));
    // y = 300 is 200 above the button's top edge, and the relative part is 300 - 510 = -210.
    EventPump::push_touch_drag(Vec2(30, 300), Vec2(0, -210));
    EventPump::push_touch_up(Vec2(30, 300));
    pump.pump();
    EXPECT_EQ(lp, 1);
}

// Two sizes have the same 9:16 shape at different scales, one is narrower and one is wider than it
// is high, so scale and shape of the mapping both vary.
INSTANTIATE_TEST_SUITE_P(Window, SyntheticInputTest,
                         ::testing::Values(std::pair{360, 640}, std::pair{720, 1280}, std::pair{540, 1170},
                                           std::pair{800, 640}));

TEST_F(RenderTest, SyntheticMotionKeepsRelativeInLogicalPixels) {
    window.set_window_size(720, 1280);
    InputRouter router(tree);
    EventPump pump(window, router, tree);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Keeps the values of the last motion event that reaches the tree and ignores other events.
    struct Watch : Node {
        Vec2 rel, pos;
        uint32_t buttons = 0;
        void _input(InputEvent& e) override {
            if (!e.is_motion()) return;
            rel = e.relative;
            pos = e.position;
            buttons = e.buttons;
        }
    };
    auto* w = tree.root()->make_child<Watch>();
    EventPump::push_mouse_motion(Vec2(100, 200), Vec2(6, -3));
    pump.pump();
    EXPECT_EQ(w->pos, Vec2(100, 200));
    // A relative value is a distance: it takes the window's scale but no offset, unlike the
    // position.
    EXPECT_EQ(w->rel, Vec2(6, -3));
    // No button press was pushed before, so the pushed motion itself must carry the first button's
    // bit, as in a drag.
    EXPECT_TRUE(w->buttons & 1u);
}

}  // namespace
}  // namespace vt
