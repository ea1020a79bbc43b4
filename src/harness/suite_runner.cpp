/*
 * Runs each suite's checks in turn, turns exceptions into failure messages and keeps the tally
 * that becomes the exit status. Passed checks print nothing of their own.
 */
#include "harness/suite_runner.h"

#include <exception>

#include "engine/core/strings.h"
#include "harness/result_output.h"

namespace vt {

std::string SuiteRunner::run_check(const SelfCheckSuite::Check& check) {
    if (!check.run) return "stopped: the check has no body";
    // Game code never throws, but a library call inside a check might: that check fails, the
    // others still run.
    try {
        return check.run();
    } catch (const std::exception& e) {
        return std::string("stopped: ") + e.what();
    } catch (...) {
        return "stopped: an unknown error";
    }
}

SuiteRunner::Tally SuiteRunner::run(const std::vector<std::shared_ptr<SelfCheckSuite>>& suites, Printer print) {
    if (!print) print = [](const std::string& line) { ResultOutput::print(line); };
    Tally tally;
    for (const auto& suite : suites) {
        if (!suite) continue;
        for (const auto& check : suite->checks()) {
            // A check without the prefix is neither run nor counted, so a misspelt name shows only
            // as a lower total.
            if (!starts_with(check.name, "test_")) continue;
            std::string message = run_check(check);
            if (message.empty()) {
                ++tally.passed;
            } else {
                ++tally.failed;
                print(format("FAIL %s.%s: %s", suite->file(), check.name, message));
            }
        }
    }
    // Printed even when nothing ran: no suites give "tests: 0 passed, 0 failed" and status 0.
    print(format("tests: %d passed, %d failed", tally.passed, tally.failed));
    return tally;
}

}  // namespace vt
