#include "harness/suite_registry.h"

namespace vt {

const std::vector<SuiteRegistry::Factory>& SuiteRegistry::factories() {
    static const std::vector<Factory> all = {};
    return all;
}

std::vector<std::shared_ptr<SelfCheckSuite>> SuiteRegistry::make_all() {
    std::vector<std::shared_ptr<SelfCheckSuite>> out;
    for (const auto& f : factories())
        if (auto s = f()) out.push_back(std::move(s));
    return out;
}

}  // namespace vt
