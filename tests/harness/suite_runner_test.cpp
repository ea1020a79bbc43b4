// The runners' accounting: every check once, FAIL lines naming the suite's file and the check, the
// summary line and the status.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "harness/result_output.h"
#include "harness/suite_runner.h"
#include "support/listed_suite.h"

namespace vt {
namespace {

using testing::ListedSuite;

// Feeds hand-made suites to the runner and keeps the two things it reports: the tally and the
// printed lines. run_suites turns each inner list of checks into a suite, runs them all in one
// call and returns both results, so a test can compare them with counters that its checks change
// while running. The second half needs no runner: a table of single lines is put to the test that
// tells a failure line from the rest.
struct RunOutcome {
    SuiteRunner::Tally tally;
    std::vector<std::string> lines;
};

RunOutcome run_suites(std::vector<std::vector<SelfCheckSuite::Check>> suites) {
    std::vector<std::shared_ptr<SelfCheckSuite>> made;
    // Each list is moved into its suite, which is fine as suites is a by-value copy. They all
    // share one file name, so FAIL lines differ only by check.
    for (auto& checks : suites) made.push_back(std::make_shared<ListedSuite>("test_fake.cpp", std::move(checks)));
    RunOutcome r;
    r.tally = SuiteRunner::run(made, [&](const std::string& line) { r.lines.push_back(line); });
    return r;
}

TEST(SuiteRunner, CountsPassesAndPrintsEachFailureThenTheSummary) {
    int calls = 0;
    RunOutcome r = run_suites({{
        {"test_passes", [&] { ++calls; return std::string(); }},
        {"test_passes_with_empty_text", [&] { ++calls; return std::string(""); }},
        {"test_fails", [&] { ++calls; return std::string("5 != 7"); }},
    }});
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"FAIL test_fake.cpp.test_fails: 5 != 7",
                                                 "tests: 2 passed, 1 failed"}));
    EXPECT_EQ(r.tally.status(), 1);
}

TEST(SuiteRunner, AllPassingGivesStatusZero) {
    // Two suites of one check each: the single summary line adds up over suites, 1 + 1 = 2 passed.
    RunOutcome r = run_suites({{{"test_a", [] { return std::string(); }}}, {{"test_b", [] { return std::string(); }}}});
    EXPECT_EQ(r.lines, (std::vector<std::string>{"tests: 2 passed, 0 failed"}));
    EXPECT_EQ(r.tally.status(), 0);
}

TEST(SuiteRunner, AFailureDoesNotStopTheChecksAfterIt) {
    std::vector<std::string> order;
    // The failing check is the first of its suite, so the order list shows that both the rest of
    // that suite and the next suite still run.
    RunOutcome r = run_suites({{{"test_first", [&] { order.push_back("first"); return std::string("no"); }},
                         {"test_second", [&] { order.push_back("second"); return std::string(); }}},
                        {{"test_third", [&] { order.push_back("third"); return std::string(); }}}});
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(r.lines.back(), "tests: 2 passed, 1 failed");
    EXPECT_EQ(r.tally.status(), 1);
}

TEST(SuiteRunner, OperationsNotNamedTestAreSkippedAndAThrowFailsOnlyItsCheck) {
    bool helper_ran = false;
    // The helper returns text, which would count as a failure if it ran. The expected 1 passed, 1
    // failed therefore shows that it is left out of both counts.
    RunOutcome r = run_suites({{{"helper", [&] { helper_ran = true; return std::string("x"); }},
                         {"test_throws", []() -> std::string { throw std::runtime_error("bad cast"); }},
                         {"test_after", [] { return std::string(); }}}});
    EXPECT_FALSE(helper_ran);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"FAIL test_fake.cpp.test_throws: stopped: bad cast",
                                                 "tests: 1 passed, 1 failed"}));
}

struct LineCase {
    const char* name;
    const char* line;
    bool failure;
};

class FailureLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FailureLine, IsRecognisedByItsWord) {
    EXPECT_EQ(ResultOutput::is_failure_line(GetParam().line), GetParam().failure) << GetParam().line;
}

// What counts is FAIL or FAILED in capitals as a whole word, anywhere in the line. FAILSAFE only
// begins with it, and "failed=0" is lower case, so neither matches.
const LineCase LINE_CASES[] = {
    {"fail_tag", "FAIL test_gacha.cpp.test_x: no", true},
    {"failed_inside", "SCROLL fling FAILED dist=3", true},
    {"weaktest_failed", "WEAKTEST FAILED pierce", true},
    {"fail_at_end", "COOP battle FAIL", true},
    {"ok_line", "SCROLL fling OK dist=300", false},
    {"summary_lower_case", "tests: 3 passed, 0 failed", false},
    {"word_containing_fail", "PT FAILSAFE reached", false},
    {"lower_case_word", "BALANCE quest failed=0", false},
};
// The name column becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Table, FailureLine, ::testing::ValuesIn(LINE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
