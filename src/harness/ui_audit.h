// UiAudit: the developer mode of "--uiaudit". It visits the game's screens, dialogs and battle states
// (with a rich developer save, then with a fresh one), captures each to "tools/out/ui/NN_<state>.png"
// and runs the layout checks (LayoutAudit) on everything visible, printing one "UIAUDIT <state>
// <element> <rule>" line per finding. Behaviour checks print their own lines: the co-op door of an
// arena-less player ("UIAUDIT-CHECK coop door ..."), the gifts tab's counter after claiming, and the
// battle's repel push ("REPEL ..."). In a language other than English it ends by writing the texts that
// found no translation to "tools/out/lang_misses_<code>.txt". Real-time waits; it keeps running while the
// game is paused and quits with status 0, or with 1 under "--strict" (CI) when it found anything or
// missed a translation. The results it makes up stay on this device: results screens reached under
// "--uiaudit" send nothing to a server, and a developer run without "--api" has none to send to.
#pragma once

#include <string>

#include "engine/core/records.h"
#include "harness/dev_mode.h"

namespace vt {

class Screen;

class UiAudit : public DevMode {
public:
    static constexpr const char* MODE = "ui_audit";
    static constexpr const char* STRICT = "--strict";

    UiAudit();

    int states() const { return _n; }
    int issues() const { return _issues; }

    void _enter_tree() override;

protected:
    Task<int> run() override;

private:
    // The rich developer save of the run.
    void _set_up_save();
    Screen* _screen() const;
    // go_to, a real-time wait, then the audit of the state.
    Task<> _visit(std::string state, std::string screen, Record args, double wait_s);
    Task<> _audit(std::string state);
    void _report(const std::string& state, const std::string& element, const std::string& rule);
    Task<> _keyboard_case(std::string state);
    // Presses every visible button under the screen that passes the test; how many.
    int _press_buttons(const std::function<bool(class Button&)>& which);

    Task<> _onboarding();
    Task<> _main_screens();
    Task<> _quest_states();
    Task<> _coop_states();
    Task<> _collection_states(int64_t kai);
    Task<> _more_and_arena();
    Task<> _results_states();
    Task<> _battle_states();
    Task<> _fresh_player_pass();
    // Something the audit found that is not a layout finding (a missing bar, a counter that stayed).
    void _remark(const std::string& line);

    int _n = 0;
    int _issues = 0;
    int _remarks = 0;
};

}  // namespace vt
