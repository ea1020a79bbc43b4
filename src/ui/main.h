// Main: the root node of the main scene ("/root/Main"), the one game node besides the singletons. Its
// start-up (when it enters the tree, after every singleton) decides what this run is: it reads
// "--speed=", then the first developer switch present adds that mode's node as its child; without
// one it opens "home" for an onboarded player, else "onboard". For the rest of the run it owns the
// current view, exactly one screen (or battle) at a time, and switches screens by name with go_to.
//
// Screens plug in through a registry of factories by name, filled before Main enters the tree (see
// register_screens in app/start_up.cpp):
//
//     main.register_screen("home", [](Main& main, const NavArgs& args) {
//         auto s = std::make_unique<HomeScreen>();
//         s->main = &main;      // the screen navigates through main.go_to
//         s->args = args;       // the caller's own map: writes into it are seen by the caller
//         return s;
//     });
//
// Any name without a factory, inside the registry or outside it, builds the coming-soon screen
// (set_coming_soon's factory, else ComingSoonScreen itself) with its back button, and writes
// "title" = the name into the caller's args: a player is never left on a screen with no way out.
// Developer modes plug in the same way with register_mode, under the mode names of DEV_SWITCHES.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/args.h"
#include "engine/core/build_flags.h"
#include "engine/core/records.h"
#include "engine/scene/node.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace vt {

class Main;

// The navigation arguments a screen receives ("back", "tab", "region", "kind", "mode", "code", "uid",
// "title", "quest", "result", "rewards"; each screen reads its own). Shared, not copied: go_to hands
// the screen the very map its caller passed.
using NavArgs = std::shared_ptr<Record>;
inline NavArgs make_nav_args(Record init = Record::object()) {
    return std::make_shared<Record>(init.is_object() ? std::move(init) : Record::object());
}

// What the root hands a new battle: the quest (a co-op copy carries "coop" true), the party
// (PartyMember records), the room information and shared seed of a co-op battle (empty and none
// solo: the battle then seeds itself at random), and whether this device hosts the room.
struct BattleSetup {
    Record quest = Record::object();
    Record party = Record::array();
    Record coop_info = Record::object();
    std::optional<uint64_t> seed;
    bool is_host = false;
};

// The stand-in for a developer mode that is not in this build: it says so and ends the run with 1.
class MissingDevMode : public Node {
public:
    explicit MissingDevMode(std::string mode) : Node(mode), mode(std::move(mode)) {}
    std::string mode;
    void _ready() override;
};

class Main : public Node {
public:
    static constexpr const char* NAME = "Main";

    using ScreenFactory = std::function<std::unique_ptr<Node>(Main& main, const NavArgs& args)>;
    using ModeFactory = std::function<std::unique_ptr<Node>(Main& main)>;
    // Builds the battle view for a setup; the battle calls finished exactly once with its
    // BattleResult ("win", "turns", "damage", "retreat", ...). The battle class registers itself.
    using Finished = std::function<void(Record result)>;
    using BattleFactory = std::function<std::unique_ptr<Node>(const BattleSetup& setup, Finished finished)>;

    // Seconds of game time between a battle's end and the next screen.
    static constexpr double END_WAIT = 0.6;
    // Co-op wins with one partner that mail a reward, and its gems.
    struct AffinityStep {
        int wins;
        int gems;
    };
    static constexpr AffinityStep AFFINITY_STEPS[] = {{5, 10}, {10, 20}, {25, 50}};

    // The names go_to knows; any other, and any of these without a screen yet, gives the
    // coming-soon screen.
    static constexpr const char* SCREEN_NAMES[] = {"home",  "quests", "settings", "results",
                                                   "box",   "summon", "shop",     "more",
                                                   "arena", "onboard", "monster", "coop"};

    // The developer switches in the order start-up tries them. An argument equal to `arg` matches,
    // or one that begins with it when `prefix`; "--autotest" also matches a non-empty
    // VANTARO_AUTOTEST, in developer builds only (a released game has no hidden trigger).
    struct DevSwitch {
        const char* arg;
        bool prefix;
        const char* mode;
    };
    static constexpr DevSwitch DEV_SWITCHES[] = {
        {"--animcapture", false, "anim_capture"}, {"--playthrough", false, "playthrough"},
        {"--coop-test", true, "coop_test"},       {"--balance", false, "balance"},
        {"--autotest", false, "autoplay"},        {"--unittests", false, "run_in_game"},
        {"--scrolltest", false, "scroll_test"},   {"--uiaudit", false, "ui_audit"},
        {"--weaktest", false, "weak_test"},       {"--bossgallery", false, "boss_gallery"},
        {"--attackfx", false, "attack_fx"},       {"--ftue", false, "ftue_test"},
    };

    Main() : Node(NAME) {}

    // Registry (fill before Main enters the tree; a later registration of a name replaces it).
    void register_screen(const std::string& name, ScreenFactory factory);
    void set_coming_soon(ScreenFactory factory);
    void register_mode(const std::string& mode, ModeFactory factory);

    // (Named go_to because goto is a C++ keyword.)
    // Replaces the current view with the screen registered under name: the old view is released (it
    // stays valid until the frame ends), the tree is unpaused, the new screen is built with this node
    // and args, made current and added as a child, so its set-up has run when go_to returns.
    void go_to(const std::string& name, NavArgs args = make_nav_args());

    void set_battle_factory(BattleFactory factory) { _battle_factory = std::move(factory); }

    // Starts a solo battle: spends the quest's stamina (false when short, and nothing else
    // happens), counts a library run, builds the party (a helper takes the fourth place) and opens
    // the battle with the music "battle".
    bool start_quest(const Record& q, const Record& helper = Record::object());
    // Starts a co-op battle on a copy of the quest marked "coop"; only the host pays stamina.
    void start_coop(const Record& q, const Record& party, const Record& info, uint64_t seed, bool is_host);
    // The battle's end: scores, stadium report, retreat routing, rewards, the results screen.
    // Runs on this node, which outlives the battle it waits behind.
    Task<> _on_battle_finished(Record result, Record quest, Record helper);
    // After a co-op win: counts a win with every other player by display name and mails the steps.
    void _coop_affinity(const Record& info);
    // The boss rush score of a result.
    static int64_t rush_score(const Record& result);

    // The current view: a screen or, during a battle, the battle; nullptr before the first.
    Node* screen() const { return _screen.get(); }
    // The developer mode start-up added, "" for the player's game.
    const std::string& dev_mode() const { return _dev_mode; }

    // "--speed=" of the arguments: the last one's value clamped to 1..8 (not a finite number reads
    // as 0, so 1); 0 when there is none.
    static double speed_from(const Args& args);
    // The mode of the first developer switch present, or nullptr.
    static const char* dev_mode_from(const Args& args, const std::string& autotest_env,
                                     bool developer_build = DEVELOPER_BUILD);

    void _ready() override;

    NodeRef<Node> _screen;

private:
    // The window changed size: a screen built for another height is built again (screens place
    // their elements for one height); a battle keeps its own layout.
    void _relayout();
    std::unique_ptr<Node> _build(const std::string& name, const NavArgs& args);
    // The coming-soon screen titled with name, for a name no factory builds.
    std::unique_ptr<Node> _coming_soon_for(const std::string& name, const NavArgs& args);
    void _open_battle(const BattleSetup& setup, Finished finished);

    std::map<std::string, ScreenFactory> _screens;
    ScreenFactory _coming_soon;
    std::map<std::string, ModeFactory> _modes;
    std::string _dev_mode;
    std::string _screen_name;  // the registry name of the current screen, "" during a battle
    NavArgs _screen_args;
    BattleFactory _battle_factory;
};

}  // namespace vt
