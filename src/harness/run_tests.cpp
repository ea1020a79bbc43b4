/*
 * Gives status 1 without running a check when the tree has no root or no save node under it;
 * otherwise the runner's tally decides.
 */
#include "harness/run_tests.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "harness/suite_registry.h"
#include "harness/suite_runner.h"
#include "services/save_game.h"

namespace vt {

int RunTests::run() {
    if (!_tree.root() || !_tree.root()->find_child(SaveGame::NAME, false)) {
        log_error("FAIL run_tests: the services are not under the tree's root");
        return 1;
    }
    return SuiteRunner::run(SuiteRegistry::make_all()).status();
}

}  // namespace vt
