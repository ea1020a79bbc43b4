// ScrollTest: the developer mode of "--scrolltest". It sends mouse and touch input through the
// platform's real input queue and checks that scrolling and taps keep out of each other's way: a
// drag scrolls a list without opening what it started on, a flick glides and a held drag does not,
// holding a quest row's skulls or hazard icons shows their card without opening the quest, taps
// open what they hit (mouse and finger), the edge swipe goes back only past its threshold, a press
// that turns into a drag leaves no button pressed, claiming a mission keeps the list where it was,
// and the home gear opens the developer menu when held and the settings when tapped. Each
// scenario prints one line with OK or FAILED (a FAILED line makes the run end with 1).
//
// Pauses that must outlast a guard of real time (a new screen's 0.25 s input guard, the 0.35 s
// hold of a quest row's marks, the fling's 0.08 s sample window) are real-time waits, so a run at
// "--speed=" shows the same results; the others are waits of game time, as the gear's hold timer
// and the glide of a fling are.
#pragma once

#include <string>

#include "engine/core/records.h"
#include "engine/core/vec2.h"
#include "harness/dev_mode.h"

namespace vt {

class Screen;
class TouchScroll;

class ScrollTest : public DevMode {
public:
    static constexpr const char* MODE = "scroll_test";
    static constexpr const char* OUT_DIR = "tools/out";
    static constexpr int PLAYER_RANK = 20;
    static constexpr double FLICK_GLIDE = 60.0;
    static constexpr double HOLD_GLIDE = 2.0;

    ScrollTest();

    // The result lines, as the scenarios print them.
    static std::string scroll_line(const std::string& label, bool ok, int before, int after, bool opened);
    static std::string fling_line(const std::string& mode, bool ok, int drag, int glide);
    // Whether a fling's glide is what its mode wants: a flick runs on, a held drag stays put.
    static bool glide_ok(const std::string& mode, int glide);

protected:
    Task<int> run() override;

private:
    Screen* _screen() const;
    // Goes to a screen with its arguments and lets its input guard pass.
    Task<> _open(std::string name, Record args = Record::object());
    void _prepare_save();

    Task<> _drag_on(TouchScroll* list, std::string label);
    Task<> _fling_test(TouchScroll* list);
    Task<> _hold_test(std::string kind);
    Task<> _tap_quest_row();
    Task<> _settings_drag();
    Task<> _nav_click();
    Task<> _box_drag();
    Task<> _box_tap();
    Task<> _box_touch_tap();
    Task<> _swipe_back(int distance);
    Task<> _stuck_press_test();
    Task<> _claim_keeps_scroll_test();
    Task<> _gear_hold_test();
};

}  // namespace vt
