// FtueTest: the developer mode of "--ftue". It walks a brand-new player through the first run without
// a person: the onboarding steps, the starter choice, the three trainings played by bot, and the first
// look at home and the quest screen, capturing each step and every coach dialog that opens on the way
// ("tools/out/ftue/NN_name.png"). The save is reset and not onboarded; the coach stays on and closes
// each dialog by itself. It keeps running while the game is paused and uses real-time waits.
//
// A training counts as lost only when its battle reports a lost result: a won training that ends
// under a hitstop or a slow frame is waited for, never called lost on a timer.
#pragma once

#include <set>
#include <string>

#include "harness/dev_mode.h"

namespace vt {

class Battle;

class FtueTest : public DevMode {
public:
    static constexpr const char* MODE = "ftue_test";
    static constexpr int BATTLE_CHECKS = 300;       // of 0.1 s each, for a training battle to open
    static constexpr double RESULT_WAIT = 30.0;     // real seconds in OVER before a silent battle counts as lost
    static constexpr size_t TITLE_CHARS = 24;

    FtueTest();

    int starter = 0;
    std::set<std::string> _seen_dialogs;

    void read_options(const DevOptions& options);
    // "coach_" and the title in lower case, blanks as "_", cut to TITLE_CHARS.
    static std::string dialog_capture_name(const std::string& title);
    // The title of the coach dialog that shows, read from its layer's first non-empty label; "" when
    // none shows.
    static std::string showing_dialog_title();
    // Whether a dialog title is seen for the first time (an empty one never is); remembers it.
    bool _first_sighting(const std::string& title);
    // Captures a dialog the first time its title is seen.
    void watch_dialog(const std::string& title);

    void _process(double delta) override;

protected:
    Task<int> run() override;

private:
    // The training's battle, or nullptr after BATTLE_CHECKS checks.
    Task<Battle*> _await_battle();
};

}  // namespace vt
