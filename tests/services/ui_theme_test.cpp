/*
 * Pins the looks UiTheme hands out: exact colours, box geometry, the style of each button state,
 * and the order of fallback fonts per language. The tests compare the results of static UiTheme
 * functions with literal values, so a deliberate change to the theme has to be made here as well.
 * The font test supplies its own predicate for which files exist instead of looking in a folder.
 */
#include "services/ui_theme.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/style_box_flat.h"

namespace vt {
namespace {

using Font = UiTheme::FallbackFont;

TEST(UiThemePalette, TwelveColoursAndTheirArithmetic) {
    EXPECT_EQ(UiTheme::INK.to_hex(), "#140c1cff");
    EXPECT_EQ(UiTheme::ACCENT.to_hex(), "#f2703bff");
    EXPECT_EQ(UiTheme::BAD.to_hex(), "#e84a5fff");
    Color c(0.2, 0.4, 1.0, 0.5);
    // Lightening moves each channel toward 1 by the given share, so r goes 0.2 + 0.8 * 0.5 = 0.6
    // and a full blue stays 1. Darkening scales toward 0, so r is 0.2 * 0.5 = 0.1. Alpha keeps its
    // 0.5 both ways.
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
    // Border 3, shadow 4, margin 12: the shadow is added to the bottom border alone, 3 + 4 = 7.
    auto b = UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 3, 4, 12);
    EXPECT_EQ(b->bg_color(), UiTheme::PANEL);
    EXPECT_EQ(b->border_color(), UiTheme::GOLD);
    EXPECT_EQ(b->border_width(SIDE_TOP), 3);
    EXPECT_EQ(b->border_width(SIDE_BOTTOM), 7);
    // The margin counts from the outer edge and is not added to the border: content starts at x
    // 12, not 15, and loses 12 on each side.
    Rect2 content = b->content_rect(Rect2(0, 0, 312, 200));
    EXPECT_DOUBLE_EQ(content.position.x, 12);
    EXPECT_DOUBLE_EQ(content.size.x, 312 - 24);
    auto plain = UiTheme::box(UiTheme::BG);
    EXPECT_EQ(plain->border_color(), UiTheme::INK);
    EXPECT_EQ(plain->border_width(SIDE_LEFT), 2);
    EXPECT_EQ(plain->border_width(SIDE_BOTTOM), 2);
    EXPECT_DOUBLE_EQ(plain->content_margin(SIDE_TOP), 6);
}

TEST(UiThemeBoxes, ButtonStylesFollowTheirBase) {
    auto s = UiTheme::button_styles(UiTheme::GOOD);
    // A state missing from the map makes at() throw, while a state whose box is not flat comes
    // back null, which is what the focus check relies on.
    auto flat = [&](const char* state) { return std::dynamic_pointer_cast<StyleBoxFlat>(s.at(state)); };
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(flat("normal")->bg_color(), UiTheme::GOOD);
    EXPECT_EQ(flat("normal")->border_width(SIDE_BOTTOM), 5);  // border 2 + shadow 3
    EXPECT_EQ(flat("hover")->bg_color(), UiTheme::GOOD.lightened(0.12));
    EXPECT_EQ(flat("pressed")->bg_color(), UiTheme::GOOD.darkened(0.15));
    EXPECT_EQ(flat("pressed")->border_width(SIDE_BOTTOM), 2);  // no shadow
    EXPECT_EQ(flat("pressed")->border_width(SIDE_TOP), 5);     // the face moves down
    // The default margin 6 plus the shadow 3, so the label moves down with the face.
    EXPECT_DOUBLE_EQ(flat("pressed")->content_margin(SIDE_TOP), 9);
    EXPECT_EQ(flat("disabled")->bg_color(), UiTheme::GOOD.darkened(0.45));
    EXPECT_LT(flat("disabled")->bg_color().g, flat("normal")->bg_color().g);
    EXPECT_GT(flat("hover")->bg_color().g, flat("normal")->bg_color().g);
    EXPECT_EQ(flat("focus"), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<StyleBoxEmpty>(s.at("focus")), nullptr);
}

TEST(UiThemeFonts, ScriptFallbackChainsPerLanguage) {
    const std::string zh_body = "assets/fonts/cjk_zh_body.ttf", ko_body = "assets/fonts/cjk_ko_body.ttf";
    const std::string zh_px = "assets/fonts/cjk_zh.ttf", ko_px = "assets/fonts/cjk_ko.ttf";
    const std::string small = UiTheme::SMALL_FONT_FILE;
    std::set<std::string> present = {zh_body, ko_body, zh_px, ko_px};
    // Holds the set by reference, so the erasures further down change its answers.
    auto all = [&](const std::string& p) { return present.count(p) != 0; };

    auto en = UiTheme::script_fonts_for("en", all);
    EXPECT_EQ(en.small, (std::vector<Font>{{zh_px, false, 1.0, 0}}));
    EXPECT_EQ(en.body, (std::vector<Font>{{zh_body, true, 1.0, 0}, {ko_body, true, 1.0, 0}, {zh_px, false, 1.0, 0},
                                          {small, false, 1.0, 0}}));

    auto ko = UiTheme::script_fonts_for("ko", all);
    // Korean puts its own body font ahead of the Chinese one, and body fonts standing in for small
    // text carry 1.4 and 3 where the pixel font keeps 1.0 and 0.
    EXPECT_EQ(ko.small, (std::vector<Font>{{ko_body, true, 1.4, 3}, {zh_body, true, 1.4, 3}, {ko_px, false, 1.0, 0}}));
    EXPECT_EQ(ko.system, (std::vector<Font>{{ko_body, true, 1.0, 0}, {zh_body, true, 1.0, 0}, {ko_px, false, 1.0, 0}}));

    // A missing file is skipped.
    present.erase(zh_body);
    // With both Chinese files gone the Korean body font moves up to first place, and the Korean
    // pixel font does not step in although it is present.
    present.erase(zh_px);
    auto zh = UiTheme::script_fonts_for("zh", all);
    EXPECT_EQ(zh.small, (std::vector<Font>{{ko_body, true, 1.4, 3}}));
    EXPECT_EQ(zh.body, (std::vector<Font>{{ko_body, true, 1.0, 0}, {small, false, 1.0, 0}}));
}

}  // namespace
}  // namespace vt
