// SuiteRegistry: the self-check suites of this build, in the order both runners go through them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "harness/self_check_suite.h"

namespace vt {

class SuiteRegistry {
public:
    using Factory = std::function<std::shared_ptr<SelfCheckSuite>()>;
    // One factory per suite; each call makes a fresh suite object.
    static const std::vector<Factory>& factories();
    // A fresh object of every suite.
    static std::vector<std::shared_ptr<SelfCheckSuite>> make_all();
};

}  // namespace vt
