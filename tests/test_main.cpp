// The test program's entry: every test runs headless and against a temporary per-user folder, so no
// test ever touches a real save or needs a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/ui/theme.h"
#include "support/process_state_check.h"

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/vantaro-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) setenv("XDG_DATA_HOME", dir, 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No test may reach the production game server: a closed loopback port stands in for it. Suites
    // that talk to a server start the devserver and point the game at it with "--api=".
    setenv("VANTARO_API", "http://127.0.0.1:9", 1);
    // The build folder is the packaged data folder (data/, assets/ and the fonts).
    vt::set_data_dir(VANTARO_BUILD_DIR);
    // The engine's own defaults read their font from the packaged folder once, at first use. The game
    // never moves that folder, but fixtures point it at catalogs without fonts: build the defaults
    // now, so they do not depend on which test happens to draw first.
    (void)vt::Theme::fallback();
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the printer, so its end-of-test check runs first and the printer shows its failure.
    ::testing::UnitTest::GetInstance()->listeners().Append(new vt::testing::ProcessStateCheck);
    int rc = RUN_ALL_TESTS();
    if (dir) {
        std::string cmd = std::string("rm -rf '") + dir + "'";
        if (std::system(cmd.c_str()) != 0) return rc;
    }
    return rc;
}
