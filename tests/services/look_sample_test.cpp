// A sample panel of the game's look, drawn headless and written as a PNG for a person to look at:
// every palette colour, each font at its sizes in English, Chinese and Korean, a button face in each
// state, and one of each effect mid-animation. The file lands in the build folder's tools/out/ui.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/coach.h"
#include "services/fx.h"
#include "services/layout.h"
#include "services/ui_theme.h"

namespace vt {
namespace {

// A headless window on the build folder's assets, in the theme's background.
class LookSample : public ::testing::Test {
protected:
    // Remembers the data folder before changing it, so that TearDown can put it back. The function
    // returns void because ASSERT_TRUE leaves by a plain return.
    void open(int height) {
        old = data_dir();
        set_data_dir(VANTARO_BUILD_DIR);
        WindowConfig cfg;
        cfg.headless = true;
        cfg.width = 360;
        cfg.height = height;
        ASSERT_TRUE(window.open(cfg));
        window.set_clear_color(UiTheme::BG);
    }
    void TearDown() override {
        // Empty as long as open() has not run, and then there is nothing to put back.
        if (!old.empty()) set_data_dir(old);
    }
    Window window;
    std::string old;
};

TEST_F(LookSample, CapturesThePaletteFontsButtonsAndEffects) {
    open(720);
    {
        // The tree lives in a block of its own so that its nodes are destroyed while the window is
        // still open.
        SceneTree tree;
        tree.root()->make_child<Layout>();
        auto* theme = tree.root()->make_child<UiTheme>();
        auto* fx = tree.root()->make_child<Fx>();
        // The Chinese and the Korean line below are both drawn under this one script setting.
        theme->set_script_fonts("ko");
        Node* root = tree.root();

        // The palette: twelve swatches in two rows.
        const std::pair<const char*, Color> palette[] = {
            {"INK", UiTheme::INK},           {"BG", UiTheme::BG},         {"PANEL", UiTheme::PANEL},
            {"PANEL_HI", UiTheme::PANEL_HI}, {"EDGE", UiTheme::EDGE},     {"TEXT", UiTheme::TEXT},
            {"MUTED", UiTheme::MUTED},       {"ACCENT", UiTheme::ACCENT}, {"GOLD", UiTheme::GOLD},
            {"GEM", UiTheme::GEM},           {"GOOD", UiTheme::GOOD},     {"BAD", UiTheme::BAD}};
        for (int i = 0; i < 12; ++i) {
            // Columns are 58 apart and rows 40: swatch 7 is column 1 of row 1, at x 64 and y 46.
            // The sixth column ends at 6 + 290 + 52 = 348, inside the 360 of the window.
            auto* sw = root->make_child<ColorRect>();
            sw->set_color(palette[i].second);
            sw->set_rect(Rect2(6 + (i % 6) * 58, 6 + (i / 6) * 40, 52, 26));
            // The name starts at 33, one pixel below the swatch, which ends at 6 + 26 = 32.
            auto* name = root->add_child(theme->label(palette[i].first, 8, UiTheme::TEXT, true));
            name->set_rect(Rect2(6 + (i % 6) * 58, 33 + (i / 6) * 40, 56, 10));
        }
        // Each font at its sizes in the three languages.
        const char* lines[] = {"Cleared!", "任务完成", "클리어!"};
        // From here on y is the top of the next free row; the names of the second swatch row end
        // at 33 + 40 + 10 = 83.
        double y = 92;
        // The flag becomes the last argument of label and picks the font: one is shown at 8 and
        // 16, the other at 16.
        for (auto [small, size] : {std::pair{true, 8}, std::pair{true, 16}, std::pair{false, 16}}) {
            for (int l = 0; l < 3; ++l) {
                auto* t = root->add_child(
                    theme->label(lines[l], size, l == 0 ? UiTheme::TEXT : UiTheme::GOLD, small));
                t->set_rect(Rect2(6 + l * 118, y, 116, size + 10));
            }
            // Size + 10 is the label's height and 4 the gap, so the rows start at 92, 114 and 144,
            // and the buttons at 174.
            y += size + 14;
        }
        // A button face in each state.
        auto styles = UiTheme::button_styles(UiTheme::ACCENT);
        const char* states[] = {"normal", "hover", "pressed", "disabled", "focus"};
        for (int i = 0; i < 5; ++i) {
            // A plain Panel wearing the button's style holds the state still; a real button would
            // have to be hovered or pressed to show it.
            auto* face = root->make_child<Panel>();
            face->add_theme_stylebox_override("panel", styles.at(states[i]));
            face->set_rect(Rect2(6 + i * 70, y, 66, 36));
            auto* label =
                face->add_child(theme->label(states[i], 8, i == 3 ? UiTheme::MUTED : UiTheme::TEXT, true));
            label->set_rect(Rect2(0, 0, 66, 36));
            label->set_horizontal_alignment(HAlign::Center);
            label->set_vertical_alignment(VAlign::Center);
        }
        y += 48;
        // One of each effect, caught mid-animation.
        auto* world = root->make_child<Node2D>("World");
        // Attached before the first effect is asked for, so that they have a node to live under.
        fx->attach(world);
        // 174 + 48 = 222. The lowest effects sit at 222 + 320 = 542, well within the height of 720
        // given to open().
        double top = y;
        fx->burst(Vec2(30, top + 30), UiTheme::ACCENT, 24, 90);
        fx->element_hit(Vec2(90, top + 30), "water");
        fx->ring(Vec2(150, top + 30), UiTheme::GEM, 28, 0.5);
        fx->charge(Vec2(210, top + 30), UiTheme::GOLD, 30, 0.6);
        // The ground warning is drawn in two forms: here with a zero second vector and one
        // argument more, further down between two points.
        fx->telegraph(Vec2(270, top + 30), Vec2(), UiTheme::BAD, 40, 1.0, 24);
        fx->heavy_beam(Vec2(10, top + 90), Vec2(350, top + 90), UiTheme::GEM, 14, 1.0);
        fx->lightning(Vec2(10, top + 130), Vec2(350, top + 130), UiTheme::GOLD, 3, 1.0);
        fx->meteor(Vec2(30, top + 150), Vec2(90, top + 230), UiTheme::ACCENT, 0.3);
        fx->missile(Vec2(120, top + 230), Vec2(200, top + 160), UiTheme::GOOD, 0.5);
        fx->projectile(Vec2(230, top + 230), Vec2(340, top + 170), UiTheme::BAD, 0.4);
        fx->telegraph(Vec2(20, top + 270), Vec2(340, top + 270), UiTheme::BAD, 24, 1.0);
        fx->float_text(Vec2(90, top + 320), "PUSHED!", UiTheme::GOLD, true);
        fx->damage_number(Vec2(260, top + 320), 12345, true);
        // Time moves by fixed steps and not by the clock: nine of 1/60 s make 0.15 s, however slow
        // the machine is.
        for (int i = 0; i < 9; ++i) tree.step(1.0 / 60);

        window.draw(tree.root());
        Image frame = window.read_frame();
        // The swatches show the palette's own colours.
        for (int i = 0; i < 12; ++i) {
            // The middle of the swatch, half of 52 and of 26 from its corner, is clear of edges
            // and of the name below. For the first one that is pixel (32, 19).
            Color got = frame.get_pixel(6 + (i % 6) * 58 + 26, 6 + (i / 6) * 40 + 13);
            // Compared as 8-bit channels, so rounding of the colour's finer values on the way
            // through the frame does not matter.
            EXPECT_EQ(got.r8(), palette[i].second.r8()) << palette[i].first;
            EXPECT_EQ(got.g8(), palette[i].second.g8()) << palette[i].first;
            EXPECT_EQ(got.b8(), palette[i].second.b8()) << palette[i].first;
        }
        std::string out = path_join(VANTARO_BUILD_DIR, "tools/out/ui");
        // The folder may not exist in a fresh build, and the picture needs it.
        make_dirs(out);
        EXPECT_TRUE(window.save_frame(path_join(out, "look_sample.png")));
    }
    window.close();
    // The fallback font is global and would otherwise reach into the next test.
    Font::set_global_fallback(nullptr);
}

TEST_F(LookSample, CapturesACoachDialog) {
    open(640);
    {
        SceneTree tree;
        tree.root()->make_child<Layout>();
        tree.root()->make_child<UiTheme>();
        auto* coach = tree.root()->make_child<Coach>();
        const Coach::Lesson* l = Coach::lesson("element");
        // The dialog runs as a task on the root node and goes on as the tree is stepped, so it is
        // still open while the checks look at it.
        tree.root()->spawn(coach->say(l->title, l->text, l->icon));
        // Twenty steps are a third of a second. Measuring earlier could catch the panel while its
        // size is still animated.
        for (int i = 0; i < 20; ++i) tree.step(1.0 / 60);  // past the pop-in
        ASSERT_NE(coach->panel(), nullptr);
        Rect2 r = coach->panel()->global_rect();
        EXPECT_DOUBLE_EQ(r.position.x, 24.0);
        // The middle of the 640 high window is 320, and the panel begins 110 above it, at 210.
        EXPECT_DOUBLE_EQ(r.position.y, 320.0 - 110.0);
        window.draw(tree.root());
        Image frame = window.read_frame();
        // The gold border, and the dim layer over the background.
        Color border = frame.get_pixel(25, static_cast<int>(r.position.y + r.size.y / 2));
        // The pixel lies one in from the left edge at 24 and halfway down the panel, where the
        // corners cannot interfere.
        EXPECT_EQ(border.r8(), UiTheme::GOLD.r8());
        EXPECT_EQ(border.g8(), UiTheme::GOLD.g8());
        // Outside the panel, which begins at (24, 210), so what shows is the background under the
        // dim layer. It has to be darker than the clear colour set in open().
        Color dimmed = frame.get_pixel(5, 5);
        EXPECT_LT(dimmed.b8(), UiTheme::BG.b8());
        std::string out = path_join(VANTARO_BUILD_DIR, "tools/out/ui");
        make_dirs(out);
        EXPECT_TRUE(window.save_frame(path_join(out, "coach_dialog.png")));
    }
    window.close();
    Font::set_global_fallback(nullptr);
}

}  // namespace
}  // namespace vt
