/*
 * Turns the saved party, the player's progress and the quest catalogue into a scrolling list that
 * is rebuilt whole on each change. build makes the fixed parts once; the tabs, difficulty buttons
 * and region cards then only change _kind, _region or _difficulty and call _render, which empties
 * the list and fills it again. Entries stack through _add_entry, which keeps the running height in
 * _list_y. The static helpers rate a quest level or hazard against the current party for the rows
 * and their cards. Holding a skull or hazard icon raises a card and sets _suppress_press, so that
 * letting go does not also start the quest.
 */
#include "ui/quest_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/text/text_layout.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/hazard_table.h"
#include "ui/quest_marks.h"

namespace vt {

namespace {

// Takes the first enemy of the last battle: with three battles, enemies[0] of the third. No
// battles, or a last battle without enemies, gives an empty string, which quest_picture turns into
// an empty region.
std::string first_enemy_form(const Record& q) {
    Record battles = get_list(q, "battles");
    if (battles.empty()) return "";
    Record enemies = get_list(battles.back(), "enemies");
    return enemies.empty() ? "" : get_str(enemies[0], "form");
}

TextureRegion quest_picture(const Record& q) {
    auto* gd = singleton<GameData>();
    std::string form = first_enemy_form(q);
    return gd && !form.empty() ? TextureRegion(gd->sprite_for(form)) : TextureRegion();
}

// Indexed with tier - 1, so there must be one name for each value difficulty_tier can return.
const char* const TIER_NAMES[] = {"Easy", "Moderate", "Hard", "Very hard", "Brutal"};

}  // namespace

// The bounds are inclusive: level 18 is tier 2 and level 19 tier 3. Zero and negative levels fall
// into tier 1, so the result stays within 1 to 5, as the lookup in TIER_NAMES requires.
int QuestScreen::difficulty_tier(int64_t level) {
    if (level <= 6) return 1;
    if (level <= 18) return 2;
    if (level <= 35) return 3;
    if (level <= 60) return 4;
    return 5;
}

// Compares the party's average weighted level with the quest's. For a level 10 quest an average of
// 13 or more gives 1, from 8 up to 13 gives 0, and below 8 gives -1.
int QuestScreen::party_fit(int64_t level) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    Record party = save ? save->party_defs() : Record::array();
    if (party.empty()) return 0;
    double sum = 0;
    for (const Record& m : party) {
        int64_t tier = gd ? get_int(gd->form(get_str(m, "form")), "tier", 1) : 1;
        // A tier of zero or less would push the factor below 1 and count the member under its real
        // level.
        if (tier <= 0) tier = 1;
        // Each tier above the first adds 35% to the level: level 20 at tier 3 counts as 20 * 1.7 =
        // 34.
        sum += static_cast<double>(get_int(m, "level", 1)) * (1.0 + 0.35 * static_cast<double>(tier - 1));
    }
    double avg = sum / static_cast<double>(party.size());
    if (avg >= 1.3 * static_cast<double>(level)) return 1;
    if (avg >= 0.8 * static_cast<double>(level)) return 0;
    return -1;
}

// Counts members, not different forms, so two members of the same countering form give 2. A kind
// without a counter gives 0 before the party is read.
int QuestScreen::party_counter_count(const std::string& kind) {
    std::string counter = hazards::counter_of(kind);
    if (counter.empty()) return 0;
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!save || !gd) return 0;
    int n = 0;
    for (const Record& m : save->party_defs()) {
        if (form_counters(gd->form(get_str(m, "form")), kind)) ++n;
    }
    return n;
}

bool QuestScreen::form_counters(const Record& f, const std::string& kind) {
    std::string counter = hazards::counter_of(kind);
    // This test must come before the list lookups: a kind without a counter is met by no form, and
    // an empty name is never searched for.
    if (counter.empty()) return false;
    return list_has(get_list(f, "abilities"), counter) || list_has(get_list(f, "gauge"), counter) ||
           (kind == "mine" && list_has(get_list(f, "abilities"), "mine_sweeper"));
}

bool QuestScreen::party_counters(const std::string& kind) { return party_counter_count(kind) > 0; }

// Kinds not named here come back unchanged, even unknown ones; for those _render matches no branch
// and leaves both the list and the header empty.
std::string QuestScreen::tab_for_kind(const std::string& kind) {
    if (kind == "rune" || kind == "temple") return "daily";
    if (kind == "raid") return "event";
    if (kind == "tutorial") return "story";
    return kind;
}

// Scans the whole catalogue and keeps its order. A quest without a kind counts as story. The
// result holds copies, so a caller may sort it, as the tower tab does, without touching GameData.
std::vector<Record> QuestScreen::_quests(const std::string& kind) const {
    std::vector<Record> out;
    auto* gd = singleton<GameData>();
    if (!gd) return out;
    for (const Record& q : gd->quest_list)
        if (get_str(q, "kind", "story") == kind) out.push_back(q);
    return out;
}

void QuestScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("title");
    top_bar(true, "QUESTS");
    _kind = get_str(*args, "kind", "story");
    if (_kind.empty()) _kind = "story";
    _region = get_str(*args, "region");
    // The region argument may also carry a kind. With "tower", no story quest has that region, so
    // the value moves to _kind, replacing any kind argument, and _region is emptied.
    if (!_region.empty()) {
        bool story_region = false;
        for (const Record& q : _quests("story")) story_region = story_region || get_str(q, "region") == _region;
        if (!story_region) {
            _kind = _region;
            _region.clear();
        }
    }
    // A kind that has no tab of its own opens the tab that lists it.
    _kind = tab_for_kind(_kind);

    std::vector<Tab> tabs;
    // Tab takes the label first while KindTab stores the key first, so the order is swapped here
    // on purpose.
    for (const auto& k : KINDS) tabs.push_back({k.label, k.key, k.gate});
    auto shown = gated_tabs(tabs, Rect2(8, 46, 344, 30), [this](const std::string& key) {
        _kind = key;
        // Emptying the region makes a tap on Story lead from inside a region back to the region
        // list. The chosen difficulty is kept.
        _region.clear();
        _render();
    });
    for (auto& [k, b] : shown) _kind_tabs[k] = NodeRef<Button>(b);

    Label* head = add_text(this, "", Rect2(10, 82, 340, 20), 16, UiTheme::GOLD, false);
    head->set_name("Header");
    head->set_horizontal_alignment(HAlign::Center);
    head->set_clip_text(true);
    _header = NodeRef<Label>(head);
    for (int i = 0; i < 3; ++i) {
        std::string d = DIFFICULTIES[i];
        Button* b = button(capitalize(d), UiTheme::PANEL_HI, 8);
        // _render finds the active difficulty by comparing this name with "Diff_" plus
        // _difficulty, so the two spellings must stay the same.
        b->set_name("Diff_" + d);
        if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
        b->set_rect(Rect2(8 + i * 116, 106, 112, 26));
        // The handler holds its own copy of the name, since the loop's string is gone by the time
        // the button is pressed.
        b->pressed.connect(this, [this, d] {
            _difficulty = d;
            _render();
        });
        _diff_tabs.emplace_back(b);
    }
    auto* scroll = make_child<TouchScroll>("QuestList");
    _scroll = NodeRef<TouchScroll>(scroll);
    auto* box = scroll->make_child<Control>("Entries");
    box->set_mouse_filter(MouseFilter::Pass);
    _list_box = NodeRef<Control>(box);
    // Must follow the setting of _scroll and _list_box, because _render returns at once while
    // either is missing.
    _render();
    if (auto* coach = singleton<Coach>()) coach->spawn(coach->introduce("quests_menu"));
}

// Places the entry at the running height and moves that on by the height plus GAP: a back button
// of 24 at 0 puts the next row at 30, and after that row of 62 the next starts at 98. The width is
// left as it is, so the caller sets it beforehand.
Control* QuestScreen::_add_entry(Control* entry, double h) {
    entry->set_position(Vec2(0, _list_y));
    entry->set_size(Vec2(entry->size().x, h));
    _list_y += h + GAP;
    if (Control* box = _list_box.get()) box->set_custom_minimum_size(Vec2(330, _list_y));
    return entry;
}

void QuestScreen::_add_note(const std::string& text) {
    Label* l = add_text(_list_box.get(), text, Rect2(4, 0, 326, 14), 8, UiTheme::MUTED, true, true);
    // Measured from the laid out text, so a translation that wraps onto more lines pushes the
    // later entries down instead of running under them.
    double h = std::max(14.0, l->text_size().y);
    _add_entry(l, h);
}

// Gives null for an id that is not in the current list. Each _render clears the map and frees the
// rows, so look the row up again after one rather than keep the pointer.
Button* QuestScreen::row(const std::string& id) const {
    auto it = _rows.find(id);
    return it == _rows.end() ? nullptr : it->second.get();
}

void QuestScreen::_render() {
    Control* box = _list_box.get();
    TouchScroll* scroll = _scroll.get();
    if (!box || !scroll) return;
    // The call can come from the press handler of one of these children, such as a region card or
    // the back button. Queued freeing lets that handler finish first and leaves the child list
    // intact during the loop.
    for (const auto& c : box->children()) c->queue_free();
    _rows.clear();
    // Height, minimum size and scroll offset start over together; a leftover _list_y would place
    // the new entries below an empty gap.
    _list_y = 0;
    box->set_custom_minimum_size(Vec2(330, 0));
    scroll->set_scroll_vertical(0);
    for (auto& [key, ref] : _kind_tabs)
        if (Button* b = ref.get(); b && b->icon().texture == nullptr)
            UiTheme::style_button(b, key == _kind ? UiTheme::ACCENT : UiTheme::PANEL_HI, 8);
    // Difficulties matter only inside a story region; the region list itself counts normal quests
    // alone.
    bool diffs = _kind == "story" && !_region.empty();
    for (auto& ref : _diff_tabs)
        if (Button* b = ref.get()) {
            b->set_visible(diffs);
            UiTheme::style_button(b, b->name() == "Diff_" + _difficulty ? UiTheme::ACCENT : UiTheme::PANEL_HI, 8);
        }
    // With the difficulty buttons hidden the list starts 30 higher, in their place. Its height is
    // worked out from top, so the lower edge stays 6 above H in both cases.
    double top = diffs ? 138 : 108;
    scroll->set_rect(Rect2(12, top, 336, H - 6 - top));
    box->set_size(Vec2(330, 0));

    auto* progress = singleton<Progress>();
    std::string header;
    if (_kind == "story" && _region.empty()) {
        header = tr("Choose a region");
        _region_list();
    } else if (_kind == "story") {
        std::vector<Record> rows;
        // A quest that names no difficulty counts as normal, the same default that _region_list
        // and the row's tag use.
        for (const Record& q : _quests("story"))
            if (get_str(q, "region") == _region && get_str(q, "difficulty", "normal") == _difficulty) rows.push_back(q);
        if (!rows.empty()) {
            header = tr(get_str(rows[0], "region_name", _region));
            Button* back = button("< Regions", UiTheme::PANEL, 8, box);
            back->set_name("Regions");
            back->set_size(Vec2(110, 24));
            back->pressed.connect(this, [this] {
                _region.clear();
                _render();
            });
            _add_entry(back, 24);
            for (const Record& q : rows) _quest_row(q);
        }
    } else if (_kind == "daily") {
        std::string el = Progress::today_element();
        // "all" reads "Today: all elements"; an element such as "fire" is capitalized before
        // translation and, untranslated, reads "Today: Fire day".
        header = format(tr("Today: %s"), el == "all" ? tr("all elements") : tr(capitalize(el)) + tr(" day"));
        _add_note(tr("Daily quests are always open. Temples follow the weekday element."));
        // These are the kinds that tab_for_kind sends to this tab, in the order shown. A further
        // daily kind has to be added in both places.
        for (const char* k : {"daily", "rune", "temple"})
            for (const Record& q : _quests(k)) _quest_row(q);
    } else if (_kind == "event") {
        header = tr("Limited events");
        if (progress && progress->event_active("pirates")) {
            _add_note(format(tr("PIRATE RAID this week (%s left): every colour of Deckhand drops, and each first clear recruits one!"),
                             Progress::duration_text(get_int(progress->weekly_event(), "ends_in"))));
            for (const Record& q : _quests("raid")) _quest_row(q);
        }
        _add_note(tr("Two descents run each week. Their bosses drop summon-only families!"));
        // Without Progress no slot is current, so every event quest goes to the library part
        // below.
        std::vector<int64_t> slots = progress ? progress->current_event_slots() : std::vector<int64_t>{};
        // Splits the event quests in two, so each one is listed once: with slots 2 and 5 running,
        // a quest of slot 5 comes first and one of slot 3 goes under the library note. A quest
        // without a slot reads as -1.
        auto live = [&](const Record& q) {
            return std::find(slots.begin(), slots.end(), get_int(q, "event_slot", -1)) != slots.end();
        };
        for (const Record& q : _quests("event"))
            if (live(q)) _quest_row(q);
        _add_note(format(tr("LIBRARY: replay any past event (%d of %d left today)"),
                         progress ? progress->library_left() : 0, Progress::LIBRARY_PER_DAY));
        for (const Record& q : _quests("event"))
            if (!live(q)) _quest_row(q);
    } else if (_kind == "tower") {
        // The conditional yields a temporary record. Binding it to this reference keeps it alive
        // to the end of the branch, where the header and the note read it.
        const Record& tower = progress ? progress->_tower_state() : Record();
        header = format(tr("Tower of Trials  %d/30"), static_cast<int>(get_list(tower, "cleared").size()));
        _add_note(format(tr("Climb 30 floors. Progress resets every month; gems every 5 floors. Best ever: %dF"),
                         static_cast<int>(get_int(tower, "best"))));
        // Sorted by floor index so the list does not depend on the catalogue's order; floors with
        // equal indexes keep that order.
        std::vector<Record> rows = _quests("tower");
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Record& a, const Record& b) { return get_int(a, "index") < get_int(b, "index"); });
        for (const Record& q : rows) _quest_row(q);
    } else if (_kind == "abyss") {
        header = tr("The Abyss");
        _add_note(tr("For veterans: 20 floors of brutal gimmicks. Unlocks after the Verdant Plains boss on Hard."));
        for (const Record& q : _quests("abyss")) _quest_row(q);
    }
    if (Label* h = _header.get()) h->set_text(header);
}

// Lists the training entry and then one card per region. Until the tutorial is done it stops after
// a note, so no region card exists to be pressed.
void QuestScreen::_region_list() {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    auto* progress = singleton<Progress>();
    Control* box = _list_box.get();
    int done = 0;
    for (int i = 1; i <= 3; ++i)
        if (progress && progress->is_cleared(format("tut_%d", i))) ++done;
    // A save marked as legacy gets no training entry; when there is no save at all the entry is
    // shown.
    if (!(save && get_bool(save->data, "legacy"))) {
        std::string text = tr("Training Grounds") + "\n" +
                           (done < 3 ? format(tr("%d / 3 cleared - continue!"), done) : tr("Complete - replay any time"));
        Button* tg = plain_button(text, UiTheme::GOOD.darkened(0.35), 16, box);
        tg->set_name("Training");
        std::string starter = save ? get_str(save->data, "starter") : "";
        if (gd) tg->set_icon(TextureRegion(gd->sprite_for(starter.empty() ? "partner_fire_1" : starter)));
        tg->set_expand_icon(false);
        tg->set_size(Vec2(330, 56));
        // The next dungeon to play: none cleared gives 1, two cleared gives 3. With all three
        // cleared the cap holds it at 3, so the entry then replays the last one.
        int n = std::min(done + 1, 3);
        tg->pressed.connect(this, [this, n] {
            if (main && singleton<GameData>()) main->start_quest(singleton<GameData>()->tutorial_quest(n));
        });
        _add_entry(tg, 56);
    }
    // Without GameData this gate is passed over, but _quests then returns nothing and the loop
    // below skips every region.
    if (gd && !gd->tutorial_done()) {
        _add_note(tr("Finish the three training dungeons to open the story regions."));
        return;
    }
    // The file supplies the order, names and elements of the regions, while the quests come from
    // GameData. If it can't be read, "{}" stands in and no region is listed. It is read again each
    // time the region list is drawn.
    Record catalog = parse_object(read_file(data_path("data/quests.json")).value_or("{}"));
    for (const Record& region : get_list(catalog, "regions")) {
        std::string id = get_str(region, "id");
        std::vector<Record> normal;
        for (const Record& q : _quests("story"))
            if (get_str(q, "region") == id && get_str(q, "difficulty", "normal") == "normal") normal.push_back(q);
        if (normal.empty()) continue;  // a region without normal quests has nothing to enter
        // The first normal quest in catalogue order decides for the whole region. Without Progress
        // every region shows as locked.
        bool open = progress && progress->is_unlocked(normal[0]);
        // Only normal quests enter the count and its total, so clearing hard or extreme ones does
        // not change the figure.
        int cleared = 0;
        for (const Record& q : normal)
            if (progress && progress->is_cleared(get_str(q, "id"))) ++cleared;
        std::string name = tr(get_str(region, "name", id));
        std::string text = name + "\n" +
                           (open ? format(tr("%d / %d cleared"), cleared, static_cast<int>(normal.size())) : tr("Locked"));
        Color c = open ? GameData::element_color(get_str(region, "element")).darkened(0.45) : UiTheme::PANEL;
        Button* b = plain_button(text, c, 16, box);
        b->set_name("Region_" + id);
        // The fifth quest pictures the region; fewer than five: the last there is.
        b->set_icon(quest_picture(normal[std::min<size_t>(4, normal.size() - 1)]));
        b->set_expand_icon(false);
        b->set_disabled(!open);
        b->set_size(Vec2(330, 56));
        b->pressed.connect(this, [this, id] {
            _region = id;
            _render();
        });
        _add_entry(b, 56);
    }
}

// Builds one row and returns it. The button is added to the list first, and everything after it is
// a child placed in the row's own coordinates, so it moves with the row.
Button* QuestScreen::_quest_row(const Record& q) {
    auto* progress = singleton<Progress>();
    auto* save = singleton<SaveGame>();
    Control* box = _list_box.get();
    std::string id = get_str(q, "id");
    // Availability is a text: empty means the quest can be entered, anything else is the reason it
    // can't and becomes the status line. Without Progress the quest counts as open.
    std::string avail = progress ? progress->availability(q) : "";
    bool open = avail.empty();
    auto* row = box->make_child<Button>("");
    row->set_name("Row_" + id);
    UiTheme::style_button(row, open ? UiTheme::PANEL_HI : UiTheme::PANEL, 16);
    row->set_disabled(!open);
    row->set_size(Vec2(330, ROW_H));
    _add_entry(row, ROW_H);
    _rows[id] = NodeRef<Button>(row);

    auto* pic = add_icon(row, quest_picture(q), Rect2(6, 7, 48, 48));
    if (!open) pic->set_modulate(Color(0.45, 0.45, 0.45));

    std::string name = tr(get_str(q, "name", id)), title = name, tag;
    size_t cut = name.rfind(" (");
    // Splits a closing bracket off the name: "Frost Temple (Hard)" gives the title "Frost Temple"
    // and the tag "HARD". Only the last bracket is taken, and cut > 0 keeps the title from being
    // empty. A bracket takes precedence over the quest's difficulty as the tag.
    if (!name.empty() && name.back() == ')' && cut != std::string::npos && cut > 0) {
        tag = to_upper(name.substr(cut + 2, name.size() - cut - 3));
        title = name.substr(0, cut);
    } else if (get_str(q, "difficulty", "normal") != "normal") {
        tag = to_upper(tr(get_str(q, "difficulty")));
    }
    Label* t = add_text(row, title, Rect2(60, 4, 200, 20), 16, open ? UiTheme::TEXT : UiTheme::MUTED, false);
    t->set_ellipsis(true);

    int64_t level = get_int(q, "level", 1);
    auto* skulls = row->make_child<QuestSkulls>(difficulty_tier(level), party_fit(level));
    skulls->set_rect(Rect2(60, 27, 64, 12));
    NodeRef<QuestScreen> self(this);
    // The handlers below outlive this call and the list q was taken from, so they capture a copy.
    Record quest = q;
    skulls->held.connect(this, [this, quest](int, Vec2 at, bool by_press) {
        // Set only when the hold came from a press, because only then does letting go also reach
        // the row as a press.
        if (by_press) _suppress_press = true;
        _difficulty_info(quest, at);
    });
    skulls->released.connect(this, [this](bool by_press) { _card_released(by_press); });

    // Info line: tag, stamina, cost and battles, in the widest form that fits.
    double x = 128, room = 174;
    auto* theme = singleton<UiTheme>();
    TextLayout measure;
    if (theme) {
        measure.set_font(theme->font_small());
        measure.set_size(8);
    }
    // Without a theme every width is 0, so the first form is chosen and x does not move on for the
    // text.
    auto width = [&](const std::string& s) {
        if (!theme) return 0.0;
        measure.set_text(s);
        return measure.size().x;
    };
    if (!tag.empty()) {
        auto* gd = singleton<GameData>();
        (void)gd;
        add_text(row, tag + " ", Rect2(x, 27, 80, 12), 8,
                              GameData::element_color(get_str(q, "theme")).lightened(0.3), true);
        double w = width(tag + " ");
        x += w;
        // The room shrinks by 3 more than x moves, which keeps a small reserve beside a tagged
        // line.
        room -= w + 3;
    }
    add_icon(row, icon("stamina"), Rect2(x, 26, 12, 12));
    x += 14;
    int64_t cost = progress ? progress->quest_stamina(q) : get_int(q, "stamina");
    // A sale is recognised by the cost being lower than the quest's own stamina figure.
    bool sale = cost < get_int(q, "stamina");
    int battles = static_cast<int>(get_list(q, "battles").size());
    // Ordered from widest to narrowest; the first that fits wins, and the last is the fallback if
    // none does. A cost of 5 instead of 10 with 3 battles tries "5 sale 3 battles", then "5 3
    // battles", then "5 3 bt". The price keeps its sale colour even when the word is dropped.
    std::vector<std::pair<std::string, std::string>> forms;
    if (sale) forms.push_back({format(tr("%d sale"), static_cast<int>(cost)), format(tr(" %d battles"), battles)});
    forms.push_back({std::to_string(cost), format(tr(" %d battles"), battles)});
    forms.push_back({std::to_string(cost), format(tr(" %d bt"), battles)});
    auto chosen = forms.back();
    for (const auto& f : forms)
        if (width(f.first + f.second) <= room - 14) {
            chosen = f;
            break;
        }
    add_text(row, chosen.first, Rect2(x, 27, 80, 12), 8, sale ? UiTheme::GOOD : UiTheme::TEXT, true);
    x += width(chosen.first);
    add_text(row, chosen.second, Rect2(x, 27, 100, 12), 8, UiTheme::MUTED, true);

    // A copy: a reference into a temporary of the save would outlive it.
    Record rec = save ? get_ref(get_ref(save->data, "cleared"), id) : Record();
    bool cleared = !rec.is_null();
    std::string status;
    // The order sets what wins: a locked quest shows its reason even if it was cleared before, and
    // a tower floor goes by this month's state rather than by the lasting record.
    if (!open) {
        status = to_upper(tr(avail));
    } else if (get_str(q, "kind") == "tower") {
        status = progress && progress->tower_floor_cleared(get_int(q, "index")) ? tr("CLEARED THIS MONTH") : tr("READY");
    } else if (cleared) {
        status = format(tr("CLEAR  best %d turns"), static_cast<int>(get_int(rec, "best_turns")));
    } else {
        int64_t gems = get_int(q, "first_clear_gems");
        status = gems > 0 ? format(tr("NEW  +%d gems"), static_cast<int>(gems)) : tr("NEW");
    }
    Label* sl = add_text(row, status, Rect2(60, 44, 180, 12), 8, cleared ? UiTheme::GOOD : UiTheme::GOLD, true);
    sl->set_name("Status");

    std::vector<std::string> kinds;
    for (const Record& g : get_list(q, "gimmicks"))
        if (g.is_string()) kinds.push_back(g.get<std::string>());
    if (!kinds.empty()) {
        // Icons, their ok marks and the handler all use this shortened list, so one index means
        // the same hazard in each of them.
        std::vector<std::string> shown(kinds.begin(), kinds.begin() + std::min<size_t>(kinds.size(), HazardIcons::MAX_ICONS));
        std::vector<bool> ok;
        for (const auto& k : shown) ok.push_back(party_counters(k));
        auto* icons = row->make_child<HazardIcons>(shown, ok);
        // The width follows the number of icons, so the strip always ends 6 short of the row's
        // right edge.
        double w = shown.size() * Holdable::SLOT;
        icons->set_rect(Rect2(330 - 6 - w, 42, w, 16));
        icons->held.connect(this, [this, shown](int i, Vec2 at, bool by_press) {
            if (i >= static_cast<int>(shown.size())) return;
            if (by_press) _suppress_press = true;
            _hazard_info(shown[static_cast<size_t>(i)], at);
        });
        icons->released.connect(this, [this](bool by_press) { _card_released(by_press); });
        // The lesson is raised only for a quest that can be entered, and deferred so it does not
        // start in the middle of building the list. The deferred call captures nothing and looks
        // Coach up again.
        if (open)
            if (auto* coach = singleton<Coach>(); coach && !coach->seen("hazard_icons"))
                call_deferred([] {
                    if (auto* c = singleton<Coach>()) c->spawn(c->introduce("hazard_icons"));
                });
    }
    row->pressed.connect(this, [this, quest] {
        if (_suppress_press) {
            _suppress_press = false;  // the release of the press that raised a card
            return;
        }
        // _start takes its record by value, so the running task has its own copy even if this row
        // is freed while it waits.
        spawn(_start(quest));
    });
    return row;
}

// On letting go after a hold, the row's press finds the flag set, clears it and starts nothing;
// the deferred reset then changes nothing. Clearing the flag here at once could let that same
// press start the quest.
void QuestScreen::_card_released(bool by_press) {
    hide_info();
    // The row takes this same release as its press (and skips it) unless it is locked or the
    // finger left it: then nothing is held back for the next tap.
    if (by_press) call_deferred([this] { _suppress_press = false; });
}

void QuestScreen::_difficulty_info(const Record& q, Vec2 at) {
    int64_t level = get_int(q, "level", 1);
    int tier = difficulty_tier(level), fit = party_fit(level);
    const char* verdict = fit > 0 ? "Your party should handle this comfortably."
                                  : (fit == 0 ? "A fair fight for your party." : "Your party is under-levelled: power up or evolve first.");
    show_info(format(tr("Difficulty: %s (%d/5)"), tr(TIER_NAMES[tier - 1]), tier),
              format(tr("Recommended level %d. %s"), static_cast<int>(level), tr(verdict)), at,
              fit > 0 ? UiTheme::GOOD : (fit == 0 ? UiTheme::GOLD : UiTheme::BAD));
}

void QuestScreen::_hazard_info(const std::string& kind, Vec2 at) {
    // The "slow" hazard is explained by the lesson stored as "speed_up_panel"; other kinds use
    // their own name. Without a lesson the text starts empty.
    const Coach::Lesson* lesson = Coach::lesson(kind == "slow" ? "speed_up_panel" : kind);
    std::string text = lesson ? tr(lesson->text) : "";
    std::string counter = hazards::counter_of(kind);
    bool some = false;
    // A kind without a counter gets no counter paragraph, and its card keeps the BAD colour
    // because some stays false.
    if (!counter.empty()) {
        auto* gd = singleton<GameData>();
        auto* save = singleton<SaveGame>();
        std::vector<std::string> who;
        if (gd && save)
            for (const Record& m : save->party_defs()) {
                const Record& f = gd->form(get_str(m, "form"));
                // The same test decides the ok mark on the row's icon, so card and icon agree on
                // who counters the hazard.
                if (form_counters(f, kind)) who.push_back(tr(get_str(f, "name")));
            }
        some = !who.empty();
        text += "\n\n" + format(tr("Counter: %s\nYour party: %s"), gd ? tr(gd->ability_name(counter)) : counter,
                       some ? join(who, ", ") : tr("nobody - consider swapping a monster in"));
    }
    show_info(tr(hazards::name_of(kind)), text, at, some ? UiTheme::GOOD : UiTheme::BAD);
}

}  // namespace vt
