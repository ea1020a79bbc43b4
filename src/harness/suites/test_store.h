// TestStore: the self-check suite "test_store.cpp": local developer purchases follow the store's rules.
#pragma once

#include "harness/self_check_suite.h"

namespace vt {

class TestStore : public SelfCheckSuite {
public:
    std::string file() const override { return "test_store.cpp"; }
    std::vector<Check> checks() override;
};

}  // namespace vt
