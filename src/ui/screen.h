// Screen: the base of every menu screen. A full-screen control in the 360-wide frame, placed under
// the safe-area top inset, with the shared Backdrop behind it, the input guard of its first 0.25 s,
// an optional top bar (rank or title, stamina, gems, gold), the edge-swipe back gesture, and the kit
// every screen builds its interface from in code: button, panel, toast, confirm, gated_tabs, the
// info card, submit bindings with the keyboard bar, and the shared dialogs (monster pop-up, stamina
// pop-up, login calendar; screen_dialogs.cpp). Main builds screens by name, sets `main` and `args`
// and adds them; the set-up then runs and calls build(). TouchScroll is the list panel screens put
// inside; Dock, NavButton and MonsterRect are the other shared pieces.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/records.h"
#include "engine/render/texture.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_rect.h"
#include "services/ui_theme.h"
#include "ui/keyboard_bar.h"
#include "ui/main.h"

namespace vt {

class Button;
class KeyboardBar;
class Label;
class LineEdit;
class Panel;
class PanelContainer;
class ProgressBar;

class Screen : public Control {
public:
    // A press at x EDGE or less may start a back swipe (lists ignore such presses).
    static constexpr double EDGE = 20.0;
    // Finger travel that completes a back swipe.
    static constexpr double BACK_AT = 90.0;
    static constexpr double GUARD_SECONDS = 0.25;
    static constexpr double TOP_BAR_H = 40.0;
    static constexpr int REFRESH_EVERY = 30;
    // Pixels between wrapped lines of the small pixel font, whose line height leaves none.
    static constexpr int SMALL_LINE_GAP = 2;

    // One tab of gated_tabs: its label, its key, and the feature that gates it ("" for none).
    struct Tab {
        std::string label;
        std::string key;
        std::string gate;
    };
    // One option of confirm.
    struct Option {
        std::string label;
        Color color = UiTheme::ACCENT;
    };

    explicit Screen(std::string name = "Screen");
    ~Screen() override;

    Main* main = nullptr;
    NavArgs args = make_nav_args();
    double T = 0.0;
    double H = 640.0;
    double mid = 0.0;

    // Shows keyboard bars also where the platform has no touch keyboard (UI audit).
    static inline bool force_keyboard_bar = false;

    // Each screen builds its interface here.
    virtual void build() {}

    // The interface icon "assets/ui/<name>.png" (cached).
    static TextureRegion icon(const std::string& name);

    // Small builders every screen uses: a label that ignores the pointer (small: the pixel font),
    // an icon stretched into a rectangle, and a sound by its logical name. Wrapped small labels keep
    // SMALL_LINE_GAP between their lines.
    static Label* add_label(Control* parent, const std::string& text, Rect2 rect, int size = 16,
                            Color color = UiTheme::TEXT, bool small = false, bool wrap = false);
    // The same label showing its text as given (already translated, a name, a number): the text is
    // never looked up, so it never counts as a missing translation.
    static Label* add_text(Control* parent, const std::string& text, Rect2 rect, int size = 16,
                           Color color = UiTheme::TEXT, bool small = false, bool wrap = false);
    static TextureRect* add_icon(Control* parent, const TextureRegion& tex, Rect2 rect);
    static void sound(std::string_view name, double volume = 1.0);
    // compose(part), with part cut short and ended with an ellipsis until the whole text fits width
    // in font at size: what compose puts after part (a time left, a "(claim!)") always shows.
    static std::string fit_keeping_tail(const std::function<std::string(const std::string&)>& compose,
                                        const std::string& part, const std::shared_ptr<Font>& font, int size,
                                        double width);

    Control* top_bar(bool show_back = false, const std::string& title = "");
    void refresh_top();
    // A styled button that clicks on every press, added to parent (this screen when null).
    Button* button(const std::string& text, Color color = UiTheme::ACCENT, int font_size = 16, Control* parent = nullptr);
    // The same button showing its text as given.
    Button* plain_button(const std::string& text, Color color = UiTheme::ACCENT, int font_size = 16,
                         Control* parent = nullptr);
    Panel* panel(const Rect2& rect, Color color = UiTheme::PANEL);
    void toast(const std::string& text, Color color = UiTheme::TEXT);
    // Modal question; the index of the pressed option. There is no way out but a button.
    Task<int> confirm(std::string text, std::vector<Option> options);
    using PickHandler = std::function<void(const std::string& key)>;
    std::map<std::string, Button*> gated_tabs(const std::vector<Tab>& tabs, const Rect2& first_row, PickHandler pick,
                                              int rows = 1);
    // The press-and-hold card; point in window (logical frame) coordinates.
    void show_info(const std::string& title, const std::string& text, Vec2 point, Color accent = UiTheme::GOLD);
    void hide_info();
    void bind_submit(LineEdit* field, std::function<void()> action, const std::string& label = "OK");
    void submit_field(LineEdit* field);
    // 10000 -> "10K", 1000000 -> "1.0M".
    static std::string _short(int64_t n);

    // Shared dialogs (screen_dialogs.cpp).
    void monster_popup(const std::string& form_id, int level = 1);
    void toggle_stamina_info();
    void _update_stamina_info();
    // Waits until the calendar is closed.
    Task<> login_calendar(Record info);
    static std::string _duration(int64_t seconds);
    // A reward text ("20 gems, 500 gold") in the player's language, part by part (the tables hold
    // "%d gems", not every sum).
    static std::string shown_reward(const std::string& text);

    // What the kit built, for screens and tests.
    Button* back_button() const { return _back_btn.get(); }
    Control* input_guard() const { return _guard.get(); }
    Control* info_card() const { return _info_card.get(); }
    Control* stamina_pop() const { return _stamina_pop.get(); }
    KeyboardBar* keyboard_bar() const { return _kb_bar.get(); }
    Label* top_label(const std::string& key) const;
    ProgressBar* top_exp_bar() const { return _top_exp.get(); }
    bool swiping() const { return _swiping; }
    // The bound label of a field ("" when unbound).
    std::string submit_label(LineEdit* field) const;
    bool is_bound(LineEdit* field) const;

    // The whole display, in screen coordinates (y from -T).
    Rect2 display_rect() const;
    // A dim over the whole display that stops pointer input; while one stands, the screen is modal.
    Control* add_dim(double opacity, int z);
    // Whether a dim of the screen's own (a sheet, question or pop-up) is open.
    bool modal_open() const;

    void _ready() override;
    void _process(double delta) override;
    void _input(InputEvent& event) override;

private:
    struct Binding {
        NodeRef<LineEdit> field;
        std::function<void()> action;
        std::string label;
    };
    Task<> _show_info_task(NodeRef<Control> card, Vec2 point);
    Task<> _toast_task(NodeRef<Control> box);
    void _end_swipe_slide();

    NodeRef<Control> _guard;
    std::map<std::string, NodeRef<Label>> _top_labels;
    NodeRef<ProgressBar> _top_exp;
    NodeRef<Control> _stamina_box;
    NodeRef<Control> _stamina_pop;
    NodeRef<Button> _back_btn;
    bool _edge = false;
    bool _swiping = false;
    Vec2 _edge_start;
    NodeRef<Label> _chevron;
    NodeRef<KeyboardBar> _kb_bar;
    NodeRef<Control> _info_card;
    std::vector<NodeRef<Control>> _dims;
    std::vector<Binding> _bindings;
    std::map<std::string, NodeRef<Control>> _new_badges;
};

// The router's factory for a screen class: builds it and hands it main and the caller's args.
template <class S>
Main::ScreenFactory screen_factory() {
    return [](Main& main, const NavArgs& args) -> std::unique_ptr<Node> {
        auto s = std::make_unique<S>();
        s->main = &main;
        s->args = args;
        return s;
    };
}

}  // namespace vt
