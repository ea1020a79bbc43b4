/*
 * Builds the home screen, then keeps it moving. build lays out the gear, logo and event banner,
 * then the leader, arena row, next step and dock, reading the services as they stand at that
 * moment and leaving out a part or using a fallback when one is missing. _ready starts the update
 * check and handles the login bonus; the check and the calendar run as tasks beside the screen.
 * _process bobs the leader and polls the HTTP client. Buttons that lead to another screen go
 * through main, which is checked for null first.
 */
#include "ui/home_screen.h"

#include <cmath>

#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/notify.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/dock.h"
#include "ui/home_pedestal.h"
#include "ui/monster_rect.h"
#include "ui/nav_button.h"

#ifndef VANTARO_VERSION
#define VANTARO_VERSION ""
#endif

namespace vt {

namespace {

void play(std::string_view sound, double volume) { Screen::sound(sound, volume); }

std::string platform_name() {
#if defined(__ANDROID__)
    // The two phone names double as the keys latest_version looks up in the server's answer, so
    // they must stay in step with it; "desktop" has no key there.
    return "android";
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return "ios";
#else
    return "desktop";
#endif
}

}  // namespace

std::string HomeScreen::own_version() {
    std::string v = VANTARO_VERSION;
    // _newer reads "0" as 0.0.0, so a build without a version is offered whatever numbered release
    // the server reports above that.
    return v.empty() ? "0" : v;
}

// Compares the first three dotted parts as numbers, left to right, and the first difference
// decides: "1.10.0" is newer than "1.9.5" because 10 > 9, though it sorts lower as text. A missing
// part counts as 0, so "1.2" and "1.2.0" are equal and neither is newer.
bool HomeScreen::_newer(const std::string& a, const std::string& b) {
    std::vector<std::string> pa = split(a, "."), pb = split(b, ".");
    for (size_t i = 0; i < 3; ++i) {
        int64_t x = 0, y = 0;
        if (i < pa.size()) parse_int(pa[i], x);
        if (i < pb.size()) parse_int(pb[i], y);
        if (x != y) return x > y;
    }
    return false;
}

// A phone's own entry wins over the common "version". With neither present the answer is the
// running version itself, which _newer then rejects, so no update is offered.
std::string HomeScreen::latest_version(const Record& info, const std::string& platform, const std::string& own) {
    std::string v;
    if (platform == "android" || platform == "ios") v = get_str(info, platform);
    if (v.empty()) v = get_str(info, "version");
    return v.empty() ? own : v;
}

void HomeScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("title");
    top_bar();

    Button* gear = button("", UiTheme::PANEL_HI, 16);
    gear->set_name("Gear");
    gear->set_icon(icon("gear"));
    gear->set_expand_icon(true);
    gear->set_rect(Rect2(318, 46, 36, 36));
    _gear = NodeRef<Button>(gear);
    // Every press gets its own number, which _hold_gear compares after its wait. Clearing
    // _dev_opened here lets an ordinary tap reach the settings again after the developer menu was
    // opened.
    gear->button_down.connect(this, [this] {
        _dev_opened = false;
        spawn(_hold_gear(++_press));
    });
    gear->pressed.connect(this, [this] {
        if (_dev_opened) return;  // the release after the developer menu opened
        if (main) main->go_to("settings");
    });

    double top = 50 + std::floor(mid * 0.4);
    Label* logo = add_text(this, "VANTARO", Rect2(0, top, 360, 30), 24, UiTheme::ACCENT, true);
    logo->set_name("Logo");
    // The drop shadow is part of the logo, drawn under it, 2 px right and 3 down, inside the frame.
    Label* shadow = add_text(logo, "VANTARO", Rect2(4, 3, 356, 30), 24, UiTheme::INK, true);
    shadow->set_name("Shadow");
    shadow->set_z_index(-1);
    // Each label centres its text in its own box: the shadow's runs from 4 to 360 with its middle
    // at 182, the logo's middle is 180, hence the 2 px shift.
    for (Label* l : {shadow, logo}) l->set_horizontal_alignment(HAlign::Center);
    logo->add_theme_constant_override("outline_size", 6);
    logo->add_theme_color_override("font_outline_color", UiTheme::INK);
    Label* ver = add_text(this, "v" + own_version(), Rect2(0, top + 34, 360, 12), 8, UiTheme::MUTED, true);
    ver->set_horizontal_alignment(HAlign::Center);

    bool test_flag = false;
    for (const auto& f : Net::TEST_FLAGS) test_flag = test_flag || user_args().has(f);
    // Not awaited: the banner below shows what Progress reports now, without waiting for the
    // refresh to finish.
    if (auto* net = singleton<Net>(); net && !test_flag) net->spawn(net->refresh_events());

    if (auto* progress = singleton<Progress>()) {
        Record ev = progress->weekly_event();
        std::string desc = tr(get_str(ev, "desc"));
        if (!desc.empty() && desc.back() == '.') desc.pop_back();
        // This full stop takes several bytes in UTF-8, so it is cut by its string length; pop_back
        // would remove one byte and leave a broken character.
        if (ends_with(desc, "\u3002")) desc.resize(desc.size() - std::string("\u3002").size());  // a Chinese full stop
        std::string name = tr(get_str(ev, "name")), left = tr(Progress::duration_text(get_int(ev, "ends_in")));
        Button* banner = plain_button("", UiTheme::PANEL, 8);
        banner->set_name("EventBanner");
        // The rect has to be set before _fit_small, which measures the button to find the room for
        // its text.
        banner->set_rect(Rect2(16, top + 72, 328, 30));
        // The description gives way first: the time left always shows.
        _fit_small(banner, [name, left](const std::string& d) { return format(tr("%s: %s  (%s left)"), name, d, left); },
                   desc);
        banner->pressed.connect(this, [this] {
            if (main) main->go_to("more", make_nav_args({{"tab", "events"}}));
        });
    }
    _build_leader();
    _build_arena_row();
    _build_next();
    _build_dock();
}

// Shows the first monster of the deck. DEFAULT_LEADER at level 1 stands in when there is no save,
// the deck is empty, its first entry is not a number, or the monster or its form is not found.
void HomeScreen::_build_leader() {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    std::string form = DEFAULT_LEADER;
    int64_t level = 1;
    Record plus = Record::object();
    if (save) {
        const Record& deck = save->deck();
        if (deck.is_array() && !deck.empty() && is_number(deck[0])) {
            Record m = save->monster(to_int(deck[0]));
            if (!m.empty() && gd && !gd->form(get_str(m, "form")).empty()) {
                form = get_str(m, "form");
                level = get_int(m, "level", 1);
                plus = get_map(m, "plus");
            }
        }
    }
    // The conditional yields a temporary Record when gd is null; binding it to a const reference
    // keeps it alive to the end of the function.
    const Record& f = gd ? gd->form(form) : Record();
    std::string element = get_str(f, "element", "fire");

    auto* pedestal = make_child<HomePedestal>();
    pedestal->element = element;
    // Pedestal and sprite share the centre line x = 90 (-10 + 100 and 18 + 72). The slab begins
    // 138 px below their common top, and the sprite's lower edge bobs between 140 and 148, so the
    // two always overlap.
    pedestal->set_rect(Rect2(-10, LEADER_Y + mid, 200, 200));  // the slab lies under the sprite's feet
    auto sprite = MonsterRect::make(form);
    sprite->set_rect(Rect2(18, LEADER_Y + mid, 144, 144));
    _leader = NodeRef<MonsterRect>(add_child(std::move(sprite)));

    Panel* card = panel(Rect2(176, LEADER_Y + mid - 18, 176, 184));
    card->set_name("LeaderCard");
    card->set_mouse_filter(MouseFilter::Ignore);
    const double W = 160;
    Label* name = add_label(card, get_str(f, "name", "?"), Rect2(8, 6, W - 24, 20), 16, UiTheme::TEXT, false);
    name->set_ellipsis(true);
    add_icon(card, icon("el_" + element), Rect2(W - 14, 8, 16, 16));
    // The move is upper-cased before tr, so the translation keys are the upper-case words; a form
    // without a move reads as BOUNCE.
    std::string move = get_str(f, "move");
    add_text(card, format(tr("LV %d  %s"), static_cast<int>(level), tr(to_upper(move.empty() ? "bounce" : move))),
                          Rect2(8, 28, W, 12), 8, UiTheme::GOLD, true);
    Record s = gd ? gd->stats_at(form, level, plus) : Record::object();
    const std::pair<const char*, std::string> stats[] = {{"heart", std::to_string(get_int(s, "hp"))},
                                                         {"sword", std::to_string(get_int(s, "atk"))},
                                                         {"stamina", format("%.0f", get_real(s, "spd"))}};
    for (int i = 0; i < 3; ++i) {
        double y = 44 + i * 20;
        add_icon(card, icon(stats[i].first), Rect2(8, y + 1, 16, 16));
        add_text(card, stats[i].second, Rect2(30, y, W - 30, 18), 16, UiTheme::TEXT, false);
    }
    auto* rule = card->make_child<ColorRect>(UiTheme::PANEL_HI);
    rule->set_rect(Rect2(8, 108, W, 2));
    rule->set_mouse_filter(MouseFilter::Ignore);
    add_label(card, "LEADER", Rect2(8, 116, 60, 12), 8, UiTheme::GOLD, true);
    Record skill = gd ? gd->leader_skill(form) : Record::object();
    // This return ends the card for a leader without a skill, so whatever is added below it
    // appears only for leaders that have one.
    if (skill.empty()) {
        Label* none = add_label(card, "1-2 star monsters\ncan't lead", Rect2(8, 132, W, 36), 16, UiTheme::MUTED, false);
        none->set_autowrap(true);
        return;
    }
    Label* sname = add_label(card, get_str(skill, "name"), Rect2(66, 114, W - 58, 14), 8, UiTheme::TEXT, true);
    sname->set_clip_text(true);
    // i counts the lines drawn, not the lines read, so a malformed entry leaves no gap. Up to four
    // fill two columns 80 px apart: i = 3 lands at x = 88, y = 154.
    int i = 0;
    for (const Record& line : get_list(skill, "lines")) {
        if (!line.is_array() || line.size() < 2 || i >= 4) continue;
        double x = 8 + (i % 2) * 80, y = 134 + (i / 2) * 20;
        std::string el = line[0].is_string() ? line[0].get<std::string>() : "all";
        add_icon(card, icon(el == "all" ? "star" : "el_" + el), Rect2(x, y + 1, 14, 14));
        Label* t = add_text(card, line[1].is_string() ? line[1].get<std::string>() : "", Rect2(x + 16, y, 64, 16), 8,
                             UiTheme::GOOD, true);
        t->set_clip_text(true);
        ++i;
    }
}

// The second button stands for the arena, or for co-op when co-op is open and the arena is not. If
// the arena is neither open nor visible and co-op is closed too, the quest button stands alone and
// wider.
void HomeScreen::_build_arena_row() {
    auto* progress = singleton<Progress>();
    bool arena_open = progress && progress->feature_open("arena");
    bool coop_only = !arena_open && progress && progress->feature_open("coop");
    bool visible = (progress && progress->feature_visible("arena")) || coop_only;
    double y = LEADER_Y + mid + 184;
    Button* quest = button("QUEST", UiTheme::ACCENT, 24);
    quest->set_name("Quest");
    // Both layouts are centred on x = 180: alone the button spans 50 to 310, and with its
    // neighbour the pair spans 20 to 340 with an 8 px gap.
    quest->set_rect(visible ? Rect2(20, y, 200, 64) : Rect2(50, y, 260, 64));
    quest->pressed.connect(this, [this] {
        if (main) main->go_to("quests");
    });
    _quest_btn = NodeRef<Button>(quest);
    if (!visible) return;
    std::string text;
    // coop_only and arena_open are both false without Progress, so the feature_new calls in this
    // chain never go through a null pointer.
    if (coop_only) text = progress->feature_new("coop") ? "CO-OP\nNEW!" : "CO-OP";
    else if (!arena_open) text = "ARENA\nLOCKED";
    else if (progress->feature_new("arena")) text = "ARENA\nNEW!";
    else text = "ARENA";
    bool two_lines = text.find('\n') != std::string::npos;
    Button* arena = button(text, arena_open || coop_only ? UiTheme::GEM.darkened(0.35) : UiTheme::PANEL, two_lines ? 12 : 16);
    arena->set_name("Arena");
    arena->set_rect(Rect2(228, y, 112, 64));
    arena->pressed.connect(this, [this] {
        // Progress is asked again at the press instead of trusting the state captured at build
        // time, so a feature that has opened since then is entered and not refused.
        auto* p = singleton<Progress>();
        if (!p || !main) return;
        if (p->feature_open("arena")) {
            p->mark_feature_seen("arena");
            main->go_to("arena");
        } else if (p->feature_open("coop")) {
            p->mark_feature_seen("coop");
            main->go_to("arena", make_nav_args({{"tab", "coop"}}));
        } else {
            toast(p->feature_lock_text("arena"), UiTheme::BAD);
        }
    });
    _arena_btn = NodeRef<Button>(arena);
}

// Offers one next step: the tutorial until it is done, after that the next beginner mission. The
// line is kept as head, part and tail so that only the middle gives way when space runs out.
void HomeScreen::_build_next() {
    auto* gd = singleton<GameData>();
    auto* progress = singleton<Progress>();
    auto* missions = singleton<Missions>();
    std::string head, part, tail;  // part is cut first when the line is too long
    std::function<void()> act;
    if (gd && !gd->tutorial_done()) {
        int done = 0;
        for (int i = 1; i <= 3; ++i)
            if (progress && progress->is_cleared(format("tut_%d", i))) ++done;
        // With one training quest cleared this gives 2; the cap keeps it at 3 when all three are
        // cleared but the tutorial is not yet marked done.
        int next = std::min(done + 1, 3);
        part = format(tr("NEXT: Continue training (%d/3)"), next);
        act = [this, next] {
            if (main && singleton<GameData>()) main->start_quest(singleton<GameData>()->tutorial_quest(next));
        };
    } else if (missions) {
        Record m = missions->next_beginner();
        if (!m.empty()) {
            head = tr("NEXT: ");
            part = tr(get_str(m, "name"));
            if (get_int(m, "progress") >= get_int(m, "goal")) tail = tr("  (claim!)");
            act = [this] {
                if (main) main->go_to("more", make_nav_args({{"tab", "missions"}}));
            };
        }
    }
    // With no step to offer, act is still empty, so no button may be made for it.
    if (head.empty() && part.empty()) return;
    Button* next = plain_button("", UiTheme::PANEL_HI, 8);
    next->set_name("Next");
    // The dock takes the lowest 72 px; starting 36 px above it with a height of 26 leaves a 10 px
    // gap.
    next->set_rect(Rect2(30, H - 72 - 36, 300, 26));
    // The mission's name gives way first: "(claim!)" always shows.
    _fit_small(next, [head, tail](const std::string& part) { return head + part + tail; }, part);
    next->pressed.connect(this, act);
    _next_btn = NodeRef<Button>(next);
}

// Sets the longest text that fits, shortening only part and letting compose put the fixed words
// around it. The button's size must already be set. Without a theme there is no font to measure
// with, so the full text is used.
void HomeScreen::_fit_small(Button* b, const std::function<std::string(const std::string&)>& compose,
                            const std::string& part) {
    auto* theme = singleton<UiTheme>();
    if (!theme) {
        b->set_text(compose(part));
        return;
    }
    b->add_theme_font_override("font", theme->font_small());
    double room = b->get_theme_stylebox("normal")->content_rect(Rect2(Vec2(), b->size())).size.x;
    b->set_text(fit_keeping_tail(compose, part, theme->font_small(), 8, room));
    b->set_ellipsis(true);  // a tail too long on its own is cut at the end
}

void HomeScreen::_build_dock() {
    auto* layout = singleton<Layout>();
    double bottom = layout ? layout->insets().bottom : 0.0, margin = layout ? layout->corner_margin() : 0.0;
    auto* dock = make_child<Dock>();
    // The dock grows by the bottom inset so its fill reaches the screen's edge, while the buttons
    // stay within the upper 72 px.
    dock->set_rect(Rect2(0, H - 72, Layout::WIDTH, 72 + bottom));
    auto* save = singleton<SaveGame>();
    auto* missions = singleton<Missions>();
    double w = (Layout::WIDTH - 2 * margin) / std::size(DOCK);
    for (size_t i = 0; i < std::size(DOCK); ++i) {
        const Entry& e = DOCK[i];
        auto* nav = make_child<NavButton>();
        nav->set_name(format("Nav_%s", e.screen));
        nav->label = e.label;
        nav->tex = icon(format("nav_%s", e.icon));
        std::string screen = e.screen;
        // The badges are worked out once, as the dock is built; nothing in _process refreshes
        // them.
        if (screen == "summon") nav->badge = save && save->item_count("summon_ticket") > 0;
        if (screen == "more")
            nav->badge = (missions && missions->claimable_count() > 0) || (save && !get_list(save->data, "mail").empty());
        // Each button is 4 px narrower than its share and starts 2 px in, which leaves 4 px
        // between neighbours: a share of 60 gives a button of 56.
        nav->set_rect(Rect2(margin + i * w + 2, H - 72 + 6, w - 4, 60));
        nav->pressed.connect(this, [this, screen] {
            play("click", 0.6);
            if (main) main->go_to(screen);
        });
    }
}

void HomeScreen::_ready() {
    Screen::_ready();
    spawn(_update_check());
    auto* missions = singleton<Missions>();
    // The login is checked before the first-visit return below; moved after it, the check would be
    // skipped on that visit.
    Record bonus = missions ? missions->check_login() : Record::object();
    auto* gd = singleton<GameData>();
    auto* notify = singleton<Notify>();
    // The permission is not asked for while the tutorial is still running.
    if (gd && notify && gd->tutorial_done()) notify->request_permission_once();
    auto* save = singleton<SaveGame>();
    if (save && !get_bool(save->data, "first_home_done")) {
        save->data["first_home_done"] = true;
        save->save();
        return;  // the very first visit shows no calendar; the reward waits in the mail
    }
    if (bonus.is_object() && !bonus.empty()) spawn(_show_login(bonus));
}

// The bonus is taken by value because the task outlives the _ready call that spawned it; a
// reference would dangle after the first wait.
Task<> HomeScreen::_show_login(Record bonus) {
    co_await wait_seconds(0.4);
    play("fanfare", 1.0);
    co_await login_calendar(bonus);
}

void HomeScreen::_process(double delta) {
    Screen::_process(delta);
    _t += delta;
    _http.poll();
    // The height is worked out afresh from the resting place instead of being added to the last
    // one, so rounding never makes the sprite drift. It swings 4 px either way, about once every
    // 3.1 seconds.
    if (MonsterRect* l = _leader.get())
        l->set_position(Vec2(l->position().x, std::round(LEADER_Y + mid + std::sin(2.0 * _t) * 4.0)));
}

// Opens the developer menu if the press that started this task is still held after HOLD_SECONDS.
Task<> HomeScreen::_hold_gear(uint64_t press) {
    co_await wait_seconds(HOLD_SECONDS);
    Button* g = _gear.get();
    // The button is fetched again after the wait, as it may be gone by then. The number check
    // covers a release followed by a new press: the task of press 1 wakes to find _press at 2 and
    // stops, leaving the decision to the second task.
    if (!g || !g->is_pressing() || press != _press) co_return;
    // Set while the gear is still down, so the release that follows does not also open the
    // settings.
    _dev_opened = true;
    play("ss_ready", 1.0);
    if (open_dev_menu) open_dev_menu(*this);
    else log_info("developer menu: not in this build");
}

// Asks the server for the latest version and adds the update button when it is newer. A failed
// request, an unreadable answer or an equal version ends the task without a message to the player.
Task<> HomeScreen::_update_check() {
    if (user_args().has("--autotest")) co_return;
    HttpRequest req;
    req.url = version_address + "/api/version";
    HttpResult res = co_await _http.request(req);
    if (res.status != 200) co_return;
    Record info = parse_object(res.body);
    if (!info.is_object() || info.empty()) co_return;
    std::string own = own_version();
    std::string latest = latest_version(info, platform_name(), own);
    if (!_newer(latest, own)) co_return;
    Button* b = plain_button(format(tr("Update v%s available!"), latest), UiTheme::GOOD, 8);
    b->set_name("Update");
    if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
    // Fits between the version label, which ends at top + 46 in build, and the event banner at top
    // + 72; it repeats build's formula for top, so the two must change together.
    b->set_rect(Rect2(80, 50 + std::floor(mid * 0.4) + 48, 200, 20));
    // The handler keeps its own copy of the address the check was made against, so a later change
    // to version_address does not redirect this button.
    std::string base = version_address;
    b->pressed.connect(this, [base] {
        std::string url = platform_name() == "android" ? base + "/app.apk" : base + "/";
        Os::get().open_url(url);
    });
    _update_btn = NodeRef<Button>(b);
}

}  // namespace vt
