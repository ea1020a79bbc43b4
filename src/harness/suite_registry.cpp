/*
 * Keeps the built-in suite factories in running order beside an optional list that tests can put
 * in their place. Only make_all looks at the replacement; make searches the built-in list.
 */
#include "harness/suite_registry.h"

#include "harness/suites/test_fusion.h"
#include "harness/suites/test_gacha.h"
#include "harness/suites/test_promo.h"
#include "harness/suites/test_sim.h"
#include "harness/suites/test_store.h"

namespace vt {

const std::vector<SuiteRegistry::Factory>& SuiteRegistry::factories() {
    static const std::vector<Factory> all = {
        [] { return std::make_shared<TestFusion>(); }, [] { return std::make_shared<TestGacha>(); },
        [] { return std::make_shared<TestPromo>(); },  [] { return std::make_shared<TestSim>(); },
        [] { return std::make_shared<TestStore>(); },
    };
    return all;
}

namespace {
std::optional<std::vector<SuiteRegistry::Factory>>& replaced() {
    static std::optional<std::vector<SuiteRegistry::Factory>> slot;
    return slot;
}
}  // namespace

void SuiteRegistry::replace_for_tests(std::optional<std::vector<Factory>> factories) {
    replaced() = std::move(factories);
}

std::shared_ptr<SelfCheckSuite> SuiteRegistry::make(const std::string& file) {
    // A suite's file name is known only from an object, so suites are built one by one until a
    // name matches.
    for (const auto& f : factories())
        if (auto s = f(); s && s->file() == file) return s;
    return nullptr;
}

std::vector<std::shared_ptr<SelfCheckSuite>> SuiteRegistry::make_all() {
    std::vector<std::shared_ptr<SelfCheckSuite>> out;
    // An empty replacement list still counts as set, so it yields no suites; only nullopt brings
    // the built-in ones back.
    for (const auto& f : replaced() ? *replaced() : factories())
        if (auto s = f()) out.push_back(std::move(s));
    return out;
}

}  // namespace vt
