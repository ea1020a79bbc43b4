// SelfCheckSuite: one suite of self-checks that pin the game's rules to concrete numbers in the
// running game. A suite holds no state; each check is a named operation ("test_...") that returns ""
// when its rule holds, else the failure message. Checks run one after the other on the same services
// and the same save document, so a check that needs a known save begins with reset.
//
// Suites reach the services by looking up the tree root's children by name ("SaveGame", "Progress",
// "Gacha", "GameData", "Missions", "Store"), not through the root node "Main", so they run both
// inside the started game (RunInGame) and in the self-check main loop without it (RunTests).
//
// To add a suite: derive, list the checks in checks() in the order they run, and add its factory to
// SuiteRegistry. ctest lists every check as SelfCheck/<suite>.<check> (tests/harness).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

class GameData;
class Gacha;
class Missions;
class Progress;
class SaveGame;
class Store;

class SelfCheckSuite {
public:
    struct Check {
        std::string name;               // begins "test_"
        std::function<std::string()> run;
    };

    virtual ~SelfCheckSuite() = default;
    // The suite's source file name, with its extension, as the FAIL lines name it ("test_gacha.cpp").
    virtual std::string file() const = 0;
    // The checks in the order they run.
    virtual std::vector<Check> checks() = 0;

protected:
    // A check that needs the services: it fails with a plain message when they are not under the
    // tree's root instead of reaching a missing one.
    static Check with_services(std::string name, std::function<std::string()> run);

    static SaveGame* save();
    static Progress* progress();
    static Gacha* gacha();
    static GameData* game_data();
    static Missions* missions();
    static Store* store();
};

}  // namespace vt
