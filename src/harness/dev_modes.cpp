#include "harness/dev_modes.h"

#include "harness/dev_mode.h"
#include "harness/run_in_game.h"
#include "ui/main.h"

namespace vt {

void DevModes::register_all(Main& main) {
    main.register_mode("run_in_game", dev_mode_factory<RunInGame>());
}

}  // namespace vt
