#include "services/ui_theme.h"

#include <gtest/gtest.h>

#include <set>

namespace vt {
namespace {

using Font = UiTheme::FallbackFont;

TEST(UiThemePalette, TwelveColoursAndTheirArithmetic) {
    EXPECT_EQ(UiTheme::INK.to_hex(), "#140c1cff");
    EXPECT_EQ(UiTheme::ACCENT.to_hex(), "#f2703bff");
    EXPECT_EQ(UiTheme::BAD.to_hex(), "#e84a5fff");
    Color c(0.2, 0.4, 1.0, 0.5);
    Color l = c.lightened(0.5), d = c.darkened(0.5);
    EXPECT_DOUBLE_EQ(l.r, 0.6);
    EXPECT_DOUBLE_EQ(l.g, 0.7);
    EXPECT_DOUBLE_EQ(l.b, 1.0);
    EXPECT_DOUBLE_EQ(l.a, 0.5);
    EXPECT_DOUBLE_EQ(d.r, 0.1);
    EXPECT_DOUBLE_EQ(d.b, 0.5);
    EXPECT_DOUBLE_EQ(d.a, 0.5);
}

TEST(UiThemeBoxes, BoxShadowIsAWiderBottomBorder) {
    auto b = UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 3, 4, 12);
    EXPECT_EQ(b.border, UiTheme::GOLD);
    EXPECT_DOUBLE_EQ(b.border_top, 3);
    EXPECT_DOUBLE_EQ(b.border_bottom, 7);
    Rect2 content = b.content_rect(Rect2(0, 0, 312, 200));
    EXPECT_DOUBLE_EQ(content.position.x, 15);
    EXPECT_DOUBLE_EQ(content.size.x, 312 - 30);
    EXPECT_DOUBLE_EQ(content.size.y, 200 - 15 - 19);
}

TEST(UiThemeBoxes, ButtonStylesFollowTheirBase) {
    auto s = UiTheme::button_styles(UiTheme::GOOD);
    EXPECT_EQ(s.normal.bg, UiTheme::GOOD);
    EXPECT_DOUBLE_EQ(s.normal.border_bottom, 5);  // border 2 + shadow 3
    EXPECT_EQ(s.hover.bg, UiTheme::GOOD.lightened(0.12));
    EXPECT_EQ(s.pressed.bg, UiTheme::GOOD.darkened(0.15));
    EXPECT_DOUBLE_EQ(s.pressed.border_bottom, 2);  // no shadow
    EXPECT_DOUBLE_EQ(s.pressed.border_top, 5);     // the face moves down
    EXPECT_DOUBLE_EQ(s.pressed.margin_top, 9);
    EXPECT_EQ(s.disabled.bg, UiTheme::GOOD.darkened(0.45));
    EXPECT_LT(s.disabled.bg.g, s.normal.bg.g);
    EXPECT_LT(s.pressed.bg.g, s.normal.bg.g);
    EXPECT_GT(s.hover.bg.g, s.normal.bg.g);
    EXPECT_TRUE(s.focus.empty);
    EXPECT_EQ(&s.get("pressed"), &s.pressed);
    EXPECT_EQ(&s.get("whatever"), &s.normal);
}

TEST(UiThemeFonts, ScriptFallbackChainsPerLanguage) {
    const std::string zh_body = "assets/fonts/cjk_zh_body.ttf", ko_body = "assets/fonts/cjk_ko_body.ttf";
    const std::string zh_px = "assets/fonts/cjk_zh.ttf", ko_px = "assets/fonts/cjk_ko.ttf";
    const std::string small = UiTheme::SMALL_FONT_FILE;
    std::set<std::string> present = {zh_body, ko_body, zh_px, ko_px};
    auto all = [&](const std::string& p) { return present.count(p) != 0; };

    auto en = UiTheme::script_fonts_for("en", all);
    EXPECT_EQ(en.small, (std::vector<Font>{{zh_px, false, 1.0, 0}}));
    EXPECT_EQ(en.body, (std::vector<Font>{{zh_body, true, 1.0, 0}, {ko_body, true, 1.0, 0}, {zh_px, false, 1.0, 0},
                                          {small, false, 1.0, 0}}));

    auto ko = UiTheme::script_fonts_for("ko", all);
    EXPECT_EQ(ko.small, (std::vector<Font>{{ko_body, true, 1.4, 3}, {zh_body, true, 1.4, 3}, {ko_px, false, 1.0, 0}}));
    EXPECT_EQ(ko.system, (std::vector<Font>{{ko_body, true, 1.0, 0}, {zh_body, true, 1.0, 0}, {ko_px, false, 1.0, 0}}));

    // A missing file is skipped.
    present.erase(zh_body);
    present.erase(zh_px);
    auto zh = UiTheme::script_fonts_for("zh", all);
    EXPECT_EQ(zh.small, (std::vector<Font>{{ko_body, true, 1.4, 3}}));
    EXPECT_EQ(zh.body, (std::vector<Font>{{ko_body, true, 1.0, 0}, {small, false, 1.0, 0}}));
}

}  // namespace
}  // namespace vt
