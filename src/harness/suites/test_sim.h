// TestSim: the self-check suite "test_sim.cpp": arena physics and the aim guide's prediction, each
// check on a fresh 360 x 480 arena.
#pragma once

#include "harness/self_check_suite.h"

namespace vt {

class TestSim : public SelfCheckSuite {
public:
    std::string file() const override { return "test_sim.cpp"; }
    std::vector<Check> checks() override;
};

}  // namespace vt
