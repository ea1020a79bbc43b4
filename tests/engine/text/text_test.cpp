/*
 * Loads the fonts that the build provides, lays text out and checks both the measured numbers and
 * the pixels of a rendered frame. Most tests follow one path: a Font goes into a TextLayout along
 * with size, width and wrapping, the fixture's draw renders it over black, and ink_of reduces the
 * image to a pixel count and a bounding box. Comparing that box with the layout's own size shows
 * whether measuring and drawing agree. System fonts, the global fallback and the glyph cache are
 * shared by the whole process, so tests that change them restore them, and the cache is compared
 * only with its own earlier count.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "../render/render_fixture.h"
#include "engine/core/files.h"
#include "engine/text/font.h"
#include "engine/text/glyph_cache.h"

namespace vt {
namespace {

using test::RenderTest;

// Absolute paths: other suites point the data folder at their fixtures.
const std::string FONTS = std::string(VANTARO_BUILD_DIR) + "/assets/fonts/";
const std::string PIXEL_FONT = FONTS + "PressStart2P-Regular.ttf";
const std::string BODY_FONT = FONTS + "PixelifySans.ttf";
const std::string CJK_FONT = FONTS + "cjk_zh_body.ttf";

// Bounding box and count of the matched pixels. The bounds are inclusive and start inverted, so
// the first pixel found sets all four through min and max. With nothing found they stay inverted
// and mean nothing, so check any() before reading them.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    bool any() const { return count > 0; }
};

// Pixels that differ from the black background, optionally only those close to one colour.
Ink ink_of(const Image& img, const Color* only = nullptr) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color c = img.get_pixel(x, y);
            bool lit = c.r > 0.02 || c.g > 0.02 || c.b > 0.02;
            // A given colour replaces the brightness test instead of narrowing it. All three
            // channels must lie within 0.05, so white and red ink of one image are counted apart,
            // and a half-covered edge pixel belongs to neither.
            if (only) lit = std::fabs(c.r - only->r) < 0.05 && std::fabs(c.g - only->g) < 0.05 && std::fabs(c.b - only->b) < 0.05;
            if (!lit) continue;
            ++ink.count;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}

class TextTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // With system fonts on, a character missing from the test fonts could resolve to whatever
        // the machine has installed, and the results for missing glyphs would differ from one
        // computer to the next. TearDown turns them on again, as the switch is static and would
        // outlive the test.
        Font::set_system_fonts_enabled(false);
        pixel = Font::load(PIXEL_FONT, FontOptions::crisp());
        body = Font::load(BODY_FONT, FontOptions::crisp());
        // A fatal failure in SetUp keeps the test body from running, so the tests may use pixel
        // and body without checking them.
        ASSERT_TRUE(pixel) << "fonts come from the build (tools/setup, then cmake)";
        ASSERT_TRUE(body);
    }
    void TearDown() override {
        Font::set_system_fonts_enabled(true);
        RenderTest::TearDown();
    }
    // Draws a layout at pos and returns the frame.
    Image draw(TextLayout& layout, Vec2 pos, Color color = Color(1, 1, 1), int outline = 0,
               Color outline_color = Color(1, 0, 0)) {
        // The lambda holds references to this call's parameters, so the item must not be drawn
        // once draw has returned.
        auto* item = drawer([&](Canvas& c) { layout.draw(c, pos, color, outline, outline_color); });
        Image img = frame();
        item->queue_free();
        // A step of no time lets the queued removal happen before the next frame, without
        // advancing anything that runs on time. Otherwise a second draw in the same test could
        // show the first text as well.
        tree.step(0.0);
        return img;
    }

    // The pixel font with the CJK body font behind it for lang; nullptr when that font is missing.
    static std::shared_ptr<Font> pixel_with_cjk(const char* lang) {
        auto cjk = Font::load(CJK_FONT, FontOptions::light(lang));
        if (!cjk) return nullptr;
        auto chained = Font::load(PIXEL_FONT, FontOptions::crisp());
        chained->add_fallback(cjk);
        return chained;
    }
    // One line of text in font at size 8, measured.
    static double width_of(const std::shared_ptr<Font>& font, const char* text) {
        TextLayout m;
        m.set_font(font);
        m.set_size(8);
        m.set_text(text);
        return m.size().x;
    }

    std::shared_ptr<Font> pixel, body;
};

TEST_F(TextTest, MissingFontFileGivesNone) {
    EXPECT_EQ(Font::load(FONTS + "none-such.ttf"), nullptr);
    EXPECT_EQ(Font::load(std::string(VANTARO_BUILD_DIR) + "/data"), nullptr) << "a folder is not a font";
}

TEST_F(TextTest, ALazyFontIsReadWhenAGlyphFirstNeedsIt) {
    // Lazy loading still notices at once that a file does not exist; only reading its contents is
    // put off.
    EXPECT_EQ(Font::load_lazy(FONTS + "none-such.ttf"), nullptr);
    auto lazy = Font::load_lazy(PIXEL_FONT, FontOptions::crisp());
    ASSERT_NE(lazy, nullptr);
    auto chained = Font::load(BODY_FONT, FontOptions::crisp());
    chained->add_fallback(lazy);
    // The first font has the letter, so the search ends there and the fallback stays unopened.
    // Asking the lazy font itself is what opens it.
    EXPECT_EQ(chained->resolve('A'), chained.get());
    EXPECT_FALSE(lazy->face()->opened());
    EXPECT_TRUE(lazy->has_glyph('A'));
    EXPECT_TRUE(lazy->face()->opened());
    // A file that is not a font: no glyphs, and the chain goes past it.
    auto broken = Font::load_lazy(std::string(VANTARO_BUILD_DIR) + "/data/products.json");
    // The file exists, so the load gives a font. That it holds no glyphs comes out at the first
    // lookup, and its line height is then simply the size asked for.
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->has_glyph('A'));
    EXPECT_EQ(broken->line_height(16), 16);
}

TEST_F(TextTest, NamesOfOneFileShareOneReading) {
    const std::string other = std::string(VANTARO_BUILD_DIR) + "/same_font_link.ttf";
    // link fails if the name is already taken, which happens when an earlier run stopped at an
    // assertion before its own clean-up at the end.
    remove_file(other);
    ASSERT_EQ(::link(PIXEL_FONT.c_str(), other.c_str()), 0);
    auto a = Font::load(PIXEL_FONT, FontOptions::crisp());
    auto b = Font::load(other, FontOptions::light());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->face(), b->face()) << "each keeps its own options";
    // The two paths differ as text, so this sharing has to come from recognising the file behind
    // them. The faces stay separate because one is crisp and the other light.
    EXPECT_EQ(a->face()->file(), b->face()->file());
    EXPECT_NE(a->face()->file(), body->face()->file());
    remove_file(other);
}

TEST_F(TextTest, CrispGlyphsAreSolidPixelsInTheLineBox) {
    TextLayout t;
    t.set_font(pixel);
    t.set_size(16);
    t.set_text("AB");
    Vec2 size = t.size();
    EXPECT_EQ(size.x, 32) << "Press Start 2P advances 16 px at size 16";
    EXPECT_EQ(size.y, pixel->line_height(16));
    Image img = draw(t, Vec2(10, 20));
    Ink ink = ink_of(img);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.x0, 10);
    // x1 is the last lit column, so the two 16 px glyphs starting at 10 may reach column 41 but
    // not 42.
    EXPECT_LT(ink.x1, 10 + 32);
    EXPECT_GE(ink.y0, 20);
    EXPECT_LT(ink.y1, 20 + size.y);
    // No anti-aliasing: every lit pixel is full white.
    Color white(1, 1, 1);
    EXPECT_EQ(ink_of(img, &white).count, ink.count);
}

TEST_F(TextTest, FallbackFontDrawsGlyphsThePrimaryLacks) {
    auto cjk = Font::load(CJK_FONT, FontOptions::light("zh"));
    if (!cjk) GTEST_SKIP() << "CJK font not installed";
    // The rest of the test relies on this: if the body font had the character, the chain would
    // never be asked.
    ASSERT_FALSE(body->has_glyph(U'中'));
    TextLayout bare;
    bare.set_font(body);
    bare.set_size(16);
    bare.set_text("中");
    EXPECT_EQ(body->resolve(U'中'), body.get()) << "no chain, no system fonts: the primary's own box";

    auto chained = Font::load(BODY_FONT, FontOptions::crisp());
    auto middle = Font::load(PIXEL_FONT, FontOptions::crisp());
    middle->add_fallback(cjk);  // nested: body -> pixel -> cjk
    chained->add_fallback(middle);
    // resolve returns the font that has the glyph, found two levels down, and not the middle font
    // that led to it.
    EXPECT_EQ(chained->resolve(U'中'), cjk.get());
    EXPECT_EQ(chained->resolve(U'A'), chained.get());
    TextLayout t;
    t.set_font(chained);
    t.set_size(16);
    t.set_text("中");
    Ink ink = ink_of(draw(t, Vec2(50, 50)));
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.count, 30) << "a full ideograph, not a missing-glyph box";
    EXPECT_GT(ink.x1 - ink.x0, 10);
    EXPECT_GT(ink.y1 - ink.y0, 10);
}

TEST_F(TextTest, GlobalFallbackComesAfterTheChain) {
    auto cjk = Font::load(CJK_FONT, FontOptions::light("ko"));
    if (!cjk) GTEST_SKIP() << "CJK font not installed";
    // This setting is static, so it has to be cleared before the test ends. The check in between
    // is an EXPECT, which carries on after a failure, so the reset below is still reached.
    Font::set_global_fallback(cjk);
    EXPECT_EQ(body->resolve(U'한'), cjk.get());
    Font::set_global_fallback(nullptr);
    EXPECT_EQ(body->resolve(U'한'), body.get());
}

TEST_F(TextTest, OutlineSurroundsTheFill) {
    TextLayout t;
    t.set_font(pixel);
    t.set_size(16);
    t.set_text("I");
    Color red(1, 0, 0), white(1, 1, 1);
    Image img = draw(t, Vec2(40, 40), white, 4, red);
    Ink fill = ink_of(img, &white), rim = ink_of(img, &red);
    ASSERT_TRUE(fill.any());
    ASSERT_TRUE(rim.any());
    // The rim must stick out on all four sides. An outline drawn only to the right and below, like
    // a shadow, would fail here.
    EXPECT_LT(rim.x0, fill.x0);
    EXPECT_GT(rim.x1, fill.x1);
    EXPECT_LT(rim.y0, fill.y0);
    EXPECT_GT(rim.y1, fill.y1);
}

TEST_F(TextTest, WrappedHeightIsTheDrawnHeight) {
    TextLayout t;
    t.set_font(body);
    t.set_size(16);
    t.set_width(120);
    t.set_wrap(true);
    t.set_text("The quick brown fox jumps over the lazy dog again and again");
    int lines = t.line_count();
    EXPECT_GE(lines, 3);
    EXPECT_EQ(t.size().y, lines * t.line_height());
    EXPECT_LE(t.size().x, 120);
    Ink ink = ink_of(draw(t, Vec2(0, 100)));
    ASSERT_TRUE(ink.any());
    EXPECT_LT(ink.x1, 120);
    EXPECT_GE(ink.y0, 100);
    EXPECT_LT(ink.y1, 100 + t.size().y) << "ink stays inside the measured block";
    // Together with the check above this pins the lowest ink to the last line. With 3 lines of 20
    // px, say, y1 has to lie from 140 to 159.
    EXPECT_GE(ink.y1, 100 + (lines - 1) * t.line_height()) << "and the last line is drawn in the last band";
}

TEST_F(TextTest, LinesOfAScaledFallbackKeepItsGlyphsApart) {
    // The small pixel font with its CJK fallback drawn 1.4 times larger, as Chinese and Korean use it.
    auto cjk = Font::load(CJK_FONT, FontOptions::light("ko"));
    if (!cjk) GTEST_SKIP() << "CJK font not installed";
    auto small = Font::load(PIXEL_FONT, FontOptions::crisp());
    // At size 8 the fallback asks for 8 * 1.4 = 11.2 px glyphs with 3 px more between them, so
    // lines spaced for the pixel font alone would be too tight.
    small->add_fallback(Font::variation(cjk, 1.4, 3));
    TextLayout t;
    t.set_font(small);
    t.set_size(8);
    t.set_width(100);
    t.set_wrap(true);
    t.set_text("어려움과 극한 보스를 쓰러뜨리면 얻을 기회가 있습니다");
    int lines = t.line_count();
    ASSERT_GE(lines, 2);
    EXPECT_GT(t.line_height(), small->line_height(8)) << "the fallback's glyphs are taller than the pixel font's lines";
    EXPECT_EQ(t.size().y, lines * t.line_height());
    Ink ink = ink_of(draw(t, Vec2(0, 100)));
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.y0, 100) << "no glyph rises above the block";
    EXPECT_LT(ink.y1, 100 + t.size().y) << "ink stays inside the measured block";

    // Latin text alone keeps the pixel font's own line height.
    t.set_text("PLAIN WORDS ONLY HERE");
    EXPECT_EQ(t.line_height(), small->line_height(8));
}

struct WrapCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* text;
    double width;
    int lines;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base next to the one from TextTest.
class WrapTest : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, BreaksWhereExpected) {
    auto chained = Font::load(PIXEL_FONT, FontOptions::crisp());
    if (auto cjk = Font::load(CJK_FONT, FontOptions::light("zh"))) chained->add_fallback(cjk);
    TextLayout t;
    t.set_font(chained);
    t.set_size(8);  // 8 px a Latin glyph
    t.set_wrap(true);
    t.set_width(GetParam().width);
    t.set_text(GetParam().text);
    EXPECT_EQ(t.line_count(), GetParam().lines) << GetParam().name;
    EXPECT_LE(t.size().x, GetParam().width) << GetParam().name;
}

// At 8 px a glyph, "AB CD" is 5 * 8 = 40 and just fits a width of 40. In 24 px three glyphs fit:
// "ABC" fills the line and the space after it costs nothing, while "ABCDEFGH" is cut into 3, 3 and
// 2 glyphs.
INSTANTIATE_TEST_SUITE_P(Text, WrapTest,
                         ::testing::Values(WrapCase{"fits", "AB CD", 40, 1},
                                           WrapCase{"at_space", "AB CD", 24, 2},
                                           WrapCase{"trailing_space_free", "ABC DEF", 24, 2},
                                           WrapCase{"long_word_cut", "ABCDEFGH", 24, 3},
                                           WrapCase{"newline", "AB\nCD", 100, 2},
                                           WrapCase{"blank_line", "AB\n\nCD", 100, 3},
                                           WrapCase{"cjk_between_any", "中文中文中文", 40, 2},
                                           WrapCase{"cjk_after_latin", "AB中文", 24, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Korean puts spaces between words: a wrapped line ends at a space, never inside a word.
TEST_F(TextTest, KoreanWrapsBetweenWordsOnly) {
    auto chained = pixel_with_cjk("ko");
    if (!chained) GTEST_SKIP() << "CJK font not installed";
    TextLayout t;
    t.set_font(chained);
    t.set_size(8);
    t.set_wrap(true);
    t.set_width(width_of(chained, "\ud55c\uad6d\uc5b4 \ubb38\uc7a5"));  // room for the first word and a half
    t.set_text("\ud55c\uad6d\uc5b4 \ubb38\uc7a5\uc785\ub2c8\ub2e4");
    EXPECT_EQ(t.line_count(), 2);
    // The line count alone would not tell, since breaking inside the second word also gives two
    // lines. The widest line does: it is the five syllables of the whole second word, narrower
    // than the box by one space.
    EXPECT_DOUBLE_EQ(t.size().x, width_of(chained, "\ubb38\uc7a5\uc785\ub2c8\ub2e4")) << "the second word moved down whole";
}

// A colon, comma or full stop stays with the word before it and a bracket with the word after it,
// also after a number; where the line is full the word before moves down with its mark.
TEST_F(TextTest, ChinesePunctuationNeverBeginsALineNorAnOpeningBracketEndsOne) {
    auto chained = pixel_with_cjk("zh");
    if (!chained) GTEST_SKIP() << "CJK font not installed";
    struct Case {
        const char* name;
        const char* text;
        const char* room;  // the widest line that fits
        std::vector<std::string> lines;
    };
    // In the colon case three ideographs fill the line and the colon would begin the next. So the
    // third moves down with it, which leaves two on the first line, "中：中" on the second and one on
    // the third. In the bracket case the bracket itself would fit, but it may not end a line.
    for (const Case& c : {Case{"colon", "中文中：中文", "中文中", {"中文", "中：中", "文"}},
                          Case{"full stop after a number", "等级63。你的", "等级63", {"等级", "63。你", "的"}},
                          Case{"comma", "中文中，中文", "中文中", {"中文", "中，中", "文"}},
                          Case{"opening bracket", "中文（中文", "中文（", {"中文", "（中文"}},
                          Case{"plain ideographs", "中文中文中", "中文中", {"中文中", "文中"}}}) {
        TextLayout t;
        t.set_font(chained);
        t.set_size(8);
        t.set_wrap(true);
        // Measured with the same font and size instead of written as a number, so the cases hold
        // whatever the CJK font's advance is.
        t.set_width(width_of(chained, c.room));
        t.set_text(c.text);
        EXPECT_EQ(t.line_texts(), c.lines) << c.name;
    }
}

TEST_F(TextTest, EllipsisCutsALineToTheWidth) {
    TextLayout t;
    t.set_font(pixel);
    t.set_size(8);
    t.set_width(40);
    t.set_ellipsis(true);
    t.set_text("ABCDEFGHIJ");
    EXPECT_EQ(t.line_count(), 1);
    EXPECT_LE(t.size().x, 40);
    // The cut must use the room it has: a result only three glyphs wide, 24 px, would fit but fail
    // here.
    EXPECT_GT(t.size().x, 30);
    t.set_text("ABC");
    EXPECT_EQ(t.size().x, 24) << "short texts stay whole";
}

TEST_F(TextTest, MaxLinesWithEllipsis) {
    TextLayout t;
    t.set_font(pixel);
    t.set_size(8);
    t.set_width(40);
    t.set_wrap(true);
    t.set_max_lines(2);
    t.set_ellipsis(true);
    // Each word is 4 * 8 = 32 px, and two with a space are 72, so in a 40 px box this would take
    // four lines without the limit.
    t.set_text("AAAA BBBB CCCC DDDD");
    EXPECT_EQ(t.line_count(), 2);
    EXPECT_EQ(t.size().y, 2 * t.line_height());
}

TEST_F(TextTest, UppercaseAndAlignment) {
    TextLayout t;
    t.set_font(body);
    t.set_size(16);
    t.set_text("abc");
    double lower = t.size().x;
    t.set_uppercase(true);
    TextLayout u;
    u.set_font(body);
    u.set_size(16);
    u.set_text("ABC");
    EXPECT_EQ(t.size().x, u.size().x);
    // Guards the check above: if both cases had equal widths in this font, equal sizes would prove
    // nothing about uppercase.
    EXPECT_NE(lower, u.size().x);

    u.set_width(200);
    u.set_align(HAlign::Right);
    Ink right = ink_of(draw(u, Vec2(0, 0)));
    u.set_align(HAlign::Center);
    Ink centre = ink_of(draw(u, Vec2(0, 0)));
    EXPECT_GT(right.x1, 190);
    // The middle of a 200 px box is 100; the tolerance allows for glyphs whose ink is not centred
    // in their advance.
    EXPECT_NEAR((centre.x0 + centre.x1) / 2.0, 100, 4);
}

TEST_F(TextTest, VariationScalesAndSpaces) {
    auto big = Font::variation(pixel, 2.0, 3);
    TextLayout a, b;
    a.set_font(pixel);
    b.set_font(big);
    a.set_size(8);
    b.set_size(8);
    a.set_text("ABCD");
    b.set_text("ABCD");
    // Each 8 px glyph doubles to 16, and the spacing of 3 is added unscaled after all four glyphs,
    // the last included: 2 * 32 + 12 = 76.
    EXPECT_EQ(b.size().x, 2 * a.size().x + 4 * 3);
    EXPECT_EQ(big->pixel_size(8), 16);
}

TEST_F(TextTest, DrawingAgainRasterisesNothing) {
    TextLayout t;
    t.set_font(pixel);
    t.set_size(8);
    t.set_text("Hello, again");
    draw(t, Vec2(0, 0), Color(1, 1, 1), 2);
    size_t glyphs = GlyphCache::instance().glyph_count();
    // Only position and colour change, and neither may lead to new glyphs. The outline stays at 2,
    // because a different width could need glyphs of its own.
    draw(t, Vec2(5, 5), Color(1, 1, 0), 2);
    EXPECT_EQ(GlyphCache::instance().glyph_count(), glyphs);
}

}  // namespace
}  // namespace vt
