// SuiteRegistry: the self-check suites of this build, in the order both runners go through them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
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
    // The suite with that file name ("test_gacha.cpp"), or nullptr.
    static std::shared_ptr<SelfCheckSuite> make(const std::string& file);

    // Test hook: make_all gives these suites instead of the game's (nullopt restores them).
    static void replace_for_tests(std::optional<std::vector<Factory>> factories);
};

}  // namespace vt
