// A mode's options: whole-argument switches, "name=value" options whose value stops at the second
// "=", and the co-op switch that also matches with a value glued on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/dev_options.h"

namespace vt {
namespace {

// Builds the options straight from a list of arguments, without touching the process's own.
DevOptions options_of(std::vector<std::string> args) { return DevOptions(Args(std::move(args))); }

struct ValueCase {
    const char* name;
    std::vector<std::string> args;
    const char* option;
    const char* want;  // nullptr: absent
};

class DevOptionsValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DevOptionsValue, ReadsTheTextBetweenTheFirstAndSecondEquals) {
    const ValueCase& c = GetParam();
    // The option's name includes its "=", which keeps it apart from a bare switch of the same
    // name.
    auto got = options_of(c.args).value(c.option);
    if (!c.want) {
        // The message is evaluated only when the check fails, so an empty optional is not
        // dereferenced here.
        EXPECT_FALSE(got.has_value()) << *got;
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.want);
    }
}

// A present but empty value and an absent option are different results: "--quest=" gives an empty
// string, no such argument gives nothing. The text "--quest=a=b" gives "a", so a value cannot
// itself contain "=".
const ValueCase VALUE_CASES[] = {
    {"plain", {"--quest=story_1_1_normal"}, "--quest=", "story_1_1_normal"},
    {"cut_at_second_equals", {"--quest=a=b"}, "--quest=", "a"},
    {"empty_value", {"--quest="}, "--quest=", ""},
    {"absent", {"--runs=3"}, "--quest=", nullptr},
    {"first_argument_wins", {"--runs=3", "--runs=9"}, "--runs=", "3"},
    {"other_switches_around", {"--headless", "--shots=/tmp/x", "--fixed-fps=60"}, "--shots=", "/tmp/x"},
    {"switch_without_value_is_not_the_option", {"--shots"}, "--shots=", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Table, DevOptionsValue, ::testing::ValuesIn(VALUE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevOptions, SwitchesMatchWholeArgumentsOnly) {
    DevOptions o = options_of({"--shots=/tmp/a", "--balance"});
    EXPECT_TRUE(o.has("--balance"));
    EXPECT_FALSE(o.has("--shots"));  // "--shots=..." is the option, not the switch
    EXPECT_FALSE(o.has("--bal"));
    EXPECT_TRUE(options_of({"--shots"}).has("--shots"));
}

TEST(DevOptions, CoopPrefixWithAndWithoutAValue) {
    struct Case {
        std::vector<std::string> args;
        const char* role;
    };
    // The default stands in when no value is glued on, be the switch bare or missing.
    // "--coop-test=" does carry a value, an empty one, so the role is empty and not "host".
    const Case cases[] = {
        {{"--coop-test"}, "host"},
        {{"--coop-test=guest"}, "guest"},
        {{"--coop-test=guest=x"}, "guest"},
        {{"--coop-test="}, ""},
        {{"--headless"}, "host"},
    };
    // The message prints the first argument, so each case needs at least one.
    for (const auto& c : cases)
        EXPECT_EQ(options_of(c.args).prefixed_value_or("--coop-test", "host"), c.role) << c.args[0];
}

TEST(DevOptions, NumbersAndListsFallBackOnBadInput) {
    EXPECT_EQ(options_of({"--runs=12"}).int_or("--runs=", 3), 12);
    // Text that is no number gives the same fallback as a missing option, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(options_of({"--runs=twelve"}).int_or("--runs=", 3), 3);
    EXPECT_EQ(options_of({}).int_or("--runs=", 3), 3);
    // Empty items are dropped: "a,,b," has four parts and yields two.
    EXPECT_EQ(options_of({"--ids=a,,b,"}).list("--ids="), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(options_of({}).list("--ids=").empty());
}

}  // namespace
}  // namespace vt
