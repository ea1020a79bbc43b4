// DevRun: what a developer run (any developer switch, or the self-check main loop) sets up before the
// services start, and undoes when the program ends.
//
// - The per-user folder: a fresh scratch folder of its own ("vantaro-dev-XXXXXX" in the temporary
//   folder, removed at the end), or the folder "--user-dir=" names. Never the folder where the
//   player's save lives, however that folder is reached (XDG_DATA_HOME included): most modes reset
//   the save, and a developer's own game must survive running them. A "--user-dir=" that names the
//   player's folder is refused (logged) and the scratch folder is used.
// - The game server: a run given no address ("--api=" or VANTARO_API) talks to a closed loopback
//   port, so no made-up score, backup or upload can reach the real server (the home screen's update
//   check goes to the same address); .ci/run and developers
//   point the modes that need one at the devserver.
#pragma once

#include <string>

#include "engine/core/args.h"

namespace vt {

class DevRun {
public:
    static constexpr const char* USER_DIR_OPTION = "--user-dir=";
    static constexpr const char* OFFLINE_API = "http://127.0.0.1:9";
    // The switch that runs the self-checks in a main loop of their own (not a root-node mode).
    static constexpr const char* RUN_TESTS_SWITCH = "--run-tests";

    // Whether these arguments (and the autotest variable) make this a developer run.
    static bool wanted(const Args& args, const std::string& autotest_env);

    // Installs the folder and the server address for this run.
    explicit DevRun(const Args& args);
    // Removes a scratch folder and restores the player's folder rule.
    ~DevRun();
    DevRun(const DevRun&) = delete;
    DevRun& operator=(const DevRun&) = delete;

    const std::string& user_dir() const { return _dir; }
    bool scratch() const { return _scratch; }

    // Whether two folder paths name the same folder (after resolving "." , ".." and links).
    static bool same_folder(const std::string& a, const std::string& b);

private:
    std::string _dir;
    bool _scratch = false;
};

}  // namespace vt
