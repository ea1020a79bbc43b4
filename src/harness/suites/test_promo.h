// TestPromo: the self-check suite "test_promo.cpp": server rewards and the cached server schedule.
#pragma once

#include "harness/self_check_suite.h"

namespace vt {

class TestPromo : public SelfCheckSuite {
public:
    std::string file() const override { return "test_promo.cpp"; }
    std::vector<Check> checks() override;
};

}  // namespace vt
