// DevModes: the one place where the developer modes of this build register with Main, under the mode
// names of Main::DEV_SWITCHES. A mode that has no line here ends a run of its switch with status 1
// (MissingDevMode). To add one: derive from DevMode (harness/dev_mode.h), then one line in
// register_all, and its short form in .ci/modes (README, "Developer modes"). It also hooks the
// developer menu to the home screen's gear hold in developer builds.
#pragma once

namespace vt {

class Main;

class DevModes {
public:
    static void register_all(Main& main);
};

}  // namespace vt
