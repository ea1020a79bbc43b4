// TestFusion: the self-check suite "test_fusion.cpp": fodder experience and sale gold under
// constellations (see harness/self_check_suite.h).
#pragma once

#include "harness/self_check_suite.h"

namespace vt {

class TestFusion : public SelfCheckSuite {
public:
    std::string file() const override { return "test_fusion.cpp"; }
    std::vector<Check> checks() override;
};

}  // namespace vt
