// Coach: the tutorial coach singleton ("Coach"). It teaches the game's rules through short modal
// dialogs: a fixed table of lessons, each shown at most once per save (seen marks under the save
// key "coach"). Screens and the battle decide when a subject comes up and call introduce(); the
// coach queues requests while another dialog is open, pauses the tree while its dialog shows and
// restores the pause state after, and lets the caller co_await the close. say() shows free messages
// in the same dialog. Developer modes switch the coach off (enabled) or let its dialogs close by
// themselves after 0.6 s of real time (auto_dismiss).
//
// The dialog sits on its own canvas layer at level 80, above the effects overlay of Fx (50), styled
// by UiTheme; it plays "open" and "confirm" through Sfx. Coach runs while the tree is paused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace vt {

class Panel;

class Coach : public Node {
public:
    static constexpr const char* NAME = "Coach";
    static constexpr const char* SAVE_KEY = "coach";
    static constexpr int LAYER = 80;
    static constexpr double AUTO_DISMISS_SECONDS = 0.6;
    static constexpr double PANEL_WIDTH = 312.0;
    static constexpr double PANEL_ABOVE_MIDDLE = 110.0;
    static constexpr double TEXT_WIDTH = 288.0;
    static constexpr double BUTTON_HEIGHT = 44.0;
    static constexpr double ICON_SIZE = 40.0;
    static constexpr const char* BUTTON = "Got it";

    struct Lesson {
        const char* key;
        const char* title;
        const char* text;
        const char* icon;
    };
    // The 53 lessons: battle rules, what a wave holds, hazards, statuses and the screens' subjects.
    static const std::vector<Lesson> LESSONS;
    static const Lesson* lesson(std::string_view key);

    Coach();

    // Lessons may show (off under "--balance" and "--coop-test...", and in most developer modes).
    bool enabled = true;
    // Dialogs press their own button (under "--autotest" or VANTARO_AUTOTEST).
    bool auto_dismiss = false;
    // A dialog has just closed.
    Signal<> closed;

    // Shows the lesson once; returns when its dialog has closed, at once when nothing shows.
    Task<void> introduce(std::string key);
    // A free dialog, regardless of enabled and the seen marks; returns when it has closed.
    Task<void> say(std::string title, std::string text, std::string icon = "star", std::string button = BUTTON);
    bool seen(std::string_view key) const;
    // Records the key as seen and saves.
    void mark(std::string_view key);
    bool is_showing() const { return _showing; }

    // The open dialog (nullptr when none) and what it shows; the first-run mode reads them.
    CanvasLayer* layer() const { return _layer; }
    const std::string& dialog_title() const { return _title; }
    const std::string& dialog_text() const { return _text; }
    const std::string& dialog_icon() const { return _icon; }
    const std::string& dialog_button() const { return _button; }
    // The open dialog's panel (icon, title, text and button inside), or nullptr.
    Panel* panel() const { return _panel; }
    // Presses the open dialog's button (what a tap on it does).
    void press_button();

    void _ready() override;

private:
    Task<void> _show(std::string title, std::string text, std::string icon, std::string button);
    void _open_dialog();

    CanvasLayer* _layer = nullptr;
    Panel* _panel = nullptr;
    bool _showing = false;
    bool _was_paused = false;
    uint64_t _dialog_id = 0;
    std::string _title, _text, _icon, _button;
};

}  // namespace vt
