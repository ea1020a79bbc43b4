// RunInGame: the developer mode of "--unittests". It runs every self-check suite inside the started
// game (every service and the root node present), with the coach off, once the start-up frame is
// done; then it resets the save (the checks leave test data in it; the run's folder is a scratch
// one anyway) and quits with 1 when any check failed, else 0, after running all of them.
#pragma once

#include "harness/dev_mode.h"

namespace vt {

class RunInGame : public DevMode {
public:
    static constexpr const char* MODE = "run_in_game";
    RunInGame();

protected:
    Task<int> run() override;
};

}  // namespace vt
