// Every self-check of the game's suites as a test case of its own, grouped by suite
// (test_gacha/SelfCheck.Holds/test_rates_match_targets), on the shipped catalog with the real clock:
// the same checks --unittests and --run-tests go through, in the same services.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"
#include "harness/suite_registry.h"
#include "harness/suite_runner.h"

namespace vt {
namespace {

struct CheckCase {
    std::string suite;
    std::string check;
};

// Shown in ctest's list and in failures as the FAIL lines name a check.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.suite << "." << c.check; }

std::vector<CheckCase> checks_of(const std::string& suite) {
    std::vector<CheckCase> out;
    if (auto s = SuiteRegistry::make(suite))
        for (const auto& c : s->checks()) out.push_back({suite, c.name});
    return out;
}

class SelfCheck : public ::testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override {
        // The build folder is the packaged data folder (test_main); the per-user folder is the test
        // program's temporary one.
        for (const auto& name : list_dir(user_dir(), true)) remove_file(user_path(name));
        tree = std::make_unique<SceneTree>();
        add_singletons(tree->root());
    }
    void TearDown() override {
        tree.reset();
        for (const auto& name : list_dir(user_dir(), true)) remove_file(user_path(name));
    }
    std::unique_ptr<SceneTree> tree;
};

TEST_P(SelfCheck, Holds) {
    auto suite = SuiteRegistry::make(GetParam().suite);
    ASSERT_NE(suite, nullptr);
    for (const auto& c : suite->checks())
        if (c.name == GetParam().check) {
            EXPECT_EQ(SuiteRunner::run_check(c), "");
            return;
        }
    FAIL() << "no check " << GetParam().check;
}

std::string case_name(const ::testing::TestParamInfo<CheckCase>& info) { return info.param.check; }

INSTANTIATE_TEST_SUITE_P(test_fusion, SelfCheck, ::testing::ValuesIn(checks_of("test_fusion.cpp")), case_name);
INSTANTIATE_TEST_SUITE_P(test_gacha, SelfCheck, ::testing::ValuesIn(checks_of("test_gacha.cpp")), case_name);
INSTANTIATE_TEST_SUITE_P(test_promo, SelfCheck, ::testing::ValuesIn(checks_of("test_promo.cpp")), case_name);
INSTANTIATE_TEST_SUITE_P(test_sim, SelfCheck, ::testing::ValuesIn(checks_of("test_sim.cpp")), case_name);
INSTANTIATE_TEST_SUITE_P(test_store, SelfCheck, ::testing::ValuesIn(checks_of("test_store.cpp")), case_name);

TEST(SelfCheckRegistry, EverySuiteIsListedAbove) {
    std::vector<std::string> files;
    for (const auto& s : SuiteRegistry::make_all()) files.push_back(s->file());
    EXPECT_EQ(files, (std::vector<std::string>{"test_fusion.cpp", "test_gacha.cpp", "test_promo.cpp", "test_sim.cpp",
                                               "test_store.cpp"}));
    for (const auto& file : files) EXPECT_FALSE(checks_of(file).empty()) << file;
}

}  // namespace
}  // namespace vt
