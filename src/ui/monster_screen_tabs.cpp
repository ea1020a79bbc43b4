// The POWER UP, EVOLVE and RUNE tabs of the monster screen, filled into the body by _refresh.
#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/node2d.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/endgame.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/evolve_compare.h"
#include "ui/monster_screen.h"

namespace vt {

namespace {

// Accent colour for what the next form adds in the EVOLVE tab: new abilities and a first sub
// combo.
constexpr Color NEW_THING = Color::from_rgba8(0x9c, 0xf0, 0x7a);
constexpr Color RUNE_ACCENT = Color::from_rgba8(0xc9, 0xa0, 0xf0);
constexpr Color FREE_RUNE = Color::from_rgba8(0x55, 0x30, 0x80);

// Ability lists hold untyped records. An entry that is not a string becomes an empty name here,
// where a direct conversion would throw.
std::string text_of(const Record& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

}  // namespace

// POWER UP -------------------------------------------------------------------------------------

MonsterScreen::Preview MonsterScreen::preview_of(const Record& m) const {
    Preview p;
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    if (!gd || !save || !progress) return p;
    const Record& f = gd->form(get_str(m, "form"));
    std::string family = get_str(f, "family");
    Record uids = Record::array();
    for (const auto& [cu, on] : _chosen) {
        // Skips an entry that is switched off and, two lines below, a uid the save no longer
        // knows, so neither adds experience, luck or cost.
        if (!on) continue;
        Record mat = save->monster(cu);
        if (mat.empty()) continue;
        uids.push_back(cu);
        p.exp += progress->material_exp(mat);
        // Only a material of the target's own family gives luck, and it gives its whole luck
        // value. A record without the field counts as 1, so two such copies add 2. The cap is not
        // applied here but in preview_text.
        if (get_str(gd->form(get_str(mat, "form")), "family") == family) p.luck += get_int(mat, "luck", 1);
    }
    Record counts = Record::object();
    for (const auto& [id, n] : _counts) {
        // A tile stepped back to zero leaves its id in _counts with the value 0, so zero counts
        // have to be passed over.
        if (n <= 0) continue;
        counts[id] = n;
        Record item = gd->item(id);
        p.exp += get_int(item, "exp") * n;
        std::string stat = get_str(item, "plus");
        // Item bonuses grow linearly with the count: three eggs with an amount of 2 add 6 to the
        // one stat named by the item's plus field. An item without that field adds only its
        // experience.
        double add = get_real(item, "amount") * static_cast<double>(n);
        if (stat == "hp") p.hp += add;
        if (stat == "atk") p.atk += add;
        if (stat == "spd") p.spd += add;
    }
    p.from = p.to = get_int(m, "level", 1);
    int64_t cap = get_int(f, "max_level", 1);
    int64_t e = get_int(m, "exp") + p.exp;
    // Spends stored plus fed experience level by level until the rest is too small or the form's
    // cap is reached. Say level 8 of 10 holds 30, is fed 200, and the next two levels need 100 and
    // 120: 230 falls to 130 at level 9 and to 10 at level 10, where the cap ends the loop. At the
    // cap, p.to stays equal to p.from.
    while (p.to < cap && e >= SaveGame::monster_exp_to_next(p.to)) {
        e -= SaveGame::monster_exp_to_next(p.to);
        ++p.to;
    }
    // The price is asked of Progress for the filtered uids and counts gathered above, in the same
    // form in which _fuse passes its choice on, rather than being worked out a second time here.
    p.cost = progress->fusion_cost(uids, counts, uid);
    return p;
}

// Turns the figures of preview_of into the panel's lines. Level and cost appear for every
// non-empty choice; luck and bonus lines appear only when there is something to gain.
std::string MonsterScreen::preview_text(const Record& m) const {
    Preview p = preview_of(m);
    if (p.empty()) return tr("Pick EXP orbs, eggs or spare monsters below.");
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    std::vector<std::string> lines;
    // The experience figure is the full amount fed, even when the level cap stops the climb before
    // all of it is used.
    lines.push_back(format(tr("Level %d -> %d   (+%d EXP)"), static_cast<int>(p.from), static_cast<int>(p.to),
                           static_cast<int>(p.exp)));
    if (p.luck > 0) {
        int64_t luck = get_int(m, "luck", 1);
        int64_t cap = GameData::luck_cap(get_int(gd ? gd->form(get_str(m, "form")) : Record(), "rarity", 3));
        // The gain is cut at the cap for the form's rarity: luck 8 with 5 more under a cap of 10
        // reads 8 -> 10, not 13.
        lines.push_back(format(tr("Luck %d -> %d"), static_cast<int>(luck), static_cast<int>(std::min(cap, luck + p.luck))));
    }
    std::vector<std::string> bonus;
    const std::pair<const char*, double> sums[] = {{"HP", p.hp}, {"ATK", p.atk}, {"SPD", p.spd}};
    for (const auto& [stat, v] : sums)
        if (v > 0) bonus.push_back(format("%s +%s", tr(stat), MonsterHero::real_text(v)));
    // The sums leave out the mega chance, so the figures shown are the plain ones and the doubling
    // is only mentioned.
    if (!bonus.empty()) lines.push_back(tr("Bonus ") + join(bonus, ", ") + tr(" (10% mega chance x2)"));
    int64_t gold = save ? get_int(save->data, "gold") : 0;
    // Too little gold only adds a remark here and leaves the button enabled; a refusal by Progress
    // reaches the player as the error toast in _fuse.
    lines.push_back(format(tr("Cost %d gold%s"), static_cast<int>(p.cost), gold < p.cost ? tr("  (not enough!)") : ""));
    return join(lines, "\n");
}

// Fills the body from top to bottom: notice, preview panel, item tiles, material cards, button.
// Choices start empty on each build, because the tiles begin at 0 and the cards unselected; counts
// kept from an earlier build would be spent without being visible.
void MonsterScreen::_power(const Record& m) {
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    if (!gd || !save) return;
    _chosen.clear();
    _counts.clear();
    const Record& f = gd->form(get_str(m, "form"));
    // Reaching the cap does not close the tab, since luck and the permanent egg bonuses can still
    // grow.
    if (get_int(m, "level", 1) >= get_int(f, "max_level", 1))
        _card(tr("Max level reached"),
              tr("Feed same-family monsters to raise Luck, or use eggs for permanent stats. Evolve to keep growing."),
              UiTheme::GOLD);

    auto* box = _body.get()->make_child<Panel>("Preview");
    box->add_theme_stylebox_override("panel", UiTheme::box(Color::from_rgba8(0x1c, 0x3a, 0x2c), UiTheme::GOOD, 2, 0, 4));
    box->set_mouse_filter(MouseFilter::Ignore);
    Label* label = _shown(box, "", Rect2(8, 6, BODY_W - 16, 80), 16, UiTheme::TEXT, false, true);
    label->set_name("Text");
    _preview = NodeRef<Label>(label);
    _add(box, 92);

    _section(tr("ITEMS"));
    auto* items = _body.get()->make_child<Control>("Items");
    items->set_mouse_filter(MouseFilter::Pass);
    int shown = 0;
    for (const char* id : POWER_ITEMS) {
        int64_t have = save->item_count(id);
        // The index moves on only for items the player owns, so the tiles close up without gaps
        // for the missing ones.
        if (have > 0) _item_tile(items, id, have, shown++);
    }
    if (shown == 0) {
        items->queue_free();
        _line(tr("No EXP orbs or eggs yet: the daily EXP Garden drops lots."), UiTheme::MUTED, true);
    } else {
        // Rounds up to whole rows of three at a pitch of 70 and takes off the last row's gap of 4.
        // Three tiles make one row and 66, exactly a tile's height; four make two rows and 136.
        _add(items, ((shown + 2) / 3) * 70.0 - 4);
    }

    _section(tr("MONSTERS"), "egg");
    auto* grid = _body.get()->make_child<Control>("Materials");
    grid->set_mouse_filter(MouseFilter::Pass);
    int n = 0;
    for (const Record& o : get_list(save->data, "box")) {
        int64_t ou = get_int(o, "uid", -1);
        // Leaves out the monster being powered up, locked ones and any that stands in a deck, so
        // none of these can be chosen as food.
        if (ou == uid || get_bool(o, "locked") || (progress && progress->in_any_deck(ou))) continue;
        auto* mc = grid->make_child<MonCard>();
        mc->set_name(format("Material_%d", static_cast<int>(ou)));
        mc->set_mon(o);
        // Five cards to a row: the last starts at 4 * 68 = 272 and is 64 wide, which ends at 336,
        // the full body width.
        mc->set_rect(Rect2(static_cast<double>(n % 5) * 68, static_cast<double>(n / 5) * 78, 64, 74));
        NodeRef<MonCard> ref(mc);
        mc->tapped.connect(this, [this, ou, ref] {
            // Reading through the index operator creates a false entry for a new uid. The branches
            // below then either set it to true or erase it, so no false entry stays behind after a
            // tap.
            bool on = !_chosen[ou];
            if (on)
                _chosen[ou] = true;
            else
                _chosen.erase(ou);
            if (MonCard* c = ref.get()) c->selected = on;
            _update_preview();
        });
        _cards.emplace_back(mc);
        ++n;
    }
    // Same rounding as for the items: six cards need two rows, 2 * 78 - 4 = 152. With no cards the
    // grid takes no height, where the formula would give -4.
    _add(grid, n == 0 ? 0.0 : ((n + 4) / 5) * 78.0 - 4);

    Button* go = button("Power Up!", UiTheme::GOOD, 16, _body.get());
    go->set_name("PowerUp");
    go->pressed.connect(this, [this] { _fuse(); });
    _action = NodeRef<Button>(go);
    _add(go, 44);
    // With the choices just cleared, this puts the hint text in the panel and takes any earlier
    // level preview off the hero.
    _update_preview();
}

// Builds one item's tile at its place in the three-column grid. The chosen amount lives in
// _counts, not in the tile; the label only mirrors it. Both buttons and the label are also stored
// by item id for the lookup methods below.
void MonsterScreen::_item_tile(Control* grid, const std::string& id, int64_t have, int index) {
    auto* gd = singleton<GameData>();
    auto* tile = grid->make_child<Panel>("Item_" + id);
    tile->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 4));
    tile->set_mouse_filter(MouseFilter::Pass);
    // Three tiles of 108 at a pitch of 114 fill the body width: 2 * 114 + 108 = 336.
    tile->set_rect(Rect2((index % 3) * 114.0, (index / 3) * 70.0, 108, 66));
    Label* name = add_label(tile, gd ? get_str(gd->item(id), "name") : id, Rect2(4, 4, 100, 26), 8, UiTheme::TEXT, true, true);
    name->set_name("Name");
    Button* minus = button("-", UiTheme::PANEL, 16, tile);
    minus->set_name("Minus");
    minus->set_rect(Rect2(4, 36, 26, 26));
    Label* count = _shown(tile, format("0/%d", static_cast<int>(have)), Rect2(30, 42, 48, 14), 8, UiTheme::GOLD, true);
    count->set_name("Count");
    count->set_horizontal_alignment(HAlign::Center);
    Button* plus = button("+", UiTheme::GOOD, 16, tile);
    plus->set_name("Plus");
    plus->set_rect(Rect2(78, 36, 26, 26));
    NodeRef<Label> cref(count);
    // Shared by both buttons. It holds the label through a NodeRef, so a label that is already
    // gone is skipped instead of being written to.
    auto step = [this, id, have, cref](int64_t d) {
        int64_t& c = _counts[id];
        // Keeps the count between 0 and the amount owned when the tile was built: plus at 5 of 5
        // and minus at 0 change nothing.
        c = std::clamp<int64_t>(c + d, 0, have);
        if (Label* l = cref.get()) l->set_text(format("%d/%d", static_cast<int>(c), static_cast<int>(have)));
        _update_preview();
    };
    minus->pressed.connect(this, [step] { step(-1); });
    plus->pressed.connect(this, [step] { step(1); });
    _item_counts[id] = cref;
    _item_btns[id] = {NodeRef<Button>(minus), NodeRef<Button>(plus)};
}

// Gives null for an item that has no tile, as does item_button, so callers must check the result.
Label* MonsterScreen::item_count_label(const std::string& id) const {
    auto it = _item_counts.find(id);
    return it == _item_counts.end() ? nullptr : it->second.get();
}

Button* MonsterScreen::item_button(const std::string& id, bool plus) const {
    auto it = _item_btns.find(id);
    if (it == _item_btns.end()) return nullptr;
    return plus ? it->second.second.get() : it->second.first.get();
}

// Runs after every change of choice. It reads the monster afresh from the save and brings the hero
// and the text panel to the same figures; if the monster is gone, both are left as they are.
void MonsterScreen::_update_preview() {
    Record m = _mon();
    if (m.empty()) return;
    Preview p = preview_of(m);
    // A preview level of -1 means no preview. It is used whenever the choice does not raise the
    // level, for instance when only eggs are picked.
    if (MonsterHero* h = _hero.get()) h->preview_level = p.to != p.from ? p.to : -1;
    if (Label* l = _preview.get()) l->set_text(preview_text(m));
}

// Pays for the choice and applies it in one go, with no dialog to await, so it sets _acting itself
// instead of going through _begin.
void MonsterScreen::_fuse() {
    if (_acting) return;
    bool any = std::any_of(_chosen.begin(), _chosen.end(), [](const auto& e) { return e.second; }) ||
               std::any_of(_counts.begin(), _counts.end(), [](const auto& e) { return e.second > 0; });
    // An empty choice is turned away before _acting is set, so this path has nothing to undo.
    if (!any) {
        toast("Pick materials first");
        return;
    }
    auto* progress = singleton<Progress>();
    if (!progress) return;
    _acting = true;
    if (Button* b = _action.get()) b->set_disabled(true);
    Record uids = Record::array();
    for (const auto& [cu, on] : _chosen)
        if (on) uids.push_back(cu);
    Record counts = Record::object();
    for (const auto& [id, n] : _counts)
        if (n > 0) counts[id] = n;
    Record r = progress->fuse(uid, uids, counts);
    // On a refusal the body is not rebuilt: the choice stays on screen, and _end_action makes the
    // button usable again for another try.
    if (!get_bool(r, "ok")) {
        toast(get_str(r, "error"), UiTheme::BAD);
        _end_action();
        return;
    }
    sound(get_int(r, "levels") > 0 ? "levelup" : "confirm");
    _burst(UiTheme::GOOD);
    toast(format(tr("Lv %d -> %d%s%s"), static_cast<int>(get_int(r, "from")), static_cast<int>(get_int(r, "to")),
                 get_int(r, "luck") > 0 ? format(tr("  Luck +%d"), static_cast<int>(get_int(r, "luck"))) : std::string(),
                 get_bool(r, "mega") ? tr("  MEGA!") : std::string()),
          UiTheme::GOLD);
    // The gain is now real, so the hero must stop showing it as a preview before the body is
    // rebuilt from the save.
    if (MonsterHero* h = _hero.get()) h->preview_level = -1;
    _refresh();
    // _refresh has already replaced the body in this frame. _acting is held until the next one, so
    // a second press in the same frame meets the guard at the top.
    spawn(_settle());
}

// EVOLVE ---------------------------------------------------------------------------------------

void MonsterScreen::_evolve(const Record& m) {
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    if (!gd || !save || !progress) return;
    std::string form_id = get_str(m, "form");
    const Record& f = gd->form(form_id);
    const Record& nxt = gd->next_form(form_id);
    if (!nxt.is_object() || nxt.empty()) {
        _card(tr("Final form"), format(tr("%s is fully evolved. Keep raising Luck and plus stats, or equip a rune."),
                                                tr(get_str(f, "name"))),
                           UiTheme::GOLD);
        return;
    }
    std::string next_id = get_str(nxt, "id");
    auto* cmp = _body.get()->make_child<EvolveCompare>();
    cmp->from_id = form_id;
    cmp->to_id = next_id;
    _add(cmp, EvolveCompare::HEIGHT);
    cmp->set_size(Vec2(EvolveCompare::WIDTH, EvolveCompare::HEIGHT));

    std::vector<std::string> gained;
    Record had = get_list(f, "abilities");
    // Keeps only abilities the current form lacks, in the next form's order: going from A, B to A,
    // C names just C. An ability that is lost is not mentioned.
    for (const Record& a : get_list(nxt, "abilities"))
        if (std::find(had.begin(), had.end(), a) == had.end()) gained.push_back(ability_title(text_of(a)));
    if (!gained.empty()) {
        _card(tr("New abilities"), join(gained, ", "), NEW_THING);
    }
    const Record& sub = get_ref(nxt, "sub_combo");
    const Record& had_sub = get_ref(f, "sub_combo");
    // Announces a sub combo only when the present form has none; a change from one sub combo to
    // another brings no card.
    if (sub.is_object() && !sub.empty() && !(had_sub.is_object() && !had_sub.empty()))
        _card(tr("Gains a sub combo"), tr(gd->combo_text(get_str(sub, "type"))), NEW_THING);

    _section(tr("REQUIREMENTS"), "chest");
    Record cost = progress->evolve_cost(m);
    int64_t level = get_int(m, "level", 1), cap = get_int(f, "max_level", 1);
    _req_row(tr("Max level"), format("%d / %d", static_cast<int>(level), static_cast<int>(cap)), level >= cap);
    const Record& needs = get_ref(cost, "items");
    // A cost without an items object simply adds no item rows; the level and gold rows are there
    // in any case.
    if (needs.is_object())
        for (auto it = needs.begin(); it != needs.end(); ++it) {
            int64_t held = save->item_count(it.key()), need = to_int(it.value(), 0);
            _req_row(tr(get_str(gd->item(it.key()), "name")), format("%d / %d", static_cast<int>(held), static_cast<int>(need)),
                     held >= need);
        }
    int64_t gold = get_int(save->data, "gold"), price = get_int(cost, "gold");
    _req_row(tr("Gold"), format("%d / %d", static_cast<int>(gold), static_cast<int>(price)), gold >= price);

    // An empty reason means the evolution is allowed. This answer alone decides whether the button
    // works; the OK marks above are compared separately and only inform, so a new requirement
    // needs its row added here as well.
    std::string reason = progress->can_evolve(m);
    Button* go = button(get_int(nxt, "tier") == 4 ? "Transcend!" : "Evolve!", UiTheme::ACCENT, 16, _body.get());
    go->set_name("Evolve");
    go->set_disabled(!reason.empty());
    go->pressed.connect(this, [this] { _begin(&MonsterScreen::_do_evolve); });
    _action = NodeRef<Button>(go);
    _add(go, 44);
    if (!reason.empty()) {
        Label* why = _line(tr(reason), UiTheme::MUTED, true);
        why->set_name("Reason");
        why->set_horizontal_alignment(HAlign::Center);
    }
}

// One requirement line: mark, name and amount. The name's column ends at 40 + 150 = 190, where the
// right-aligned amount begins, and a longer name is clipped so that it cannot run into the
// figures.
void MonsterScreen::_req_row(const std::string& what, const std::string& amount, bool ok) {
    auto* row = _body.get()->make_child<Panel>("Req");
    row->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, ok ? UiTheme::GOOD : UiTheme::INK, 2, 0, 4));
    row->set_mouse_filter(MouseFilter::Ignore);
    Label* mark = _shown(row, ok ? "OK" : "--", Rect2(8, 8, 28, 14), 8, ok ? UiTheme::GOOD : UiTheme::BAD, true);
    mark->set_name("Mark");
    Label* w = _shown(row, what, Rect2(40, 4, 150, 20), 16, UiTheme::TEXT);
    w->set_name("What");
    w->set_clip_text(true);
    Label* a = _shown(row, amount, Rect2(190, 4, 138, 20), 16, ok ? UiTheme::TEXT : UiTheme::MUTED);
    a->set_name("Amount");
    a->set_horizontal_alignment(HAlign::Right);
    _add(row, 28);
}

// Started through _begin, so _acting is already set on entry and each way out has to release it:
// the early exits through _end_action, the success path by clearing the flag itself.
Task<> MonsterScreen::_do_evolve() {
    auto* gd = singleton<GameData>();
    auto* progress = singleton<Progress>();
    Record m = _mon();
    if (!gd || !progress || m.empty()) {
        _end_action();
        co_return;
    }
    // Taken as a copy and before evolving. Afterwards the monster's own form has changed, and
    // asking for its next form would name the one after; the toast and the burst colour still need
    // this one.
    Record nxt = gd->next_form(get_str(m, "form"));
    std::string name = tr(get_str(nxt, "name"));
    int choice = co_await confirm(format(tr("Evolve into %s?"), name) + "\n" +
                                      tr("Level resets to 1; plus stats and luck carry over."),
                                  options("Evolve!", UiTheme::ACCENT, "Not yet", UiTheme::PANEL_HI));
    // Index 0 is the first option, Evolve. Any other answer short-circuits the test, so evolve is
    // not called after a refusal; if evolve itself fails, the screen stays as it was.
    if (choice != 0 || !progress->evolve(uid)) {
        _end_action();
        co_return;
    }
    sound("fanfare");
    if (auto* fx = singleton<Fx>()) fx->flash(Color(1, 1, 1), 0.9, 0.7);
    _burst(GameData::element_color(get_str(nxt, "element")));
    // The flag is cleared by hand because _refresh builds a new body, so the old button need not
    // be enabled again. The tab has to be switched before that call for the rebuild to fill INFO.
    _acting = false;
    _tab = "info";
    _refresh();
    toast(format(tr("Evolved into %s!"), name), UiTheme::GOLD);
}

// RUNE -----------------------------------------------------------------------------------------

void MonsterScreen::_rune(const Record& m) {
    auto* gd = singleton<GameData>();
    auto* eg = singleton<Endgame>();
    if (!gd || !eg) return;
    Record cur = eg->rune_of(m);
    int64_t cur_uid = get_int(cur, "uid", -1);
    if (cur.empty()) {
        _card(tr("No rune equipped"),
              tr("Runes add a bonus to 5-star and better monsters. Find them in the Rune Temple (Daily tab)."), UiTheme::MUTED);
    } else {
        Control* c = _card(tr(gd->rune_name(cur)), tr(gd->rune_text(cur)), RUNE_ACCENT, tr("EQUIPPED"));
        c->set_name("Equipped");
        Button* off = button("Remove rune", UiTheme::PANEL, 16, _body.get());
        off->set_name("RemoveRune");
        // A uid of -1 stands for no rune, so removing is the same call as equipping.
        off->pressed.connect(this, [this] { _equip(-1); });
        _add(off, 40);
    }
    _section(tr("YOUR RUNES"), "gem");
    std::vector<Record> owned;
    // The equipped rune has its own card above and is kept out of the list. With none equipped
    // cur_uid is -1, which matches no rune that has a uid of its own.
    for (const Record& r : eg->runes())
        if (get_int(r, "uid", -1) != cur_uid) owned.push_back(r);
    // The stable sort keeps runes of equal grade in the order Endgame lists them, so rows do not
    // trade places between rebuilds: grades 2, 5, 2 become 5, then the two 2s as they stood.
    std::stable_sort(owned.begin(), owned.end(),
                     [](const Record& a, const Record& b) { return get_int(a, "grade") > get_int(b, "grade"); });
    for (const Record& r : owned) {
        int64_t ru = get_int(r, "uid", -1);
        Record holder = eg->holder_of(ru);
        // A rune worn by another monster stays in the list and can be pressed; the holder's name
        // and the plain panel colour set it apart from a free one.
        std::string on = holder.empty() ? ""
                                        : "\n" + format(tr("(on %s)"), tr(get_str(gd->form(get_str(holder, "form")), "name")));
        Button* b = button("", holder.empty() ? FREE_RUNE : UiTheme::PANEL, 16, _body.get());
        b->set_name(format("Rune_%d", static_cast<int>(ru)));
        // The button's own text does not wrap: a wrapping label carries it.
        Label* l = _shown(b, format("%s: %s%s", tr(gd->rune_name(r)), tr(gd->rune_text(r)), on),
                             Rect2(10, 6, BODY_W - 20, 20), 16, UiTheme::TEXT, false, true);
        l->set_name("Text");
        // The height is measured after wrapping and is at least one line of 20. The button adds
        // 12, six above and six below, so a text 40 high gives a row of 52.
        double h = std::max(20.0, l->text_size().y);
        l->set_size(Vec2(BODY_W - 20, h));
        b->pressed.connect(this, [this, ru] { _equip(ru); });
        _rune_btns.emplace_back(b);
        _add(b, h + 12);
    }
}

// Equips a rune, or removes the current one when given -1. As in _fuse there is nothing to await,
// and _acting turns away a second press until the next frame.
void MonsterScreen::_equip(int64_t rune_uid) {
    if (_acting) return;
    auto* eg = singleton<Endgame>();
    if (!eg) return;
    _acting = true;
    for (const auto& ref : _rune_btns)
        if (Button* b = ref.get()) b->set_disabled(true);
    bool done = eg->equip(uid, rune_uid);
    if (!done) {
        // The list may be out of date when this happens, and the rebuild below runs after a
        // failure too, so the rune that is gone disappears from it.
        toast("That rune is gone", UiTheme::BAD);
    } else if (rune_uid >= 0) {
        sound("confirm");
    }
    _refresh();
    spawn(_settle());
}

}  // namespace vt
