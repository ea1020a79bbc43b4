// BattleHud: the battle's interface on canvas layer 5, a child of the Battle (which sets `battle`
// before adding it). It shows the battle and turn counters, the shared HP bar, one card per party
// monster (a tap on the active one arms its strike shot), the boss's HP bars, the hit counter, banners,
// hints and the two cut-ins, and holds the pause menu (with the retreat) and the continue dialog. It
// reads the battle's fields and calls only toggle_ss() and retreat(); the rules live in Battle. It
// keeps running while the tree is paused, so the pause menu works.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/canvas_layer.h"
#include "engine/scene/task.h"

namespace vt {

class Battle;
class BattleEnemy;
class BattleUnit;
class Button;
class Control;
class Label;

class BattleHud : public CanvasLayer {
public:
    static constexpr int LAYER = 5;
    static const std::vector<Color> BOSS_BAR_COLORS;

    BattleHud();

    Battle* battle = nullptr;  // the battle owns the HUD, so it outlives it

    void refresh();
    void refresh_boss();
    void show_hits(int n);
    void hide_hits();
    Task<void> banner(std::string text, Color color, double hold = 0.8);
    void banner_small(std::string text, Color color);
    void hint(std::string text);
    Task<void> ss_cutin(BattleUnit* u);
    Task<void> boss_cutin(BattleEnemy* e, std::string attack);
    Task<bool> ask_continue();
    void open_pause();

    // The boss bar's fill and background for n bars left (n >= 1).
    static Color boss_fill(int n);
    static Color boss_back(int n);
    // The HP bar's colour at a fraction of the maximum.
    static Color hp_color(double fraction);

    // Read by tests and the harness.
    std::vector<Control*> _cards;
    Label* battle_label = nullptr;
    Label* turn_label = nullptr;
    Label* hit_label = nullptr;
    Label* hp_label = nullptr;
    Label* boss_label = nullptr;
    Control* boss_panel = nullptr;
    Label* banner_label = nullptr;
    Label* small_banner = nullptr;
    Label* hint_label = nullptr;
    Control* dialog = nullptr;  // the open dialog's dimmer, or none

    void _ready() override;
    void _process(double delta) override;

private:
    void _build();
    void _on_card_pressed(int slot);
    Control* _open_dialog(const std::string& title);
    // A button (or switch) of the open dialog, stacked under the previous one.
    template <class B>
    B* _dialog_button(const std::string& text, Color color);

    bool _built = false;
    double _clock = 0.0;
    Control* _root = nullptr;
    Control* _hint_box = nullptr;
    Control* _hp_bar = nullptr;
    Control* _boss_bar = nullptr;
    Control* _banner_strip = nullptr;
    int _dialog_choice = -1;
    double _dialog_next_y = 0.0;  // where the open dialog's next button goes
    double _small_left = 0.0;
    int _hits_shown = 0;  // counts show_hits calls, so an old hide_hits wait leaves a newer counter
};

}  // namespace vt
