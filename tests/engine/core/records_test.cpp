/*
 * Checks the JSON layer that turns untrusted or odd data into plain values. Parsing reports
 * failure through an empty optional, or an empty object from parse_object, and the getters return
 * the caller's default when a key is missing or has the wrong type. Nesting is capped, which keeps
 * recursive copies and dumps of a parsed value within the stack.
 */
#include "engine/core/records.h"

#include <gtest/gtest.h>

#include <limits>

namespace vt {
namespace {

TEST(Records, GettersFallBackOnMissingOrWrongTypes) {
    Record r =
        parse_object(R"({"n": 7, "f": 7.9, "s": "x", "b": true, "m": {"a": 1}, "l": [1, 2], "null": null})");
    struct Case {
        const char* key;
        int64_t want_int;
        double want_real;
        std::string want_str;
        bool want_bool;
    };
    // Wrong types give the defaults (-1, -1.0, "def", false); numbers read as both kinds.
    const Case cases[] = {
        {"n", 7, 7.0, "def", false},        {"f", 7, 7.9, "def", false},   {"s", -1, -1.0, "x", false},
        {"b", -1, -1.0, "def", true},       {"m", -1, -1.0, "def", false}, {"null", -1, -1.0, "def", false},
        {"absent", -1, -1.0, "def", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The real 7.9 reads as the integer 7, while true does not count as a number and gives -1.
        EXPECT_EQ(get_int(r, c.key, -1), c.want_int);
        EXPECT_DOUBLE_EQ(get_real(r, c.key, -1.0), c.want_real);
        EXPECT_EQ(get_str(r, c.key, "def"), c.want_str);
        EXPECT_EQ(get_bool(r, c.key, false), c.want_bool);
    }
    EXPECT_EQ(get_map(r, "m").size(), 1u);
    // For a wrong type get_map still gives an object and get_list an array, so callers can iterate
    // over the result without a check.
    EXPECT_TRUE(get_map(r, "l").is_object());
    EXPECT_EQ(get_list(r, "l").size(), 2u);
    EXPECT_TRUE(get_list(r, "m").is_array());
    // Not an object at all: every getter still answers.
    Record arr = Record::array();
    EXPECT_EQ(get_int(arr, "n", 3), 3);
    EXPECT_EQ(get_str(Record(), "s", "d"), "d");
}

TEST(Records, NegativeRealsTruncateTowardZero) {
    // Truncation gives -2 where rounding down would give -3.
    EXPECT_EQ(to_int(Record(-2.7)), -2);
    // Converting an out-of-range real to an integer is undefined in C++, so the value is held at
    // the top instead.
    EXPECT_EQ(to_int(Record(1e300)), INT64_MAX);
}

TEST(Records, WholeNumbersAndRealsCompareAsNumbers) {
    EXPECT_TRUE(values_equal(Record(7), Record(7.0)));
    EXPECT_TRUE(values_equal(Record(7u), Record(7)));
    EXPECT_FALSE(values_equal(Record(7), Record(7.5)));
    // Text is not converted: the string "7" differs from the number 7.
    EXPECT_FALSE(values_equal(Record(7), Record("7")));
    Record deck = parse_json("[3, 7.0, 12]").value();
    // Membership uses the same numeric comparison, so the integer 7 finds the 7.0 in the list.
    EXPECT_TRUE(list_has(deck, Record(7)));
    EXPECT_FALSE(list_has(deck, Record(8)));
}

TEST(Records, ParseNeverThrows) {
    EXPECT_FALSE(parse_json("{broken").has_value());
    EXPECT_FALSE(parse_json("").has_value());
    EXPECT_TRUE(parse_object("[1,2]").is_object());
    // A valid list is still not an object, so parse_object replaces it with an empty one.
    EXPECT_TRUE(parse_object("[1,2]").empty());
    EXPECT_TRUE(parse_json("[1,2]").has_value());
}

// Outside text nested past the cap is unparseable, however it nests; brackets in strings do not count.
struct NestingCase {
    std::string name;
    std::string open, close;
    // Counts repetitions of open, not levels: the mixed case opens a list and an object each time,
    // so half the cap plus one repetition goes past the cap.
    int depth;
    bool parses;
};

class RecordsNesting : public ::testing::TestWithParam<NestingCase> {};

std::string nested(const NestingCase& c) {
    // A depth of 2 with square brackets gives [[1]]. The 1 in the middle keeps the object form
    // valid, since each key needs a value.
    std::string text;
    for (int i = 0; i < c.depth; ++i) text += c.open;
    text += "1";
    for (int i = 0; i < c.depth; ++i) text += c.close;
    return text;
}

TEST_P(RecordsNesting, DeeperThanTheCapDoesNotParse) {
    const NestingCase& c = GetParam();
    auto parsed = parse_json(nested(c));
    // Fatal on a mismatch, so text that should have been refused is not copied or dumped.
    ASSERT_EQ(parsed.has_value(), c.parses);
    if (parsed) {
        Record copy = *parsed;  // copies and dumps of what parsed stay within the stack
        EXPECT_FALSE(dump_json(copy).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, RecordsNesting,
    ::testing::Values(NestingCase{"ListsAtTheCap", "[", "]", MAX_JSON_DEPTH, true},
                      NestingCase{"ListsJustOver", "[", "]", MAX_JSON_DEPTH + 1, false},
                      NestingCase{"ObjectsAtTheCap", "{\"a\":", "}", MAX_JSON_DEPTH, true},
                      NestingCase{"ObjectsJustOver", "{\"a\":", "}", MAX_JSON_DEPTH + 1, false},
                      NestingCase{"MixedJustOver", "[{\"k\":", "}]", MAX_JSON_DEPTH / 2 + 1, false},
                      NestingCase{"HundredThousandLists", "[", "]", 100000, false}),
    [](const auto& info) { return info.param.name; });

TEST(Records, UnsignedNumbersPastTheSignedRangeReadAsTheTop) {
    // These are 2^64-1, 2^63 and 2^63-1. The last just fits a signed 64-bit integer; the other two
    // are held at the maximum instead of wrapping to negative numbers.
    Record r = parse_object(R"({"a": 18446744073709551615, "b": 9223372036854775808, "c": 9223372036854775807})");
    for (const char* key : {"a", "b", "c"}) EXPECT_EQ(get_int(r, key), std::numeric_limits<int64_t>::max()) << key;
}

TEST(Records, BracketsInsideStringsDoNotCountAsNesting) {
    std::string brackets(5000, '[');
    // The string also holds an escaped quote followed by a bracket. A depth count that ignored the
    // backslash would take the string as closed there and misread the rest.
    auto parsed = parse_json("[\"" + brackets + "\\\"]\"]");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)[0].get<std::string>(), brackets + "\"]");
}

TEST(Records, KeepsKeyOrderAndDumpsInvalidUtf8) {
    Record r = parse_object(R"({"z": 1, "a": 2, "m": 3})");
    // Keys come out in the order they were read, not sorted.
    EXPECT_EQ(dump_json(r), R"({"z":1,"a":2,"m":3})");
    Record bad;
    // The bytes ff and fe occur in no valid UTF-8 text, so the dump has to cope with them and
    // still give JSON that parses.
    bad["t"] = std::string("ok\xff\xfe");
    std::string out = dump_json(bad);  // must not throw
    EXPECT_NE(out.find("ok"), std::string::npos);
    EXPECT_TRUE(parse_json(out).has_value());
}

}  // namespace
}  // namespace vt
