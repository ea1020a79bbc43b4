// SuiteRunner: runs self-check suites the way both runners do. Every check is called in order; an
// empty answer counts as passed, anything else as failed and prints "FAIL <file>.<check>: <message>";
// a check that stops with an exception counts as failed with "stopped: <what>". After all suites it
// prints "tests: <passed> passed, <failed> failed". The status is 1 when any check failed, else 0.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/self_check_suite.h"

namespace vt {

class SuiteRunner {
public:
    using Printer = std::function<void(const std::string& line)>;
    struct Tally {
        int passed = 0;
        int failed = 0;
        int status() const { return failed > 0 ? 1 : 0; }
    };

    // Runs every check of every suite; lines go to print (ResultOutput::print when empty).
    static Tally run(const std::vector<std::shared_ptr<SelfCheckSuite>>& suites, Printer print = nullptr);
    // One check's answer: "" when it held, the message when not, "stopped: ..." when it threw.
    static std::string run_check(const SelfCheckSuite::Check& check);
};

}  // namespace vt
