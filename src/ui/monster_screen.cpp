// The frame of the monster screen (hero, lock, tabs, body helpers, the celebration burst) and its
// INFO tab with merging and selling. POWER UP, EVOLVE and RUNE are in monster_screen_tabs.cpp.
#include "ui/monster_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/node2d.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/coach.h"
#include "services/endgame.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/constellation_strip.h"

namespace vt {

namespace {

constexpr double LOCK_W = 58.0;
constexpr double TAB_H = 24.0;

// A value that is not a string becomes an empty string, so get is called only on the type it asks
// for.
std::string text_of(const Record& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

}  // namespace

// The first colon ends the title and a second one ends the description, dropping what follows:
// "Split: Hits twice: extra" gives "Split" and "Hits twice". Without a colon all of it is title
// and the description is empty, which makes _card leave out its second label.
std::pair<std::string, std::string> MonsterScreen::split_title(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return {trim(text), ""};
    std::string rest = text.substr(colon + 1);
    size_t next = rest.find(':');
    if (next != std::string::npos) rest = rest.substr(0, next);
    return {trim(text.substr(0, colon)), trim(rest)};
}

Label* MonsterScreen::_shown(Control* parent, const std::string& text, Rect2 rect, int size, Color color, bool small,
                             bool wrap) {
    // The label is made blank and filled with set_text, because the INFO tab passes text that is
    // already translated; it does not go through add_text.
    Label* l = add_text(parent, "", rect, size, color, small, wrap);
    l->set_text(text);
    return l;
}

std::string MonsterScreen::ability_title(const std::string& key) {
    auto* gd = singleton<GameData>();
    if (!gd) return key;
    // The translated text's title: the tables translate whole ability texts, not bare names.
    std::string title = split_title(tr(gd->ability_text(key))).first;
    // A text that yields no title falls back to the ability's translated name, so the connect card
    // does not list a blank.
    return title.empty() ? tr(gd->ability_name(key)) : title;
}

// The order matters: _merge and _sell take choice 0 as consent, so `yes` has to stay first.
std::vector<Screen::Option> MonsterScreen::options(const std::string& yes, Color yes_color, const std::string& no,
                                                   Color no_color) {
    std::vector<Option> out;
    out.push_back(Option{yes, yes_color});
    out.push_back(Option{no, no_color});
    return out;
}

// A copy brings DUPE_LUCK plus its own luck above the starting 1, cut at the rarity's cap. Luck 10
// with a copy of luck 4 and a cap of 12 reaches 13 + DUPE_LUCK, is cut to 12 and gains 2. The
// outer max returns 0 for a target already over its cap. The figure is for the question only; the
// toast after a merge shows what merge_copy returned.
int64_t MonsterScreen::merge_luck_gain(const Record& target, const Record& copy, int64_t rarity) {
    int64_t luck = get_int(target, "luck", 1);
    int64_t reach = luck + GameData::DUPE_LUCK + get_int(copy, "luck", 1) - 1;
    return std::max<int64_t>(0, std::min<int64_t>(reach, GameData::luck_cap(rarity)) - luck);
}

// Null for a tab that was left out at build, so callers test the result.
Button* MonsterScreen::tab_button(const std::string& key) const {
    auto it = _tab_btns.find(key);
    return it == _tab_btns.end() ? nullptr : it->second.get();
}

Node2D* MonsterScreen::effect_layer() const { return _fx_layer.get(); }

// Looks the monster up by uid on each call instead of keeping it, so a lock, merge or level change
// shows at the next refresh. An empty record means it is gone, and build and _refresh then leave
// for the box.
Record MonsterScreen::_mon() const {
    auto* save = singleton<SaveGame>();
    return save ? save->monster(uid) : Record::object();
}

std::vector<Screen::Tab> MonsterScreen::_visible_tabs() const {
    auto* eg = singleton<Endgame>();
    Record m = _mon();
    std::vector<Tab> out;
    // Only RUNE can be left out. A tab whose feature is still closed stays in the list and
    // _refresh does not restyle it.
    for (const Tab& t : TABS)
        if (t.key != "rune" || (eg && eg->can_hold_rune(m))) out.push_back(t);
    return out;
}

void MonsterScreen::build() {
    Record& a = *args;
    uid = to_int(get_ref(a, "uid"), 0);
    std::string tab = get_str(a, "tab", "info");
    _tab = tab.empty() ? "info" : tab;
    // `a` refers to the screen's own args, so this default stays there after build returns.
    if (get_str(a, "back").empty()) a["back"] = "box";
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("title");
    top_bar(true, "MONSTER");
    // Leaves before the hero, lock, tabs and body exist, which is why the methods that use their
    // references test them first.
    if (_mon().empty()) {
        log_warn("monster screen: no monster with uid %d; back to the box", static_cast<int>(uid));
        if (main) main->go_to("box");
        return;
    }
    auto* layer = make_child<Node2D>("FxLayer");
    // The layer is added before the hero, so it relies on the z index to keep the celebration
    // above the panel.
    layer->set_z_index(25);
    _fx_layer = NodeRef<Node2D>(layer);
    auto* hero = make_child<MonsterHero>();
    hero->set_rect(Rect2(0, HERO_Y, MonsterHero::WIDTH, MonsterHero::HEIGHT));
    _hero = NodeRef<MonsterHero>(hero);

    // The lock's icon stands above its word, so "LOCKED" fits the corner in every language.
    Button* lock = button("", UiTheme::PANEL_HI, 8);
    lock->set_name("Lock");
    lock->set_rect(Rect2(LOCK_X, HERO_Y + 4, LOCK_W, 44));
    // _style_lock and lock_word find these children by the names "Icon" and "Word"; after a rename
    // the lookups would fail quietly and the lock would stop changing.
    add_icon(lock, icon("unlock"), Rect2((LOCK_W - 16) * 0.5, 5, 16, 16))->set_name("Icon");
    Label* word = add_label(lock, "OPEN", Rect2(0, 26, LOCK_W, 12), 8, UiTheme::TEXT, true);
    word->set_name("Word");
    word->set_horizontal_alignment(HAlign::Center);
    word->set_clip_text(true);
    lock->pressed.connect(this, [this] { _toggle_lock(); });
    _lock_btn = NodeRef<Button>(lock);
    _style_lock();

    double tabs_y = HERO_Y + MonsterHero::HEIGHT + 4;
    for (auto& [key, b] : gated_tabs(_visible_tabs(), Rect2(8, tabs_y, 344, TAB_H),
                                     [this](const std::string& k) { _show_tab(k); }))
        _tab_btns[key] = NodeRef<Button>(b);
    if (!tab_button(_tab) && _tab != "info") _tab = "info";  // a hidden tab opens INFO

    // The parts above add up to HERO_Y + 200 + 4 + 24 + 6, so the body starts at HERO_Y + 234. It
    // takes the rest of the screen less 4 px, but at least 60.
    double body_y = tabs_y + TAB_H + 6;
    auto* scroll = make_child<TouchScroll>("Body");
    scroll->set_rect(Rect2(8, body_y, 344, std::max(60.0, H - 4 - body_y)));
    _scroll = NodeRef<TouchScroll>(scroll);
    // Has to come last: it fills the hero, restyles the tab buttons and builds rows inside the
    // scroll made just above.
    _refresh();
}

void MonsterScreen::_style_lock() {
    Button* b = _lock_btn.get();
    if (!b) return;
    // The state is read from the save, so a caller must store a change before calling this.
    bool locked = get_bool(_mon(), "locked");
    if (auto* word = dynamic_cast<Label*>(b->find_child("Word"))) word->set_text(locked ? "LOCKED" : "OPEN");
    if (auto* pic = dynamic_cast<TextureRect*>(b->find_child("Icon"))) pic->set_texture(icon(locked ? "lock" : "unlock"));
    UiTheme::style_button(b, locked ? UiTheme::GOLD.darkened(0.15) : UiTheme::PANEL_HI, 8);
    b->set_tooltip_text(locked ? "Locked: can't be fused or sold. Tap to unlock." : "Tap to lock (can't be fused or sold)");
}

std::string MonsterScreen::lock_word() const {
    Button* b = _lock_btn.get();
    auto* word = b ? dynamic_cast<Label*>(b->find_child("Word")) : nullptr;
    return word ? word->text() : "";
}

void MonsterScreen::_toggle_lock() {
    auto* save = singleton<SaveGame>();
    // The edit needs the pointer to the stored record: _mon returns a Record by value, and a
    // change to that would be lost.
    Record* m = save ? save->find_monster(uid) : nullptr;
    // With the monster gone, _refresh finds an empty record and goes to the box.
    if (!m) return _refresh();
    bool locked = !get_bool(*m, "locked");
    (*m)["locked"] = locked;
    save->save();
    toast(locked ? "Locked: can't be fused or sold" : "Unlocked", locked ? UiTheme::GOLD : UiTheme::TEXT);
    _style_lock();
    // _refresh does not touch the lock button, hence the separate _style_lock; it is needed here
    // for the lock on the hero picture and for the state of the Sell button.
    _refresh();
}

void MonsterScreen::_show_tab(const std::string& key) {
    if (_acting) return;  // a paying action is waiting for its result
    _tab = key;
    _refresh();
}

// The hero and tab buttons are kept and only updated, while the body is thrown away and built
// again from the saved monster. Anything that changes the monster can therefore end with this
// call, at the price of the scroll position.
void MonsterScreen::_refresh() {
    Record m = _mon();
    if (m.empty()) {
        if (main) main->go_to("box");
        return;
    }
    if (MonsterHero* h = _hero.get()) h->mon = m;
    auto* progress = singleton<Progress>();
    for (const Tab& t : TABS) {
        Button* b = tab_button(t.key);
        bool open = t.gate.empty() || (progress && progress->feature_open(t.gate));
        if (!b || !open) continue;  // a locked tab keeps its locked look
        UiTheme::style_button(b, t.key == _tab ? UiTheme::ACCENT : UiTheme::PANEL_HI, 8);
        if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
    }
    TouchScroll* scroll = _scroll.get();
    if (!scroll) return;
    // The old body is only queued for deletion and may briefly stand beside the new one. _body is
    // switched before any row is added, so the helpers below write to the new column.
    if (Control* old = _body.get()) old->queue_free();
    auto* body = scroll->make_child<Control>("Column");
    body->set_mouse_filter(MouseFilter::Pass);
    _body = NodeRef<Control>(body);
    _y = 0.0;
    // These references belong to the old body. They are emptied before the tab is built, because
    // its builder fills them again; otherwise old cards and buttons would be mixed with the new.
    _preview = {};
    _action = {};
    _cards.clear();
    _item_counts.clear();
    _item_btns.clear();
    _rune_btns.clear();
    scroll->set_scroll_vertical(0);
    auto* coach = singleton<Coach>();
    // Each introduction is spawned, not awaited, so the tab's rows are built in this same call. A
    // key that matches none of the three shows INFO.
    if (_tab == "power") {
        if (coach) coach->spawn(coach->introduce("fusion"));
        _power(m);
    } else if (_tab == "evolve") {
        if (coach) coach->spawn(coach->introduce("evolve"));
        _evolve(m);
    } else if (_tab == "rune") {
        if (coach) coach->spawn(coach->introduce("runes"));
        _rune(m);
    } else {
        _info(m);
    }
}

// Body helpers ---------------------------------------------------------------------------------

void MonsterScreen::_add(Control* c, double h) {
    // Places a row that its caller has already made inside _body, then moves _y on: a row of 18 at
    // _y 0 puts the next at 18 + ROW_GAP. Rows thus appear in the order of the calls.
    c->set_rect(Rect2(0, _y, BODY_W, h));
    _y += h + ROW_GAP;
    if (Control* body = _body.get()) {
        // Room under the last row so it scrolls fully into view.
        body->set_custom_minimum_size(Vec2(BODY_W, _y + 12));
        body->set_size(Vec2(BODY_W, _y + 12));
    }
}

Control* MonsterScreen::_section(const std::string& title, const std::string& icon_name) {
    Control* body = _body.get();
    auto* row = body->make_child<Control>("Section");
    row->set_mouse_filter(MouseFilter::Ignore);
    add_icon(row, icon(icon_name), Rect2(0, 4, 12, 12));
    Label* l = _shown(row, title, Rect2(16, 4, BODY_W - 16, 14), 8, UiTheme::GOLD, true);
    l->set_name("Title");
    _add(row, 18);
    return row;
}

Label* MonsterScreen::_line(const std::string& text, Color color, bool small) {
    Control* body = _body.get();
    // The 20 px height is provisional. The width has to be set first, as the wrapped text can be
    // measured only against it.
    Label* l = _shown(body, text, Rect2(0, _y, BODY_W, 20), small ? 8 : 16, color, small, true);
    // Short text still gets a full row of 12 or 18 px; longer text gets its measured height.
    double h = std::max(small ? 12.0 : 18.0, l->text_size().y);
    _add(l, h);
    return l;
}

Control* MonsterScreen::_card(const std::string& title, const std::string& desc, Color accent, const std::string& right) {
    Control* body = _body.get();
    auto* card = body->make_child<Panel>("Card");
    card->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 4));
    card->set_mouse_filter(MouseFilter::Ignore);
    // A tag reserves 84 px on the right, so the title wraps before it instead of running
    // underneath.
    double tag_w = right.empty() ? 0.0 : 84.0;
    Label* t = _shown(card, title, Rect2(8, 6, BODY_W - 16 - tag_w, 20), 16, accent, false, true);
    t->set_name("Title");
    // y follows the bottom of the content. A 36 px title gives y 42, a 40 px description takes it
    // to 84, and the card becomes 90 high. Without a description, an 18 px title makes a 30 px
    // card.
    double y = 6 + std::max(18.0, t->text_size().y);
    t->set_size(Vec2(BODY_W - 16 - tag_w, y - 6));
    if (!right.empty()) {
        Label* tag = _shown(card, right, Rect2(BODY_W - 8 - tag_w, 9, tag_w, 12), 8, UiTheme::GEM, true);
        tag->set_name("Tag");
        tag->set_horizontal_alignment(HAlign::Right);
    }
    if (!desc.empty()) {
        Label* d = _shown(card, desc, Rect2(8, y + 2, BODY_W - 16, 20), 16, UiTheme::MUTED, false, true);
        d->set_name("Desc");
        double dh = std::max(18.0, d->text_size().y);
        d->set_size(Vec2(BODY_W - 16, dh));
        y += 2 + dh;
    }
    _add(card, y + 6);
    return card;
}

void MonsterScreen::_burst(Color c) {
    auto* fx = singleton<Fx>();
    Node2D* layer = _fx_layer.get();
    if (!fx || !layer) return;
    fx->attach(layer);
    // The centre of the hero's picture, as the hero stands at x 0 and HERO_Y. The effects hang on
    // their own layer, so the _refresh that follows a merge does not remove them with the body.
    Vec2 at(64, HERO_Y + 84);
    for (int i = 0; i < 3; ++i) fx->burst(at, c, 26, 150.0, "star", 0.9);
    fx->ring(at, c, 90.0, 0.5, 4.0);
}

// Allows one action at a time: while _acting is set, further taps on the button, the copies and
// the tabs are ignored. It is set before the step is spawned, so a step that ends at once clears
// it in the right order. A step that stays on this screen must clear it again, or the screen keeps
// ignoring taps.
void MonsterScreen::_begin(Task<> (MonsterScreen::*step)()) {
    if (_acting) return;
    _acting = true;
    if (Button* b = _action.get()) b->set_disabled(true);
    spawn((this->*step)());
}

// For a step that has rebuilt the body: its old button is gone, so only the flag needs clearing,
// one frame later.
Task<> MonsterScreen::_settle() {
    // The rest of this frame's taps would land on the rebuilt body: they are the same tap repeated.
    co_await next_frame();
    _acting = false;
}

// For a step that was refused or cancelled: the body still stands, so its button has to be enabled
// again along with the flag.
void MonsterScreen::_end_action() {
    _acting = false;
    if (Button* b = _action.get()) b->set_disabled(false);
}

// INFO -----------------------------------------------------------------------------------------

void MonsterScreen::_info(const Record& m) {
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    if (!gd || !save) return;
    std::string form_id = get_str(m, "form");
    const Record& f = gd->form(form_id);
    std::string family = get_str(f, "family");
    int c = save->constellation(family);
    // The shown monster is filtered out by uid, otherwise it could be offered as a copy to merge
    // into itself.
    Record copies = Record::array();
    for (const Record& o : save->family_copies(family))
        if (get_int(o, "uid", -1) != uid) copies.push_back(o);
    if (!copies.empty()) _merge_panel(m, copies, c);

    double ped = gd->pedigree(form_id);
    _card(format(tr("Pedigree: natural %d-star"), gd->natural_stars(form_id)),
          format(tr("Stats x%.2f from its origin. Gold stars are natural; silver stars were earned by evolving. A natural "
                    "5-star outclasses monsters evolved up to 5 stars."),
                 ped),
          UiTheme::GOLD, format("x%.2f", ped));
    Record lead = gd->leader_skill(form_id);
    if (lead.empty())
        _card(tr("Leader skill: none"), tr("Natural 1-2 star monsters have no leader skill."), UiTheme::MUTED, "-");
    else
        _card(format(tr("Leader: %s"), tr(get_str(lead, "name"))),
              format(tr("%s. Active when this monster is first in the party. Fixed by its natural stars; it never changes."),
                     tr(get_str(lead, "text"))),
              UiTheme::GOOD, tr("LEAD"));

    _section(format(tr("CONSTELLATION  C%d / 6"), c));
    auto* strip = _body.get()->make_child<ConstellationStrip>();
    strip->level = c;
    strip->color = GameData::element_color(get_str(f, "element"));
    _add(strip, ConstellationStrip::HEIGHT);
    // Entry i describes level i + 1. At c = 2 the rows C1 and C2 are lit and C3 onward are muted.
    for (int i = 0; i < GameData::MAX_CONSTELLATION; ++i) {
        const auto& lv = GameData::CONSTELLATION[i];
        _line(format("%s  %s", format(tr("C%d"), i + 1), tr(lv.text)), i < c ? UiTheme::GEM : UiTheme::MUTED);
    }
    // Shown only while a star is left and no copy is owned; with a copy at hand the merge panel at
    // the top gives the instructions instead.
    if (c < GameData::MAX_CONSTELLATION && copies.empty())
        _line(tr("Summon or find this monster again, then merge the copy here to light the next star."), UiTheme::MUTED, true);

    _section(tr("ABILITIES"));
    // The whole text is translated before it is split, since the translation tables are keyed by
    // whole ability texts.
    for (const Record& a : get_list(f, "abilities")) {
        auto [title, desc] = split_title(tr(gd->ability_text(text_of(a))));
        _card(title, desc);
    }
    for (const Record& a : get_list(f, "gauge")) {
        auto [title, desc] = split_title(tr(gd->ability_text(text_of(a))));
        _card(title, tr("Unlocked by a FANTASTIC gauge shot. ") + desc, UiTheme::GOLD, tr("GAUGE"));
    }
    if (std::string luck = get_str(f, "luck_skill"); !luck.empty()) {
        auto [title, desc] = split_title(tr(gd->luck_text(luck)));
        _card(title, desc, Color::from_rgba8(0xff, 0xf4, 0xb0), tr("LUCK"));
    }
    const Record& connect = get_ref(f, "connect");
    if (connect.is_object() && !connect.empty()) {
        std::vector<std::string> names;
        for (const Record& a : get_list(connect, "abilities")) names.push_back(ability_title(text_of(a)));
        // Without a text of its own, the card shows the raw condition.
        std::string cond = get_str(connect, "text", get_str(connect, "cond"));
        _card(tr("Connect: ") + join(names, ", "), format(tr("Active when %s."), tr(cond)), Color::from_rgba8(0x9c, 0xf0, 0x7a),
              tr("CONNECT"));
    }

    _section(tr("BUMP COMBO"), "sword");
    const Record& combo = get_ref(f, "combo");
    auto [ctitle, cdesc] = split_title(tr(gd->combo_text(get_str(combo, "type"))));
    int64_t power = get_int(combo, "power");
    // A power of 0 gives an empty tag, which also leaves the title the full width of the card.
    _card(ctitle, cdesc, UiTheme::TEXT, power > 0 ? format(tr("PWR %d"), static_cast<int>(power)) : "");
    const Record& sub = get_ref(f, "sub_combo");
    if (sub.is_object() && !sub.empty()) {
        auto [stitle, sdesc] = split_title(tr(gd->combo_text(get_str(sub, "type"))));
        _card(tr("Sub: ") + stitle, sdesc);
    }

    _section(tr("STRIKE SHOT"));
    const Record& ss = get_ref(f, "ss");
    // The second stage is added to the tag only when there is one: 12 turns and a stage2 of 8 read
    // "12 TURNS +8", a stage2 of 0 just "12 TURNS".
    int64_t stage = get_int(ss, "stage2");
    _card(tr(get_str(ss, "name")), tr(gd->ss_text(get_str(ss, "type"))),
          GameData::element_color(get_str(f, "element")).lightened(0.3),
          format(tr("%d TURNS%s"), static_cast<int>(get_int(ss, "turns")),
                 stage > 0 ? format(" +%d", static_cast<int>(stage)) : std::string()));

    bool locked = get_bool(m, "locked");
    bool in_deck = progress && progress->in_any_deck(uid);
    // The lock is tested first, so a monster that is both locked and in a party gives the lock as
    // its reason. The price is only a label here; _sell works it out again.
    std::string sell = locked    ? tr("Locked: can't sell")
                       : in_deck ? tr("In a party: can't sell")
                                 : format(tr("Sell for %d gold"), static_cast<int>(progress ? progress->sell_value(m) : 0));
    Button* b = plain_button(sell, UiTheme::PANEL, 16, _body.get());
    b->set_name("Sell");
    b->add_theme_color_override("font_color", UiTheme::BAD);
    b->add_theme_color_override("font_disabled_color", UiTheme::MUTED);
    b->set_disabled(locked || in_deck);
    b->pressed.connect(this, [this] { _begin(&MonsterScreen::_sell); });
    // Kept so that _begin can disable the button while the sale is being asked about and
    // _end_action can enable it again.
    _action = NodeRef<Button>(b);
    _add(b, 40);
}

void MonsterScreen::_merge_panel(const Record& m, const Record& copies, int c) {
    (void)m;
    _section(format(tr("MERGE COPIES  %d"), static_cast<int>(copies.size())));
    // CONSTELLATION[c] is the next star, because the table counts from 0. The test for the maximum
    // comes first and keeps the index from running past the table's end.
    std::string text =
        c >= GameData::MAX_CONSTELLATION
            ? format(tr("Constellation is maxed: merging a copy gives +%d luck and %d gold."), GameData::DUPE_LUCK,
                     GameData::MAX_CONST_GOLD)
            : format(tr("Merge a copy to light C%d (%s) and gain +%d luck. The copy is used up."), c + 1,
                     tr(GameData::CONSTELLATION[c].text), GameData::DUPE_LUCK);
    Control* card = _card(tr("Tap a copy to merge it"), text, UiTheme::GOLD);
    card->set_name("MergeCard");
    if (auto* p = dynamic_cast<Panel*>(card))
        p->add_theme_stylebox_override("panel", UiTheme::box(Color::from_rgba8(0x3a, 0x30, 0x18), UiTheme::GOLD, 2, 0, 4));
    auto* grid = _body.get()->make_child<Control>("Copies");
    grid->set_mouse_filter(MouseFilter::Pass);
    auto* progress = singleton<Progress>();
    for (size_t i = 0; i < copies.size(); ++i) {
        auto* mc = grid->make_child<MonCard>();
        // The handler below captures this uid by value; the list of copies is gone by the time a
        // card is tapped.
        int64_t cu = get_int(copies[i], "uid");
        mc->set_name(format("Copy_%d", static_cast<int>(cu)));
        mc->set_mon(copies[i]);
        mc->in_party = progress && progress->in_any_deck(cu);
        // Five cards of 64 x 74 to a row with 4 px between them: index 7 is column 2 of row 1, at
        // (136, 78).
        mc->set_rect(Rect2(static_cast<double>(i % 5) * 68, static_cast<double>(i / 5) * 78, 64, 74));
        // Sets the flag itself instead of using _begin, which takes only steps without an
        // argument. _merge then has to clear it on every way out.
        mc->tapped.connect(this, [this, cu] {
            if (_acting) return;
            _acting = true;
            spawn(_merge(cu));
        });
        _cards.emplace_back(mc);
    }
    // Adding 4 before the division rounds the rows up, and the gap under the last row is taken
    // off: 7 copies make 2 rows and 152 px.
    _add(grid, static_cast<double>((copies.size() + 4) / 5) * 78 - 4);
}

Task<> MonsterScreen::_merge(int64_t copy_uid) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!save || !gd) {
        _acting = false;
        co_return;
    }
    // Asked before the question, so the player is not invited to confirm a merge that is already
    // ruled out.
    std::string block = save->merge_block(uid, copy_uid);
    if (!block.empty()) {
        toast(block, UiTheme::BAD);
        _acting = false;
        co_return;
    }
    Record target = save->monster(uid), copy = save->monster(copy_uid);
    const Record& f = gd->form(get_str(target, "form"));
    int c = save->constellation(get_str(f, "family"));
    int64_t gain = merge_luck_gain(target, copy, get_int(f, "rarity", 3));
    // A maxed constellation has no star left to light, so the question names the gold instead; at
    // c = 2 it reads "C2 -> C3".
    std::string what = c >= GameData::MAX_CONSTELLATION ? format(tr("+%d gold"), GameData::MAX_CONST_GOLD)
                                                        : format(tr("C%d -> C%d"), c, c + 1);
    std::string ask = format(tr("Merge %s (Lv %d) into this monster?"), tr(get_str(gd->form(get_str(copy, "form")), "name")),
                             static_cast<int>(get_int(copy, "level", 1))) +
                      "\n" + format(tr("%s, luck +%d. The copy is used up."), what, static_cast<int>(gain));
    // _acting stays set while the question is open, so a tap on another copy or a tab does nothing
    // until it is answered.
    int choice = co_await confirm(ask, options("Merge", UiTheme::GOLD.darkened(0.15), "Cancel", UiTheme::PANEL_HI));
    if (choice != 0) {
        _acting = false;
        co_return;
    }
    // This can still refuse after the earlier check, so its "ok" decides. The amounts in the
    // toasts come from this result, not from the estimate in the question.
    Record r = save->merge_copy(uid, copy_uid);
    _acting = false;
    if (!get_bool(r, "ok")) {
        toast(get_str(r, "error"), UiTheme::BAD);
        co_return;
    }
    sound("levelup");
    _burst(UiTheme::GOLD);
    if (get_bool(r, "maxed"))
        toast(format(tr("+%d gold  Luck +%d"), static_cast<int>(get_int(r, "gold")), static_cast<int>(get_int(r, "luck"))),
              UiTheme::GOLD);
    else
        toast(format(tr("Constellation C%d!  Luck +%d"), static_cast<int>(get_int(r, "const")),
                     static_cast<int>(get_int(r, "luck"))),
              UiTheme::GOLD);
    // The merged copy is used up, so the cards have to be rebuilt; the new luck and constellation
    // appear with them.
    _refresh();
}

Task<> MonsterScreen::_sell() {
    auto* gd = singleton<GameData>();
    auto* progress = singleton<Progress>();
    Record m = _mon();
    if (!gd || !progress || m.empty()) {
        _end_action();
        co_return;
    }
    // Checked again although the button is disabled for such a monster, because the button shows
    // only the state at the last refresh.
    if (get_bool(m, "locked") || progress->in_any_deck(uid)) {
        toast(Progress::SELL_BLOCKED, UiTheme::BAD);
        _end_action();
        co_return;
    }
    // Read just before the question, so the price asked about is the current one and not the one
    // on the button.
    int64_t value = progress->sell_value(m);
    int choice = co_await confirm(format(tr("Sell %s for %d gold?"), tr(get_str(gd->form(get_str(m, "form")), "name")),
                                         static_cast<int>(value)),
                                  options("Sell", UiTheme::BAD, "Keep", UiTheme::PANEL_HI));
    if (choice != 0) {
        _end_action();
        co_return;
    }
    // An empty string means the sale went through; any other is the reason it was refused, and the
    // monster stays on show.
    std::string refused = progress->sell(uid);
    if (!refused.empty()) {
        toast(refused, UiTheme::BAD);
        _end_action();
        co_return;
    }
    sound("coin");
    // _acting is left set on purpose of leaving: the monster is sold, so no further action may
    // start here while the box opens.
    if (main) main->go_to("box");
}

}  // namespace vt
