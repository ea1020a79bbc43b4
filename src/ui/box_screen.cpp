/*
 * Builds the widgets once in build() and afterwards repaints them from the save in _refresh(). The
 * tap handlers change _slot, _sort, _filter or the saved deck and then call _refresh(), so no
 * handler updates a widget by itself. A tap on a party slot arms it, and the next tap on a grid
 * card goes through _on_monster() to edit_deck() and into the save; with no armed slot the same
 * tap opens the monster. The deck and sorting rules sit in static functions that work on the
 * records passed in.
 */
#include "ui/box_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"

namespace vt {

namespace {

constexpr double TOP_Y = 44.0;
constexpr double CARDS_Y = 78.0;
constexpr double TEAM_Y = 162.0;
constexpr double TOOLS_Y = 232.0;
constexpr double GRID_Y = 262.0;

// The index serves as a sort rank. An unknown or empty element gets the index past the last one,
// so it sorts behind the known ones.
int element_place(std::string_view el) {
    for (size_t i = 0; i < GameData::ELEMENTS.size(); ++i)
        if (GameData::ELEMENTS[i] == el) return static_cast<int>(i);
    return static_cast<int>(GameData::ELEMENTS.size());
}

// A leader-skill display line: [scope, text] (scope "all" or an element).
std::pair<std::string, std::string> leader_line(const Record& line) {
    // Two shapes are accepted, a [scope, text] pair or an object with "element" and "text".
    // Anything else gives an empty text, which _refresh_team() skips.
    if (line.is_array() && line.size() >= 2 && line[0].is_string() && line[1].is_string())
        return {line[0].get<std::string>(), line[1].get<std::string>()};
    if (line.is_object()) return {get_str(line, "element"), get_str(line, "text")};
    return {"", ""};
}

}  // namespace

// Builds the text from the last digit forward. For 123456 the comma goes in after the third digit
// from the right; after the sixth, i is 0 and no leading comma is added.
std::string BoxScreen::_grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    int count = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        out.insert(out.begin(), digits[i]);
        if (++count % 3 == 0 && i > 0) out.insert(out.begin(), ',');
    }
    return n < 0 ? "-" + out : out;
}

int BoxScreen::deck_position(const Record& deck, int64_t uid) {
    if (!deck.is_array()) return -1;
    for (size_t i = 0; i < deck.size(); ++i)
        if (is_number(deck[i]) && to_int(deck[i], -1) == uid) return static_cast<int>(i);
    return -1;
}

// With deck [5, 8, 9], putting 9 into slot 0 swaps to [9, 8, 5], while putting 5 into the empty
// slot 3 gives [8, 9, 5]. A uid already in the deck is moved, not doubled.
void BoxScreen::edit_deck(Record& deck, int slot, int64_t uid) {
    if (!deck.is_array()) deck = Record::array();
    if (slot < 0 || slot >= SaveGame::DECK_SIZE) return;
    // Looked up before the slot is overwritten; afterwards the search could find the uid in its
    // new slot and the swap would lose its other half.
    int old = deck_position(deck, uid);
    if (slot < static_cast<int>(deck.size())) {
        if (old == slot) return;
        // A copy, because the next line overwrites the slot it comes from.
        Record prev = deck[static_cast<size_t>(slot)];
        deck[static_cast<size_t>(slot)] = uid;
        if (old >= 0) deck[static_cast<size_t>(old)] = prev;  // a swap within the deck
        return;
    }
    // An empty slot: the monster joins at the end, so the deck keeps no gaps.
    if (old >= 0) deck.erase(deck.begin() + old);
    if (deck.size() < static_cast<size_t>(SaveGame::DECK_SIZE)) deck.push_back(uid);
}

// Works on copies, so the order of the saved box stays as it is. Entries that are not objects are
// dropped.
std::vector<Record> BoxScreen::sorted_box(const Record& box, std::string_view sort, std::string_view element,
                                          const GameData& gd) {
    std::vector<Record> out;
    if (!box.is_array()) return out;
    for (const Record& m : box) {
        if (!m.is_object()) continue;
        // The element and the rarity belong to the form, not to the monster's own record, so both
        // are looked up through gd.
        if (!element.empty() && get_str(gd.form(get_str(m, "form")), "element") != element) continue;
        out.push_back(m);
    }
    auto rarity = [&gd](const Record& m) { return get_int(gd.form(get_str(m, "form")), "rarity", 0); };
    auto level = [](const Record& m) { return get_int(m, "level", 1); };
    // The comparators hold the local rarity and level helpers by reference, so they must not be
    // kept beyond this call.
    std::function<bool(const Record&, const Record&)> less;
    if (sort == "level") {
        less = [&](const Record& a, const Record& b) { return level(a) > level(b); };
    } else if (sort == "element") {
        less = [&](const Record& a, const Record& b) {
            return element_place(get_str(gd.form(get_str(a, "form")), "element")) <
                   element_place(get_str(gd.form(get_str(b, "form")), "element"));
        };
    } else if (sort == "newest") {
        // Takes the higher uid as the newer monster.
        less = [](const Record& a, const Record& b) { return get_int(a, "uid") > get_int(b, "uid"); };
    } else {
        // Also the order for a sort name that is not known. Rarity decides first and level breaks
        // ties, both descending: rarity 5 at level 1 comes before rarity 4 at level 50.
        less = [&](const Record& a, const Record& b) {
            int64_t ra = rarity(a), rb = rarity(b);
            return ra != rb ? ra > rb : level(a) > level(b);
        };
    }
    // Stable, so monsters that compare equal keep their box order; the level and element sorts
    // have no second key and rely on this.
    std::stable_sort(out.begin(), out.end(), less);
    return out;
}

MonCard* BoxScreen::party_card(int i) const { return i >= 0 && i < 4 ? _party_cards[static_cast<size_t>(i)].get() : nullptr; }

Button* BoxScreen::deck_tab(int i) const { return i >= 0 && i < 3 ? _deck_tabs[static_cast<size_t>(i)].get() : nullptr; }

Button* BoxScreen::filter_button(const std::string& element) const {
    auto it = _filters.find(element);
    return it == _filters.end() ? nullptr : it->second.get();
}

void BoxScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("title");
    top_bar(true, "MONSTERS");
    auto* theme = singleton<UiTheme>();

    add_label(this, "PARTY", Rect2(12, TOP_Y + 2, 80, 14), 8, UiTheme::GOLD, true);
    for (int i = 0; i < 3; ++i) {
        Button* b = button(std::to_string(i + 1), UiTheme::PANEL_HI, 8);
        b->set_name(format("Deck_%d", i));
        if (theme) b->add_theme_font_override("font", theme->font_small());
        b->set_rect(Rect2(262 + i * 30, TOP_Y - 2, 26, 22));
        // The choice is saved at once. _slot is left alone, so an armed slot stays armed and then
        // points into the newly chosen deck.
        b->pressed.connect(this, [this, i] {
            auto* save = singleton<SaveGame>();
            if (!save) return;
            save->data["deck_index"] = i;
            save->save();
            _refresh();
        });
        _deck_tabs[static_cast<size_t>(i)] = NodeRef<Button>(b);
    }
    Label* hint = add_label(this, "", Rect2(12, TOP_Y + 18, 240, 12), 8, UiTheme::MUTED, true);
    hint->set_name("Hint");
    _hint = NodeRef<Label>(hint);
    for (int i = 0; i < 4; ++i) {
        auto* card = make_child<MonCard>();
        card->set_name(format("Slot_%d", i));
        card->set_rect(Rect2(12 + i * (SLOT + 6), CARDS_Y, SLOT, SLOT));
        card->tapped.connect(this, [this, i] { _on_slot(i); });
        _party_cards[static_cast<size_t>(i)] = NodeRef<MonCard>(card);
    }
    auto* team = make_child<Control>("Team");
    team->set_rect(Rect2(12, TEAM_Y, 336, 66));
    team->set_mouse_filter(MouseFilter::Ignore);
    _team = NodeRef<Control>(team);

    Button* sort = button("RARITY", UiTheme::PANEL_HI, 8);
    sort->set_name("Sort");
    if (theme) sort->add_theme_font_override("font", theme->font_small());
    sort->set_rect(Rect2(8, TOOLS_Y, 84, 24));
    sort->pressed.connect(this, [this] {
        // Wraps around: after index 3, (3 + 1) % 4 gives 0 and the list is back at rarity.
        _sort = (_sort + 1) % static_cast<int>(SORTS.size());
        _refresh();
    });
    _sort_btn = NodeRef<Button>(sort);
    // The empty key stands for no filter, which is how sorted_box() reads an empty element.
    _filter_button("", "ALL", UiTheme::PANEL_HI, Rect2(96, TOOLS_Y, 36, 24));
    // The buttons step by 30 from x 136, so a fifth one ends at 282, just short of the count label
    // at 288.
    for (size_t i = 0; i < GameData::ELEMENTS.size(); ++i) {
        std::string el(GameData::ELEMENTS[i]);
        Button* b = _filter_button(el, "", GameData::element_color(el).darkened(0.45),
                                   Rect2(136 + static_cast<double>(i) * 30, TOOLS_Y, 26, 24));
        b->set_icon(icon("el_" + el));
        b->set_expand_icon(true);
        b->set_tooltip_text(capitalize(el));
    }
    Label* count = add_text(this, "", Rect2(288, TOOLS_Y + 6, 64, 14), 8, UiTheme::TEXT, true);
    count->set_name("Count");
    count->set_horizontal_alignment(HAlign::Right);
    _count = NodeRef<Label>(count);

    auto* scroll = make_child<TouchScroll>("BoxGrid");
    // The grid takes the height left below the tools, but at least 60 on a short display.
    scroll->set_rect(Rect2(7, GRID_Y, 346, std::max(60.0, H - 6 - GRID_Y)));
    _scroll = NodeRef<TouchScroll>(scroll);
    auto* grid = scroll->make_child<Control>("Grid");
    grid->set_mouse_filter(MouseFilter::Pass);
    _grid = NodeRef<Control>(grid);
    // Comes after the widgets are made, since it fills the tabs, slots, hint, count and grid
    // through the references stored above.
    _refresh();
    if (auto* coach = singleton<Coach>()) coach->spawn(coach->introduce("box"));
}

Button* BoxScreen::_filter_button(const std::string& element, const std::string& text, Color color, Rect2 rect) {
    Button* b = button(text, color, 8);
    b->set_name("Filter_" + (element.empty() ? std::string("all") : element));
    if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
    b->set_rect(rect);
    // The element is captured by value: the parameter is a reference that may be gone by the time
    // the button is pressed.
    b->pressed.connect(this, [this, element] {
        _filter = element;
        _refresh();
    });
    _filters[element] = NodeRef<Button>(b);
    return b;
}

// Repaints the whole screen from the save and the three selection fields. Without the save or the
// game data it changes nothing; without Progress just the in-party marks are missing.
void BoxScreen::_refresh() {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    auto* progress = singleton<Progress>();
    if (!save || !gd) return;
    int current = save->deck_index();
    for (int i = 0; i < 3; ++i)
        if (Button* b = deck_tab(i)) UiTheme::style_button(b, i == current ? UiTheme::ACCENT : UiTheme::PANEL_HI, 8);
    const Record& deck = save->deck();
    for (int i = 0; i < 4; ++i) {
        MonCard* card = party_card(i);
        // A deck shorter than four leaves its last cards with an empty record, which shows them as
        // free slots.
        if (!card) continue;
        Record m = i < static_cast<int>(deck.size()) ? save->monster(to_int(deck[static_cast<size_t>(i)], -1))
                                                     : Record::object();
        card->set_mon(m);
        card->selected = i == _slot;
        // The first slot leads the party. The card is asked after set_mon(), so the answer is
        // about the new monster.
        card->leader = i == 0 && !card->empty();
        card->in_party = false;
    }
    _refresh_team();
    if (Button* b = _sort_btn.get()) b->set_text(to_upper(SORTS[static_cast<size_t>(_sort)]));
    if (Label* h = _hint.get()) {
        h->set_text(_slot >= 0 ? "Now pick a monster" : "Tap a slot to swap");
        h->add_theme_color_override("font_color", _slot >= 0 ? UiTheme::GOLD : UiTheme::MUTED);
    }

    Control* grid = _grid.get();
    if (grid) {
        // A tap on a grid card can lead here from that card's own signal, so the old cards are
        // queued for freeing instead of being destroyed during the call.
        for (const auto& c : grid->children()) c->queue_free();
        _cards.clear();
        std::vector<Record> shown = sorted_box(get_ref(save->data, "box"), SORTS[static_cast<size_t>(_sort)], _filter, *gd);
        for (size_t i = 0; i < shown.size(); ++i) {
            auto* card = grid->make_child<MonCard>();
            // The handler below keeps the uid and not the record, because the sorted copies end
            // with this call.
            int64_t uid = get_int(shown[i], "uid");
            card->set_name(format("Mon_%d", static_cast<int>(uid)));
            card->set_mon(shown[i]);
            card->in_party = progress && progress->in_any_deck(uid);
            // Fills row by row: card 7 lands in column 2 of row 1, at x 140 and y 78.
            size_t col = i % COLUMNS, row = i / COLUMNS;
            card->set_rect(Rect2(static_cast<double>(col) * (CARD_W + GAP), static_cast<double>(row) * (CARD_H + GAP),
                                 CARD_W, CARD_H));
            card->tapped.connect(this, [this, uid] { _on_monster(uid); });
            _cards.emplace_back(card);
        }
        // Rounds up, so 11 cards take (11 + 4) / 5 = 3 rows, and the height is 3 * 78 - 4 = 230
        // with no gap after the last row.
        size_t rows = (shown.size() + COLUMNS - 1) / COLUMNS;
        double h = rows == 0 ? 0.0 : static_cast<double>(rows) * (CARD_H + GAP) - GAP;
        // The width 346 is five cards of 66 and four gaps of 4; a change to COLUMNS, CARD_W or GAP
        // has to be carried over here.
        grid->set_size(Vec2(346, h));
        grid->set_custom_minimum_size(Vec2(346, h));
    }
    // Counts the whole box against its limit, whatever the filter shows.
    if (Label* c = _count.get())
        c->set_text(format("%d/%d", static_cast<int>(get_list(save->data, "box").size()),
                           static_cast<int>(get_int(save->data, "box_limit"))));
}

// The value stands left and the gain right within the same rectangle. A gain of zero or less gets
// no label.
void BoxScreen::_chip(Control* parent, const std::string& icon_name, int64_t value, int64_t gain, double x, double w) {
    auto* chip = parent->make_child<Panel>("Chip_" + icon_name);
    chip->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 2));
    chip->set_rect(Rect2(x, 0, w, 22));
    chip->set_mouse_filter(MouseFilter::Ignore);
    add_icon(chip, icon(icon_name), Rect2(4, 3, 16, 16));
    Label* v = add_text(chip, _grouped(value), Rect2(24, 0, w - 28, 22), 16, UiTheme::TEXT, false);
    v->set_name("Value");
    v->set_vertical_alignment(VAlign::Center);
    if (gain > 0) {
        Label* g = add_text(chip, "+" + _short(gain), Rect2(24, 0, w - 28, 22), 8, UiTheme::GOOD, true);
        g->set_name("Gain");
        g->set_horizontal_alignment(HAlign::Right);
        g->set_vertical_alignment(VAlign::Center);
    }
}

// Rebuilds the party summary from nothing each time. An empty party gets a note instead of the
// chips and the leader row.
void BoxScreen::_refresh_team() {
    Control* team = _team.get();
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!team || !save || !gd) return;
    for (const auto& c : team->children()) c->queue_free();
    Record party = save->party_defs();
    if (party.empty()) {
        Label* l = add_label(team, "Add monsters to see team stats", Rect2(0, 20, 336, 20), 16, UiTheme::MUTED);
        l->set_name("NoTeam");
        l->set_horizontal_alignment(HAlign::Center);
        return;
    }
    Record stats = gd->team_stats(party);
    // The gain on a chip is the total minus its base value: hp 1200 over a base of 1000 passes
    // 200.
    int64_t hp = get_int(stats, "hp"), atk = get_int(stats, "atk");
    // The HP and attack chips hold a six-digit total and its gain side by side; the speed needs less.
    _chip(team, "heart", hp, hp - get_int(stats, "base_hp"), 0, WIDE_CHIP);
    _chip(team, "sword", atk, atk - get_int(stats, "base_atk"), WIDE_CHIP + 6, WIDE_CHIP);
    // Passing 0 hides the gain, and the cast drops the fraction, so 112.9 shows as 112. The chip
    // gets the remaining width, 336 - 276 = 60.
    _chip(team, "stamina", static_cast<int64_t>(get_real(stats, "spd")), 0, 2 * (WIDE_CHIP + 6), 336 - 2 * (WIDE_CHIP + 6));

    const Record& lead = get_ref(stats, "lead");
    add_label(team, "LEADER", Rect2(0, 30, 56, 12), 8, UiTheme::GOLD, true);
    bool has_lead = lead.is_object() && !lead.empty();
    Label* name = add_label(team, has_lead ? get_str(lead, "name") : "none (1-2 star leader)", Rect2(58, 26, 170, 18),
                            16, has_lead ? UiTheme::TEXT : UiTheme::MUTED);
    name->set_name("LeaderName");
    name->set_clip_text(true);
    if (has_lead) {
        // x moves on only after a drawn line, so a skipped one leaves no hole.
        double x = 0;
        for (const Record& line : get_list(lead, "lines")) {
            auto [scope, text] = leader_line(line);
            if (text.empty()) continue;
            add_icon(team, icon(scope == "all" ? "star" : "el_" + scope), Rect2(x, 48, 12, 12));
            Label* t = add_text(team, text, Rect2(x + 14, 48, 68, 12), 8, UiTheme::GOOD, true);
            t->set_name("LeadLine");
            x += 82;
        }
    }
    // The party's elements, right-aligned on the leader row, fire to dark from the left.
    const Record& elements = get_ref(stats, "elements");
    double x = 336;
    // Walks the elements backwards while x moves left, which makes the row read in catalogue
    // order. Absent elements take no room: the first icon drawn sits at 312 and the next at 284.
    for (size_t i = GameData::ELEMENTS.size(); i-- > 0;) {
        std::string el(GameData::ELEMENTS[i]);
        int64_t n = get_int(elements, el);
        if (n <= 0) continue;
        x -= 24;
        Label* c = add_text(team, format("x%d", static_cast<int>(n)), Rect2(x + 12, 30, 14, 12), 8, UiTheme::TEXT, true);
        c->set_name("Count_" + el);
        add_icon(team, icon("el_" + el), Rect2(x, 28, 12, 12));
        x -= 4;
    }
}

// A second tap on the armed slot disarms it.
void BoxScreen::_on_slot(int i) {
    sound("select", 0.6);
    _slot = _slot == i ? -1 : i;
    _refresh();
}

// The armed slot decides what a tap means: none opens the monster screen with the way back to this
// box, otherwise the monster goes into the slot.
void BoxScreen::_on_monster(int64_t uid) {
    auto* save = singleton<SaveGame>();
    if (!save) return;
    if (_slot < 0) {
        sound("open", 0.5);
        if (main) main->go_to("monster", make_nav_args({{"uid", uid}, {"back", "box"}}));
        return;
    }
    // Edits the save's own deck in place, so save() has to follow for the change to last.
    edit_deck(save->deck(), _slot, uid);
    // Disarmed before _refresh(), which draws the selection frame and the hint from it.
    _slot = -1;
    if (auto* missions = singleton<Missions>()) missions->track("party_edit");
    save->save();
    sound("confirm", 0.6);
    _refresh();
}

}  // namespace vt
