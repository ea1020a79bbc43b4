/*
 * Plays scripted mouse and touch input against the live game and prints a verdict for each
 * scenario. run() first prepares the save, then awaits the scenarios one by one; a typical one
 * opens a screen, sends input, waits for it to settle and compares the scroll offset or the
 * current screen with what it expects. They share the save and the screen, so order counts: some
 * start on the screen the one before left, and monsters added for one stay for the next. Nodes
 * needed after a wait are held in a NodeRef or looked up again, because the screen can change in
 * between.
 */
#include "harness/scroll_test.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/records.h"
#include "engine/core/strings.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "harness/node_search.h"
#include "harness/test_menu.h"
#include "services/coach.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/box_screen.h"
#include "ui/home_screen.h"
#include "ui/main.h"
#include "ui/mon_card.h"
#include "ui/monster_screen.h"
#include "ui/more_screen.h"
#include "ui/nav_button.h"
#include "ui/quest_marks.h"
#include "ui/quest_screen.h"
#include "ui/screen.h"
#include "ui/settings_screen.h"
#include "ui/touch_scroll.h"

namespace vt {

namespace {

DevMode::SetUp scroll_setup() {
    DevMode::SetUp s;
    s.sfx_off = false;  // the taps are heard, as a player's are
    s.music_off = false;
    s.out_dir = ScrollTest::OUT_DIR;  // made, so the hold captures are written
    return s;
}

const char* yes_no(bool b) { return b ? "true" : "false"; }
const char* ok_failed(bool ok) { return ok ? "OK" : "FAILED"; }

Vec2 centre_of(const Control& c) { return c.global_rect().center(); }

// The quest preview (and any question) stands on a dim at drawing order 40.
bool dim_at_40(const Screen* s) {
    if (!s) return false;
    // A dim queued for deletion can still be among the children, so it is passed over; a question
    // that has just been closed does not count as open.
    for (const auto& c : s->children())
        if (auto* dim = dynamic_cast<ColorRect*>(c.get()); dim && !dim->is_queued_for_deletion() && dim->z_index() == 40)
            return true;
    return false;
}

// The box's first card, or nullptr when the screen is not the box or its grid is empty.
MonCard* first_box_card(Screen* s) {
    // dynamic_cast turns a null screen into a null box, so callers may pass the current screen
    // unchecked.
    auto* box = dynamic_cast<BoxScreen*>(s);
    return box && !box->grid_cards().empty() ? box->grid_cards().front().get() : nullptr;
}

bool coach_showing() {
    auto* coach = singleton<Coach>();
    return coach && coach->is_showing();
}

// Every story region boss that opens a feature, cleared, so every screen and tab is open.
void clear_feature_gates(SaveGame& save) {
    // A "cleared" entry that is not an object is replaced by an empty one. Otherwise the clears
    // already there stay, except that each gate's own record is overwritten.
    Record& cleared = save.data["cleared"];
    if (!cleared.is_object()) cleared = Record::object();
    for (const auto& f : Progress::FEATURE_STORY) {
        Record rec = Record::object();
        rec["turns"] = 20;
        cleared[f.gate] = rec;
    }
}

}  // namespace

ScrollTest::ScrollTest() : DevMode(MODE, scroll_setup()) {}

std::string ScrollTest::scroll_line(const std::string& label, bool ok, int before, int after, bool opened) {
    return format("SCROLL %s %s (scroll %d -> %d, opened=%s)", label, ok_failed(ok), before, after, yes_no(opened));
}

std::string ScrollTest::fling_line(const std::string& mode, bool ok, int drag, int glide) {
    return format("FLING %s %s (drag %d, glide %d)", mode, ok_failed(ok), drag, glide);
}

// The flick bound is strict and signed: a glide of 61 passes, while 60 or -80 fails. Any other
// mode is judged as a hold, where -2 to 2 passes.
bool ScrollTest::glide_ok(const std::string& mode, int glide) {
    return mode == "flick" ? glide > FLICK_GLIDE : std::abs(glide) <= HOLD_GLIDE;
}

Screen* ScrollTest::_screen() const {
    Main* m = main();
    return m ? dynamic_cast<Screen*>(m->screen()) : nullptr;
}

// Both parameters are taken by value so that they live in the coroutine's own frame; a reference
// to a caller's temporary could dangle once the task is suspended.
Task<> ScrollTest::_open(std::string name, Record args) {
    if (Main* m = main()) m->go_to(name, make_nav_args(std::move(args)));
    co_await wait(0.5);  // real time: past the new screen's input guard at any game speed
}

// Runs before the first screen is opened, so that every screen the scenarios visit is built with
// the rank and the cleared gates already in the save.
void ScrollTest::_prepare_save() {
    auto* save = singleton<SaveGame>();
    if (!save) return;
    Record& player = save->data["player"];
    if (!player.is_object()) player = Record::object();
    player["rank"] = PLAYER_RANK;
    clear_feature_gates(*save);
    save->save();
}

// --- Scenarios -----------------------------------------------------------------------------------

Task<> ScrollTest::_drag_on(TouchScroll* list, std::string label) {
    if (!list) {
        result(format("SCROLL %s FAILED (no list)", label));
        co_return;
    }
    // The input below may replace the screen and free the list, so after the drag it is read only
    // through this reference.
    NodeRef<TouchScroll> ref(list);
    Vec2 start = list->global_rect().position + Vec2(170, 200);
    int before = list->scroll_vertical();
    Node* screen_before = main()->screen();
    co_await drag(start, start + Vec2(0, -144), 12);  // 12 motions of 12 px up
    co_await plain_wait(0.3);
    // Three things count as opened by mistake: another screen, the coach, or a dim over the
    // current screen. The old screen's pointer is only compared here, not followed.
    bool opened = main()->screen() != screen_before || coach_showing() || dim_at_40(_screen());
    // A list that is gone reports its old offset, so the "after > before" test fails instead of
    // reading a freed node.
    int after = ref ? ref->scroll_vertical() : before;
    result(scroll_line(label, after > before && !opened, before, after, opened));
}

Task<> ScrollTest::_fling_test(TouchScroll* list) {
    NodeRef<TouchScroll> ref(list);
    for (std::string mode : {"flick", "hold"}) {
        if (!ref) {
            result(format("FLING %s FAILED (no list)", mode));
            continue;
        }
        Vec2 start = ref->global_rect().position + Vec2(170, 300);
        // Both modes start from the top, so the offset left by the flick does not shorten or
        // lengthen what the held drag can travel.
        ref->set_scroll_vertical(0);
        co_await wait(0.3);
        co_await press(start);
        // Six steps move the pointer 72 px for a flick and 24 px for a hold.
        double step = mode == "flick" ? 12.0 : 4.0;
        Vec2 at = start;
        for (int i = 0; i < 6; ++i) {
            at += Vec2(0, -step);
            co_await motion(at, Vec2(0, -12));
        }
        // Real time: the rest must outlast the sample window, which is real time too.
        if (mode == "hold") co_await wait(0.25);
        // Read before the release, so that the glide is only what the list moves after the finger
        // lifts: 70 here and 150 after the wait give a glide of 80, which passes for a flick and
        // fails for a hold.
        int drag = ref ? ref->scroll_vertical() : 0;
        co_await release(at);
        co_await plain_wait(1.5);
        int glide = (ref ? ref->scroll_vertical() : 0) - drag;
        result(fling_line(mode, glide_ok(mode, glide), drag, glide));
    }
}

Task<> ScrollTest::_hold_test(std::string kind) {
    Screen* s = _screen();
    // Both kinds of mark are handled through their common base, so the press, the capture and the
    // release below are the same for each.
    Holdable* mark = nullptr;
    if (kind == "hazards") mark = NodeSearch::first<HazardIcons>(s);
    else mark = NodeSearch::first<QuestSkulls>(s);
    if (!s || !mark) {
        result(format("HOLD %s FAILED (no %s on the event tab)", kind, kind));
        co_return;
    }
    NodeRef<Screen> screen(s);
    Vec2 at = mark->global_rect().position + Vec2(8, 8);
    co_await press(at);
    co_await wait(0.6);  // real time, as the hold timer of the marks is
    // Must be read while the press is still down, as the card is expected to vanish on release.
    bool shown = screen && screen->info_card() != nullptr;
    co_await capture(format("%s/hold_%s.png", out_dir(), kind));
    co_await release(at);
    co_await plain_wait(0.3);
    bool opened = screen && dim_at_40(screen.get());
    // A screen that has gone away gives false here, so the scenario fails rather than taking a
    // lost screen for a hidden card.
    bool hidden_after = screen && screen->info_card() == nullptr;
    result(format("HOLD %s %s (shown=%s hidden_after=%s quest_opened=%s)", kind,
                  ok_failed(shown && hidden_after && !opened), yes_no(shown), yes_no(hidden_after), yes_no(opened)));
}

Task<> ScrollTest::_tap_quest_row() {
    auto* qs = dynamic_cast<QuestScreen*>(_screen());
    // Works on the quest screen that is already open. Disabled and hidden buttons are skipped,
    // because a tap on one could not open the preview and would fail for the wrong reason.
    Button* row = qs ? NodeSearch::first<Button>(qs->list(), [](Button& b) { return !b.is_disabled() && b.is_visible_in_tree(); })
                     : nullptr;
    if (!row) {
        result("TAP row FAILED (no enabled quest row)");
        co_return;
    }
    NodeRef<QuestScreen> screen(qs);
    co_await tap(row->global_rect().position + Vec2(40, 20));
    co_await plain_wait(0.4);
    result(format("TAP row %s", ok_failed(screen && dim_at_40(screen.get()))));
}

Task<> ScrollTest::_settings_drag() {
    co_await _open("settings");
    auto* save = singleton<SaveGame>();
    // The drag may start on top of a setting's control. Comparing the whole settings map before
    // and after catches a change to any of them, without knowing which control lay under the
    // finger.
    Record before = save ? get_map(save->data, "settings") : Record::object();
    co_await _drag_on(NodeSearch::first<TouchScroll>(_screen()), "settings");
    Record after = save ? get_map(save->data, "settings") : Record::object();
    // Which setting moved, for whoever reads a failed run.
    if (before != after) log_info("settings before %s after %s", before.dump().c_str(), after.dump().c_str());
    result(format("SETTINGS toggle %s", ok_failed(before == after)));
}

Task<> ScrollTest::_nav_click() {
    co_await _open("home");
    co_await wait(0.1);
    auto navs = NodeSearch::all<NavButton>(_screen());
    // The tap goes to the second button found, index 1, so fewer than two would read past the end.
    if (navs.size() < 2) {
        result("NAV click FAILED (no monsters button in the dock)");
        co_return;
    }
    co_await tap(centre_of(*navs[1]));
    co_await plain_wait(0.4);
    result(format("NAV click %s", ok_failed(dynamic_cast<BoxScreen*>(_screen()) != nullptr)));
}

Task<> ScrollTest::_box_drag() {
    if (auto* save = singleton<SaveGame>()) {
        // Thirty more cards make the grid long enough to scroll even when the save began with an
        // empty box.
        for (int i = 0; i < 30; ++i) save->add_monster("slime_wood_1", 1);
        save->save();
    }
    co_await _open("box");
    auto* box = dynamic_cast<BoxScreen*>(_screen());
    // The drag starts on the third card, index 2, hence the minimum of three.
    if (!box || box->grid_cards().size() < 3 || !box->scroll()) {
        result("BOX DRAG FAILED (fewer than three box cards)");
        co_return;
    }
    NodeRef<BoxScreen> screen(box);
    Vec2 start = centre_of(*box->grid_cards()[2].get());
    co_await drag(start, start + Vec2(0, -120), 12);
    co_await plain_wait(0.4);
    bool still = screen && _screen() == screen.get();
    // The offset stays 0 when the drag opened another screen, so the line shows at once whether
    // the list failed to move or the card took the press.
    int offset = still && screen->scroll() ? screen->scroll()->scroll_vertical() : 0;
    result(format("BOX DRAG %s (scroll %d, still box=%s)", ok_failed(still && offset > 0), offset, yes_no(still)));
}

Task<> ScrollTest::_box_tap() {
    // Opens nothing itself: it needs the box screen that the box drag leaves behind, and fails if
    // that scenario ended elsewhere.
    auto* box = dynamic_cast<BoxScreen*>(_screen());
    if (!box || box->grid_cards().empty() || !box->scroll()) {
        result("BOX TAP FAILED (no box card)");
        co_return;
    }
    NodeRef<BoxScreen> screen(box);
    // Back to the top, so that the first card is in view and its centre can be tapped.
    box->scroll()->set_scroll_vertical(0);
    co_await wait(0.6);
    // Looked up only after the wait, so a grid rebuilt in the meantime cannot leave a stale card
    // pointer.
    MonCard* first = screen ? first_box_card(screen.get()) : nullptr;
    if (!first) {
        result("BOX TAP FAILED (no box card)");
        co_return;
    }
    co_await tap(centre_of(*first));
    co_await plain_wait(0.4);
    bool opened = dynamic_cast<MonsterScreen*>(_screen()) != nullptr;
    // The tap must end with the card it hit. The sell refusal showing on the new screen would mean
    // that the same tap also reached a button there.
    bool stray = NodeSearch::shows(_screen(), Progress::SELL_BLOCKED);
    result(format("BOX TAP %s (stray sell=%s)", ok_failed(opened && !stray), yes_no(stray)));
}

Task<> ScrollTest::_box_touch_tap() {
    // The mouse tap before this one leaves the monster screen open, so the box has to be opened
    // again.
    co_await _open("box");
    MonCard* first = first_box_card(_screen());
    if (!first) {
        result("BOX TOUCH TAP FAILED (no box card)");
        co_return;
    }
    co_await touch_tap(centre_of(*first));
    co_await plain_wait(0.4);
    bool opened = dynamic_cast<MonsterScreen*>(_screen()) != nullptr;
    bool stray = NodeSearch::shows(_screen(), Progress::SELL_BLOCKED);
    result(format("BOX TOUCH TAP %s (opened=%s, stray sell=%s)", ok_failed(opened && !stray), yes_no(opened),
                  yes_no(stray)));
}

Task<> ScrollTest::_swipe_back(int distance) {
    auto* save = singleton<SaveGame>();
    const Record& box = save ? get_list(save->data, "box") : Record::array();
    Record args = Record::object();
    // With an empty box the uid falls back to 0.
    args["uid"] = box.empty() ? Record(0) : Record(get_int(box[0], "uid"));
    args["back"] = "box";
    co_await _open("monster", args);
    co_await drag(Vec2(6, 400), Vec2(6.0 + distance, 402), 10);  // from inside the edge band
    co_await plain_wait(0.4);
    Screen* now = _screen();
    bool back = dynamic_cast<BoxScreen*>(now) != nullptr;
    // The expected result follows from the distance: 40 px ends at x 46 and must stay on the
    // monster screen, 200 px ends at x 206 and must lead back to the box.
    bool want = distance > 100;
    // Printed to show a screen left standing off its place; it does not affect the verdict.
    int x = now ? static_cast<int>(std::lround(now->position().x)) : 0;
    result(format("SWIPE BACK %d px %s (back=%s, x=%d)", distance, ok_failed(back == want), yes_no(back), x));
}

Task<> ScrollTest::_stuck_press_test() {
    auto* save = singleton<SaveGame>();
    if (!save) co_return;
    // A newly added monster gives a uid that is sure to be in the box, whatever the earlier
    // scenarios did.
    Record m = save->add_monster("slime_wood_1", 1);
    save->save();
    Record args = Record::object();
    args["uid"] = get_int(m, "uid");
    args["back"] = "box";
    if (Main* root = main()) root->go_to("monster", make_nav_args(args));
    co_await wait(0.6);
    auto* ms = dynamic_cast<MonsterScreen*>(_screen());
    if (ms && ms->scroll()) ms->scroll()->set_scroll_vertical(ms->scroll()->largest_offset());
    co_await plain_wait(0.3);
    // Fetched again because the screen may have changed during the wait, which would leave the
    // earlier pointer stale.
    ms = dynamic_cast<MonsterScreen*>(_screen());
    Button* sell = NodeSearch::last<Button>(ms, [](Button& b) {
        return b.is_visible_in_tree() && NodeSearch::reads_as(b.shown_text(), "Sell for %d gold");
    });
    if (!sell) {
        result("STUCK PRESS FAILED (no sell button)");
        co_return;
    }
    NodeRef<MonsterScreen> screen(ms);
    Vec2 start = centre_of(*sell);
    // The finger goes down on the sell button and leaves it as a drag. If the button still thought
    // itself pressed, the unrelated tap that follows could set it off and bring up the sell
    // question.
    co_await touch_swipe(start, start + Vec2(0, 90), 10);  // 10 finger moves of 9 px down
    co_await plain_wait(0.3);
    co_await touch_tap(Vec2(90, 150));
    co_await plain_wait(0.4);
    bool asked = NodeSearch::shows(_screen(), "Sell %s for %d gold?", false);
    result(format("STUCK PRESS %s (sell dialog opened=%s)", ok_failed(!asked), yes_no(asked)));
}

Task<> ScrollTest::_claim_keeps_scroll_test() {
    // Large counts for several events, so that there are finished missions to claim.
    if (auto* missions = singleton<Missions>())
        for (const char* event : {"quest_clear", "stamina", "summon", "fuse", "evolve"}) missions->track(event, 500);
    Record args = Record::object();
    args["tab"] = "missions";
    co_await _open("more", args);
    auto* more = dynamic_cast<MoreScreen*>(_screen());
    TouchScroll* list = more ? more->scroll() : nullptr;
    if (!list) {
        result("CLAIM SCROLL FAILED (no mission list)");
        co_return;
    }
    NodeRef<TouchScroll> ref(list);
    // An offset well away from 0 makes a jump back to the top visible.
    list->set_scroll_vertical(400);
    co_await frame();
    if (!ref) co_return;
    // Read back rather than taken as 400, since a short list may not reach that far.
    int before = ref->scroll_vertical();
    Rect2 view = ref->global_rect();
    Button* claim = NodeSearch::last<Button>(ref.get(), [&](Button& b) {
        // Only a button that overlaps the visible part of the list will do, as a player could not
        // press one that is scrolled out of sight.
        return !b.is_disabled() && b.is_visible_in_tree() && NodeSearch::reads_as(b.shown_text(), "Claim!") &&
               b.global_rect().intersection(view).has_area();
    });
    if (!claim) {
        result(format("CLAIM SCROLL FAILED (no claimable mission in view at %d)", before));
        co_return;
    }
    // The signal is emitted directly, so no pointer input can move the list and any change of
    // offset comes from the claim itself.
    claim->pressed.emit();
    co_await frames(3);
    int after = ref ? ref->scroll_vertical() : 0;
    // Two pixels of drift are allowed: 400 to 401 passes and 400 to 0 fails. The second test also
    // rejects a list that ends at the very top, such as 1 to 0.
    bool ok = std::abs(after - before) <= 2 && after > 0;
    result(format("CLAIM SCROLL %s (before %d, after %d)", ok_failed(ok), before, after));
}

Task<> ScrollTest::_gear_hold_test() {
    co_await _open("home");
    co_await wait(0.1);
    Screen* home = _screen();
    // A fixed point relative to the home screen's origin, so it must be changed together with the
    // gear's place in the layout.
    Vec2 gear = (home ? home->global_position() : Vec2()) + Vec2(336, 62);
    co_await touch_down(gear);
    co_await plain_wait(2.3);  // game time, as the gear's 2 s hold timer is
    co_await touch_up(gear);
    co_await plain_wait(0.4);
    Screen* now = _screen();
    // The menu is searched for inside the current screen, so holding the gear must add it there
    // and not navigate away.
    bool menu = NodeSearch::first<TestMenu>(now) != nullptr;
    bool stayed = dynamic_cast<HomeScreen*>(now) != nullptr;
    result(format("GEAR HOLD %s (menu=%s, stayed home=%s)", ok_failed(menu && stayed), yes_no(menu), yes_no(stayed)));

    // Home is opened afresh so that the menu from the hold does not cover the gear when it is
    // tapped.
    co_await _open("home");
    co_await wait(0.1);
    co_await touch_tap(gear);
    co_await plain_wait(0.5);
    result(format("GEAR TAP %s", ok_failed(dynamic_cast<SettingsScreen*>(_screen()) != nullptr)));
}

Task<int> ScrollTest::run() {
    if (!main() || !singleton<SaveGame>()) {
        result("SCROLL FAILED (the root or the save is missing)");
        // Returns 0 on purpose even here: failures are reported through the printed FAILED lines,
        // not through this value.
        co_return 0;
    }
    _prepare_save();

    Record tower = Record::object();
    tower["kind"] = "tower";
    co_await _open("quests", tower);
    {
        auto* qs = dynamic_cast<QuestScreen*>(_screen());
        co_await _drag_on(NodeSearch::first<TouchScroll>(qs), "quests");
        // The list is looked up again from the current screen, because the drag before it may have
        // replaced the one it was given.
        co_await _fling_test(NodeSearch::first<TouchScroll>(_screen()));
    }

    Record event = Record::object();
    event["kind"] = "event";
    co_await _open("quests", event);
    // This and the next two scenarios all use the event tab opened just above.
    co_await _hold_test("hazards");
    co_await _hold_test("skulls");
    co_await _tap_quest_row();

    Record missions = Record::object();
    missions["tab"] = "missions";
    co_await _open("more", missions);
    {
        auto* more = dynamic_cast<MoreScreen*>(_screen());
        co_await _drag_on(more ? more->scroll() : nullptr, "missions");
    }

    co_await _settings_drag();
    co_await _nav_click();
    co_await _box_drag();
    co_await _box_tap();
    co_await _box_touch_tap();
    // One distance on each side of the threshold, each opening its own monster screen.
    co_await _swipe_back(40);
    co_await _swipe_back(200);
    co_await _stuck_press_test();
    co_await _claim_keeps_scroll_test();
    co_await _gear_hold_test();
    co_return 0;
}

}  // namespace vt
