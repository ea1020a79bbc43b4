// The Dex, Profile and Events tabs of the more screen, and the changelog under UPDATES.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/box_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/more_screen.h"

namespace vt {

namespace {

// Turns the save and the game services into three read-outs: the collection, the player's record
// and the week's events with the changelog below. Each tab builder takes an emptied column and
// appends to it, so the order of the calls is the order on screen. The dex depends on _dex_el: the
// filter buttons write it and rebuild, while the collection reward and the family list read it.
// One record of seen forms, keyed by form id, goes from _dex to _dex_family, so the total and the
// rows agree. The static helpers only compute text or records from their arguments.
constexpr double NAME_W = 120.0;
constexpr double PIC = 46.0;
constexpr double PIC_GAP = 4.0;
// The label column of the profile; the value gets the rest of the row, 344 - 160 = 184.
constexpr double LABEL_W = 160.0;

// One shared empty object that lives as long as the program, so functions and locals of type const
// Record& can refer to it. Returning a temporary instead would leave them dangling.
const Record& nothing() {
    static const Record none = Record::object();
    return none;
}

// The first form in data order, which need not be the lowest tier. A family without forms yields
// the empty object, so callers get their own defaults, such as rarity 1. The result refers into
// family and must not outlive it.
const Record& first_form(const Record& family) {
    const Record& forms = get_ref(family, "forms");
    return forms.is_array() && !forms.empty() ? forms[0] : nothing();
}

// The family's forms in tier order.
std::vector<Record> forms_by_tier(const Record& family) {
    std::vector<Record> forms;
    for (const Record& f : get_list(family, "forms")) forms.push_back(f);
    // The sort is stable, so forms of equal tier keep their data order: tiers 2, 1, 2 become 1, 2,
    // 2 with the earlier 2 still first.
    std::stable_sort(forms.begin(), forms.end(),
                     [](const Record& a, const Record& b) { return get_int(a, "tier") < get_int(b, "tier"); });
    return forms;
}

}  // namespace

std::string MoreScreen::stars(int64_t n) {
    std::string out;
    // The clamp bounds the text whatever the data says: -3 gives an empty string and 12 gives ten
    // stars.
    for (int64_t i = 0; i < std::clamp<int64_t>(n, 0, 10); ++i) out += "★";
    return out;
}

std::string MoreScreen::dex_hint(const Record& family) {
    if (get_str(family, "source") != "boss_drop") return "???";
    std::string arch = get_str(family, "arch");
    if (arch == "pirate") return "Pirate Cove drop";
    if (arch == "warrior" || arch == "wizard" || arch == "ranger") return "Tower drop";
    return "Boss drop";
}

std::string MoreScreen::descent_name(const std::string& quest_name) {
    // "Night Tide (Hard)" becomes "Night Tide", while "Night Tide(Hard)" stays whole because the
    // space is part of the match. _events translates after the cut, so the short name is the one
    // looked up.
    size_t cut = quest_name.find(" (");
    return cut == std::string::npos ? quest_name : quest_name.substr(0, cut);
}

std::string MoreScreen::descent_boss(const Record& quest) {
    const Record& battles = get_ref(quest, "battles");
    // back() below needs at least one element, so a quest without battles has to leave here.
    if (!battles.is_array() || battles.empty()) return "";
    std::string boss;
    for (const Record& e : get_list(battles.back(), "enemies"))
        if (get_bool(e, "boss")) boss = get_str(e, "form");
    return boss;
}

Record MoreScreen::changelog_entries(const std::optional<std::string>& text) {
    // A file that could not be read gives an empty list without a log line; only text that is
    // present but unusable is logged.
    if (!text) return Record::array();
    std::optional<Record> parsed = parse_json(*text);
    // Valid JSON is not enough: a file holding one object parses, yet it is refused, because
    // _changelog expects to walk a list of entries.
    if (!parsed || !parsed->is_array()) {
        log_warn("more: %s is not a list of entries; no updates shown", CHANGELOG_PATH);
        return Record::array();
    }
    return *parsed;
}

// Dex ------------------------------------------------------------------------------------------

void MoreScreen::_dex() {
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    auto* missions = singleton<Missions>();
    VBoxContainer* v = _reset_body();
    if (!v || !gd || !save) return;
    Record seen = get_map(save->data, "dex");
    std::vector<std::string> all = gd->dex_universe();
    // Counts over the universe and not over the save, so a seen form outside it does not raise the
    // total. With a, b, c in the universe and a, c, z seen, the result is 2 of 3.
    int have = static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& id) { return has_key(seen, id); }));
    _line(v, format(tr("Collected %d / %d monsters (%d%%)"), have, static_cast<int>(all.size()), gd->dex_percent(seen)),
          16, UiTheme::GOLD)
        ->set_name("DexCount");
    auto* bar = v->make_child<ProgressBar>("DexBar");
    bar->add_theme_stylebox_override("background", UiTheme::box(UiTheme::INK, UiTheme::INK, 1, 0, 0));
    bar->add_theme_stylebox_override("fill", UiTheme::box(UiTheme::GOLD, UiTheme::GOLD, 0, 0, 0));
    // The maximum is kept at 1 or more so that an empty universe does not give the bar a zero
    // range.
    bar->set_max(std::max<double>(1, static_cast<double>(all.size())));
    bar->set_value(have);
    bar->set_custom_minimum_size(Vec2(ROW_W, 10));
    _dex_filters(v);

    // The reward row belongs to a single element, so it is left out while the filter shows all.
    if (!_dex_el.empty() && missions) {
        std::string el = _dex_el;
        // Stays empty when no achievement carries the id "a_dex_" plus the element; ready is then
        // false and the button cannot be pressed.
        Record achievement;
        for (const Record& entry : missions->list("achievement"))
            if (get_str(entry, "id") == "a_dex_" + el) achievement = entry;
        int pct = gd->dex_percent(seen, el);
        bool claimed = get_bool(achievement, "claimed");
        // Needs all three: not yet claimed, the element complete, and an achievement to claim. At
        // 99 percent the button shows "99%" and is disabled; at 100 with an unclaimed achievement
        // it shows "Claim!" and works.
        bool ready = !claimed && pct >= 100 && !achievement.empty();
        std::string text = claimed ? tr("Claimed") : pct >= 100 ? tr("Claim!") : format("%d%%", pct);
        Button* b = _row(v, format(tr("%s collection"), tr(capitalize(el))),
                         format(tr("Collect every %s monster: %s"), tr(capitalize(el)),
                                missions->reward_text(get_ref(achievement, "reward"))),
                         text, ready ? UiTheme::GOOD : UiTheme::PANEL);
        b->set_name("Collection");
        b->set_disabled(!ready);
        // The id is fixed when the row is built and copied into the handler, so the claim is for
        // the element the row shows.
        std::string id = "a_dex_" + el;
        b->pressed.connect(this, [this, id] {
            auto* m = singleton<Missions>();
            // A refused claim leaves the tab as it is. A successful one rebuilds it, so the button
            // turns to "Claimed" while the list keeps its position.
            if (!m || !m->claim(id)) return;
            sound("coin");
            _rebuild_keep_scroll([this] { _dex(); });
        });
    }

    std::vector<Record> families;
    for (auto it = gd->families.begin(); it != gd->families.end(); ++it) {
        const Record& fam = it.value();
        if (!_dex_el.empty() && get_str(fam, "element") != _dex_el) continue;
        // Starters and families whose first form has rarity 1 are not listed by default; they
        // appear once one of their forms has been seen. A missing rarity reads as 1. An unseen
        // family of rarity 2 that is not a starter is listed, with its hint in place of a name.
        bool counts = get_str(fam, "source") != "starter" && get_int(first_form(fam), "rarity", 1) >= 2;
        bool any_seen = false;
        for (const Record& f : get_list(fam, "forms")) any_seen = any_seen || has_key(seen, get_str(f, "id"));
        if (counts || any_seen) families.push_back(fam);
    }
    // Rarest first, then by id: (b, 3), (c, 5), (a, 5) becomes a, c, b. The rarity is that of the
    // first form, the same one whose stars _dex_family prints.
    std::stable_sort(families.begin(), families.end(), [](const Record& a, const Record& b) {
        int64_t ra = get_int(first_form(a), "rarity", 1), rb = get_int(first_form(b), "rarity", 1);
        if (ra != rb) return ra > rb;
        return get_str(a, "id") < get_str(b, "id");
    });
    for (const Record& fam : families) _dex_family(v, fam, seen);
}

void MoreScreen::_dex_filters(Control* v) {
    auto* row = v->make_child<Control>("DexFilters");
    row->set_mouse_filter(MouseFilter::Pass);
    row->set_custom_minimum_size(Vec2(ROW_W, 30));
    // The empty key comes first and stands for "all", matching the meaning of an empty _dex_el.
    std::vector<std::string> keys = {""};
    for (std::string_view el : GameData::ELEMENTS) keys.emplace_back(el);
    // Fixed for six buttons with five gaps of 4: (344 - 20) / 6 = 54. If the number of elements
    // changes, both the 5 and the 6 must follow or the row no longer fits.
    const double w = (ROW_W - 5 * 4) / 6;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& el = keys[i];
        Color c = el.empty() ? UiTheme::PANEL_HI : GameData::element_color(el).darkened(0.35);
        // Comes after the element colour so that the active filter overrides it, including the one
        // for all.
        if (el == _dex_el) c = UiTheme::ACCENT;
        Button* b = button(el.empty() ? "ALL" : "", c, 8, row);
        b->set_name("Filter_" + (el.empty() ? std::string("all") : el));
        if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
        if (!el.empty()) {
            b->set_icon(icon("el_" + el));
            b->set_expand_icon(false);
        }
        b->set_rect(Rect2(static_cast<double>(i) * (w + 4), 0, w, 30));
        // Capturing el copies the string although el is a reference, so the handler does not
        // depend on the local keys vector. The filter must be stored before _dex runs, because the
        // rebuild reads it.
        b->pressed.connect(this, [this, el] {
            _dex_el = el;
            _dex();
        });
    }
}

void MoreScreen::_dex_family(Control* v, const Record& fam, const Record& seen) {
    auto* gd = singleton<GameData>();
    std::vector<Record> forms = forms_by_tier(fam);
    int seen_n = 0;
    for (const Record& f : forms) seen_n += has_key(seen, get_str(f, "id")) ? 1 : 0;
    const Record& first = first_form(fam);
    // Whole pictures that fit beside the name: (344 - 16 - 120) / 50 = 4.16, so 4. It has to stay
    // at 1 or more, since it is used as a divisor below; keep that in mind when changing the
    // widths.
    int per_line = static_cast<int>((ROW_W - 2 * ROW_PAD - NAME_W) / (PIC + PIC_GAP));
    // Rounds up, so 5 forms take 2 lines; a family without forms still gets one line.
    int lines = std::max(1, (static_cast<int>(forms.size()) + per_line - 1) / per_line);
    // The first bound leaves room for the name and the count. The second fits the pictures, less
    // the gap after the last line: one line gives 62, two give 112.
    double h = std::max(2 * ROW_PAD + 30, 2 * ROW_PAD + lines * (PIC + PIC_GAP) - PIC_GAP);

    auto* row = v->make_child<Panel>("Family_" + get_str(fam, "id"));
    row->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 0));
    row->set_mouse_filter(MouseFilter::Pass);
    row->set_custom_minimum_size(Vec2(ROW_W, h));
    // One seen form is enough to reveal the family's name; until then the muted hint takes its
    // place.
    bool known = seen_n > 0;
    Label* name = add_text(row, known ? tr(get_str(first, "name")) : tr(dex_hint(fam)),
                            Rect2(ROW_PAD, ROW_PAD, NAME_W - 4, 18), 16, known ? UiTheme::TEXT : UiTheme::MUTED);
    name->set_name("Name");
    name->set_clip_text(true);
    Label* count = add_text(row, stars(get_int(first, "rarity", 1)) + "  " + format("%d/%d", seen_n, static_cast<int>(forms.size())),
                             Rect2(ROW_PAD, ROW_PAD + 20, NAME_W - 4, 14), 8, UiTheme::GOLD, true);
    count->set_name("Count");
    for (size_t i = 0; i < forms.size(); ++i) {
        std::string id = get_str(forms[i], "id");
        bool is_seen = has_key(seen, id);
        int col = static_cast<int>(i) % per_line, line = static_cast<int>(i) / per_line;
        Rect2 r(ROW_PAD + NAME_W + col * (PIC + PIC_GAP), ROW_PAD + line * (PIC + PIC_GAP), PIC, PIC);
        TextureRect* pic = add_icon(row, TextureRegion(gd ? gd->sprite_for(id) : nullptr), r);
        pic->set_name("Form_" + id);
        // An unseen form keeps its place as a dark, half-transparent shape. The continue skips the
        // tap handler, so its name is not given away.
        if (!is_seen) {
            pic->set_self_modulate(Color(0, 0, 0, 0.55));
            continue;
        }
        // A seen form answers a tap: the release, unless it ends a drag of the list.
        pic->set_mouse_filter(MouseFilter::Pass);
        std::string text = tr(get_str(forms[i], "name")) + "  " + stars(get_int(forms[i], "rarity", 1));
        // The handler reaches the picture through this reference and checks it for null before
        // use, instead of holding the raw pointer. The release must also fall inside the picture,
        // so sliding off it cancels the tap.
        NodeRef<TextureRect> ref(pic);
        pic->gui_input.connect(this, [this, text, ref](InputEvent& e) {
            TextureRect* p = ref.get();
            if (p && e.is_release() && !TouchScroll::release_was_drag() && p->has_point(e.local)) toast(text);
        });
    }
}

// Profile --------------------------------------------------------------------------------------

void MoreScreen::_profile() {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    VBoxContainer* v = _reset_body();
    if (!v || !save) return;
    const Record& d = save->data;
    const Record& player = get_ref(d, "player");
    const Record& login = get_ref(d, "login");
    const Record& stats = get_ref(d, "stats");
    Record dex = get_map(d, "dex");
    // Counts started periods of 24 hours since creation, not calendar dates: a new save is on day
    // 1, and one 36 hours old has floor(1.5) + 1 = 2. Without a creation time the current time
    // stands in, which gives 1. A clock set back could give 0 or less, so the row below raises the
    // number to at least 1.
    int64_t days = static_cast<int64_t>(std::floor((clock().unix_time() - get_real(d, "created", clock().unix_time())) / 86400.0)) + 1;
    int cleared = static_cast<int>(get_map(d, "cleared").size());
    // Each label is used both as the caption and as the end of the node name, as in
    // "Profile_Rank", so changing a label also changes the name by which its line is found. Values
    // are finished text by this point.
    std::vector<std::pair<const char*, std::string>> rows = {
        {"Striker", get_str(player, "name", "Striker")},
        {"Rank", std::to_string(get_int(player, "rank", 1))},
        {"Playing for", format(tr("%d days"), static_cast<int>(std::max<int64_t>(days, 1)))},
        {"Login days", std::to_string(get_int(login, "total"))},
        {"Quests cleared", format(tr("%d unique, %d total"), cleared, static_cast<int>(get_int(stats, "quests")))},
        {"Best combo", format(tr("%d hits"), static_cast<int>(get_int(stats, "max_hits")))},
        {"Bosses defeated", std::to_string(get_int(stats, "bosses"))},
        {"Monsters owned", format(tr("%d / %d box"), static_cast<int>(get_list(d, "box").size()),
                                  static_cast<int>(get_int(d, "box_limit")))},
        {"Dex", format(tr("%d%% (%d monsters)"), gd ? gd->dex_percent(dex) : 0, static_cast<int>(dex.size()))},
        {"Summons", std::to_string(get_int(get_ref(d, "gacha"), "pulls"))},
        {"Friend points", format(tr("%d FP"), static_cast<int>(get_int(d, "friend_points")))},
        {"Tower best floor", std::to_string(get_int(get_ref(d, "tower"), "best"))},
        {"Abyss best floor", std::to_string(get_int(get_ref(d, "abyss"), "best"))},
    };
    for (const auto& [label, value] : rows) {
        auto* line = v->make_child<Control>(std::string("Profile_") + label);
        line->set_mouse_filter(MouseFilter::Ignore);
        line->set_custom_minimum_size(Vec2(ROW_W, 22));
        add_label(line, label, Rect2(0, 0, LABEL_W, 22), 16, UiTheme::MUTED)->set_clip_text(true);
        Label* val = add_text(line, value, Rect2(LABEL_W, 0, ROW_W - LABEL_W, 22), 16, UiTheme::TEXT);
        val->set_name("Value");
        val->set_clip_text(true);
    }
}

// Events ---------------------------------------------------------------------------------------

void MoreScreen::_events() {
    auto* progress = singleton<Progress>();
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    VBoxContainer* v = _reset_body();
    // The save is not required here: without it the login row falls back to an empty record and
    // the rest of the tab still builds.
    if (!v || !progress || !gd) return;
    Record ev = progress->weekly_event(0);
    bool open = progress->feature_open("event");
    // Computed once and used for both the weekly bonus and the descents, so these rows show the
    // same time left.
    std::string left = Progress::duration_text(get_int(ev, "ends_in"));

    _heading(v, "THIS WEEK");
    // The Play button leads to the event quests only when the week is the pirates' and the feature
    // is open. In a pirate week with events still locked it leads to the story, as it does in
    // other weeks.
    std::string kind = get_str(ev, "id") == "pirates" && open ? "event" : "story";
    Button* play = _row(v, tr(get_str(ev, "name")), format(tr("%s Ends in %s."), tr(get_str(ev, "desc")), left),
                        tr("Play"), UiTheme::GOOD);
    play->set_name("Play");
    play->pressed.connect(this, [this, kind] {
        if (main) main->go_to("quests", make_nav_args({{"kind", kind}}));
    });
    // The argument is an offset in weeks: 0 above is the current one, 1 the next.
    Record next = progress->weekly_event(1);
    _line(v, format(tr("Next week: %s. %s"), tr(get_str(next, "name")), tr(get_str(next, "desc"))), 8, UiTheme::MUTED)
        ->set_name("NextWeek");

    _heading(v, "BOSS DESCENTS THIS WEEK");
    if (!open) {
        // The full stop is joined on before tr, so the text that is looked up includes it.
        _line(v, tr(progress->feature_lock_text("event") + "."), 16, UiTheme::MUTED)->set_name("DescentsLocked");
    } else {
        std::vector<int64_t> live = progress->current_event_slots();
        // Slots that already have a row. Several quests can share a slot, and the first in list
        // order supplies the name and the boss: two difficulties of slot 3 give one row, not two.
        std::vector<int64_t> shown;
        for (const Record& q : gd->quest_list) {
            if (get_str(q, "kind") != "event") continue;
            // A quest without a slot reads as -1, so it gets a row only if -1 is among the live
            // slots.
            int64_t slot = get_int(q, "event_slot", -1);
            if (std::find(live.begin(), live.end(), slot) == live.end()) continue;
            if (std::find(shown.begin(), shown.end(), slot) != shown.end()) continue;
            shown.push_back(slot);
            std::string boss = descent_boss(q);
            // The boss is shown by its form's name, or by its id when the form has no name.
            Button* go = _row(v, tr(descent_name(get_str(q, "name"))),
                              format(tr("Hard and Extreme. Beat %s for a chance at it. Ends in %s."),
                                     tr(get_str(gd->form(boss), "name", boss)), left),
                              tr("Go"), UiTheme::ACCENT);
            go->set_name(format("Descent_%d", static_cast<int>(slot)));
            // Opens the list of event quests as a whole; the slot is not passed on, so every Go
            // button leads to the same place.
            go->pressed.connect(this, [this] {
                if (main) main->go_to("quests", make_nav_args({{"kind", "event"}}));
            });
        }
    }

    _heading(v, "DAILY LOGIN");
    // Both branches are references to records that outlive this call, so nothing is copied and
    // login stays valid for the row below.
    const Record& login = save ? get_ref(save->data, "login") : nothing();
    Button* view = _row(v, tr("Login calendar"),
                        format(tr("%d days total, %d in a row. 7-day reward cycle plus milestone gifts."),
                               static_cast<int>(get_int(login, "total")), static_cast<int>(get_int(login, "streak"))),
                        tr("View"), UiTheme::PANEL_HI);
    view->set_name("Calendar");
    view->pressed.connect(this, [this] { spawn(login_calendar(Record::object())); });

    _heading(v, "UPDATES");
    _changelog(v);
}

void MoreScreen::_changelog(Control* v) {
    // The file is read again on each build of the tab. A missing or unusable one leaves the
    // heading with nothing under it.
    Record entries = changelog_entries(read_file(data_path(CHANGELOG_PATH)));
    for (const Record& e : entries) {
        // A stray element costs only itself: in a list of a string and an object, the object is
        // still shown.
        if (!e.is_object()) continue;
        _line(v, format("v%s  %s", get_str(e, "version"), tr(get_str(e, "title"))), 16, UiTheme::GOLD)
            ->set_name("Version");
        // The date is printed as written in the file, without translation.
        _line(v, get_str(e, "date"), 8, UiTheme::MUTED);
        // Notes that are not strings are skipped, since get<std::string>() needs a string. The
        // dash is added after the translation, so it is not part of the looked-up text.
        for (const Record& note : get_list(e, "notes"))
            if (note.is_string()) _line(v, "- " + tr(note.get<std::string>()));
    }
}

}  // namespace vt
