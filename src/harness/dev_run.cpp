/*
 * Prepares the process for a developer run and takes the folder part back at the end. The
 * constructor picks the per-user folder, installs it with set_user_dir and then settles the server
 * address; the destructor uninstalls the folder and deletes it only if it was a scratch one. The
 * object therefore has to outlive whatever still uses that folder.
 */
#include "harness/dev_run.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "harness/dev_options.h"
#include "ui/home_screen.h"
#include "ui/main.h"

namespace fs = std::filesystem;

namespace vt {

namespace {
std::string make_scratch() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp replaces the six X in place, so after a success pattern holds the real folder name.
    std::string pattern = (base / "vantaro-dev-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        log_error("cannot make a scratch per-user folder under %s", base.string().c_str());
        return (base / "vantaro-dev").string();
    }
    return pattern;
}
}  // namespace

bool DevRun::wanted(const Args& args, const std::string& autotest_env) {
    return args.has(RUN_TESTS_SWITCH) || Main::dev_mode_from(args, autotest_env) != nullptr;
}

bool DevRun::same_folder(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    // weakly_canonical accepts a path whose tail does not exist yet, so a folder still to be made
    // can be compared too.
    fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
    fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (ea || eb) return a == b;
    return pa.lexically_normal() == pb.lexically_normal();
}

DevRun::DevRun(const Args& args) {
    DevOptions options(args);
    std::string named = options.value_or(USER_DIR_OPTION, "");
    if (!named.empty() && same_folder(named, player_user_dir())) {
        log_error("%s names the player's own folder %s: using a scratch folder instead", USER_DIR_OPTION,
                  named.c_str());
        named.clear();
    }
    _scratch = named.empty();
    _dir = _scratch ? make_scratch() : fs::absolute(named).lexically_normal().string();
    set_user_dir(_dir);
    log_info("developer run: per-user folder %s", _dir.c_str());
    // This comes before the address below is read, so that the fallback there picks up
    // OFFLINE_API; the final 1 lets it replace a variable that is set but empty.
    if (!args.has_prefix("--api=") && env_var("VANTARO_API").empty()) setenv("VANTARO_API", OFFLINE_API, 1);
    // The home screen's update check asks the same server, never the built-in address.
    HomeScreen::version_address = options.value_or("--api=", env_var("VANTARO_API"));
}

DevRun::~DevRun() {
    set_user_dir("");
    if (!_scratch) return;
    std::error_code ec;
    fs::remove_all(_dir, ec);
}

}  // namespace vt
