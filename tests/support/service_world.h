// A test fixture with the game's singletons on the fixture catalog (tests/fixtures/catalog) and an
// empty per-user folder, under a fake clock. Suites derive from it; write_save() puts a save file in
// place before start() builds the services, so loading can be tested.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "support/data_dir_scope.h"

namespace vt::testing {

inline std::vector<std::string>& captured_log() {
    static std::vector<std::string> lines;
    return lines;
}

class ServiceWorld : public ::testing::Test {
protected:
    static std::string fixture_catalog() { return std::string(VANTARO_FIXTURES_DIR) + "/catalog"; }

    void SetUp() override {
        set_clock(&fake_clock);
        // emplace gives back the folder of an earlier SetUp first, so a test that sets up again
        // still restores the folder it began with.
        data_folder.emplace(fixture_catalog());
        for (const auto& name : list_dir(user_dir(), true)) remove_file(user_path(name));
        captured_log().clear();
        set_log_sink([](const char* level, const std::string& line) {
            captured_log().push_back(std::string(level) + ": " + line);
        });
    }
    void TearDown() override {
        tree.reset();
        set_log_sink(nullptr);
        data_folder.reset();
        set_clock(nullptr);
        for (const auto& name : list_dir(user_dir(), true)) remove_file(user_path(name));
    }

    // Builds the tree and every singleton (the save loads now).
    void start() {
        tree.reset();  // the old tree goes first, so the current tree is always the live one
        tree = std::make_unique<SceneTree>();
        add_singletons(tree->root());
    }
    void write_save(const std::string& text) {
        ASSERT_TRUE(write_file_atomic(SaveGame::path(), text)) << ::testing::PrintToString(captured_log());
    }
    std::string read_save() { return read_file(SaveGame::path()).value_or(""); }
    Record saved() { return parse_object(read_save()); }
    bool logged(const std::string& part) const {
        for (const auto& l : captured_log())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    SaveGame& save() { return *singleton<SaveGame>(); }
    GameData& gd() { return *singleton<GameData>(); }
    Record& data() { return save().data; }

    FakeClock fake_clock;
    std::unique_ptr<SceneTree> tree;
    std::optional<DataDirScope> data_folder;
};

}  // namespace vt::testing
