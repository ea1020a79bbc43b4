// A self-check suite made of the checks a test hands it, for the runners' tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "harness/self_check_suite.h"

namespace vt::testing {

class ListedSuite : public SelfCheckSuite {
public:
    ListedSuite(std::string file, std::vector<Check> checks) : _file(std::move(file)), _checks(std::move(checks)) {}
    std::string file() const override { return _file; }
    std::vector<Check> checks() override { return _checks; }

private:
    std::string _file;
    std::vector<Check> _checks;
};

}  // namespace vt::testing
