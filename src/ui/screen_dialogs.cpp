// The dialogs every screen can open: the monster pop-up, the stamina pop-up under the top bar's
// stamina counter, and the login calendar.
#include <algorithm>
#include <cmath>

#include "engine/core/translation.h"
#include "engine/ui/style_box_flat.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/screen.h"

namespace vt {

namespace {

void play(std::string_view sound, double volume) { Screen::sound(sound, volume); }

// "chain_blast" -> "Chain Blast"
std::string title_case(const std::string& s) {
    std::vector<std::string> words = split(replace_all(s, "_", " "), " ");
    for (auto& w : words) w = capitalize(w);
    return join(words, " ");
}

// Builds the row by repeating one star character, so zero or a negative count gives an empty
// string and the label that shows it stays blank.
std::string stars(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\u2605";
    return s;
}

}  // namespace

// Monster pop-up ---------------------------------------------------------------------------------

void Screen::monster_popup(const std::string& form_id, int level) {
    // An unavailable GameData or an unknown form ends the call here, before the sound and the dim,
    // so a failed lookup leaves the screen untouched.
    auto* gd = singleton<GameData>();
    if (!gd) return;
    const Record& f = gd->form(form_id);
    if (f.empty()) return;
    play("open", 0.6);
    // The card hangs under the dim, so freeing the dim takes the whole pop-up with it. The card
    // gets its own rectangle only at the end, because its height depends on how the texts below
    // wrap.
    Control* dim = add_dim(0.6, 40);
    dim->set_name("MonsterPopup");
    Color frame = GameData::element_color(get_str(f, "element"));
    auto* card = dim->make_child<Panel>("Card");
    card->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, frame, 3, 3, 10));
    const double W = 300, pad = 12, inner = W - 2 * pad;

    // The handler holds a NodeRef instead of the raw pointer and looks it up on each press, so a
    // press after the dim is gone does nothing.
    NodeRef<Control> dim_ref(dim);
    Button* close = plain_button("X", UiTheme::BAD.darkened(0.2), 8, card);
    close->set_name("Close");
    close->set_rect(Rect2(W - 34, 6, 28, 24));
    close->pressed.connect(this, [dim_ref] {
        if (Control* d = dim_ref.get()) d->queue_free();
    });

    add_icon(card, TextureRegion(gd->sprite_for(form_id)), Rect2(pad, pad, 96, 96));
    double x = pad + 106, w = inner - 106 - 30;
    Label* name = add_label(card, get_str(f, "name"), Rect2(x, pad, w + 26, 22), 16, UiTheme::TEXT, false);
    name->set_ellipsis(true);
    int natural = gd->natural_stars(form_id);
    // Stars gained beyond the natural ones get their own colour. A form with rarity 5 and 3
    // natural stars shows three gold stars followed by two in EVOLVED_STAR. The floor of 0 covers
    // a rarity below the natural count.
    int gained = std::max<int>(0, static_cast<int>(get_int(f, "rarity")) - natural);
    Label* st = add_text(card, stars(natural), Rect2(x, pad + 24, w, 16), 16, UiTheme::GOLD, false);
    if (gained > 0) {
        // The second label starts where the drawn text of the first one ends, so the two colours
        // read as one row whatever width the font gives a star.
        double sw = st->text_size().x;
        add_text(card, stars(gained), Rect2(x + sw, pad + 24, w, 16), 16, GameData::EVOLVED_STAR, false);
    }
    // The icon name is put together from the element key, so each element in the data needs an
    // image called "el_" plus that key.
    add_icon(card, icon("el_" + get_str(f, "element")), Rect2(x, pad + 44, 18, 18));
    std::string line = format(tr("LV %d  %s  %s"), level, to_upper(tr(get_str(f, "move"))),
                              to_upper(tr_in(GameData::TYPE_CONTEXT, get_str(f, "type"))));
    add_text(card, line, Rect2(x + 22, pad + 44, inner - 128, 18), 8, UiTheme::MUTED, true);
    Record s = gd->stats_at(form_id, level);
    struct Stat {
        const char* icon;
        std::string text;
    };
    const Stat stats[] = {{"heart", std::to_string(get_int(s, "hp"))},
                          {"sword", std::to_string(get_int(s, "atk"))},
                          {"stamina", format("%.0f", get_real(s, "spd"))}};
    // The stats run under the sprite across the card, each with room for six digits.
    for (int i = 0; i < 3; ++i) {
        // The inner width of 276 splits into three columns of 92, which puts the icons at x 12,
        // 104 and 196. Each text starts 20 further right and has 70 left.
        double sx = pad + i * (inner / 3);
        add_icon(card, icon(stats[i].icon), Rect2(sx, pad + 102, 16, 16));
        add_text(card, stats[i].text, Rect2(sx + 20, pad + 100, inner / 3 - 22, 20), 16, UiTheme::TEXT, false);
    }
    // From here y is a running cursor: each row moves it down by its heading and the measured
    // height of its body, and its final value gives the card's height.
    double y = pad + 130;
    Record leader = gd->leader_skill(form_id);
    std::string leader_text = leader.empty() ? tr("None") + tr(" (natural 1-2 star)")
                                             : tr(get_str(leader, "name")) + ": " + tr(get_str(leader, "text"));
    std::vector<std::string> abilities;
    // Entries that are not strings are skipped, so a malformed ability list shortens the row
    // instead of stopping the pop-up.
    for (const Record& a : get_list(f, "abilities"))
        if (a.is_string()) abilities.push_back(tr(gd->ability_name(a.get<std::string>())));
    const Record& ss = get_map(f, "ss");
    // The combo type is title-cased before it is looked up, so the translation tables must hold
    // "Chain Blast" and not "chain_blast". The headings stay plain here because add_label
    // translates them, while the bodies go through add_text and must already be translated.
    const std::pair<const char*, std::string> rows[] = {
        {"LEADER", leader_text},
        {"ABILITIES", abilities.empty() ? tr("None") : join(abilities, ", ")},
        {"COMBO", tr(title_case(get_str(get_map(f, "combo"), "type")))},
        {"STRIKE SHOT", format(tr("%s (%d turns)"), tr(get_str(ss, "name")), static_cast<int>(get_int(ss, "turns")))},
    };
    for (const auto& [head, text] : rows) {
        add_label(card, head, Rect2(pad, y, inner, 12), 8, UiTheme::GOLD, true);
        y += 14;
        Label* body = add_text(card, text, Rect2(pad, y, inner, 20), 16, UiTheme::TEXT, false, true);
        // The body is measured after wrapping and counted as at least 18 high. A text 40 high
        // moves the cursor by 14 + 40 + 8 = 62, so long skill texts push the later rows down
        // instead of overlapping them.
        double h = std::max(18.0, body->text_size().y);
        body->set_size(Vec2(inner, h));
        y += h + 8;
    }
    double h = y + 4;
    Rect2 d = display_rect();
    // Centred on the whole display, but the top edge never rises above 8: a card too tall to
    // centre keeps its head and close button in view.
    card->set_rect(Rect2((d.size.x - W) * 0.5, std::max(8.0, (d.size.y - h) * 0.5), W, h));
}

// Stamina pop-up ---------------------------------------------------------------------------------

std::string Screen::_duration(int64_t s) {
    // Negative times count as 0. From an hour up the seconds are dropped: 3725 gives "1h 02m",
    // while 125 gives "2:05".
    s = std::max<int64_t>(0, s);
    if (s >= 3600) return format("%dh %02dm", static_cast<int>(s / 3600), static_cast<int>((s % 3600) / 60));
    return format("%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
}

// Opens the pop-up when none stands and closes it otherwise, so the close button can simply call
// this method again.
void Screen::toggle_stamina_info() {
    if (Control* pop = _stamina_pop.get()) {
        pop->queue_free();
        // The reference is cleared at once, so the next toggle opens a new pop-up and
        // _update_stamina_info stops writing, whenever the queued node is really freed.
        _stamina_pop.reset();
        return;
    }
    play("open", 0.6);
    auto* pop = make_child<Panel>("StaminaPop");
    pop->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 2, 3, 8));
    pop->set_z_index(20);
    double x = 120, w = 200;
    // Placed 40 left of the stamina counter, in this screen's own coordinates, and held between 6
    // and 154 so that the 200-wide panel stays inside the 360-wide frame. Without a counter x
    // stays 120.
    if (Control* box = _stamina_box.get()) x = std::clamp(box->global_position().x - global_position().x - 40, 6.0, 354.0 - w);
    pop->set_rect(Rect2(x, TOP_BAR_H + 4, w, 92));
    add_label(pop, "STAMINA", Rect2(10, 8, 150, 12), 8, UiTheme::GOLD, true);
    Button* close = plain_button("X", UiTheme::BAD.darkened(0.2), 8, pop);
    close->set_name("Close");
    close->set_rect(Rect2(w - 30, 4, 26, 20));
    close->pressed.connect(this, [this] { toggle_stamina_info(); });
    const Color colors[] = {UiTheme::TEXT, UiTheme::TEXT, UiTheme::MUTED};
    for (int i = 0; i < 3; ++i) {
        Label* l = add_text(pop, "", Rect2(10, 28 + i * 20, w - 20, 18), 16, colors[i], false);
        // _update_stamina_info finds the three lines by these names. A name changed on one side
        // only would leave that line empty without any error.
        l->set_name(format("L%d", i));
    }
    // Must be set before the update below, which reads the pop-up from this field and returns at
    // once when it is empty.
    _stamina_pop = NodeRef<Control>(pop);
    _update_stamina_info();
}

void Screen::_update_stamina_info() {
    Control* pop = _stamina_pop.get();
    auto* save = singleton<SaveGame>();
    if (!pop || !save) return;
    int64_t c = save->stamina(), m = save->max_stamina(), n = save->seconds_to_next_stamina();
    std::string lines[3];
    // Stamina above the maximum also counts as full, so 65 of 60 shows as "Full: 65/60" and no
    // countdown is worked out.
    if (c >= m) {
        lines[0] = format(tr("Full: %d/%d"), static_cast<int>(c), static_cast<int>(m));
        lines[1] = tr("Nothing to recharge");
    } else {
        lines[0] = format(tr("Next +1 in %d:%02d"), static_cast<int>(n / 60), static_cast<int>(n % 60));
        // The next point takes the n seconds left and every later one a full interval. At 7 of 10
        // that is n plus two intervals, hence the - 1.
        lines[1] = format(tr("Full in %s"), _duration(n + (m - c - 1) * SaveGame::STAMINA_SECONDS));
    }
    lines[2] = format(tr("+1 every %d min"), SaveGame::STAMINA_SECONDS / 60);
    for (int i = 0; i < 3; ++i)
        if (auto* l = dynamic_cast<Label*>(pop->find_child(format("L%d", i), false))) l->set_text(lines[i]);
}

// Login calendar ---------------------------------------------------------------------------------

Task<> Screen::login_calendar(Record info) {
    // Shows the calendar in one of two modes: with a filled info record it offers the day's reward
    // for collection, without one it is only for viewing. The task ends once the button is pressed
    // or the dim disappears by other means.
    auto* save = singleton<SaveGame>();
    auto* missions = singleton<Missions>();
    const Record& login = save ? get_map(save->data, "login") : Record::object();
    int64_t total = get_int(login, "total", 0), streak = get_int(login, "streak", 0);
    const Record& cycle = Missions::LOGIN_CYCLE;
    int64_t n = static_cast<int64_t>(cycle.size());
    // A zero-based index into the cycle, either given by info or derived from the total. With a
    // cycle of 7, a total of 9 gives (9 - 1) % 7 = 1, the second tile. The floor of 1 puts a
    // player with no logins on the first tile.
    int64_t today = info.is_object() && info.contains("day") ? get_int(info, "day") : (std::max<int64_t>(total, 1) - 1) % n;
    bool collect = info.is_object() && !info.empty();

    Control* dim = add_dim(0.65, 40);
    dim->set_name("LoginCalendar");
    NodeRef<Control> dim_ref(dim);
    auto* box = dim->make_child<Panel>("Calendar");
    box->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 2, 3, 12));
    const double W = 320, pad = 12, inner = W - 2 * pad;
    Label* head = add_label(box, "DAILY LOGIN", Rect2(pad, 14, inner, 16), 16, UiTheme::GOLD, true);
    head->set_horizontal_alignment(HAlign::Center);
    // Each line starts under the one above as drawn: Chinese and Korean glyphs stand taller.
    double sub_y = 14 + std::max(18.0, head->text_size().y) + 4;
    Label* sub = add_text(box, format(tr("%d days total \u00b7 %d in a row"), static_cast<int>(total), static_cast<int>(streak)),
                          Rect2(pad, sub_y, inner, 18), 16, UiTheme::MUTED, false);
    sub->set_horizontal_alignment(HAlign::Center);

    // A tile holds its day, the reward's icon and two lines of its text.
    const double tw = (inner - 3 * 6) / 4, th = 90;
    double y0 = sub_y + std::max(18.0, sub->text_size().y) + 8;
    for (int64_t i = 0; i < n; ++i) {
        const Record& reward = cycle[static_cast<size_t>(i)];
        // With seven days the second row holds three tiles. Each tile is 69.5 wide with a gap of
        // 6, so a shift of half a step, 37.75, leaves equal space on both sides.
        double tx = pad + (i % 4) * (tw + 6) + (i / 4 == 1 ? (tw + 6) * 0.5 : 0.0);  // the short row sits centred
        double ty = y0 + (i / 4) * (th + 6);
        bool is_today = i == today;
        auto* tile = box->make_child<Panel>(format("Tile%d", static_cast<int>(i)));
        tile->add_theme_stylebox_override(
            "panel", UiTheme::box(is_today ? UiTheme::PANEL_HI : UiTheme::INK, is_today ? UiTheme::GOLD : UiTheme::PANEL_HI,
                                  2, 0, 4));
        tile->set_rect(Rect2(tx, ty, tw, th));
        tile->set_mouse_filter(MouseFilter::Ignore);
        Label* day = add_text(tile, is_today ? tr("TODAY") : format(tr("DAY %d"), static_cast<int>(i + 1)),
                               Rect2(2, 6, tw - 4, 12), 8, is_today ? UiTheme::GOLD : UiTheme::MUTED, true);
        day->set_horizontal_alignment(HAlign::Center);
        std::string icon_name = "coin";
        if (reward.contains("item")) {
            std::string id = get_str(reward, "item");
            // An item uses the icon named in its GameData entry and falls back to the chest when
            // it has none. Rewards with neither item nor gems keep the coin.
            std::string item_icon = singleton<GameData>() ? get_str(get_map(singleton<GameData>()->items, id), "icon") : "";
            icon_name = item_icon.empty() ? "chest" : item_icon;
        } else if (reward.contains("gems")) {
            icon_name = "gem";
        }
        add_icon(tile, icon(icon_name), Rect2((tw - 30) * 0.5, 22, 30, 30));
        Label* what = add_text(tile, missions ? missions->reward_text(reward) : "", Rect2(2, 56, tw - 4, 32), 8,
                               UiTheme::TEXT, true, true);
        what->set_horizontal_alignment(HAlign::Center);
        // Tiles before today in the current cycle are dimmed and ticked. Today's own tile never
        // gets a tick, even when the calendar is opened only to look.
        if (i < today) {
            tile->set_modulate(Color(1, 1, 1, 0.55));
            // Beside the icon, clear of the day's name.
            add_text(tile, "\u2713", Rect2(tw - 18, 26, 16, 16), 16, UiTheme::GOOD, false);
        }
    }
    // Adding 3 before dividing rounds the number of rows up: 7 days take 2 rows, so the cursor
    // lands 2 * 96 + 4 = 196 below y0.
    double y = y0 + ((n + 3) / 4) * (th + 6) + 4;
    const Record& milestone = info.is_object() ? get_ref(info, "milestone") : Record();
    std::string mline;
    Color mcolor = UiTheme::MUTED;
    if (milestone.is_object() && !milestone.empty()) {
        mline = format(tr("%d days! Bonus: %s"), static_cast<int>(total), missions ? shown_reward(missions->reward_text(milestone)) : "");
        mcolor = UiTheme::GOOD;
    } else {
        // Without a milestone reached today the line announces the next one: at a total of 5 with
        // the next at 7 it says 2 to go. If no valid pair comes back, mline stays empty and the
        // button moves up into its place.
        Record next = Missions::next_login_milestone(total);
        if (next.is_array() && next.size() == 2) {
            int64_t at = to_int(next[0]);
            mline = format(tr("Log in %d days total for %s (%d to go)"), static_cast<int>(at),
                           missions ? shown_reward(missions->reward_text(next[1])) : "", static_cast<int>(at - total));
        }
    }
    if (!mline.empty()) {
        Label* ml = add_text(box, mline, Rect2(pad, y, inner, 20), 16, mcolor, false, true);
        ml->set_horizontal_alignment(HAlign::Center);
        double h = std::max(18.0, ml->text_size().y);
        ml->set_size(Vec2(inner, h));
        y += h + 8;
    }
    // Shared between the press handler and this coroutine, so the flag stays valid for whichever
    // of them lasts longer. The handler sets it and the loop at the end checks it once per frame.
    auto done = std::make_shared<bool>(false);
    Button* b = button(collect ? "Collect" : "Close", collect ? UiTheme::GOOD : UiTheme::PANEL_HI, 16, box);
    b->set_name(collect ? "Collect" : "Close");
    b->set_rect(Rect2(pad, y, inner, 40));
    std::string title = collect ? get_str(info, "title") : "";
    bool has_milestone = milestone.is_object() && !milestone.empty();
    b->pressed.connect(b, [this, done, collect, title, has_milestone, total] {
        // The button can still be pressed between the first press and the removal of the dim. This
        // check keeps a second press from claiming again.
        if (*done) return;
        *done = true;
        // In viewing mode the press only closes the calendar, with no claim and no coin sound.
        if (!collect) return;
        if (auto* m = singleton<Missions>()) {
            if (!title.empty()) m->claim_mail_titled(title);
            // Mail is claimed by its title, so this text is deliberately not translated and must
            // match the title the milestone mail was given, for example "7 login days!".
            if (has_milestone) m->claim_mail_titled(format("%d login days!", static_cast<int>(total)));
        }
        play("coin", 0.6);
        // Redraws the top bar after the claims, so its counters can show what was just collected.
        refresh_top();
    });
    y += 40 + pad;
    Rect2 d = display_rect();
    box->set_rect(Rect2((d.size.x - W) * 0.5, std::max(8.0, (d.size.y - y) * 0.5), W, y));
    while (!*done && dim_ref) co_await next_frame();
    // The loop also ends when the dim was freed elsewhere, in which case there is nothing left to
    // remove and nothing has been claimed.
    if (Control* c = dim_ref.get()) c->queue_free();
}

}  // namespace vt
