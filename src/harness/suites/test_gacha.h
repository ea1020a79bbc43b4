// TestGacha: the self-check suite "test_gacha.cpp": summon rates and pools, copies and merges,
// catalog integrity of drops, drop-family statistics, raid weeks, feature unlocks and pity.
#pragma once

#include "harness/self_check_suite.h"

namespace vt {

class TestGacha : public SelfCheckSuite {
public:
    std::string file() const override { return "test_gacha.cpp"; }
    std::vector<Check> checks() override;
};

}  // namespace vt
