/*
 * Pins down the text helpers: formatting, trimming and counting by UTF-8 code point, case changes,
 * splitting and strict number parsing. Each call stands alone, and the expected values mostly
 * record edge cases such as empty or malformed input.
 */
#include "engine/core/strings.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Strings, FormatTakesStdStringsAndRuntimePatterns) {
    std::string name = "Ember";
    EXPECT_EQ(format("%s reached Lv %d", name, 12), "Ember reached Lv 12");
    std::string pattern = "missing data file %s";
    EXPECT_EQ(format(pattern, std::string("data/items.json")), "missing data file data/items.json");
    std::string big(600, 'x');
    EXPECT_EQ(format("[%s]", big).size(), 602u);
}

TEST(Strings, Utf8AwareTrimTruncateAndLength) {
    EXPECT_EQ(trim("  \t hello \n"), "hello");
    // Trimming covers the ideographic space and the no-break space too, each more than one byte
    // long.
    EXPECT_EQ(trim("\u3000你好\u00a0"), "你好");
    EXPECT_EQ(trim(" \u3000 "), "");
    EXPECT_EQ(utf8_length("héllo"), 5u);
    EXPECT_EQ(utf8_length("용사"), 2u);
    EXPECT_EQ(truncate_code_points("용사님 안녕", 3), "용사님");
    EXPECT_EQ(truncate_code_points("ab", 5), "ab");
    // A broken byte counts as one character and never reads past the end.
    EXPECT_EQ(utf8_length("a\xe4"), 2u);
    EXPECT_EQ(utf8_chars("a你b").size(), 3u);
}

TEST(Strings, CaseSplitReplace) {
    EXPECT_EQ(to_upper("quest clear é"), "QUEST CLEAR É");
    EXPECT_EQ(to_upper("龙 dragon"), "龙 DRAGON");
    EXPECT_EQ(to_lower("ABC"), "abc");
    EXPECT_EQ(split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(split("a,b,,c", ",", true), (std::vector<std::string>{"a", "b", "c"}));
    // Empty input still gives one empty piece, not an empty list.
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(replace_all("a-b-c", "-", "+"), "a+b+c");
    // Replaced text is not searched again, or this would never end.
    EXPECT_EQ(replace_all("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(join({"x", "y"}, ", "), "x, y");
}

TEST(Strings, CapitalizeMakesDisplayNamesFromKeys) {
    EXPECT_EQ(capitalize("fire"), "Fire");
    EXPECT_EQ(capitalize("slayer_fire_m"), "Slayer Fire M");
    EXPECT_EQ(capitalize("double exp"), "Double Exp");
    // Only the first letter of a word is touched, so the capital inside stays.
    EXPECT_EQ(capitalize("mixedCase_x"), "MixedCase X");
    // Each underscore becomes a space, even at the start.
    EXPECT_EQ(capitalize("__a"), "  A");
    EXPECT_EQ(capitalize(""), "");
}

TEST(Strings, NumberParsing) {
    int64_t i = 0;
    double d = 0;
    EXPECT_TRUE(parse_int(" 42 ", i));
    EXPECT_EQ(i, 42);
    // The whole text has to be a number; a leading digit is not enough.
    EXPECT_FALSE(parse_int("4x", i));
    EXPECT_FALSE(parse_int("", i));
    EXPECT_TRUE(parse_real("2.5", d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_FALSE(parse_real("fast", d));
}

}  // namespace
}  // namespace vt
