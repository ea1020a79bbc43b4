// The packaged body font, as the asset generator mends it: its "5" no longer reads as an "S" nor its
// "2", "3" and "9" as an "8" at the sizes the screens use, and every other glyph draws as the chosen
// font draws it.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/shipped_catalog.h"
#include "engine/core/files.h"

namespace vt::content {
namespace {

// One glyph drawn crisp (mono, no hinting), as rows of '#' and '.'.
std::vector<std::string> draw(TTF_Font* font, char c) {
    std::vector<std::string> rows;
    SDL_Surface* s = TTF_RenderGlyph_Solid(font, static_cast<Uint16>(c), SDL_Color{255, 255, 255, 255});
    if (!s) return rows;
    for (int y = 0; y < s->h; ++y) {
        std::string row;
        const auto* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) row += px[x] ? '#' : '.';
        if (row.find('#') != std::string::npos) rows.push_back(row);
    }
    SDL_FreeSurface(s);
    return rows;
}

class BodyFont : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { TTF_Init(); }
    void SetUp() override {
        const std::string mended_path = ShippedCatalog::path("assets/fonts/PixelifySans.ttf");
        const std::string chosen_path = std::string(VANTARO_SOURCE_DIR) +
            "/third_party/npm/node_modules/@expo-google-fonts/pixelify-sans/400Regular/PixelifySans_400Regular.ttf";
        if (!file_exists(mended_path) || !file_exists(chosen_path)) GTEST_SKIP() << "fonts not installed";
        mended = open(mended_path);
        chosen = open(chosen_path);
        ASSERT_TRUE(mended && chosen) << TTF_GetError();
    }
    void TearDown() override {
        if (mended) TTF_CloseFont(mended);
        if (chosen) TTF_CloseFont(chosen);
    }
    TTF_Font* open(const std::string& path) const {
        TTF_Font* f = TTF_OpenFont(path.c_str(), GetParam());
        if (f) TTF_SetFontHinting(f, TTF_HINTING_NONE);
        return f;
    }
    TTF_Font* mended = nullptr;
    TTF_Font* chosen = nullptr;
};

TEST_P(BodyFont, FiveHasAFlatTopOverItsLeftStemUnlikeS) {
    std::vector<std::string> five = draw(mended, '5'), s = draw(mended, 'S');
    ASSERT_GE(five.size(), 4u);
    EXPECT_NE(five, s);
    // The first row under each glyph's top bar.
    auto below_bar = [](const std::vector<std::string>& rows) {
        size_t i = 0;
        while (i + 1 < rows.size() && rows[i] == rows[0]) ++i;
        return rows[i];
    };
    const std::string five_side = below_bar(five), s_side = below_bar(s);
    // The top bar reaches as far left as the stem under it; the S's top is rounded off.
    EXPECT_EQ(five[0].find('#'), five_side.find('#'));
    EXPECT_GT(s[0].find('#'), s_side.find('#'));
    // No curl: under the top bar the right half stays empty, where the S has its right side.
    EXPECT_EQ(five_side.find('#', five_side.size() / 2), std::string::npos);
    EXPECT_NE(s_side.find('#', s_side.size() / 2), std::string::npos);
}

// Where an "8" is closed on the left, these digits stay open: their leftmost column of ink is empty
// over the stretch of rows (from the top, as parts of the height) that tells them from an 8.
TEST_P(BodyFont, TwoThreeAndNineAreOpenOnTheLeftWhereAnEightIsClosed) {
    struct Case {
        char digit;
        double from, to;
    } cases[] = {{'2', 0.3, 0.7}, {'3', 0.2, 0.45}, {'9', 0.55, 0.8}};
    auto left_open = [](const std::vector<std::string>& rows, double from, double to) {
        size_t left = std::string::npos;
        for (const auto& r : rows) left = std::min(left, r.find('#'));
        const size_t h = rows.size();
        for (size_t i = static_cast<size_t>(std::ceil(from * h)); i < static_cast<size_t>(to * h); ++i)
            if (rows[i][left] == '#') return false;
        return true;
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(left_open(draw(mended, c.digit), c.from, c.to)) << c.digit;
        EXPECT_FALSE(left_open(draw(mended, '8'), c.from, c.to)) << c.digit;
    }
}

TEST_P(BodyFont, EveryOtherGlyphDrawsAsTheChosenFont) {
    for (char c : std::string("0123456789SABCabc%$+-.,:/")) {
        if (c == '2' || c == '3' || c == '5' || c == '9') continue;
        EXPECT_EQ(draw(mended, c), draw(chosen, c)) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BodyFont, ::testing::Values(16, 20, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

}  // namespace
}  // namespace vt::content
