// DevMode: the base of every developer mode. A mode is a plain node that Main adds as its child at
// start-up when the mode's switch is present (Main::DEV_SWITCHES; the factory is registered in
// harness/dev_modes.cpp). It drives the real game through the operations a player's actions reach
// (main()->go_to, start_quest, the screens' and SaveGame's operations), prints one result line per
// finding, and ends the program itself with an exit status.
//
// What the base gives a mode:
// - Set-up when it enters the tree, from its SetUp: reset the save and make the developer save, sound
//   and music off, the coach off (or closing its dialogs itself), fewer effects, running while the
//   game is paused, and the output folder made under the packaged data folder. The save it touches
//   is never the player's: a developer run works on a scratch per-user folder (DevRun).
// - Start: run() begins once the current frame is done, so the root has finished its start-up; its
//   result is the exit status.
// - Waits: wait() in real time (ignores the time scale, runs while paused), plain_wait() in game time
//   (also runs while paused), frame() for the next frame.
// - Captures: capture(path) writes the next drawn frame as PNG; a folder that does not exist fails
//   softly (false, logged). capture_numbered(name) writes "<out>/NN_name.png", NN from 01.
// - Synthetic input through SDL's event queue, given in the 360-wide logical frame and mapped through
//   the window's canvas transform (so it takes the path a player's input takes), each event followed
//   by one frame: press/release/motion (left button) and touch_down/touch_up/touch_drag (finger 0),
//   with tap and drag built from them.
// - Results: result(line) prints one tagged line (ResultOutput); a failure line ("FAIL ...",
//   "... FAILED") turns a status of 0 into 1 when the mode quits, so scripts see what a person sees.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/vec2.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "harness/dev_options.h"

namespace vt {

class Main;

class DevMode : public Node {
public:
    struct SetUp {
        bool reset_save = true;     // reset of SaveGame (the scratch folder's save)
        bool debug_setup = true;    // then the developer save (onboarded, four starters)
        bool sfx_off = true;
        bool music_off = true;
        bool coach_off = true;      // enabled of Coach false
        bool coach_auto_dismiss = false;
        bool reduced_fx = false;    // reduced of Fx
        bool run_while_paused = false;
        std::string out_dir;        // inside the packaged data folder; "" writes nothing
        bool make_out_dir = true;   // false: the folder must exist already
        bool draw = true;           // false: a headless run draws no frame unless one is captured

        // A set-up that leaves the save, the sound and the coach as they are.
        static SetUp keep_game_state() {
            SetUp s;
            s.reset_save = s.debug_setup = s.sfx_off = s.music_off = s.coach_off = false;
            return s;
        }
    };

    DevMode(std::string name, SetUp setup);

    // The root node (the mode's parent), or nullptr outside it.
    Main* main() const;
    const SetUp& setup() const { return _setup; }
    const DevOptions& options() const { return _options; }
    // The output folder as an absolute path ("" when the mode has none).
    const std::string& out_dir() const { return _out_dir; }

    // --- Results and the end ---------------------------------------------------------------------
    void result(const std::string& line);
    // Whether a failure line has been printed by this mode.
    bool failed() const { return _failed; }
    // Ends the program after this frame: status, or 1 when it is 0 and a failure line was printed.
    void finish(int status);

    // --- Waits -----------------------------------------------------------------------------------
    static WaitSeconds wait(double seconds) { return wait_real_seconds(seconds, true); }
    static WaitSeconds plain_wait(double seconds) { return wait_seconds(seconds, TimerMode{false, true}); }
    static NextFrame frame() { return next_frame(); }
    static Task<> frames(int n);

    // --- Captures --------------------------------------------------------------------------------
    // The next drawn frame as PNG at path (made absolute); false when there is no window, the folder
    // is missing or the write failed.
    static Task<bool> capture(std::string path);
    // "<out_dir>/NN_<name>.png" with the next capture number (01, 02, ...), captured.
    Task<bool> capture_numbered(std::string name);
    // The path capture_numbered would write next, without counting.
    std::string numbered_path(std::string_view name) const;
    int captures_taken() const { return _captures; }

    // --- Synthetic input (logical coordinates; each event then one frame) ---------------------
    static Task<> press(Vec2 p);
    static Task<> release(Vec2 p);
    static Task<> motion(Vec2 to, Vec2 relative);
    static Task<> tap(Vec2 p);
    // Press at from, `steps` motions to `to`, release there.
    static Task<> drag(Vec2 from, Vec2 to, int steps = 8);
    static Task<> touch_down(Vec2 p);
    static Task<> touch_up(Vec2 p);
    static Task<> touch_drag(Vec2 to, Vec2 relative);
    static Task<> touch_tap(Vec2 p);
    static Task<> touch_swipe(Vec2 from, Vec2 to, int steps = 8);

    void _enter_tree() override;
    void _ready() override;

protected:
    // The mode's whole run; its result is the exit status.
    virtual Task<int> run() = 0;

private:
    Task<> _run_then_quit();
    // Down at from, `steps` moves to `to`, up there: the mouse's left button or finger 0.
    static Task<> _stroke(Vec2 from, Vec2 to, int steps, bool touch);
    // One frame after an event was queued (logged when it could not be).
    static Task<> _then_frame(bool pushed);

    SetUp _setup;
    DevOptions _options;
    std::string _out_dir;
    int _captures = 0;
    bool _failed = false;
    bool _started = false;
};

// The factory form Main::register_mode takes, for a mode class with a default constructor.
template <class M>
auto dev_mode_factory() {
    return [](Main&) -> std::unique_ptr<Node> { return std::make_unique<M>(); };
}

}  // namespace vt
