// A developer run never touches the player's save: it works on a scratch folder (or one an option
// names, but never the player's own), and without a server address it cannot reach the real server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/build_flags.h"
#include "harness/dev_run.h"
#include "ui/home_screen.h"
#include "services/save_game.h"
#include "support/service_world.h"
#include "support/test_folder.h"

namespace vt::testing {
namespace {

// Plants a save with 4242 gems in the player's own folder before each test, so that a run which
// reads or overwrites it can be noticed by that number.
class DevRunTest : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        // A run may change this variable for the whole process, so its value is put back in
        // TearDown.
        saved_api = env_var("VANTARO_API");
        player_save = path_join(player_user_dir(), SaveGame::FILE_NAME);
        ASSERT_TRUE(write_file_atomic(player_save, R"({"onboarded": true, "gems": 4242})"));
    }
    void TearDown() override {
        setenv("VANTARO_API", saved_api.c_str(), 1);
        remove_file(player_save);
        ServiceWorld::TearDown();
    }
    std::string saved_api;
    std::string player_save;
};

TEST_F(DevRunTest, AResetInAScratchRunLeavesThePlayersSaveWhole) {
    std::string scratch;
    {
        DevRun run(Args({"--uiaudit"}));
        scratch = run.user_dir();
        EXPECT_TRUE(run.scratch());
        EXPECT_FALSE(DevRun::same_folder(user_dir(), player_user_dir()));
        EXPECT_TRUE(DevRun::same_folder(user_dir(), scratch));
        start();
        EXPECT_EQ(get_int(save().data, "gems", 0) == 4242, false) << "the scratch run must not load the player's save";
        save().reset();
        save().debug_setup();
        EXPECT_TRUE(file_exists(path_join(scratch, SaveGame::FILE_NAME)));
        // The tree goes before the run object, so the services are torn down while the user folder
        // is still the scratch one.
        tree.reset();
    }
    EXPECT_FALSE(std::filesystem::exists(scratch)) << "the scratch folder is removed at the end";
    EXPECT_TRUE(DevRun::same_folder(user_dir(), player_user_dir()));
    // A missing or unreadable save reads as 0 gems, so this also fails when the file was deleted.
    EXPECT_EQ(get_int(parse_object(read_file(player_save).value_or("")), "gems", 0), 4242);
}

TEST_F(DevRunTest, AFolderOptionIsUsedAndKeptButNeverThePlayersOwn) {
    std::string named = test_folder("vantaro-devrun-named");
    // Starts without the folder, so finding it after the run shows that it was made and kept.
    std::filesystem::remove_all(named);
    {
        DevRun run(Args({"--balance", std::string(DevRun::USER_DIR_OPTION) + named}));
        EXPECT_FALSE(run.scratch());
        EXPECT_TRUE(DevRun::same_folder(user_dir(), named));
    }
    EXPECT_TRUE(std::filesystem::exists(named));
    std::filesystem::remove_all(named);

    struct Case {
        const char* name;
        std::string folder;
    };
    // These spell the player's folder in three ways. A plain text comparison would miss the last
    // two, and a run would then work on the real save; each has to end in a scratch folder.
    const Case cases[] = {
        {"as_is", player_user_dir()},
        {"with_dot_segments", player_user_dir() + "/./../vantaro"},
        {"with_trailing_slash", player_user_dir() + "/"},
    };
    for (const auto& c : cases) {
        DevRun run(Args({"--balance", std::string(DevRun::USER_DIR_OPTION) + c.folder}));
        EXPECT_TRUE(run.scratch()) << c.name;
        EXPECT_FALSE(DevRun::same_folder(user_dir(), player_user_dir())) << c.name;
    }
}

TEST_F(DevRunTest, WithoutAServerAddressTheRunTalksToAClosedLoopbackPort) {
    unsetenv("VANTARO_API");
    { DevRun run(Args({"--autotest"})); }
    // The run object is already gone here, so the address it set outlasts it.
    EXPECT_EQ(env_var("VANTARO_API"), DevRun::OFFLINE_API);

    setenv("VANTARO_API", "http://127.0.0.1:8787", 1);
    { DevRun run(Args({"--autotest"})); }
    // An address that was set beforehand is left alone.
    EXPECT_EQ(env_var("VANTARO_API"), "http://127.0.0.1:8787");

    unsetenv("VANTARO_API");
    { DevRun run(Args({"--autotest", "--api=http://127.0.0.1:5000"})); }
    // With the option given, the offline address is not put in the variable.
    EXPECT_EQ(env_var("VANTARO_API"), "");
}

TEST_F(DevRunTest, TheUpdateCheckAsksTheRunsServerNeverTheBuiltInOne) {
    // The address is static and shared with other tests, so it is kept here and restored at the
    // end.
    std::string kept = HomeScreen::version_address;
    unsetenv("VANTARO_API");
    { DevRun run(Args({"--uiaudit"})); }
    EXPECT_EQ(HomeScreen::version_address, DevRun::OFFLINE_API);
    // The first run left its offline address in the variable, so it is cleared to let the option
    // be tested alone.
    unsetenv("VANTARO_API");
    { DevRun run(Args({"--uiaudit", "--api=http://127.0.0.1:5000"})); }
    EXPECT_EQ(HomeScreen::version_address, "http://127.0.0.1:5000");
    HomeScreen::version_address = kept;
}

TEST(DevRunWanted, AnyDeveloperSwitchOrTheSelfCheckLoop) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        bool wanted;
    };
    // Ordinary switches such as "--headless" do not ask for a developer run. The environment value
    // "1" does so in a developer build alone, so its expected result is the build flag itself.
    const Case cases[] = {
        {{}, "", false},
        {{"--headless", "--speed=4"}, "", false},
        {{"--unittests"}, "", true},
        {{"--coop-test=guest"}, "", true},
        {{DevRun::RUN_TESTS_SWITCH}, "", true},
        {{}, "1", DEVELOPER_BUILD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevRun::wanted(Args(c.args), c.env), c.wanted) << (c.args.empty() ? "(none)" : c.args[0]);
}

}  // namespace
}  // namespace vt::testing
