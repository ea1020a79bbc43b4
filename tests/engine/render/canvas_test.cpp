/*
 * Renders small scenes and reads single pixels back to check the canvas, the draw order of items,
 * the window's scaling and the texture cache. A drawing callback is attached to an item in the
 * scene tree, a frame is rendered and returned as an image, and chosen pixels are compared with
 * expected colours within a tolerance. Primitive shapes come from a table in which each entry
 * pairs a callback with its probes; ordering, tint and transform tests build their own node trees.
 * Untouched pixels are black.
 */
#include "engine/render/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "engine/core/files.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/node2d.h"
#include "render_fixture.h"

namespace vt {
namespace {

using test::near_color;
using test::RenderTest;

// Has to stand above the PRIMITIVES table: globals in one source file are initialised from top to
// bottom, and the table copies these colours.
const Color RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1), WHITE(1, 1, 1), BLACK(0, 0, 0);

// A pixel position in the frame and the colour expected there. Probes usually sit on both sides of
// an edge, so a shape that is too large fails as well as one that is too small.
struct Probe {
    int x, y;
    Color want;
};
struct PrimitiveCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::vector<Probe> probes;
};

// The run's own temporary folder (test_main points XDG_DATA_HOME at a fresh one).
std::string scratch_dir() { return std::getenv("XDG_DATA_HOME"); }

// The colours are laid out so that a flipped, shifted or wrongly cropped texture shows up at the
// probes.
std::shared_ptr<Texture> quad_texture() {
    // 4x4: left half red, right half green, bottom-right pixel blue.
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.set_pixel(x, y, x < 2 ? RED : GREEN);
    // After the loop, which would otherwise paint this pixel green again.
    img.set_pixel(3, 3, BLUE);
    return Texture::from_image(std::move(img));
}

class PrimitiveTest : public RenderTest, public ::testing::WithParamInterface<PrimitiveCase> {};

TEST_P(PrimitiveTest, DrawsWhereExpected) {
    drawer(GetParam().draw);
    Image img = frame();
    for (const Probe& p : GetParam().probes)
        EXPECT_TRUE(near_color(img.get_pixel(p.x, p.y), p.want)) << GetParam().name << " at " << p.x << "," << p.y;
}

// Areas include their first pixel and exclude their end: a rectangle at x 10, 20 wide, fills 10 to
// 29 and leaves 30 black. A frame grows inward from its edge, so with width 3 the columns 10 to 12
// are filled and 13 is empty. A line's width is split evenly about its path: width 6 at y 50
// covers rows 47 to 52.
const std::vector<PrimitiveCase> PRIMITIVES = {
    {"filled_rect", [](Canvas& c) { c.draw_rect(Rect2(10, 10, 20, 10), RED); },
     {{10, 10, RED}, {29, 19, RED}, {30, 10, BLACK}, {10, 20, BLACK}, {9, 9, BLACK}}},
    {"framed_rect_inside_edge", [](Canvas& c) { c.draw_rect(Rect2(10, 10, 40, 40), GREEN, false, 3); },
     {{10, 10, GREEN}, {12, 30, GREEN}, {47, 30, GREEN}, {30, 49, GREEN}, {13, 30, BLACK}, {30, 30, BLACK}, {50, 30, BLACK}}},
    {"line_with_width", [](Canvas& c) { c.draw_line(Vec2(10, 50), Vec2(100, 50), BLUE, 6); },
     {{50, 48, BLUE}, {50, 52, BLUE}, {50, 44, BLACK}, {50, 56, BLACK}, {105, 50, BLACK}}},
    {"polyline_corner",
     [](Canvas& c) {
         // The middle point is where both segments meet; the probe there makes sure the corner is
         // filled.
         Vec2 pts[] = {{10, 10}, {60, 10}, {60, 60}};
         c.draw_polyline(pts, WHITE, 4);
     },
     {{30, 10, WHITE}, {60, 30, WHITE}, {60, 10, WHITE}, {30, 30, BLACK}}},
    {"tapered_ribbon",
     [](Canvas& c) {
         // Width runs evenly from 40 to 2 along the ribbon. At x 12 it reaches almost 20 to each
         // side, so y 85 is inside; at x 105 it is about 4 in all, so y 90 is outside. A single
         // colour serves all points.
         Vec2 pts[] = {{10, 100}, {110, 100}};
         double widths[] = {40, 2};
         c.draw_ribbon(pts, widths, std::span<const Color>(&RED, 1));
     },
     {{12, 85, RED}, {12, 115, RED}, {105, 100, RED}, {105, 90, BLACK}, {60, 100, RED}}},
    {"ribbon_colour_per_point",
     [](Canvas& c) {
         // The reverse of the case before: one width for all points and a colour for each, blended
         // along the length, so x 100 is half red and half blue.
         Vec2 pts[] = {{0, 100}, {200, 100}};
         double w = 20;
         Color cols[] = {RED, BLUE};
         c.draw_ribbon(pts, std::span<const double>(&w, 1), cols);
     },
     {{2, 100, Color(0.99, 0, 0.01)}, {198, 100, Color(0.01, 0, 0.99)}, {100, 100, Color(0.5, 0, 0.5)}}},
    {"circle", [](Canvas& c) { c.draw_circle(Vec2(100, 100), 30, GREEN); },
     {{100, 100, GREEN}, {100, 72, GREEN}, {128, 100, GREEN}, {123, 123, BLACK}, {100, 132, BLACK}}},
    {"circle_in_a_stretched_item_is_an_ellipse",
     [](Canvas& c) {
         // Stretching x by 2 turns radius 20 into 40 across and 20 down. So 136 is inside and 145
         // outside, while y 125 is already past the edge.
         c.set_transform(Vec2(100, 100), 0.0, Vec2(2, 1));
         c.draw_circle(Vec2(), 20, RED);
     },
     {{100, 100, RED}, {136, 100, RED}, {64, 100, RED}, {100, 116, RED}, {100, 125, BLACK}, {145, 100, BLACK}}},
    {"circle_in_a_turned_item",
     [](Canvas& c) {
         // The turn also moves the circle's centre: (10, 0) turned by 0.5 radians lies near (8.8,
         // 4.8), which puts the centre close to (109, 105) on screen.
         c.set_transform(Vec2(100, 100), 0.5, Vec2(1, 1));
         c.draw_circle(Vec2(10, 0), 20, RED);
     },
     {{109, 105, RED}, {109, 120, RED}, {124, 100, RED}, {109, 130, BLACK}}},
    {"ring_of_a_stretched_item",
     [](Canvas& c) {
         // The scale applies to radius and line width alike: radius 40, width 4, so the ring
         // covers distances 38 to 42. Probes at 35 and 44 have to miss it.
         c.set_transform(Vec2(100, 100), 0.0, Vec2(2, 2));
         c.draw_arc(Vec2(), 20, 0, 2 * std::numbers::pi, 64, WHITE, 2);
     },
     {{140, 100, WHITE}, {100, 61, WHITE}, {100, 100, BLACK}, {135, 100, BLACK}, {144, 100, BLACK}}},
    {"arc_ring",
     [](Canvas& c) { c.draw_arc(Vec2(100, 100), 40, 0, 2 * std::numbers::pi, 64, WHITE, 4); },
     {{140, 100, WHITE}, {100, 60, WHITE}, {100, 100, BLACK}, {145, 100, BLACK}}},
    {"half_arc",
     [](Canvas& c) { c.draw_arc(Vec2(100, 100), 40, 0, std::numbers::pi, 32, WHITE, 4); },
     {{100, 140, WHITE}, {100, 60, BLACK}}},
    {"concave_polygon",
     [](Canvas& c) {
         // An L: the notch at the top right stays empty.
         Vec2 pts[] = {{10, 10}, {30, 10}, {30, 40}, {60, 40}, {60, 60}, {10, 60}};
         // A plain fan of triangles from one corner could cover the notch, so the outline has to
         // be split with its inward corner in mind.
         c.draw_polygon(pts, BLUE);
     },
     {{20, 20, BLUE}, {20, 55, BLUE}, {55, 50, BLUE}, {45, 20, BLACK}, {45, 35, BLACK}}},
    {"polygon_vertex_colours",
     [](Canvas& c) {
         // The two upper corners are red and the two lower ones green, so the colour depends on
         // height alone. The middle is an even mix whichever diagonal the square is split along.
         Vec2 pts[] = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
         Color cols[] = {RED, RED, GREEN, GREEN};
         c.draw_polygon(pts, cols);
     },
     {{100, 2, Color(0.99, 0.01, 0)}, {100, 197, Color(0.02, 0.98, 0)}, {100, 100, Color(0.5, 0.5, 0)}}},
    {"texture_scaled",
     [](Canvas& c) { c.draw_texture_rect(quad_texture(), Rect2(0, 0, 40, 40)); },
     {{5, 5, RED}, {35, 5, GREEN}, {35, 35, BLUE}, {25, 35, GREEN}, {45, 5, BLACK}}},
    {"texture_region",
     [](Canvas& c) { c.draw_texture(TextureRegion(quad_texture(), Rect2(2, 2, 2, 2)), Vec2(50, 50)); },
     {{50, 50, GREEN}, {51, 51, BLUE}, {52, 50, BLACK}}},
    {"textured_concave_polygon",
     [](Canvas& c) {
         // The L of the polygon case, mapped onto the 4x4 texture: red on the left, green right.
         Vec2 pts[] = {{0, 0}, {40, 0}, {40, 40}, {80, 40}, {80, 80}, {0, 80}};
         // Texture positions are in pixels of the 4x4 image, not fractions from 0 to 1. Screen x
         // 70 falls at 3.5, in the green half, and x 10 at 0.5, in the red one.
         Vec2 uvs[] = {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {0, 4}};
         c.draw_textured_polygon(*quad_texture(), pts, uvs);
     },
     {{10, 10, RED}, {70, 50, GREEN}, {60, 20, BLACK}}},
    {"texture_modulate",
     [](Canvas& c) { c.draw_texture_rect(quad_texture(), Rect2(0, 0, 40, 40), Color(0.5, 1, 1)); },
     {{5, 5, Color(0.5, 0, 0)}, {35, 5, GREEN}}},
    {"additive_blend",
     [](Canvas& c) {
         c.draw_rect(Rect2(0, 0, 50, 50), Color(0.5, 0, 0));
         c.set_blend(BlendMode::Add);
         // Where the two overlap, from x 25 to 49, the channels add up: 0.5 and 0.25 give 0.75
         // red. Over black the second rectangle shows its own colour.
         c.draw_rect(Rect2(25, 0, 50, 50), Color(0.25, 0.5, 0));
     },
     {{10, 10, Color(0.5, 0, 0)}, {40, 10, Color(0.75, 0.5, 0)}, {60, 10, Color(0.25, 0.5, 0)}}},
    {"opaque_copy_replaces_what_lies_under",
     [](Canvas& c) {
         c.draw_rect(Rect2(0, 0, 50, 50), BLUE);
         // Half transparent, yet copied over the blue as it is; then blending resumes.
         c.set_blend(BlendMode::Opaque);
         // With mixing, half transparency would let blue through at the probes; copying leaves the
         // texture's colours at full strength.
         c.draw_texture_rect(quad_texture(), Rect2(0, 0, 40, 40), Color(1, 1, 1, 0.5));
         c.set_blend(BlendMode::Mix);
         // Confirms that the mode was switched back: half red over blue gives an even mix.
         c.draw_rect(Rect2(40, 0, 10, 10), Color(1, 0, 0, 0.5));
     },
     {{5, 5, RED}, {35, 5, GREEN}, {45, 20, BLUE}, {45, 5, Color(0.5, 0, 0.5)}}},
    {"alpha_blend",
     [](Canvas& c) {
         c.draw_rect(Rect2(0, 0, 50, 50), RED);
         // The later rectangle lies on top, and its alpha of 0.5 keeps half of the red.
         c.draw_rect(Rect2(0, 0, 50, 50), Color(0, 0, 1, 0.5));
     },
     {{10, 10, Color(0.5, 0, 0.5)}}},
    {"clip_rect",
     [](Canvas& c) {
         c.push_clip(Rect2(20, 20, 20, 20));
         c.draw_rect(Rect2(0, 0, 100, 100), RED);
         c.pop_clip();
         // Lies outside the clip above, so it shows only because the clip was popped first.
         c.draw_rect(Rect2(0, 90, 10, 10), GREEN);
     },
     {{25, 25, RED}, {39, 39, RED}, {15, 25, BLACK}, {45, 25, BLACK}, {25, 45, BLACK}, {5, 95, GREEN}}},
    {"nested_clips_intersect",
     [](Canvas& c) {
         c.push_clip(Rect2(0, 0, 50, 50));
         // The inner clip narrows the outer one and does not replace it: what is left runs from 30
         // to 49 both ways. The probe at (60, 40) lies in the second clip alone and stays black.
         c.push_clip(Rect2(30, 30, 50, 50));
         c.draw_rect(Rect2(0, 0, 100, 100), RED);
     },
     {{40, 40, RED}, {20, 40, BLACK}, {60, 40, BLACK}}},
    {"local_transform",
     [](Canvas& c) {
         // The stretch acts along the item's own x before the turn, making 20 by 5. In the
         // opposite order the shape would be 10 by 10, and the probe at y 118 would be black.
         c.set_transform(Vec2(100, 100), std::numbers::pi / 2, Vec2(2, 1));
         c.draw_rect(Rect2(0, 0, 10, 5), RED);  // 20 long along +y, 5 wide toward -x
     },
     {{98, 110, RED}, {98, 118, RED}, {110, 102, BLACK}, {98, 125, BLACK}}},
};

INSTANTIATE_TEST_SUITE_P(Canvas, PrimitiveTest, ::testing::ValuesIn(PRIMITIVES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, LayersThenZThenTreeOrder) {
    // Each item fills the same square; the probe shows who drew last.
    auto fill = [](Color col) { return [col](Canvas& c) { c.draw_rect(Rect2(0, 0, 20, 20), col); }; };
    auto* hud = tree.root()->make_child<CanvasLayer>(5);
    CanvasItem* top = drawer(fill(BLUE), hud);
    // The z values are set far against the layer order, so the result can only come from the
    // layer.
    top->set_z_index(-100);
    CanvasItem* world_high = drawer(fill(RED));
    world_high->set_z_index(100);
    EXPECT_TRUE(near_color(frame().get_pixel(5, 5), BLUE)) << "a higher layer beats any z";

    // Below the world's layer the same square vanishes behind the red one, though nothing else has
    // changed.
    hud->set_layer(-1);
    EXPECT_TRUE(near_color(frame().get_pixel(5, 5), RED));

    // Same layer and z: later in the tree wins; a higher z beats tree order.
    auto* layer = tree.root()->make_child<CanvasLayer>(10);
    // This layer lies above both earlier ones, so their squares cannot affect the probes that
    // follow.
    CanvasItem* first = drawer(fill(GREEN), layer);
    drawer(fill(WHITE), layer);
    EXPECT_TRUE(near_color(frame().get_pixel(5, 5), WHITE));
    // The first item was hidden by its later sibling; one step of z is enough to bring it back on
    // top.
    first->set_z_index(1);
    EXPECT_TRUE(near_color(frame().get_pixel(5, 5), GREEN));
}

TEST_F(RenderTest, ChildZIsRelativeToParent) {
    auto fill = [](Color col) { return [col](Canvas& c) { c.draw_rect(Rect2(0, 0, 20, 20), col); }; };
    CanvasItem* parent = drawer(fill(RED));
    parent->set_z_index(5);
    CanvasItem* child = drawer(fill(GREEN), parent);
    child->set_z_index(-3);  // 2 in total
    CanvasItem* other = drawer(fill(BLUE));
    // Lies between the child's total of 2 and the parent's 5. Were the child's -3 taken alone or
    // added, it would still be under blue, and red has to win over both.
    other->set_z_index(3);
    EXPECT_TRUE(near_color(frame().get_pixel(5, 5), RED)) << "parent z 5 above 3 above child 2";
    // From here the child's z counts by itself: 6 against the parent's 5 and the other item's 3.
    child->set_z_as_relative(false);
    child->set_z_index(6);
    EXPECT_TRUE(near_color(frame().get_pixel(5, 5), GREEN));
}

TEST_F(RenderTest, ModulateInheritsAndSelfModulateDoesNot) {
    auto* parent = tree.root()->make_child<Node2D>();
    parent->draw_hook = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 10, 10), WHITE); };
    auto* child = parent->make_child<Node2D>();
    child->set_position(Vec2(20, 0));
    child->draw_hook = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 10, 10), WHITE); };
    // Both squares are drawn white, so any colour they show comes from the tint alone. The child
    // sits 20 pixels to the right and has its own probe.
    parent->set_modulate(Color(1, 0, 0));
    Image img = frame();
    EXPECT_TRUE(near_color(img.get_pixel(5, 5), RED));
    EXPECT_TRUE(near_color(img.get_pixel(25, 5), RED));
    // The default colour is the neutral tint. It has to be put back first, or the child would stay
    // red and hide what the self tint does.
    parent->set_modulate(Color());
    // Colours only what the parent draws itself; the child is expected to remain white.
    parent->set_self_modulate(Color(0, 1, 0));
    img = frame();
    EXPECT_TRUE(near_color(img.get_pixel(5, 5), GREEN));
    EXPECT_TRUE(near_color(img.get_pixel(25, 5), WHITE));
    parent->hide();
    img = frame();
    EXPECT_TRUE(near_color(img.get_pixel(25, 5), BLACK)) << "hiding a parent hides its children";
}

TEST_F(RenderTest, Node2DTransformsChainAndPlainNodesReset) {
    auto* parent = tree.root()->make_child<Node2D>();
    parent->set_position(Vec2(100, 100));
    parent->set_scale(2.0);
    auto* child = parent->make_child<Node2D>();
    child->set_position(Vec2(10, 0));  // 20 px right of the parent on screen
    child->draw_hook = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 5, 5), RED); };
    EXPECT_EQ(child->global_position(), Vec2(120, 100));
    auto* plain = parent->make_child<Node>();
    // A plain node between two 2D nodes breaks the chain, so this one starts again at the screen's
    // origin, without its grandparent's offset and scale. The probe at (2, 2) shows it.
    auto* loose = plain->make_child<Node2D>();
    loose->draw_hook = [](Canvas& c) { c.draw_rect(Rect2(0, 0, 5, 5), GREEN); };
    Image img = frame();
    EXPECT_TRUE(near_color(img.get_pixel(125, 105), RED));
    EXPECT_TRUE(near_color(img.get_pixel(2, 2), GREEN));
    // Solves for the local position by undoing the parent: (50 - 100) / 2 is -25 and (60 - 100) /
    // 2 is -20.
    child->set_global_position(Vec2(50, 60));
    EXPECT_NEAR(child->position().x, -25, 1e-9);
    EXPECT_NEAR(child->position().y, -20, 1e-9);
}

TEST_F(RenderTest, CaptureWritesTheDrawnFrame) {
    // Covers the left half of the 360 pixel wide frame, so the saved file can be checked on both
    // sides of the edge.
    drawer([](Canvas& c) { c.draw_rect(Rect2(0, 0, 180, 640), RED); });
    // Only places an order: the file is written during the next draw, and the completion then
    // tells whether that worked.
    auto done = window.capture_next_frame(scratch_dir() + "/capture.png");
    EXPECT_FALSE(done.ready());
    window.draw(tree.root());
    ASSERT_TRUE(done.ready());
    EXPECT_TRUE(*done.value());
    auto img = Image::load(scratch_dir() + "/capture.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 360);
    EXPECT_EQ(img->height(), 640);
    EXPECT_TRUE(near_color(img->get_pixel(10, 10), RED));
    EXPECT_TRUE(near_color(img->get_pixel(300, 10), BLACK));
    // A folder that does not exist gives false, not an exception.
    EXPECT_FALSE(window.save_frame("/nonexistent-folder/x.png"));
}

// Window size in pixels, then the logical size, scale and offset expected from it.
struct ScaleCase {
    int w, h;
    Vec2 logical;
    double scale;
    Vec2 offset;
};

class WindowScaleTest : public RenderTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WindowScaleTest, LogicalFrameFollowsTheAspect) {
    const ScaleCase& c = GetParam();
    window.set_window_size(c.w, c.h);
    EXPECT_EQ(window.logical_size(), c.logical);
    Transform2D t = window.canvas_transform();
    EXPECT_NEAR(t.x.x, c.scale, 1e-9);
    EXPECT_NEAR(t.origin.x, c.offset.x, 1e-9);
    EXPECT_NEAR(t.origin.y, c.offset.y, 1e-9);
    Vec2 p(123, 456);
    // Going to window pixels and back has to return the same point, since the two mappings are
    // inverses.
    Vec2 back = window.to_logical(window.to_window(p));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
    // A logical square lands on the mapped pixels.
    drawer([](Canvas& cv) { cv.draw_rect(Rect2(100, 100, 10, 10), RED); });
    Image img = frame();
    // At scale 1.5 the square covers 150 to 165, its middle at 157.5 is cut down to pixel 157, and
    // the point outside lands at 142.
    Vec2 mid = window.to_window(Vec2(105, 105));
    EXPECT_TRUE(near_color(img.get_pixel(int(mid.x), int(mid.y)), RED));
    Vec2 out = window.to_window(Vec2(95, 105));
    EXPECT_TRUE(near_color(img.get_pixel(int(out.x), int(out.y)), BLACK));
}

INSTANTIATE_TEST_SUITE_P(Window, WindowScaleTest,
                         ::testing::Values(ScaleCase{360, 640, {360, 640}, 1.0, {0, 0}},
                                           ScaleCase{720, 1280, {360, 640}, 2.0, {0, 0}},
                                           ScaleCase{360, 800, {360, 800}, 1.0, {0, 0}},
                                           ScaleCase{540, 1170, {360, 780}, 1.5, {0, 0}},
                                           // Wider than 9:16: 640 high, centred with bars.
                                           ScaleCase{800, 640, {360, 640}, 1.0, {220, 0}}));

// Width and height are raised separately to at least 360 and 640; a side that is already large
// enough is left alone, even if that changes the aspect.
TEST(WindowSize, NeverSmallerThanTheLogicalFrame) {
    struct Case {
        const char* what;
        int w, h, want_w, want_h;
    };
    const Case cases[] = {
        {"half the frame grows to it", 180, 320, 360, 640},
        {"the frame itself", 360, 640, 360, 640},
        {"too narrow only", 300, 1000, 360, 1000},
        {"a phone", 1080, 2400, 1080, 2400},
    };
    for (const auto& c : cases) {
        auto [w, h] = Window::clamped_window_size(c.w, c.h);
        EXPECT_EQ(w, c.want_w) << c.what;
        EXPECT_EQ(h, c.want_h) << c.what;
    }
}

TEST(TextureCache, LoadsOncePerPathAndCachesMisses) {
    std::string path = scratch_dir() + "/tex_cache.png";
    const std::string missing = scratch_dir() + "/missing.png";
    // An earlier run in this process left the file and its cached texture behind.
    remove_file(missing);
    clear_texture_cache();
    Image img(3, 2, Color(0, 1, 0));
    ASSERT_TRUE(img.save_png(path));
    auto a = load_texture(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    // Compares the pointers, so this demands the very same texture and not merely an equal one.
    EXPECT_EQ(load_texture(path), a);
    EXPECT_EQ(load_texture(missing), nullptr);
    // Created afterwards, the missing file stays missing until the cache is cleared.
    ASSERT_TRUE(img.save_png(missing));
    EXPECT_EQ(load_texture(missing), nullptr);
    clear_texture_cache();
    // Clearing forgets failed loads too, so the file is looked up afresh.
    EXPECT_NE(load_texture(missing), nullptr);
    remove_file(missing);
    remove_file(path);
    // The files are gone by now; cached entries for them would mislead whatever runs next in this
    // process.
    clear_texture_cache();
}

// Each string is one row and each character one pixel: a hash gives opaque white, a dot a fully
// transparent pixel.
TEST(ImageRows, HashIsOpaqueWhite) {
    Image img = Image::from_rows({".#.", "###", ".#."});
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.get_pixel(1, 0), Color(1, 1, 1, 1));
    EXPECT_EQ(img.get_pixel(0, 0).a, 0.0);
}

}  // namespace
}  // namespace vt
