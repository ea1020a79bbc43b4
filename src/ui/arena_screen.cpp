/*
 * Draws the arena's four sections into one scrolling body and runs the network requests behind
 * them. A tab sets _section and calls _draw_section, which clears the body, stacks rows downwards
 * with the shared cursor _y and then fits the body to them. Rankings and stadium rows come later
 * from coroutines: each carries the _epoch it was started under, stops if _still rejects it, and
 * otherwise moves _y back to its "Loading..." label and goes on from there. The claim of last
 * month's season reward runs apart from the sections and may outlive the screen.
 */
#include "ui/arena_screen.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/touch_scroll.h"

namespace vt {

namespace {

constexpr double TABS_Y = 44.0;
constexpr double TABS_H = 26.0;
constexpr double LIST_Y = 76.0;
constexpr double WIDTH = 336.0;
const Color UPLOAD_BLUE = Color::from_rgba8(0x2d, 0x5c, 0x8a);

// Reads a number from an answer as a whole number, dropping any fraction. A missing field, another
// type, NaN or infinity gives 0. The clamp is needed because converting a double outside the
// int64_t range is undefined behaviour.
int64_t whole(const Record& r, const char* key) {
    const Record& v = get_ref(r, key);
    if (!is_number(v)) return 0;
    double d = v.get<double>();
    return std::isfinite(d) ? static_cast<int64_t>(std::clamp(d, -1e15, 1e15)) : 0;
}

}  // namespace

// --- Rules -------------------------------------------------------------------------------------------

std::string ArenaScreen::rush_format(int64_t score) {
    // A clear holds its turns in the thousands, counted down from 2000: score 1985000 reads as
    // 2000 - 1985 = 15 turns. The integer division drops the last three digits.
    if (score >= CLEAR_SCORE) return format(tr("CLEAR %d turns"), static_cast<int>(2000 - score / 1000));
    // Below CLEAR_SCORE the score is a tenth of the damage, so 250 shows as 2500; a negative score
    // shows as 0.
    return format(tr("%d dmg"), static_cast<int>(std::max<int64_t>(score, 0) * 10));
}

std::string ArenaScreen::quest_format(int64_t score) {
    // Each turn costs 100 points from 100000, so 98800 reads as 1200 / 100 = 12 turns.
    return format(tr("%d turns"), static_cast<int>((100000 - score) / 100));
}

// Turns a ranking answer into coloured lines without touching the screen; fmt words the score for
// the kind of board. An empty answer means offline, while a filled one with no "top" entries means
// that nobody has scored yet.
std::vector<ArenaScreen::BoardLine> ArenaScreen::board_lines(const Record& answer, std::string (*fmt)(int64_t)) {
    std::vector<BoardLine> out;
    if (!answer.is_object() || answer.empty()) {
        out.push_back({tr("Offline: rankings unavailable."), UiTheme::MUTED});
        return out;
    }
    const Record& top = get_ref(answer, "top");
    if (!top.is_array() || top.empty()) out.push_back({tr("No scores yet: be the first!"), UiTheme::TEXT});
    if (top.is_array()) {
        int n = 0;
        for (const Record& e : top) {
            if (!e.is_object()) continue;
            // Counted after the check, so a malformed entry leaves no gap in the numbering.
            ++n;
            out.push_back({format("%2d. %s  -  %s", n, get_str(e, "name"), fmt(whole(e, "score"))),
                           get_bool(e, "me") ? UiTheme::GOLD : UiTheme::TEXT});
        }
    }
    const Record& mine = get_ref(answer, "mine");
    // The player's own line is added whenever the answer has one, even if a gold line in the top
    // list already shows the same player.
    if (mine.is_object())
        out.push_back({format(tr("You: #%d (%s)"), static_cast<int>(whole(mine, "rank")), fmt(whole(mine, "score"))),
                       UiTheme::GEM});
    return out;
}

// Takes "YYYY-MM" and returns the month before in the same form. Text that is too short or not
// numeric gives "", on which _season_rewards stops.
std::string ArenaScreen::previous_month(const std::string& month) {
    int64_t y = 0, m = 0;
    if (month.size() < 7 || !parse_int(month.substr(0, 4), y) || !parse_int(month.substr(5, 2), m)) return "";
    // January wraps to December of the year before: "2024-01" gives "2023-12".
    if (--m < 1) {
        m = 12;
        --y;
    }
    return format("%04d-%02d", static_cast<int>(y), static_cast<int>(m));
}

int ArenaScreen::season_gems(int64_t rank, int64_t total) {
    // The share counts from the top, and the limits are inclusive: rank 3 of 30 is 0.1 and earns
    // 100, rank 9 of 30 is 0.3 and earns 50. A lone entrant has share 1.0 and earns 20. A total of
    // 0 counts as 1 to avoid dividing by zero.
    double share = static_cast<double>(rank) / static_cast<double>(std::max<int64_t>(total, 1));
    if (share <= 0.1) return 100;
    if (share <= 0.3) return 50;
    return 20;
}

std::vector<std::string> ArenaScreen::ranked_quests(const Record& cleared, const Record& quests) {
    std::vector<std::string> ids;
    if (cleared.is_object())
        for (const auto& [id, v] : cleared.items()) ids.push_back(id);
    // Plain text order, so an id ending in "10" comes before the same id ending in "2".
    std::sort(ids.begin(), ids.end());
    if (ids.size() > static_cast<size_t>(RANKED_QUESTS)) ids.resize(RANKED_QUESTS);
    // Runs after the cut, so the result may hold fewer than RANKED_QUESTS ids. What remains is
    // sure to exist in quests, which _ranks relies on when it looks up names.
    std::erase_if(ids, [&](const std::string& id) { return !quests.is_object() || !quests.contains(id); });
    return ids;
}

// --- Building ----------------------------------------------------------------------------------------

void ArenaScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("boss");
    top_bar(true, "ARENA");
    auto* progress = singleton<Progress>();
    std::vector<Tab> tabs = {{"Boss Rush", "rush", "arena"},
                             {"Stadium", "stadium", "stadium"},
                             {"Rankings", "ranks", "arena"},
                             {"Co-op", "coop", "coop"}};
    gated_tabs(tabs, Rect2(12, TABS_Y, WIDTH, TABS_H), [this](const std::string& key) { _show(key); });
    auto* scroll = make_child<TouchScroll>("ArenaList");
    // The list reaches to 6 units above the bottom of the screen but is never lower than 80.
    scroll->set_rect(Rect2(12, LIST_Y, WIDTH, std::max(80.0, H - 6 - LIST_Y)));
    _scroll = NodeRef<TouchScroll>(scroll);
    auto* body = scroll->make_child<Control>("Body");
    body->set_mouse_filter(MouseFilter::Pass);
    _body = NodeRef<Control>(body);

    std::string tab = get_str(*args, "tab");
    // A missing or unknown tab opens the boss rush if the arena feature is open, and co-op
    // otherwise, also when there is no Progress service.
    if (tab != "rush" && tab != "stadium" && tab != "ranks" && tab != "coop")
        tab = progress && progress->feature_open("arena") ? "rush" : "coop";
    _section = tab;
    // Called directly and not through _show, so opening the screen plays no select sound.
    _draw_section();
    // On Net, which outlives this screen: a request in flight must not die with it.
    if (auto* net = singleton<Net>()) net->spawn(_season_rewards(main));
    if (auto* coach = singleton<Coach>()) coach->spawn(coach->introduce("arena_menu"));
}

void ArenaScreen::_show(const std::string& key) {
    sound("select", 0.5);
    _section = key;
    _draw_section();
}

void ArenaScreen::_draw_section() {
    _clear();
    if (_section == "stadium")
        _stadium();
    else if (_section == "ranks")
        _ranks();
    else if (_section == "coop")
        _coop();
    else
        _rush();
    // Fits the body to the rows placed so far. Tasks that add rows after an answer has come must
    // call _finish again.
    _finish();
}

void ArenaScreen::_clear() {
    // Raised before anything new is drawn, so a request started for the old content no longer
    // matches and leaves the new rows alone.
    ++_epoch;
    _y = 0;
    // The rows are queued for deletion, not destroyed at once, because _clear also runs inside the
    // pressed handler of buttons that are themselves children of the body.
    if (Control* body = _body.get())
        for (const auto& c : body->children()) c->queue_free();
    if (TouchScroll* s = _scroll.get()) s->set_scroll_vertical(0);
}

Label* ArenaScreen::_line(const std::string& text, Color color, bool heading, bool translate) {
    Control* body = _body.get();
    Label* l = add_label(body, text, Rect2(0, _y, WIDTH, 16), heading ? 8 : 16, color, heading, true);
    // Set before the text is measured, since a translation can wrap to a different height. Callers
    // pass false for text that is already translated or holds player names, so that it is not
    // looked up again.
    l->set_auto_translate(translate);
    // A wrapped text takes its measured height, with 12 or 16 as the least, and _y moves on by
    // that height. The next row therefore starts below the last line of this one.
    l->set_size(Vec2(WIDTH, std::max(heading ? 12.0 : 16.0, l->text_size().y)));
    _y += l->size().y + LINE_GAP;
    return l;
}

Button* ArenaScreen::_button(const std::string& text, Color color, bool translate) {
    Button* b = button(text, color, 16, _body.get());
    b->set_auto_translate(translate);
    // Quest and player names vary in length; clipping keeps them within the fixed width.
    b->set_clip_text(true);
    b->set_rect(Rect2(0, _y, WIDTH, 34));
    _y += 34 + LINE_GAP;
    return b;
}

// Call it after the last row, when _y holds the full height. The minimum size is set along with
// the size so that the scroll area learns how far the content reaches.
void ArenaScreen::_finish() {
    if (Control* body = _body.get()) {
        body->set_size(Vec2(WIDTH, _y));
        body->set_custom_minimum_size(Vec2(WIDTH, _y));
    }
}

// Adds the lines at the current _y, so the caller places the cursor first.
void ArenaScreen::_board(const Record& answer, std::string (*fmt)(int64_t)) {
    for (const BoardLine& l : board_lines(answer, fmt)) _line(l.text, l.color, false, false)->set_name("BoardLine");
    _finish();
}

// The board name is taken by value because the coroutine goes on after the caller's temporary
// string is gone. The label comes as a NodeRef since it may be deleted during the wait.
Task<> ArenaScreen::_board_task(uint64_t epoch, std::string board, std::string (*fmt)(int64_t), NodeRef<Label> loading) {
    auto* net = singleton<Net>();
    // Awaited apart: g++ 12 miscompiles a co_await inside a conditional expression.
    Record answer = Record::object();
    // Without Net the answer stays an empty object, which board_lines reports as offline.
    if (net) answer = co_await net->leaderboard(board);
    if (!_still(epoch) || !loading.get()) co_return;  // another section stands there now
    Label* l = loading.get();
    // Moves the cursor back to the top of the loading label, so the first row takes its place.
    // This needs the label to be the last row of its section, or rows below it would be drawn
    // over.
    _y = l->position().y;
    l->queue_free();
    _board(answer, fmt);
}

// --- Sections ----------------------------------------------------------------------------------------------

void ArenaScreen::_rush() {
    auto* gd = singleton<GameData>();
    if (!gd) return;
    // The start button keeps its own copy of this record, so the quest it starts is the one whose
    // bosses are shown and whose id names the leaderboard below.
    Record q = gd->boss_rush_quest();
    _line("WEEKLY BOSS RUSH", UiTheme::GOLD, true);
    _line("Five bosses back to back. Clear faster for a higher score; a failed run still scores its damage. No "
          "stamina cost. New lineup every Monday.",
          UiTheme::MUTED);
    double x = 0;
    for (const Record& battle : get_list(q, "battles")) {
        Record enemies = get_list(battle, "enemies");
        // A battle without enemies takes no place in the row; the others show their first enemy.
        if (enemies.empty()) continue;
        add_icon(_body.get(), TextureRegion(gd->sprite_for(get_str(enemies[0], "form"))), Rect2(x, _y, 60, 60))
            ->set_name("Boss");
        // An icon of 60 and a gap of 4. Five bosses end at 4 * 64 + 60 = 316, inside the width of
        // 336.
        x += 64;
    }
    // The icons are placed without _line, so the cursor has to be moved past them by hand.
    _y += 60 + LINE_GAP;
    Button* start = _button("Start Boss Rush", UiTheme::ACCENT);
    start->set_name("StartRush");
    start->pressed.connect(this, [this, q] {
        if (main) main->start_quest(q);
    });
    _line("LEADERBOARD", UiTheme::GOLD, true);
    Label* loading = _line("Loading...", UiTheme::MUTED);
    loading->set_name("Loading");
    spawn(_board_task(_epoch, get_str(q, "id"), &ArenaScreen::rush_format, NodeRef<Label>(loading)));
}

void ArenaScreen::_stadium() {
    // The season is the local month: "2024-05-17" gives "2024-05".
    std::string month = clock().local_date().substr(0, 7);
    _line(format(tr("STADIUM - season %s"), month), UiTheme::GOLD, true, false);
    _line("Upload your current party as your defending ghost team, then battle other players' ghosts. Wins raise "
          "your rating; seasons end monthly with gem rewards by rank.",
          UiTheme::MUTED);
    Button* up = _button("Upload current party", UPLOAD_BLUE);
    up->set_name("Upload");
    up->pressed.connect(this, [this] { spawn(_upload()); });
    Label* loading = _line("Loading...", UiTheme::MUTED);
    loading->set_name("Loading");
    spawn(_stadium_task(_epoch, NodeRef<Label>(loading)));
}

Task<> ArenaScreen::_upload() {
    auto* save = singleton<SaveGame>();
    auto* net = singleton<Net>();
    // Sends just form, level, plus and luck of each party member, not the whole definition.
    Record team = Record::array();
    if (save)
        for (const Record& m : save->party_defs())
            team.push_back({{"form", get_ref(m, "form")},
                            {"level", get_ref(m, "level")},
                            {"plus", get_map(m, "plus")},
                            {"luck", get_ref(m, "luck")}});
    // Awaited apart: g++ 12 miscompiles a co_await inside a conditional expression.
    bool ok = false;
    if (net) ok = co_await net->stadium_upload(team);
    toast(ok ? "Team uploaded" : "Offline", ok ? UiTheme::GOOD : UiTheme::BAD);
    // Redrawing starts a new stadium_info request, so the standing and the opponents are asked for
    // again after the upload. It happens after a failed upload too.
    _section = "stadium";
    _draw_section();
}

Task<> ArenaScreen::_stadium_task(uint64_t epoch, NodeRef<Label> loading) {
    auto* net = singleton<Net>();
    // Awaited apart: g++ 12 miscompiles a co_await inside a conditional expression.
    Record info = Record::object();
    if (net) info = co_await net->stadium_info();
    if (!_still(epoch) || !loading.get()) co_return;
    Label* l = loading.get();
    _y = l->position().y;
    l->queue_free();
    // Both a missing Net and an empty answer end here. The rows were added after _draw_section had
    // finished, so the body is fitted again before leaving.
    if (info.empty()) {
        _line("Offline: the stadium needs a connection.", UiTheme::MUTED);
        co_return _finish();
    }
    const Record& me = get_ref(info, "me");
    // The answer holds a "me" object only for a player who has entered the season; the opponent
    // buttons below depend on it.
    const bool entered = me.is_object();
    if (!entered)
        _line("Upload a team to enter this season.", UiTheme::GOLD)->set_name("Standing");
    else
        _line(format(tr("Rating %d  (#%d)  W%d / L%d"), static_cast<int>(whole(me, "rating")),
                     static_cast<int>(whole(me, "rank")), static_cast<int>(whole(me, "wins")),
                     static_cast<int>(whole(me, "losses"))),
              UiTheme::GEM, false, false)
            ->set_name("Standing");
    _line("OPPONENTS", UiTheme::GOLD, true);
    Record opponents = Record::array();
    // An opponent needs a non-empty text id, because an empty id marks the practice ghost from
    // here on.
    for (const Record& o : get_list(info, "opponents"))
        if (o.is_object() && get_ref(o, "id").is_string() && !get_str(o, "id").empty()) opponents.push_back(o);
    if (opponents.empty()) {
        _line("No rivals yet. Fight a practice ghost:", UiTheme::MUTED);
        auto* gd = singleton<GameData>();
        // Shaped like an opponent from the answer, so the loop below and stadium_quest handle both
        // alike.
        opponents.push_back(Record{{"id", ""}, {"name", "Practice Ghost"}, {"rating", 1000},
                                   {"team", gd ? gd->practice_team() : Record::array()}});
    }
    for (const Record& o : opponents) {
        const std::string id = get_str(o, "id");
        // The cut counts code points and not bytes, so a name in Chinese or Korean is not split
        // inside a character.
        std::string name = id.empty() ? tr("Practice Ghost") : truncate_code_points(get_str(o, "name"), 16);
        Button* b = _button(format("%s  (%d)", name, static_cast<int>(whole(o, "rating"))), UiTheme::PANEL_HI, false);
        b->set_name("Opponent");
        b->set_alignment(HAlign::Left);
        // Captures copies, because opponents belongs to this coroutine and is gone by the time the
        // button is pressed.
        b->pressed.connect(this, [this, o, id, entered] {
            // The practice ghost can be fought without an uploaded team; real opponents need one.
            if (!entered && !id.empty()) {
                toast("Upload your team first", UiTheme::BAD);
                return;
            }
            auto* gd = singleton<GameData>();
            if (main && gd) main->start_quest(gd->stadium_quest(o));
        });
    }
    _line("TOP 10", UiTheme::GOLD, true);
    int n = 0;
    for (const Record& e : get_list(info, "top")) {
        if (!e.is_object()) continue;
        // Numbers only the entries that are drawn, as in board_lines.
        ++n;
        _line(format("%2d. %s  %d", n, get_str(e, "name"), static_cast<int>(whole(e, "rating"))), UiTheme::TEXT,
              false, false);
    }
    _finish();
}

void ArenaScreen::_ranks() {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    _line("QUEST RANKINGS (fewest turns)", UiTheme::GOLD, true);
    // The list stays empty unless both services exist, so gd can be used below without another
    // check.
    std::vector<std::string> ids =
        save && gd ? ranked_quests(get_ref(save->data, "cleared"), gd->quests) : std::vector<std::string>();
    if (ids.empty()) {
        _line("Clear quests to appear in their rankings.", UiTheme::TEXT);
        return;
    }
    for (const std::string& id : ids) {
        // A quest without a name shows its id. The text is translated here, hence the false for
        // _button.
        Button* b = _button(tr(get_str(get_ref(gd->quests, id), "name", id)), UiTheme::PANEL_HI, false);
        b->set_name("Rank_" + id);
        b->pressed.connect(this, [this, id] {
            // Clears the very button being pressed. Its deletion is deferred, so the id kept in
            // this handler is still there for _quest_board.
            _clear();
            _quest_board(id);
            _finish();
        });
    }
}

// Expects a cleared body and leaves the fitting to the caller. _section stays "ranks" meanwhile,
// since a quest's board is a page within that tab.
void ArenaScreen::_quest_board(const std::string& quest_id) {
    auto* gd = singleton<GameData>();
    std::string name = gd ? get_str(get_ref(gd->quests, quest_id), "name", quest_id) : quest_id;
    _line(tr(name), UiTheme::GOLD, false, false)->set_name("QuestName");
    Button* all = button("< All quests", UiTheme::PANEL_HI, 8, _body.get());
    all->set_name("AllQuests");
    all->set_rect(Rect2(0, _y, 120, 24));
    _y += 24 + LINE_GAP;
    // Goes back to the list the same way; _clear also makes a board request that is still waiting
    // out of date.
    all->pressed.connect(this, [this] {
        _clear();
        _ranks();
        _finish();
    });
    Label* loading = _line("Loading...", UiTheme::MUTED);
    loading->set_name("Loading");
    // Quest boards are named by a prefix and the id, while the boss rush uses its quest id as it
    // is.
    spawn(_board_task(_epoch, "quest_" + quest_id, &ArenaScreen::quest_format, NodeRef<Label>(loading)));
}

void ArenaScreen::_coop() {
    _line("CO-OP (up to 4 players)", UiTheme::GOLD, true);
    _line("Each player brings their party leader and takes turns shooting in the same battle. The host pays the "
          "stamina; everyone gets the rewards and a co-op bonus.",
          UiTheme::MUTED);
    Button* host = _button("Host a room", UiTheme::ACCENT);
    host->set_name("HostRoom");
    // Both buttons open the same "coop" screen and differ only in the mode they hand over.
    host->pressed.connect(this, [this] {
        if (main) main->go_to("coop", make_nav_args({{"mode", "host"}}));
    });
    Button* join = _button("Join with a code", UiTheme::GOOD);
    join->set_name("JoinRoom");
    join->pressed.connect(this, [this] {
        if (main) main->go_to("coop", make_nav_args({{"mode", "join"}}));
    });
}

// --- The season reward ---------------------------------------------------------------------------------------

Task<> ArenaScreen::_season_rewards(Main* main) {
    auto* save = singleton<SaveGame>();
    auto* net = singleton<Net>();
    // One claim at a time: opening the arena again while the answer is awaited ends here and does
    // not ask twice.
    if (!save || !net || _season_flying) co_return;
    // The reward is for the season that has ended: during "2024-05" it asks about "2024-04".
    const std::string month = previous_month(clock().local_date().substr(0, 7));
    // Nothing is asked for a month already settled, or without an account to ask for.
    if (month.empty() || get_str(save->data, "season_claimed") == month || net->account().empty()) co_return;
    _season_flying = true;
    Record answer = co_await net->stadium_season(month);
    // Lowered before any of the early returns below, so that a failed request does not block the
    // next try.
    _season_flying = false;
    // No answer (offline, an error): nothing is recorded, so a later visit asks again.
    if (answer.empty()) co_return;
    if (get_str(save->data, "season_claimed") == month) co_return;  // settled meanwhile
    // Marked before the rating is looked at: an answer without one settles the month too, with no
    // gift, and later visits do not ask again.
    save->data["season_claimed"] = month;
    if (!is_number(get_ref(answer, "rating"))) {
        save->save();
        co_return;
    }
    // Rank 0 or a missing rank counts as 1, which keeps the share in season_gems above zero and
    // the mail text sensible.
    int64_t rank = std::max<int64_t>(whole(answer, "rank"), 1), total = whole(answer, "total");
    int gems = season_gems(rank, total);
    if (auto* missions = singleton<Missions>())
        missions->send_mail(format(tr("Stadium season %s: rank %d of %d"), month, static_cast<int>(rank),
                                   static_cast<int>(std::max<int64_t>(total, 1))),
                            Record{{"gems", gems}});
    // Written once the mail has been sent, so the month's mark is saved after the gift and not
    // before it.
    save->save();
    // The arena may have been left during the wait, so the message goes to whichever screen is
    // open now, and main comes in as an argument for the same reason.
    if (auto* screen = main ? dynamic_cast<Screen*>(main->screen()) : nullptr)
        screen->toast("Season rewards sent to your gift box!", UiTheme::GOLD);
}

}  // namespace vt
