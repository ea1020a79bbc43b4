/*
 * Builds the page shown after a battle from the quest, result and rewards records that build()
 * copies out of the arguments. Blocks are placed downward by a running y while the buttons hang
 * from the bottom edge, and after a win the reward list fills the space between. The static
 * helpers turn records into rows, title, board name and score without touching a node. Timed parts
 * are coroutines: those spawned on the screen animate its nodes, while the score step is spawned
 * on Net and reaches back through a NodeRef. The "shown" flag, written into the arguments, keeps
 * one-time effects from repeating when build() runs again.
 */
#include "ui/results_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/args.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/node2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/text/text_layout.h"
#include "engine/ui/panel.h"
#include "services/coach.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/monster_rect.h"
#include "ui/touch_scroll.h"

namespace vt {

namespace {

// Falls back to the id when GameData is absent or the form has no name, so that a row still has
// something to show.
std::string form_name(const std::string& id) {
    auto* gd = singleton<GameData>();
    std::string n = gd ? get_str(gd->form(id), "name") : "";
    return tr(n.empty() ? id : n);
}

// A missing key counts as 0, which lets the rows below use one "> 0" test for absent and zero
// amounts alike.
int64_t as_int(const Record& r, const char* key) { return get_int(r, key, 0); }

// The submission, the board and the backup run on Net, which outlives the screen; only the rank
// tag, when it still exists, is written back.
Task<> online_step(std::string board, int64_t score, Record detail, NodeRef<Label> tag) {
    // The parameters are taken by value because the coroutine is suspended across network calls,
    // when the locals of build() that fed it are long gone.
    auto* net = singleton<Net>();
    if (!net) co_return;
    co_await net->submit_score(board, score, detail);
    // The board is asked for after the submission has been awaited, so that the rank read here can
    // take the new score into account.
    Record lb = co_await net->leaderboard(board);
    const Record& mine = get_ref(lb, "mine");
    // The tag is fetched after the awaits, not before: the label may have been freed meanwhile,
    // and then the text is skipped but the backup below still starts. A board without an entry of
    // the player's own leaves the tag blank.
    if (Label* t = tag.get(); t && mine.is_object() && !mine.empty())
        t->set_text(format(tr("RANK #%d"), static_cast<int>(get_int(mine, "rank"))));
    // Spawned as a task of its own rather than awaited, so this step ends here and does not wait
    // for the backup.
    net->spawn(net->cloud_backup());
}

}  // namespace

// Rank EXP and gold get a row even at zero; the other rows appear when there is something to tell.
// Texts are translated here, so the caller must show them as they are.
std::vector<ResultsScreen::Row> ResultsScreen::reward_rows(const Record& rw) {
    std::vector<Row> rows;
    auto* gd = singleton<GameData>();
    auto* missions = singleton<Missions>();
    // The loop stops at the first flagged drop, so several boss rewards still give one row.
    for (const Record& d : get_list(rw, "drops"))
        if (get_bool(d, "boss_reward")) {
            rows.push_back({"star", tr("Region boss reward: a 3-star monster!")});
            break;
        }
    if (rw.contains("gift")) {
        // The gift is the text of what went to the gifts; a reward record is spelt out.
        const Record& gift = get_ref(rw, "gift");
        std::string what = gift.is_string() ? tr(gift.get<std::string>()) : (missions ? missions->reward_text(gift) : "");
        rows.push_back({"gem", format(tr("Graduation gift: %s"), what)});
    }
    if (!get_str(rw, "joined").empty()) rows.push_back({"egg", format(tr("New ally: %s!"), form_name(get_str(rw, "joined")))});
    std::string exp = format(tr("Rank EXP  +%d"), static_cast<int>(as_int(rw, "exp")));
    // The rank-up shares the EXP row: exp 120 with rank_ups 1 reads "Rank EXP  +120   RANK UP!" in
    // English.
    if (as_int(rw, "rank_ups") > 0) exp += tr("   RANK UP!");
    rows.push_back({"star", exp});
    rows.push_back({"coin", format(tr("Gold  +%d"), static_cast<int>(as_int(rw, "gold")))});
    std::vector<std::string> runes;
    // Entries that are not strings are passed over, and if none is left the row is dropped
    // altogether.
    for (const Record& r : get_list(rw, "runes"))
        if (r.is_string()) runes.push_back(tr(r.get<std::string>()));
    if (!runes.empty()) rows.push_back({"gem", tr("Runes: ") + join(runes, ", ")});
    if (as_int(rw, "luck_chests") > 0) rows.push_back({"chest", format(tr("Luck chests  x%d"), static_cast<int>(as_int(rw, "luck_chests")))});
    if (as_int(rw, "fp") > 0) rows.push_back({"heart", format(tr("Friend points  +%d"), static_cast<int>(as_int(rw, "fp")))});
    if (as_int(rw, "gems") > 0) rows.push_back({"gem", format(tr("Gems  +%d (first clear)"), static_cast<int>(as_int(rw, "gems")))});
    std::vector<std::string> items;
    // Kept in a local because items() refers to the map it walks; called on a temporary, it could
    // leave the loop reading a destroyed record.
    Record item_map = get_map(rw, "items");
    for (const auto& [id, n] : item_map.items()) {
        std::string name = gd ? get_str(get_map(gd->items, id), "name") : "";
        items.push_back(format("%s x%d", tr(name.empty() ? id : name), static_cast<int>(to_int(n))));
    }
    if (!items.empty()) rows.push_back({"chest", join(items, ", ")});
    // One row for each monster that gained levels: level 12 with ups 2 ends in "Lv12 (+2)".
    for (const Record& u : get_list(rw, "level_ups"))
        rows.push_back({"egg", format("%s  Lv%d (+%d)", form_name(get_str(u, "form")), static_cast<int>(as_int(u, "level")),
                                      static_cast<int>(as_int(u, "ups")))});
    return rows;
}

// Fewer turns score higher, and one continue costs as much as 50 turns. With 12 turns and 1
// continue the score is 100000 - 1200 - 5000 = 93800.
int64_t ResultsScreen::board_score(const Record& result) {
    if (result.contains("score")) return get_int(result, "score");
    return 100000 - as_int(result, "turns") * 100 - as_int(result, "continues") * 5000;
}

// online_step uses this one name both to submit and to read the leaderboard, so the rank shown
// belongs to the board the score went to.
std::string ResultsScreen::board_name(const Record& quest) {
    std::string id = get_str(quest, "id");
    return get_str(quest, "kind") == "bossrush" ? id : "quest_" + id;
}

// A lost boss rush that carries a score shows that score instead of "DEFEATED". The rating change
// is printed with its sign, so a delta of 12 adds "  +12" and one of -8 adds "  -8".
std::string ResultsScreen::title_text(const Record& quest, const Record& result) {
    bool win = get_bool(result, "win");
    std::string t = win ? tr("QUEST CLEAR!") : tr("DEFEATED");
    if (get_str(quest, "kind") == "bossrush" && result.contains("score"))
        t = win ? tr("RUSH CLEAR!") : format(tr("RUSH SCORE %d"), static_cast<int>(get_int(result, "score")));
    const Record& rating = get_ref(result, "rating");
    if (rating.is_object() && rating.contains("delta")) t += format("  %+d", static_cast<int>(get_int(rating, "delta")));
    return t;
}

// Runs after Screen::_ready has set T, H and mid, which the positions here depend on. The records
// are read first because the helpers below work from the members.
void ResultsScreen::build() {
    _quest = get_map(*args, "quest");
    _result = get_map(*args, "result");
    _rewards = get_map(*args, "rewards");
    // Built again for a new window size: what happens once (score, sounds, toasts, the ally's
    // reveal, the celebration) has happened.
    _again = get_bool(*args, "shown");
    (*args)["shown"] = true;
    bool win = get_bool(_result, "win");
    if (auto* sfx = singleton<Sfx>()) sfx->bgm(win ? "victory" : "title");
    top_bar();

    // On a taller window the block moves down by part of the spare height: H = 740 gives mid = 50
    // and y = 56 + 20 = 76, while H = 640 gives 56.
    double y = 56 + std::floor(mid * 0.4);
    // title_text returns translated, composed text, so it goes through add_text; add_label would
    // run it through translation a second time.
    Label* title = add_text(this, title_text(_quest, _result), Rect2(0, y, 360, 22), 16, win ? UiTheme::GOLD : UiTheme::BAD, true);
    title->set_horizontal_alignment(HAlign::Center);
    title->add_theme_constant_override("outline_size", 4);
    title->add_theme_color_override("font_outline_color", UiTheme::INK);
    y += std::max(28.0, title->text_size().y + 6);  // Chinese and Korean titles stand taller
    std::string qname = tr(get_str(_quest, "name", get_str(_quest, "id")));
    Label* name = add_text(this, qname, Rect2(10, y, 340, 20), 16, UiTheme::TEXT, false, true);
    name->set_horizontal_alignment(HAlign::Center);
    // The quest name may wrap, so its lines are counted with the same font size and width as the
    // label before anything below is placed. Two lines make the label 40 high and move y by 44
    // instead of 24. Without a theme there is no font to measure with, and one line is assumed.
    int lines = 1;
    if (auto* theme = singleton<UiTheme>()) {
        TextLayout measure;
        measure.set_font(theme->font_body());
        measure.set_size(16);
        measure.set_width(340);
        measure.set_wrap(true);
        measure.set_text(qname);
        lines = std::max(1, measure.line_count());
    }
    name->set_size(Vec2(340, 20 * lines));
    y += 24 + 20.0 * (lines - 1);

    Panel* stats = panel(Rect2(20, y, 320, 78));
    stats->set_name("Stats");
    std::string turns = format(tr("Turns: %d%s"), static_cast<int>(as_int(_result, "turns")),
                               get_bool(_result, "speed_clear") ? tr("   SPEED CLEAR!") : "");
    const std::string lines_text[] = {turns, format(tr("Best combo: %d hits"), static_cast<int>(as_int(_result, "max_hits"))),
                                      format(tr("Damage dealt: %d"), static_cast<int>(as_int(_result, "damage")))};
    for (int i = 0; i < 3; ++i) {
        add_text(stats, lines_text[i], Rect2(10, 6 + i * 22, 220, 20), 16, i == 0 ? UiTheme::TEXT : UiTheme::MUTED);
    }
    // Starts empty and is filled in by online_step when the board answers; until then, or with no
    // answer, the corner stays blank.
    Label* tag = add_text(stats, "", Rect2(200, 8, 112, 14), 8, UiTheme::GOLD, true);
    tag->set_name("RankTag");
    tag->set_horizontal_alignment(HAlign::Right);
    _rank_tag = NodeRef<Label>(tag);
    y += 78 + 10;

    // Measured up from the bottom of the safe height, leaving out the corner margin. With H = 640
    // and no margin the buttons start at 570 and the reward box may reach down to 560.
    double buttons_y = H - 70 - (singleton<Layout>() ? singleton<Layout>()->corner_margin() : 0.0);
    if (win) _build_rewards(y, buttons_y - 10);

    std::string kind = get_str(_quest, "kind", "story");
    // Training quests leave here: they submit no score and get one button instead of two. Their
    // celebration is started by _build_tutorial_button, so it must not be started below as well.
    if (kind == "tutorial") {
        _build_tutorial_button(buttons_y);
        return;
    }
    _build_buttons(buttons_y);
    // A loss, or a second build of the same page, ends here: what follows must happen once for
    // each win.
    if (!win || _again) return;
    // Played-out and made-up results of the developer runs stay on the device.
    if (kind != "stadium" && !user_args().has("--autotest") && !user_args().has("--uiaudit")) {
        Record detail = {{"turns", as_int(_result, "turns")}, {"hits", as_int(_result, "max_hits")}};
        if (auto* net = singleton<Net>()) net->spawn(online_step(board_name(_quest), board_score(_result), detail, _rank_tag));
    }
    // Bursts come at once, after 0.15 s, and 0.3 s after that.
    spawn(_celebrate_times(3, 0.15, 0.3));
}

// Fills a box between top and bottom with the reward rows and then the dropped monsters, and
// returns the height of the content. The box is at least 80 high even when less room is left. y
// now counts inside the scrolled content, not on the screen.
double ResultsScreen::_build_rewards(double top, double bottom) {
    Panel* box = panel(Rect2(20, top, 320, std::max(80.0, bottom - top)));
    box->set_name("Rewards");
    auto* list = box->make_child<TouchScroll>("RewardList");
    list->set_rect(Rect2(6, 6, 308, box->size().y - 12));
    auto* content = list->make_child<Control>("Content");
    content->set_mouse_filter(MouseFilter::Pass);
    double y = 0;
    for (const Row& row : reward_rows(_rewards)) {
        add_icon(content, icon(row.icon), Rect2(4, y + 4, 18, 18));
        Label* l = add_text(content, row.text, Rect2(28, y + 2, TEXT_W, 22), 16, UiTheme::TEXT, false, true);
        // Counted after add_text has set wrapping and width. A text of two lines makes the label
        // 44 high and the row 26 + 22 = 48.
        int lines = std::max(1, l->line_count());
        l->set_size(Vec2(TEXT_W, 22.0 * lines));
        y += ROW_H + LINE_H * (lines - 1);
    }
    Record drops = get_list(_rewards, "drops");
    // Three cases: drops get their heading, no drops and no ally gets the consoling line, and an
    // ally without drops gets no heading, since the "New ally" row already tells the news.
    std::string heading = !drops.empty() ? "Drops" : (get_str(_rewards, "joined").empty() ? "No monster drops this time" : "");
    if (!heading.empty()) {
        add_label(content, heading, Rect2(4, y + 4, 290, 12), 8, UiTheme::GOLD, true);
        y += 20;
    }
    int i = 0;
    // Monsters stand 60 apart in one row; a fifth one ends at 6 + 240 + 48 = 294, inside the
    // content's width of 300.
    for (const Record& d : drops) {
        std::string form = get_str(d, "form");
        auto sprite = MonsterRect::make(form, 0.3 * i);
        sprite->set_rect(Rect2(6 + i * 60, y, 48, 48));
        sprite->set_mouse_filter(MouseFilter::Pass);
        MonsterRect* m = content->add_child(std::move(sprite));
        // The form id is captured by value because the loop's string is gone when the tap comes. A
        // release that ended a scroll is ignored, or dragging the list by a monster would open its
        // pop-up.
        m->gui_input.connect(this, [this, form](InputEvent& e) {
            if (e.is_release() && !TouchScroll::release_was_drag()) monster_popup(form, 1);
        });
        bool fresh = get_bool(d, "new");
        Label* tag = add_label(content, fresh ? "NEW" : "COPY", Rect2(6 + i * 60 - 6, y + 50, 60, 12), 8,
                               fresh ? UiTheme::GOLD : UiTheme::GEM, true);
        tag->set_horizontal_alignment(HAlign::Center);
        ++i;
    }
    // Room for the 48 high picture and the tag, which ends 62 below y; with no drops nothing is
    // added.
    if (i > 0) y += 66;
    // The height given here tells the scroll list how far its content reaches, so it has to be set
    // after the last element is placed.
    content->set_custom_minimum_size(Vec2(300, y));
    if (_again) return y;
    if (as_int(_rewards, "rank_ups") > 0) sound("levelup", 1.0);
    Record unlocked = get_list(_rewards, "unlocked");
    if (!unlocked.empty()) spawn(_unlock_toasts(unlocked));
    return y;
}

// Shows one toast at a time. A toast lives 1.4 s plus a 0.3 s fade, and the next one comes 1.6 +
// 0.4 = 2.0 s after it, so two never lie over each other. The list is held by value across the
// waits.
Task<> ResultsScreen::_unlock_toasts(Record unlocked) {
    for (const Record& f : unlocked) {
        co_await wait_seconds(0.4);
        if (f.is_string()) toast(format(tr("%s unlocked!"), tr(f.get<std::string>())), UiTheme::GOLD);
        co_await wait_seconds(1.6);
    }
}

// The left button repeats the quest and the right one leads on. For both, coop is tested before
// the quest's kind, so a co-op quest leads to the co-op pages whatever its kind.
void ResultsScreen::_build_buttons(double y) {
    bool win = get_bool(_result, "win");
    bool coop = get_bool(_quest, "coop");
    std::string kind = get_str(_quest, "kind", "story");
    Button* left = button(coop ? "New room" : (win ? "Play again" : "Retry"), UiTheme::PANEL_HI, 16);
    left->set_name("Left");
    left->set_rect(Rect2(20, y, 154, 52));
    left->pressed.connect(this, [this, coop] {
        if (!main) return;
        if (coop) {
            main->go_to("coop", make_nav_args({{"mode", "host"}}));
        } else if (!main->start_quest(_quest)) {
            toast(tr("Not enough stamina"), UiTheme::BAD);
        }
    });
    _left = NodeRef<Button>(left);
    Button* right = button("Continue", UiTheme::ACCENT, 16);
    right->set_name("Right");
    right->set_rect(Rect2(186, y, 154, 52));
    right->pressed.connect(this, [this, coop, kind] {
        if (!main) return;
        // A boss rush opens the arena's "rush" tab, while a story quest goes back to the quest
        // list at its own region and kind.
        if (coop || kind == "bossrush" || kind == "stadium") {
            main->go_to("arena", make_nav_args({{"tab", coop ? "coop" : (kind == "bossrush" ? "rush" : "stadium")}}));
        } else {
            main->go_to("quests", make_nav_args({{"region", get_str(_quest, "region")}, {"kind", kind}}));
        }
    });
    _right = NodeRef<Button>(right);
}

void ResultsScreen::_build_tutorial_button(double y) {
    bool win = get_bool(_result, "win");
    // Clamped so that the label and the next quest number stay within the three trainings: 0
    // becomes 1 and 7 becomes 3. A missing number counts as 1.
    int n = static_cast<int>(std::clamp<int64_t>(get_int(_quest, "tutorial", 1), 1, 3));
    std::string text = !win ? "Try again" : (n < 3 ? format(tr("Next training (%d/3)"), n + 1) : tr("Enter the world!"));
    Button* b = button(text, UiTheme::ACCENT, 16);
    b->set_name("Tutorial");
    // After a win the text has already been through tr(); "Try again" is still a key, so the
    // button has to translate it itself.
    b->set_auto_translate(win ? false : true);
    b->set_rect(Rect2(20, y, 320, 52));
    _tutorial = NodeRef<Button>(b);
    b->pressed.connect(this, [this, win, n] {
        auto* gd = singleton<GameData>();
        if (!main || !gd) return;
        if (!win) {
            // A loss repeats training n. A win at n = 1 or 2 starts the following one, and a win
            // at 3 goes home.
            main->start_quest(gd->tutorial_quest(n));
        } else if (n < 3) {
            main->start_quest(gd->tutorial_quest(n + 1));
        } else {
            // After go_to this handler turns to the Coach singleton and reads no member of the
            // screen, which may be on its way out by then.
            Main* m = main;
            m->go_to("home");
            // The dialog stands over the home screen: it belongs to the coach, not to this screen.
            if (auto* coach = singleton<Coach>())
                coach->spawn(coach->say("Your team is complete!",
                                        "Four monsters, ready for adventure. Story quests are open: start with Verdant "
                                        "Plains. Your NEXT goal is always on the home screen.",
                                        "star", "Let's go!"));
        }
    });
    if (!win || _again) return;
    std::string joined = get_str(_rewards, "joined");
    if (!joined.empty()) spawn(_tutorial_sequence(joined));
    spawn(_celebrate_times(3, 0.2, 0.2));
}

// Holds the button disabled until the reveal is closed, so the next training cannot be started
// during the 0.8 s before the overlay appears. The button is looked up again after the waits
// because it may have been freed.
Task<> ResultsScreen::_tutorial_sequence(std::string joined) {
    if (Button* b = _tutorial.get()) b->set_disabled(true);
    co_await wait_seconds(0.8);
    co_await _ally_reveal(joined);
    if (Button* b = _tutorial.get()) b->set_disabled(false);
}

// Covers the page with the new ally and returns once the overlay has been dismissed or has
// disappeared, which is what _tutorial_sequence waits for.
Task<> ResultsScreen::_ally_reveal(std::string form) {
    auto* gd = singleton<GameData>();
    // Without GameData an empty record takes the form's place, giving one star. The reference
    // keeps the record alive for the whole coroutine.
    const Record& f = gd ? gd->form(form) : Record();
    Control* dim = add_dim(0.92, 30);
    dim->set_name("AllyReveal");
    NodeRef<Control> dim_ref(dim);
    double y = 150 + std::floor(mid * 0.5);
    // The overlay starts T above the screen's origin, so T is added to each height to land where
    // the page itself would put it.
    Label* head = add_label(dim, "A NEW ALLY JOINS!", Rect2(0, y + T, 360, 22), 16, UiTheme::GOLD, true);
    head->set_horizontal_alignment(HAlign::Center);
    auto sprite = MonsterRect::make(form);
    sprite->set_rect(Rect2(108, y + T + 40, 144, 144));
    // Half of 144, so the picture grows from its centre rather than from its corner.
    sprite->set_pivot_offset(Vec2(72, 72));
    sprite->set_scale(Vec2(0.2, 0.2));
    sprite->set_mouse_filter(MouseFilter::Stop);
    MonsterRect* m = dim->add_child(std::move(sprite));
    NodeRef<MonsterRect> mref(m);
    m->gui_input.connect(this, [this, form](InputEvent& e) {
        if (e.is_release()) monster_popup(form, 5);
    });
    auto tw = m->create_tween();
    // The Back curve runs a little past full size before settling at 1.0, which gives the picture
    // its pop.
    tw->tween_value<double>([mref](const double& s) {
        if (MonsterRect* r = mref.get()) r->set_scale(Vec2(s, s));
    }, 0.2, 1.0, 0.35).set_trans(Trans::Back).set_ease(EaseType::Out);
    std::string stars;
    for (int64_t i = 0; i < get_int(f, "rarity", 1); ++i) stars += "\u2605";
    Color el = GameData::element_color(get_str(f, "element"));
    Label* name = add_text(dim, format("%s  %s", form_name(form), stars), Rect2(0, y + T + 194, 360, 22), 16, el.lightened(0.3));
    name->set_horizontal_alignment(HAlign::Center);
    size_t deck = singleton<SaveGame>() ? singleton<SaveGame>()->deck().size() : 0;
    Label* party = add_text(dim, format(tr("Party %d / 4%s"), static_cast<int>(deck),
                                         deck >= 4 ? tr("  - team complete!") : tr("  - clear more training to fill it")),
                             Rect2(10, y + T + 220, 340, 20), 16, UiTheme::MUTED, false, true);
    party->set_horizontal_alignment(HAlign::Center);
    sound("fanfare", 1.0);
    if (auto* fx = singleton<Fx>()) fx->flash(el, 0.4);
    // Shared between the button's handler and this coroutine, so the flag stays valid whichever of
    // the two goes first.
    auto pressed = std::make_shared<bool>(false);
    Button* ok = button("Welcome aboard!", UiTheme::GOOD, 16, dim);
    ok->set_name("Welcome");
    ok->set_rect(Rect2(60, y + T + 262, 240, 48));
    ok->pressed.connect(ok, [pressed] { *pressed = true; });
    auto* coach = singleton<Coach>();
    double waited = 0.0;
    // Looks once a frame. The test of dim_ref ends the wait if the overlay is freed by something
    // other than the button.
    while (!*pressed && dim_ref) {
        co_await next_frame();
        if (tree()) waited += tree()->frame_game_dt();
        // With the coach's auto_dismiss on, the reveal closes by itself after 1.2 s of game time,
        // so nobody has to press.
        if (coach && coach->auto_dismiss && waited >= 1.2) *pressed = true;
    }
    if (Control* d = dim_ref.get()) d->queue_free();
}

// The first burst comes at once; the gaps stand before the second and the third.
Task<> ResultsScreen::_celebrate_times(int times, double first_gap, double second_gap) {
    for (int i = 0; i < times; ++i) {
        if (i == 1) co_await wait_seconds(first_gap);
        if (i == 2) co_await wait_seconds(second_gap);
        _celebrate();
    }
}

void ResultsScreen::_celebrate() {
    auto* fx = singleton<Fx>();
    if (!fx) return;
    // Made at the first burst and reused by the later ones. Its z of 25 keeps the sparks above the
    // page but below toasts and the ally overlay at 30.
    if (!_fx_layer) {
        auto* layer = make_child<Node2D>("FxLayer");
        layer->set_z_index(25);
        _fx_layer = NodeRef<Node2D>(layer);
    }
    // Fx is shared, so it is pointed at this screen's layer again before the bursts.
    fx->attach(_fx_layer.get());
    Rng& rng = global_rng();
    // Each colour bursts at a random spot of its own in the upper part of the page.
    for (Color c : {UiTheme::GOLD, UiTheme::ACCENT, UiTheme::GEM})
        fx->burst(Vec2(rng.randf_range(40, 320), rng.randf_range(60, 160)), c, 20, 140.0, "star", 0.9, 180.0, Fx::UP, 120.0);
}

}  // namespace vt
