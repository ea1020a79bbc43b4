// TestMenu: the hidden developer menu. It opens over the home screen when the gear is held (and the
// UI audit opens it to capture it), covers the whole window above the screen's content, dims what is
// below and takes every press, and edits this device's save in place: currencies, rank and progress,
// the forced weekly event, the launch speed, the game speed, notification trials, the purchase mode,
// and a full wipe. Its texts are English on purpose (a developer tool, never translated).
//
// Every action runs the same steps: its effect, save, refresh the screen's top bar, the "coin"
// sound and the toast "Done: <label>". Headings that show a current value are worked out when the
// menu opens. Only developer builds hook it to the gear (gear_hook), so a released game has no
// hidden way to grant currency or free purchases.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/build_flags.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace vt {

class Button;
class GameData;
class HomeScreen;
class SaveGame;
class Screen;

class TestMenu : public Control {
public:
    static constexpr int Z = 60;
    static constexpr double DIM = 0.75;
    static constexpr double GAP = 6.0;
    static constexpr double ACTION_W = 157.0;
    static constexpr double ACTION_H = 34.0;
    static constexpr double WIDTH = 2 * ACTION_W + GAP;
    static constexpr double LAUNCH_FACTORS[] = {0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5};
    static constexpr double GAME_SPEEDS[] = {1.0, 2.0, 4.0, 8.0};
    static constexpr int SIX_STAR = 6;
    static constexpr const char* WIPE_QUESTION = "Wipe this device's save and start over?";

    struct Action {
        std::string label;
        std::function<void()> effect;
    };
    struct Section {
        std::string heading;
        std::vector<Action> actions;
    };

    TestMenu();

    // The screen the menu was opened over: its kit (buttons, toasts, the question, the top bar) and
    // its root node.
    Screen* screen = nullptr;

    // Opens a menu over the screen, as its child.
    static TestMenu* open(Screen& screen);
    // What the home screen's gear hold calls: opens the menu in a developer build, nothing (empty)
    // in a release build.
    static std::function<void(HomeScreen&)> gear_hook(bool developer_build = DEVELOPER_BUILD);

    // The clear rule: every catalog quest whose id begins with prefix (and whose "difficulty" is
    // difficulty, when given) that the save has not cleared gets {"clears": 1, "best_turns": 99}.
    static void clear_quests(SaveGame& save, const GameData& gd, std::string_view prefix,
                             std::string_view difficulty = "");
    // The store heading's mode: "FAKE purchases", "Google Play" or "unavailable".
    static std::string store_mode();

    const std::vector<Section>& sections() const { return _sections; }
    // The action's steps, as its button runs them.
    void run(const Action& action);
    Button* action_button(const std::string& label) const;
    Button* wipe_button() const { return _wipe.get(); }
    Button* close_button() const { return _close.get(); }

    void _ready() override;

private:
    std::vector<Section> _build_sections();
    void _layout();
    Task<> _ask_wipe();
    static Task<> _question(Screen* screen, std::shared_ptr<int> pick);
    void _close_menu();
    void _toast(const std::string& text);
    // The kit puts its toasts and question below the menu's drawing order; lift the newest over it.
    Control* _lift_newest();

    std::vector<Section> _sections;
    std::map<std::string, NodeRef<Button>> _buttons;
    NodeRef<Button> _wipe, _close;
    NodeRef<Control> _last_toast;
};

}  // namespace vt
