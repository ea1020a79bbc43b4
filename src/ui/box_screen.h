// BoxScreen ("box", titled MONSTERS): the party panel over the monster box. The panel shows the
// current one of three decks as four slots (tap a slot, then a monster, to put it there), the deck
// buttons and the party summary (total HP, attack and speed, the leader skill and the elements).
// The grid below lists the box as MonCards, sorted by rarity, level, element or newest and filtered
// by element; a tapped monster, with no slot selected, opens the monster screen.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/mon_card.h"
#include "ui/screen.h"
#include "ui/touch_scroll.h"

namespace vt {

class GameData;

class BoxScreen : public Screen {
public:
    static constexpr std::array<const char*, 4> SORTS = {"rarity", "level", "element", "newest"};
    static constexpr int COLUMNS = 5;
    static constexpr double CARD_W = 66.0;
    static constexpr double CARD_H = 74.0;
    static constexpr double GAP = 4.0;
    static constexpr double SLOT = 78.0;
    static constexpr double WIDE_CHIP = 132.0;

    BoxScreen() : Screen("BoxScreen") {}

    int _sort = 0;
    std::string _filter;
    int _slot = -1;

    void build() override;
    void _refresh();
    void _refresh_team();
    void _on_slot(int i);
    void _on_monster(int64_t uid);

    // 1234567 -> "1,234,567".
    static std::string _grouped(int64_t n);
    // Puts the monster into the slot of a deck (a list of uids, whole or real): an occupied slot
    // takes it, swapping with its old place in the deck; an empty slot takes it out of its old place
    // and appends it, so it fills the first empty slot. The same monster on its own slot changes
    // nothing.
    static void edit_deck(Record& deck, int slot, int64_t uid);
    // The position of a uid in a deck compared as a whole number, or -1.
    static int deck_position(const Record& deck, int64_t uid);
    // A copy of the box filtered to an element ("" for all) and sorted by one of SORTS.
    static std::vector<Record> sorted_box(const Record& box, std::string_view sort, std::string_view element,
                                          const GameData& gd);

    // What the screen built, for tests.
    MonCard* party_card(int i) const;
    const std::vector<NodeRef<MonCard>>& grid_cards() const { return _cards; }
    Button* deck_tab(int i) const;
    Button* sort_button() const { return _sort_btn.get(); }
    Button* filter_button(const std::string& element) const;
    Label* hint() const { return _hint.get(); }
    Label* count() const { return _count.get(); }
    Control* team() const { return _team.get(); }
    TouchScroll* scroll() const { return _scroll.get(); }

private:
    Button* _filter_button(const std::string& element, const std::string& text, Color color, Rect2 rect);
    void _chip(Control* parent, const std::string& icon_name, int64_t value, int64_t gain, double x, double w);

    std::array<NodeRef<MonCard>, 4> _party_cards;
    std::array<NodeRef<Button>, 3> _deck_tabs;
    std::map<std::string, NodeRef<Button>> _filters;
    NodeRef<Control> _team;
    NodeRef<Label> _count;
    NodeRef<Button> _sort_btn;
    NodeRef<Label> _hint;
    NodeRef<TouchScroll> _scroll;
    NodeRef<Control> _grid;
    std::vector<NodeRef<MonCard>> _cards;
};

}  // namespace vt
