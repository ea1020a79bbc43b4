// A small world for the rule services: a scene tree holding GameData on the rules fixture catalog, a
// fresh SaveGame in the test's temporary user folder, Progress, Missions, Store, Gacha and Friends, all on a
// fake clock in a time zone east of UTC (so local days and UTC weeks differ).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"
#include "services/friends.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/store.h"

namespace vt::testing {

// UTC+9: local midnight is 15:00 UTC of the day before.
inline constexpr int64_t ZONE = 9 * 3600;

// Unix time of a local wall-clock time in the zone.
inline double local_time(int y, int m, int d, int h = 12, int min = 0, int64_t zone = ZONE) {
    return static_cast<double>(days_from_civil(y, m, d) * 86400 + h * 3600 + min * 60 - zone);
}

class RulesWorld : public ::testing::Test {
protected:
    // A Wednesday, noon local time.
    FakeClock fake{local_time(2026, 3, 4), ZONE};
    std::unique_ptr<SceneTree> tree;
    GameData* data = nullptr;
    SaveGame* save = nullptr;
    Progress* progress = nullptr;
    Missions* missions = nullptr;
    Store* store = nullptr;
    Gacha* gacha = nullptr;
    Friends* friends = nullptr;

    void SetUp() override {
        set_clock(&fake);
        _old_data_dir = data_dir();
        set_data_dir(catalog_dir());
        remove_file(SaveGame::path());
        tree = std::make_unique<SceneTree>();
        data = tree->root()->make_child<GameData>();
        save = tree->root()->make_child<SaveGame>();
        progress = tree->root()->make_child<Progress>();
        missions = tree->root()->make_child<Missions>();
        store = tree->root()->make_child<Store>();
        gacha = tree->root()->make_child<Gacha>();
        friends = tree->root()->make_child<Friends>();
    }
    void TearDown() override {
        tree.reset();
        remove_file(SaveGame::path());
        set_data_dir(_old_data_dir);
        set_clock(nullptr);
    }

    virtual std::string catalog_dir() const { return std::string(VANTARO_FIXTURES_DIR) + "/rules"; }

    void at(double unix) { fake.set_unix_time(unix); }
    Record& doc() { return save->data; }
    void clear(const std::string& quest_id) {
        doc()["cleared"][quest_id] = {{"clears", 1}, {"best_turns", 5}};
    }

private:
    std::string _old_data_dir;
};

// The same world on a catalog folder of its own, made for the test from a few files: the name of a file
// under "data/" and its text.
class ScratchCatalogWorld : public RulesWorld {
protected:
    virtual std::vector<std::pair<std::string, std::string>> catalog_files() const = 0;

    // A file of the rules fixture catalog, for catalogs that keep some of it.
    static std::string fixture_file(const std::string& name) {
        return read_file(std::string(VANTARO_FIXTURES_DIR) + "/rules/data/" + name).value_or("");
    }

    void SetUp() override {
        char tmpl[] = "/tmp/vantaro-catalog-XXXXXX";
        _dir = mkdtemp(tmpl);
        make_dirs(_dir + "/data");
        for (const auto& [name, text] : catalog_files()) write_file_atomic(_dir + "/data/" + name, text);
        RulesWorld::SetUp();
    }
    void TearDown() override {
        RulesWorld::TearDown();
        for (const auto& name : list_dir(_dir + "/data")) remove_file(_dir + "/data/" + name);
        remove_file(_dir + "/data");
        remove_file(_dir);
    }
    std::string catalog_dir() const override { return _dir; }

private:
    std::string _dir;
};

}  // namespace vt::testing
