// The arena floor: which theme a quest gets, the seeded ground (the same quest, the same ground), the
// fades of the centre mark and the props, and the picture at rest: background, walls in the theme's
// colour, shade inside the edges. Then every theme drawn through a headless window, at rest and in
// the middle of the wave scroll, captured to the build folder's captures/arenas.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_floor.h"
#include "engine/core/files.h"
#include "engine/render/window.h"
#include "services/ui_theme.h"
#include "engine/render/texture.h"
#include "engine/render/render_fixture.h"

namespace vt::testing {
namespace {

using vt::test::near_color;

// The generated arena art of the build folder, and a headless window to draw it through.
class BattleFloorTest : public vt::test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        old_data_dir = data_dir();
        set_data_dir(VANTARO_BUILD_DIR);
        clear_texture_cache();  // pictures other tests looked up (and missed) elsewhere
    }
    void TearDown() override {
        clear_texture_cache();
        set_data_dir(old_data_dir);
        RenderTest::TearDown();
    }
    static Color over(Color under, Color c) {
        return Color(c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a), c.b * c.a + under.b * (1 - c.a));
    }
    std::string old_data_dir;
};

TEST_F(BattleFloorTest, PickThemeFromKindRegionOrElement) {
    struct Case {
        const char* name;
        Record quest;
        const char* theme;
        const char* element;
        const char* seed;
        const char* wall;
    };
    const Case cases[] = {
        {"story region abyss_trench looks like the abyss",
         {{"id", "s1"}, {"kind", "story"}, {"region", "abyss_trench"}, {"theme", "water"}}, "abyss", "water", "s1",
         "#2f6fbf"},
        {"abyss kind whatever its region", {{"id", "a1"}, {"kind", "abyss"}, {"region", "ember"}}, "abyss", "wood",
         "a1", "#2f6fbf"},
        {"tower kind", {{"id", "t1"}, {"kind", "tower"}, {"region", "verdant"}, {"theme", "fire"}}, "tower", "fire",
         "t1", "#9892ab"},
        {"known story region", {{"id", "e5"}, {"kind", "story"}, {"region", "ember"}, {"theme", "water"}}, "ember",
         "water", "e5", "#7a3a1f"},
        {"daily with an unknown region takes its element", {{"id", "d1"}, {"kind", "daily"}, {"region", "nowhere"},
         {"theme", "light"}}, "sunlit", "light", "d1", "#d9a826"},
        {"neither region nor theme", {{"id", "x"}, {"kind", "event"}}, "verdant", "wood", "x", "#5a3a1c"},
        {"an unknown element falls back to verdant", {{"id", "x"}, {"theme", "metal"}}, "verdant", "metal", "x",
         "#5a3a1c"},
        {"cove has no wall colour of its own", {{"id", "c1"}, {"kind", "story"}, {"region", "cove"}}, "cove", "wood",
         "c1", "#3a3a4a"},
        {"numbers as text", {{"id", 42}, {"region", 7}, {"theme", "dark"}}, "shadow", "dark", "42", "#553080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleFloor f;
        f.pick_theme(c.quest);
        EXPECT_EQ(f.theme, c.theme);
        EXPECT_EQ(f.theme_element, c.element);
        EXPECT_EQ(f.seed_key, c.seed);
        EXPECT_EQ(f.wall_color().to_hex(), Color::hex(c.wall).to_hex());
    }
}

TEST_F(BattleFloorTest, TheSameQuestLaysTheSameGround) {
    BattleFloor a, b, other;
    a.pick_theme(Record{{"id", "story_ember_5_hard"}});
    b.pick_theme(Record{{"id", "story_ember_5_hard"}});
    other.pick_theme(Record{{"id", "story_ember_4_hard"}});
    auto ga = a.ground_layout(), gb = b.ground_layout(), go = other.ground_layout();
    EXPECT_EQ(ga.tiles, gb.tiles);
    ASSERT_EQ(ga.props.size(), 12u);
    for (size_t i = 0; i < ga.props.size(); ++i) {
        EXPECT_EQ(ga.props[i].at, gb.props[i].at);
        EXPECT_EQ(ga.props[i].picture, gb.props[i].picture);
    }
    EXPECT_NE(ga.tiles, go.tiles);

    // 360 x 468 px of arena: 12 columns by 15 rows, mostly the plain tile.
    EXPECT_EQ(ga.columns, 12);
    EXPECT_EQ(ga.rows, 15);
    ASSERT_EQ(ga.tiles.size(), 180u);
    auto plain = std::count(ga.tiles.begin(), ga.tiles.end(), 0);
    EXPECT_GT(plain, 80);
    EXPECT_LT(plain, 140);
    EXPECT_GT(std::count(ga.tiles.begin(), ga.tiles.end(), 1), 0);
    EXPECT_GT(std::count(ga.tiles.begin(), ga.tiles.end(), 2), 0);
}

TEST_F(BattleFloorTest, PropsGoRoundTheSidesInTurnInsideTheEdges) {
    BattleFloor f;
    f.pick_theme(Record{{"id", "q"}});
    auto g = f.ground_layout();
    const double w = f.arena.size.x, h = f.arena.size.y;
    for (size_t i = 0; i < g.props.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& p = g.props[i];
        EXPECT_EQ(p.side, static_cast<int>(i % 4));
        EXPECT_GE(p.picture, 0);
        EXPECT_LT(p.picture, 4);
        EXPECT_EQ(p.at.x, std::floor(p.at.x));
        EXPECT_EQ(p.at.y, std::floor(p.at.y));
        switch (p.side) {
            case 0: EXPECT_EQ(p.at.x, 4); break;
            case 1: EXPECT_EQ(p.at.x, w - 20); break;
            case 2: EXPECT_EQ(p.at.y, 4); break;
            case 3: EXPECT_EQ(p.at.y, h - 20); break;
        }
        double along = p.side < 2 ? p.at.y / h : p.at.x / w;
        EXPECT_GE(along, 0.08 - 1.0 / h);
        EXPECT_LE(along, 0.92);
    }
}

TEST_F(BattleFloorTest, MarkAndPropsFadeNearTheEdges) {
    BattleFloor f;
    f.arena = Rect2(0, 100, 360, 400);
    struct Case {
        const char* name;
        double value, expected;
    };
    const Case cases[] = {
        {"mark at the middle", f.mark_fade(Vec2(180, 300)), 1.0},
        {"mark 45 px below the top", f.mark_fade(Vec2(180, 145)), 0.5},
        {"mark on the bottom edge", f.mark_fade(Vec2(180, 500)), 0.0},
        {"mark past the edge", f.mark_fade(Vec2(180, 520)), 0.0},
        {"prop well inside", f.prop_fade(Vec2(4, 300)), 1.0},
        {"prop 6 px from the top", f.prop_fade(Vec2(4, 106)), 0.5},
        {"bottom prop at rest, 20 px up", f.prop_fade(Vec2(40, 480)), 1.0},
        {"prop 3 px above the bottom", f.prop_fade(Vec2(40, 497)), 0.25},
        {"prop past the bottom", f.prop_fade(Vec2(40, 510)), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.value, c.expected, 1e-9);
    }
}

// A theme without art gets a plain ground (logged), so the frame around it can be checked pixel by
// pixel: background, ink, wall colour, its light line, the shade bands and the centre mark.
TEST_F(BattleFloorTest, RestPictureHasBackgroundWallsAndShade) {
    BattleFloor f;
    f.arena = Rect2(0, 40, 360, 460);
    f.screen = Vec2(360, 640);
    f.theme = "unpainted";
    f.bake();
    const Image& img = f.rest_picture();
    ASSERT_EQ(img.width(), 360);
    ASSERT_EQ(img.height(), 640);
    const Color wall = Color::hex("#3a3a4a");
    EXPECT_TRUE(near_color(img.get_pixel(180, 10), UiTheme::BG)) << "background above the walls";
    EXPECT_TRUE(near_color(img.get_pixel(180, 620), UiTheme::BG)) << "background below";
    EXPECT_TRUE(near_color(img.get_pixel(180, 40 - 5), Color::hex("#140c1c"))) << "dark ink 4 px out";
    EXPECT_TRUE(near_color(img.get_pixel(180, 40 - 2), wall)) << "wall colour 1 px out";
    EXPECT_TRUE(near_color(img.get_pixel(180, 500 + 1), wall)) << "wall colour below the bottom edge";
    Color ground = img.get_pixel(100, 150);
    EXPECT_TRUE(near_color(img.get_pixel(180, 40 + 1), wall.lightened(0.25))) << "light line 1 px in";
    // The shade: black 42 % at the edge, 35 % three pixels further in, none past 18 px.
    EXPECT_TRUE(near_color(img.get_pixel(180, 40 + 4), over(ground, Color(0, 0, 0, 0.35))));
    EXPECT_TRUE(near_color(img.get_pixel(180, 40 + 16), over(ground, Color(0, 0, 0, 0.07))));
    EXPECT_TRUE(near_color(img.get_pixel(100, 40 + 30), ground));
    // The centre mark lightens the ground at its rings.
    Color on_ring = img.get_pixel(180 + 70, 270);
    EXPECT_TRUE(near_color(on_ring, over(ground, Color(1, 1, 1, 0.1))));
}

TEST_F(BattleFloorTest, CapturesOfEveryThemeAtRestAndMidScroll) {
    std::string out = std::string(VANTARO_BUILD_DIR) + "/captures/arenas";
    make_dirs(out);
    if (!file_exists(data_path("assets/arenas/verdant_0.png"))) GTEST_SKIP() << "the generated art is not built";
    const char* themes[] = {"verdant", "ember", "tidal", "sunlit", "shadow", "thorn", "magma", "abyss", "cove", "tower"};
    for (const char* t : themes) {
        SCOPED_TRACE(t);
        auto* f = tree.root()->make_child<BattleFloor>();
        f->arena = Rect2(0, 36, 360, 468);
        f->screen = Vec2(360, 640);
        f->pick_theme(Record{{"id", std::string("story_") + t}, {"region", t}});
        ASSERT_EQ(f->theme, t);
        window.draw(tree.root());
        Image frame = window.read_frame();
        EXPECT_TRUE(window.save_frame(out + "/" + t + ".png"));
        // The cached picture reaches the screen pixel for pixel.
        const Image& rest = f->rest_picture();
        int differing = 0;
        for (int y = 0; y < 640; y += 7)
            for (int x = 0; x < 360; x += 5)
                if (!near_color(frame.get_pixel(x, y), rest.get_pixel(x, y), 2.0 / 255)) ++differing;
        EXPECT_EQ(differing, 0);
        // Mid-scroll: the ground slid down by a third of the arena, the next copy entering above it.
        f->scroll = 156;
        window.draw(tree.root());
        EXPECT_TRUE(window.save_frame(out + "/" + t + "_scroll.png"));
        Image moved = window.read_frame();
        EXPECT_TRUE(near_color(moved.get_pixel(40, 36 + 200 + 156), rest.get_pixel(40, 36 + 200), 2.0 / 255))
            << "the ground moved down by the scroll";
        f->queue_free();
        tree.step(1.0 / 60);
    }
}

}  // namespace
}  // namespace vt::testing
