#include "harness/run_in_game.h"

#include "harness/suite_registry.h"
#include "harness/suite_runner.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

namespace {
// The checks reset the save where they need a known one, and want the sound settings as they are.
DevMode::SetUp run_in_game_setup() {
    DevMode::SetUp s = DevMode::SetUp::keep_game_state();
    s.coach_off = true;
    return s;
}
}  // namespace

RunInGame::RunInGame() : DevMode(MODE, run_in_game_setup()) {}

Task<int> RunInGame::run() {
    SuiteRunner::Tally tally = SuiteRunner::run(SuiteRegistry::make_all(),
                                                [this](const std::string& line) { result(line); });
    if (auto* save = singleton<SaveGame>()) save->reset();
    co_return tally.status();
}

}  // namespace vt
