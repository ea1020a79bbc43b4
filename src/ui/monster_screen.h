// MonsterScreen ("monster"): one owned monster. The hero panel (picture, name, stars, tags, level,
// experience, stats) with the lock switch, then four tabs over a scrolling body: INFO (pedigree,
// leader skill, constellation and the merging of copies, abilities, combo, strike shot, selling),
// POWER UP (items and spare monsters fed with a live preview), EVOLVE (the next form, requirements and
// the evolve button) and RUNE (equip, swap, remove; only for monsters that can hold one). The body is
// rebuilt from the save on every action, so the figures always follow the save data.
//
// Paying actions (merge, sell, power-up, evolve, equip) run one at a time: `_acting` is set from the
// press until the result is shown, so a double tap acts once. Their awaited dialogs and effects are
// coroutines of this screen and die with it when the player leaves mid-way.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ui/mon_card.h"
#include "ui/monster_hero.h"
#include "ui/screen.h"
#include "ui/touch_scroll.h"

namespace vt {

class Node2D;

class MonsterScreen : public Screen {
public:
    static constexpr double LOCK_X = 296.0;
    static constexpr double HERO_Y = 40.0;
    static constexpr double BODY_W = 336.0;
    static constexpr double ROW_GAP = 6.0;
    static inline const std::array<Tab, 4> TABS = {{
        {"INFO", "info", ""},
        {"POWER UP", "power", ""},
        {"EVOLVE", "evolve", ""},
        {"RUNE", "rune", "runes"},
    }};
    // The power-up items in their order of display.
    static constexpr std::array<const char*, 6> POWER_ITEMS = {"exp_s", "exp_m", "exp_l", "egg_hp", "egg_atk", "egg_spd"};

    MonsterScreen() : Screen("MonsterScreen") {}

    int64_t uid = 0;
    std::string _tab = "info";
    // Power-up choices: chosen material uids, and item id to count.
    std::map<int64_t, bool> _chosen;
    std::map<std::string, int64_t> _counts;

    void build() override;
    std::vector<Tab> _visible_tabs() const;
    Record _mon() const;
    void _refresh();
    void _show_tab(const std::string& key);

    // Body helpers.
    Control* _section(const std::string& title, const std::string& icon_name = "star");
    Control* _card(const std::string& title, const std::string& desc, Color accent = UiTheme::TEXT,
                   const std::string& right = "");
    Label* _line(const std::string& text, Color color, bool small = false);
    void _burst(Color c);

    // INFO.
    void _info(const Record& m);
    void _merge_panel(const Record& m, const Record& copies, int c);
    Task<> _merge(int64_t copy_uid);
    Task<> _sell();
    void _toggle_lock();

    // POWER UP.
    void _power(const Record& m);
    void _item_tile(Control* grid, const std::string& id, int64_t have, int index);
    void _update_preview();
    void _fuse();

    // EVOLVE.
    void _evolve(const Record& m);
    void _req_row(const std::string& what, const std::string& amount, bool ok);
    Task<> _do_evolve();

    // RUNE.
    void _rune(const Record& m);
    void _equip(int64_t rune_uid);

    // The preview figures of a power-up choice, worked out on the record.
    struct Preview {
        int64_t exp = 0;
        int64_t luck = 0;
        double hp = 0, atk = 0, spd = 0;
        int64_t from = 1, to = 1;
        int64_t cost = 0;
        bool empty() const { return exp == 0 && luck == 0 && hp == 0 && atk == 0 && spd == 0; }
    };
    Preview preview_of(const Record& m) const;
    std::string preview_text(const Record& m) const;
    // The luck a merge of the copy into the target gives (its cap respected).
    static int64_t merge_luck_gain(const Record& target, const Record& copy, int64_t rarity);
    // A text split at its first colon: the title, and the rest up to any further colon, trimmed.
    static std::pair<std::string, std::string> split_title(const std::string& text);
    // A label that shows text as given (already translated): it never looks it up again.
    static Label* _shown(Control* parent, const std::string& text, Rect2 rect, int size = 16, Color color = UiTheme::TEXT,
                         bool small = false, bool wrap = false);
    // An ability's shown name (translated).
    static std::string ability_title(const std::string& key);
    // A yes and a no option for confirm (built outside the coroutines that await it).
    static std::vector<Option> options(const std::string& yes, Color yes_color, const std::string& no, Color no_color);

    // What the screen built, for tests.
    MonsterHero* hero() const { return _hero.get(); }
    Button* lock_button() const { return _lock_btn.get(); }
    std::string lock_word() const;
    Button* tab_button(const std::string& key) const;
    const std::map<std::string, NodeRef<Button>>& tab_buttons() const { return _tab_btns; }
    Control* body() const { return _body.get(); }
    TouchScroll* scroll() const { return _scroll.get(); }
    Label* preview_label() const { return _preview.get(); }
    Button* action_button() const { return _action.get(); }
    const std::vector<NodeRef<MonCard>>& cards() const { return _cards; }
    Label* item_count_label(const std::string& id) const;
    Button* item_button(const std::string& id, bool plus) const;
    const std::vector<NodeRef<Button>>& rune_buttons() const { return _rune_btns; }
    bool acting() const { return _acting; }
    Node2D* effect_layer() const;

private:
    void _add(Control* c, double h);
    void _style_lock();
    // Starts a paying action's awaited step unless one is under way; its button stays disabled
    // until the step shows its result (_end_action, or the rebuilt body).
    void _begin(Task<> (MonsterScreen::*step)());
    void _end_action();
    // Ends an action that rebuilt the body at once, on the next frame.
    Task<> _settle();

    NodeRef<MonsterHero> _hero;
    NodeRef<Button> _lock_btn;
    std::map<std::string, NodeRef<Button>> _tab_btns;
    NodeRef<TouchScroll> _scroll;
    NodeRef<Control> _body;
    NodeRef<Node2D> _fx_layer;
    NodeRef<Label> _preview;
    NodeRef<Button> _action;
    std::vector<NodeRef<MonCard>> _cards;
    std::map<std::string, NodeRef<Label>> _item_counts;
    std::map<std::string, std::pair<NodeRef<Button>, NodeRef<Button>>> _item_btns;
    std::vector<NodeRef<Button>> _rune_btns;
    double _y = 0.0;
    bool _acting = false;
};

}  // namespace vt
