// UiTheme on real fonts: the build folder's assets/fonts, drawn headless.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files.h"
#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/theme.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "services/ui_theme.h"

namespace vt {
namespace {

// Each test gets its own window and scene tree with a UiTheme in it. Everything here needs the
// real font files, so SetUp skips when the body font or the Korean one is not there.
class UiThemeRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir = data_dir();
        set_data_dir(VANTARO_BUILD_DIR);
        if (!file_exists(data_path(UiTheme::BODY_FONT_FILE)) || !file_exists(data_path("assets/fonts/cjk_ko_body.ttf")))
            GTEST_SKIP() << "fonts not in the build folder";
        WindowConfig cfg;
        cfg.headless = true;
        cfg.width = 360;
        cfg.height = 640;
        ASSERT_TRUE(window.open(cfg));
        theme = tree.root()->make_child<UiTheme>();
    }
    void TearDown() override {
        window.close();
        // The fallback is global and would outlast this test's fonts. The data folder is global as
        // well and is put back for the same reason.
        Font::set_global_fallback(nullptr);
        set_data_dir(old_dir);
    }
    // Pixels in the rectangle that differ from the black background.
    int inked(const Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        // The right and bottom edges are not counted. Only the red channel is read, which is
        // enough for the white text these tests draw, and the 0.3 limit ignores faint edge pixels.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.get_pixel(x, y).r > 0.3) ++n;
        return n;
    }

    std::string old_dir;
    // Declared before tree, so the nodes are destroyed while the window object still exists.
    Window window;
    SceneTree tree;
    UiTheme* theme = nullptr;
};

TEST_F(UiThemeRenderTest, ThemeFontsAndTheProjectTheme) {
    ASSERT_NE(theme->font_body(), nullptr);
    ASSERT_NE(theme->font_small(), nullptr);
    // Titles have no font of their own: they share the small one.
    EXPECT_EQ(theme->font_title(), theme->font_small());
    EXPECT_FALSE(theme->font_body()->options().antialiased);  // crisp
    EXPECT_EQ(Theme::project(), theme->theme());
    EXPECT_EQ(theme->theme()->color("Button", "font_disabled_color"), UiTheme::MUTED);
    EXPECT_EQ(theme->theme()->default_font(), theme->font_body());
    auto l = theme->label("Hi", 8, UiTheme::GOLD, true);
    EXPECT_EQ(l->get_theme_font(), theme->font_small());
    EXPECT_EQ(l->get_theme_font_size(), 8);
    EXPECT_EQ(l->get_theme_color("font_color"), UiTheme::GOLD);
    Button b("Go");
    UiTheme::style_button(&b, UiTheme::BAD, 12);
    EXPECT_EQ(b.get_theme_font_size(), 12);
    // The colour given to style_button becomes the background of the normal state, and a flat box
    // is expected there.
    EXPECT_EQ(std::dynamic_pointer_cast<StyleBoxFlat>(b.get_theme_stylebox("normal"))->bg_color(), UiTheme::BAD);

    // Gone, the service leaves the engine's globals as it found them.
    theme->set_script_fonts("zh");
    // Makes sure there is a global fallback to remove; otherwise the last check would pass without
    // proving anything.
    EXPECT_NE(Font::global_fallback(), nullptr);
    // Fetched now because the removal below takes the service away, and theme must not be used
    // after it.
    auto kept = theme->theme();
    tree.root()->remove_child(theme);
    EXPECT_NE(Theme::project(), kept);
    EXPECT_EQ(Font::global_fallback(), nullptr);
}

TEST_F(UiThemeRenderTest, KoreanAndChineseTextDrawThroughTheFallbacks) {
    theme->set_script_fonts("ko");
    const Font* ko = theme->font_body()->resolve(U'한');
    const Font* zh = theme->font_body()->resolve(U'中');
    ASSERT_NE(ko, nullptr);
    ASSERT_NE(zh, nullptr);
    EXPECT_NE(ko->path().find("cjk_ko_body"), std::string::npos);
    // Looser than the Korean check: any body font may supply this character, because the chain can
    // hold several files that contain it.
    EXPECT_NE(zh->path().find("_body"), std::string::npos);
    // The small font reaches them enlarged, with extra spacing.
    const Font* small_ko = theme->font_small()->resolve(U'한');
    EXPECT_DOUBLE_EQ(small_ko->scale(), UiTheme::CJK_SMALL_SCALE);

    auto* left = tree.root()->add_child(theme->label("한국어", 16, Color(1, 1, 1)));
    left->set_rect(Rect2(10, 100, 150, 30));
    auto* right = tree.root()->add_child(theme->label("中文", 16, Color(1, 1, 1)));
    right->set_rect(Rect2(200, 100, 150, 30));
    window.draw(tree.root());
    Image img = window.read_frame();
    // Twenty bright pixels are enough to show that something was drawn in each label's rectangle.
    // The third count, over an area without labels, shows that the background itself adds none.
    EXPECT_GT(inked(img, 10, 100, 160, 130), 20);
    EXPECT_GT(inked(img, 200, 100, 350, 130), 20);
    EXPECT_EQ(inked(img, 10, 200, 350, 300), 0);
}

// An English screen never reads the CJK files: each is opened when a glyph first needs it.
TEST_F(UiThemeRenderTest, EnglishTextLeavesTheCjkFallbacksUnread) {
    // Both labels use only Latin letters, digits and signs, one in the body font and one in the
    // small font, so both fallback chains get their chance to open a file.
    theme->set_script_fonts("en");
    auto* l = tree.root()->add_child(theme->label("Quest 12: 3,450 gold (x2)!", 16, Color(1, 1, 1)));
    l->set_rect(Rect2(10, 100, 340, 30));
    auto* s = tree.root()->add_child(theme->label("STAGE CLEAR", 8, Color(1, 1, 1), true));
    s->set_rect(Rect2(10, 140, 340, 30));
    // Drawing must come before the check, since it is the drawing that looks up glyphs.
    window.draw(tree.root());
    std::vector<Font*> cjk;
    for (const auto* chain : {&theme->font_body()->fallbacks(), &theme->font_small()->fallbacks()})
        for (const auto& f : *chain)
            if (f->path().find("cjk_") != std::string::npos) cjk.push_back(f.get());
    // Without this, an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(cjk.empty());
    for (Font* f : cjk) EXPECT_FALSE(f->face()->opened()) << f->path();
    // The first Chinese character opens the one font that draws it.
    const Font* zh = theme->font_body()->resolve(U'中');
    ASSERT_NE(zh, nullptr);
    // Shows that opened() does change, so the false results above mean something.
    EXPECT_TRUE(zh->face()->opened());
}

TEST_F(UiThemeRenderTest, EnglishSmallTextFallsBackToTheCrispChinesePixelFont) {
    // This file is optional on top of those SetUp asks for, so the test has its own skip.
    if (!file_exists(data_path("assets/fonts/cjk_zh.ttf"))) GTEST_SKIP() << "no pixel CJK font in the build folder";
    theme->set_script_fonts("en");
    const Font* f = theme->font_small()->resolve(U'中');
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->path().find("cjk_zh.ttf"), std::string::npos);
    // No smoothing, so the Chinese characters keep the hard edges of the pixel font beside them.
    EXPECT_FALSE(f->options().antialiased);
    auto* l = tree.root()->add_child(theme->label("中文", 16, Color(1, 1, 1), true));
    l->set_rect(Rect2(10, 100, 150, 30));
    window.draw(tree.root());
    // Finding the font is not enough; the glyphs must also reach the frame when drawn through the
    // small font.
    EXPECT_GT(inked(window.read_frame(), 10, 100, 160, 130), 20);
}

}  // namespace
}  // namespace vt
