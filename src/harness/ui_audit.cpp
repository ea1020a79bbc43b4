/*
 * Drives the running game through a fixed tour of screens and staged states, captures each under a
 * running number and checks its layout, printing one line per finding. The save is wiped and
 * rebuilt as an advanced player when the mode enters the tree, and run() then awaits the passes in
 * turn. A pass reaches a state by navigating, calling a screen's methods or editing the save in
 * place, waits for it to settle and hands it to _audit. Some edits are undone within their pass,
 * while others, such as added items, carry over to later ones. The issue and remark counters feed
 * the closing verdict.
 */
#include "harness/ui_audit.h"

#include <cmath>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "harness/layout_audit.h"
#include "harness/test_menu.h"
#include "services/coach.h"
#include "services/endgame.h"
#include "services/game_data.h"
#include "services/lang.h"
#include "services/layout.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/coop_screen.h"
#include "ui/keyboard_bar.h"
#include "ui/main.h"
#include "ui/monster_rect.h"
#include "ui/more_screen.h"
#include "ui/onboard_screen.h"
#include "ui/quest_screen.h"
#include "ui/results_screen.h"
#include "ui/screen.h"
#include "ui/summon_capsule.h"
#include "ui/summon_screen.h"

namespace vt {

namespace {

DevMode::SetUp audit_setup() {
    DevMode::SetUp s;
    s.run_while_paused = true;
    s.out_dir = "tools/out/ui";
    return s;
}

NavArgs nav(Record r = Record::object()) { return make_nav_args(std::move(r)); }

// Depth-first search that tests a node before its children, so the root itself can be the match
// and the earliest one in child order wins. A null root gives null, which lets callers pass
// _screen() without checking it.
template <class T>
T* first_under(Node* root) {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (const auto& c : root->children())
        if (T* t = first_under<T>(c.get())) return t;
    return nullptr;
}

Record level_up(const char* form, int level, int ups) { return Record{{"form", form}, {"level", level}, {"ups", ups}}; }

// The optional keys are written just when they carry something: a plain drop has no "boss_reward"
// and no "const" key at all, rather than false or 0.
Record drop(const char* form, bool fresh, bool boss = false, int constellation = 0) {
    Record d{{"form", form}, {"new", fresh}};
    if (boss) d["boss_reward"] = true;
    if (constellation > 0) d["const"] = constellation;
    return d;
}

// Navigation arguments, built outside the coroutines (GCC 12 mishandles braced records of string
// literals held across a co_await).
Record with(const std::string& key, const std::string& value) { return Record{{key, value}}; }
Record monster_args(int64_t uid, const std::string& tab) { return Record{{"uid", uid}, {"tab", tab}}; }
Record coop_args(const std::string& mode, const std::string& code) {
    Record r{{"mode", mode}};
    if (!code.empty()) r["code"] = code;
    return r;
}
Record cleared_mark() { return Record{{"turns", 9}, {"best_turns", 9}}; }
Record gift_reward() { return Record{{"gems", 1}}; }

// Each made-up result is a win with a speed clear; the cases differ in turns, hits and damage.
Record won(int turns, int hits, int64_t damage) {
    return Record{{"win", true}, {"turns", turns}, {"max_hits", hits}, {"damage", damage}, {"speed_clear", true}};
}

// Falls back to a record holding nothing but the id when the catalog is absent or lacks the quest,
// so a caller that needs real quest data has to check the catalog first, as _battle_states does.
Record quest_of(const std::string& id) {
    GameData* gd = singleton<GameData>();
    return gd && gd->quests.contains(id) ? gd->quests[id] : Record{{"id", id}};
}

Record results_args(Record quest, Record result, Record rewards) {
    return Record{{"quest", std::move(quest)}, {"result", std::move(result)}, {"rewards", std::move(rewards)}};
}

// The made-up results screens: "results", "results_long", "results_wrap", "results_monster_popup".
Record results_case(const std::string& state) {
    if (state == "results")
        return results_args(quest_of("story_verdant_1_normal"), won(9, 12, 123456),
                            Record{{"exp", 54}, {"gold", 367}, {"gems", 5}, {"drops", Record::array({drop("slime_wood_1", true)})},
                                   {"items", Record{{"shard_wood_s", 2}, {"exp_s", 1}, {"egg_hp", 1}}},
                                   {"level_ups", Record::array({level_up("drake_fire_1", 11, 1)})}, {"rank_ups", 1}});
    if (state == "results_long") {
        // Four level-ups at once, each ending at level 11 after 3 ups, make the list long; the
        // gift, the joined monster, the luck chest and the rank-up are added to crowd the same
        // screen further.
        Record ups = Record::array();
        for (const char* f : {"spirit_fire_1", "mage_fire_1", "drake_fire_1", "knight_fire_1"}) ups.push_back(level_up(f, 11, 3));
        return results_args(
            quest_of("story_verdant_5_normal"), won(4, 5, 120739),
            Record{{"exp", 240}, {"gold", 1800}, {"gems", 5}, {"gift", "10 summon tickets in your Gifts"}, {"joined", "frog_water_1"},
                   {"fp", 20}, {"luck_chests", 1},
                   {"drops", Record::array({drop("slime_wood_1", true, true), drop("beast_wood_1", false, false, 2),
                                            drop("turtle_wood_1", true)})},
                   {"items", Record{{"shard_wood_s", 2}, {"exp_s", 1}, {"egg_spd", 1}}}, {"rank_ups", 1}, {"level_ups", ups}});
    }
    if (state == "results_wrap") {
        Record extreme = quest_of("story_ember_5_extreme");
        // The name is replaced by a long one, so the case does not depend on how long the
        // catalog's own name is.
        extreme["name"] = "Descent of Inferno Dragonlord (Extreme)";
        return results_args(extreme, won(19, 7, 6470650),
                            Record{{"exp", 572}, {"gold", 1910}, {"gems", 11}, {"fp", 10}, {"luck_chests", 1},
                                   {"items", Record{{"shard_fire_s", 2}, {"shard_fire_l", 1}, {"exp_m", 2}, {"egg_atk", 1}}}});
    }
    // Reached by "results_monster_popup" and by any state name not matched above, so a misspelt
    // state quietly shows this plain reward of 54 exp and 367 gold instead of failing.
    return results_args(quest_of("story_verdant_1_normal"), won(9, 12, 123456), Record{{"exp", 54}, {"gold", 367}});
}

}  // namespace

UiAudit::UiAudit() : DevMode(MODE, audit_setup()) {}

// The base class enters first, then the save is replaced, so the screens run() visits later find
// the staged player.
void UiAudit::_enter_tree() {
    DevMode::_enter_tree();
    _set_up_save();
}

// Replaces the loaded save with a staged one: reset() comes first, so whatever progress it held is
// gone once the audit starts. Without a SaveGame it does nothing, and run() then reports the
// missing service.
void UiAudit::_set_up_save() {
    SaveGame* save = singleton<SaveGame>();
    if (!save) return;
    save->reset();
    save->debug_setup();
    Record& d = save->data;
    d["player"]["rank"] = 20;
    // Marks the gate quest of each story-locked feature as cleared, so the tour finds them
    // unlocked. _coop_states later takes the arena's gate away again for a moment.
    for (const Progress::Feature& f : Progress::FEATURE_STORY) d["cleared"][f.gate] = Record{{"turns", 20}};
    d["gems"] = 500;
    for (std::string item : std::vector<std::string>{"exp_m", "egg_atk", "shard_fire_s", "prism", "summon_ticket"}) save->add_item(item, 5);
    // run() finds this monster again as the last entry of the box and uses its uid for the monster
    // pages, so a monster added after it here would take its place.
    Record kai = save->add_monster("drake_fire_4", 60);
    if (auto* eg = singleton<Endgame>()) {
        Record runes = eg->roll_runes("extreme", 4);
        // The roll may come back empty; the monster then stays without a rune and the audit goes
        // on.
        if (!runes.empty()) {
            save->save();
            eg->equip(get_int(kai, "uid"), get_int(runes[0], "uid"));
        }
    }
    d["settings"]["sfx"] = false;
    d["settings"]["music"] = false;
    save->set_setting("sfx", Record(false));
    if (auto* coach = singleton<Coach>()) coach->enabled = false;
}

// Gives null when there is no root or when what it shows is not a Screen. Passes call it again
// after each wait instead of keeping the pointer, because navigation may have replaced the screen
// meanwhile.
Screen* UiAudit::_screen() const { return main() ? dynamic_cast<Screen*>(main()->screen()) : nullptr; }

// For layout rule breaks. These count as issues, apart from the remarks, and the final line prints
// the two totals separately.
void UiAudit::_report(const std::string& state, const std::string& element, const std::string& rule) {
    ++_issues;
    result(format("UIAUDIT %s %s %s", state, element, rule));
}

// For trouble that is not a layout finding, such as a missing text field. It leaves the issue
// count alone but is enough to fail a strict run.
void UiAudit::_remark(const std::string& line) {
    ++_remarks;
    result(line);
}

// Waits one frame so that the latest changes are drawn, captures, then checks the whole tree from
// its root, so popups and overlays outside the current screen are covered too. The state name is
// taken by value because the coroutine frame must own it across the waits. The number _n rises
// before the capture and ends up as the "screens" total.
Task<> UiAudit::_audit(std::string state) {
    co_await frame();
    ++_n;
    co_await capture_numbered(state);
    // Without a Layout service the check falls back to a width of 360.
    double width = singleton<Layout>() ? Layout::WIDTH : 360.0;
    for (const LayoutAudit::Finding& f : LayoutAudit(width).audit(tree() ? tree()->root() : nullptr))
        _report(state, f.element, f.rule);
}

// The usual path to a state: navigate, let the screen settle for wait_s seconds, audit. States
// that need a further step after navigation call go_to, wait and _audit themselves.
Task<> UiAudit::_visit(std::string state, std::string screen, Record args, double wait_s) {
    if (main()) main()->go_to(screen, nav(std::move(args)));
    co_await wait(wait_s);
    co_await _audit(state);
}

// Focuses the first text field of the current screen with the confirm bar forced on, and audits
// the result. A screen without a field gives a remark and no capture.
Task<> UiAudit::_keyboard_case(std::string state) {
    Screen* s = _screen();
    NodeRef<LineEdit> field(first_under<LineEdit>(s));
    if (!field) {
        _remark(format("UIAUDIT %s no text field", state));
        co_return;
    }
    // A static flag shared by all screens, set after the early return above so that it cannot stay
    // on when there is no field. It has to be cleared before leaving, or later captures would run
    // with it still set.
    Screen::force_keyboard_bar = true;
    field->grab_focus();
    co_await wait(0.3);
    // Fetched again because the screen may have changed during the wait; the field is held by a
    // NodeRef and checked before its focus is released for the same reason.
    s = _screen();
    KeyboardBar* bar = s ? s->keyboard_bar() : nullptr;
    if (!bar || !bar->is_visible_in_tree()) _remark(format("UIAUDIT %s keyboard confirm bar missing", state));
    co_await _audit(state);
    if (field) field->release_focus();
    Screen::force_keyboard_bar = false;
    co_await wait(0.1);
}

// Collects the matches first and presses them afterwards, because a press may rebuild the screen
// and destroy the controls being walked. The NodeRefs skip buttons that an earlier press removed,
// so the returned number is how many matched, not how many were pressed.
int UiAudit::_press_buttons(const std::function<bool(Button&)>& which) {
    std::vector<NodeRef<Button>> picked;
    for (Control* c : LayoutAudit::visible_controls(_screen()))
        if (auto* b = dynamic_cast<Button*>(c); b && which(*b)) picked.emplace_back(b);
    for (auto& b : picked)
        if (b) b->press();
    return static_cast<int>(picked.size());
}

// Calls the flow's steps directly instead of tapping through it, so no name has to be typed to
// reach the starter choice. The keyboard case runs while the name field is on screen. The pass
// relies on run() having checked main().
Task<> UiAudit::_onboarding() {
    // The language is taken as chosen, so the flow opens on the welcome.
    if (auto* save = singleton<SaveGame>(); save && singleton<Lang>()) save->data["settings"]["lang"] = singleton<Lang>()->code;
    main()->go_to("onboard");
    co_await wait(0.6);
    co_await _audit("onboard_welcome");
    if (auto* o = dynamic_cast<OnboardScreen*>(_screen())) o->_name_step();
    co_await wait(0.3);
    co_await _audit("onboard_name");
    co_await _keyboard_case("onboard_name_keyboard");
    if (auto* o = dynamic_cast<OnboardScreen*>(_screen())) o->_starter_step();
    co_await wait(0.3);
    if (auto* o = dynamic_cast<OnboardScreen*>(_screen())) o->_select(1);
    co_await wait(0.3);
    co_await _audit("onboard_starter");
    main()->go_to("settings");
    co_await wait(0.4);
    co_await _keyboard_case("settings_keyboard");
}

Task<> UiAudit::_main_screens() {
    for (std::string name : std::vector<std::string>{"home", "settings", "shop", "summon"}) {
        co_await _visit(name, name, Record::object(), 0.6);
        if (name == "home") {
            // The first toggle opens the stamina info for its capture and the second closes it, so
            // it does not cover the login calendar.
            if (Screen* s = _screen()) s->toggle_stamina_info();
            co_await wait(0.3);
            co_await _audit("home_stamina_info");
            if (Screen* s = _screen()) s->toggle_stamina_info();
            if (auto* save = singleton<SaveGame>()) save->data["login"]["total"] = 2;
            if (Screen* s = _screen()) s->spawn(s->login_calendar(Record::object()));
            co_await wait(0.3);
            co_await _audit("home_login_calendar");
            // Goes home afresh once the calendar has been captured, rather than closing it by
            // hand.
            main()->go_to("home");
            co_await wait(0.4);
        }
        if (name == "summon") {
            if (Screen* s = _screen()) {
                // Lines up one capsule per rarity in a single capture: x is 60 + 80 * (rarity -
                // 2), so rarities 2 to 5 stand at 60, 140, 220 and 300. Only rarity 5 gets the
                // gold flag.
                for (int rarity = 2; rarity <= 5; ++rarity) {
                    const SummonScreen::RarityLook& look = SummonScreen::look_of(rarity);
                    auto* cap = s->make_child<SummonCapsule>();
                    cap->color = look.glow;
                    cap->metal = look.metal;
                    cap->gold = rarity == 5;
                    cap->set_z_index(30);
                    cap->set_position(Vec2(60 + 80 * (rarity - 2), 470));
                }
            }
            co_await wait(0.4);
            co_await _audit("summon_capsules");
            // Opens the summon screen anew, so the switch below acts on a fresh screen instead of
            // the one the capsules were added to.
            main()->go_to("summon");
            co_await wait(0.5);
            if (auto* s = dynamic_cast<SummonScreen*>(_screen())) s->_switch(1);
            co_await wait(0.3);
            co_await _audit("summon_friend");
        }
    }
}

Task<> UiAudit::_quest_states() {
    SaveGame* save = singleton<SaveGame>();
    for (std::string kind : std::vector<std::string>{"story", "daily", "event", "tower", "abyss"})
        co_await _visit("quests_" + kind, "quests", with("kind", kind), 0.5);

    // Overrides the weekly event through the save. The key is set before navigating, so the
    // screens are built with it, and erased before the region capture, which must show the list
    // without the forced event.
    save->data["debug_event"] = std::string("pirates");
    co_await _visit("quests_event_raid", "quests", with("kind", "event"), 0.5);
    co_await _visit("home_raid_week", "home", Record::object(), 0.5);
    save->data.erase("debug_event");
    co_await _visit("quests_region", "quests", with("region", "verdant"), 0.5);

    save->data["debug_event"] = std::string("stamina");
    main()->go_to("quests", nav(with("region", "cove")));
    co_await wait(0.4);
    if (auto* q = dynamic_cast<QuestScreen*>(_screen())) {
        // Sets the difficulty on the live screen and renders again, so the capture shows the
        // extreme quests while the "stamina" event is forced.
        q->_difficulty = std::string("extreme");
        q->_render();
    }
    co_await wait(0.4);
    co_await _audit("quests_region_extreme_sale");
    save->data.erase("debug_event");
}

// Stages a player without the arena, presses the home screen's co-op door and checks where it
// leads, then restores the arena and captures the co-op room, its quest picker and the helper
// choice. The five quests marked cleared on the way stay cleared for the passes that follow.
Task<> UiAudit::_coop_states() {
    SaveGame* save = singleton<SaveGame>();
    Record& d = save->data;
    // An arena-less player: the co-op door of the home screen must lead to the arena's co-op.
    std::string gate;
    for (const Progress::Feature& f : Progress::FEATURE_STORY)
        if (std::string(f.key) == "arena") gate = f.gate;
    // A null record stands for "was not cleared", so the restore below puts the gate back just
    // when it existed. The seen features are kept the same way, since the arena and co-op entries
    // are removed along with the gate.
    Record kept_gate = d["cleared"].contains(gate) ? d["cleared"][gate] : Record();
    d["cleared"].erase(gate);
    Record seen = d.contains("seen_features") ? d["seen_features"] : Record::object();
    if (d["seen_features"].is_object()) {
        d["seen_features"].erase("arena");
        d["seen_features"].erase("coop");
    }
    co_await _visit("home_coop_only", "home", Record::object(), 0.5);
    int doors = _press_buttons([](Button& b) { return starts_with(b.text(), "CO-OP"); });
    co_await wait(0.5);
    co_await _audit("arena_coop_only");
    Node* now = main()->screen();
    std::string type = now ? now->name() : "none";
    // The door passes if at least one button starting with "CO-OP" was pressed and the new
    // screen's name contains "Arena". The verdict is printed through result() directly, so it
    // changes neither the issue nor the remark count.
    bool arena = type.find("Arena") != std::string::npos;
    result(format("UIAUDIT-CHECK coop door %s (screen %s)", doors > 0 && arena ? "OK" : "FAILED", type));
    if (!kept_gate.is_null()) d["cleared"][gate] = kept_gate;
    d["seen_features"] = seen;

    for (std::string id : std::vector<std::string>{"story_verdant_1_normal", "story_verdant_2_normal", "story_verdant_5_normal",
                           "story_ember_1_normal", "story_verdant_1_hard"})
        d["cleared"][id] = cleared_mark();
    co_await _visit("coop_host", "coop", coop_args("host", "MHRB7"), 0.6);
    if (auto* c = dynamic_cast<CoopScreen*>(_screen())) {
        // Picks the quest by setting the id and refreshing the card, without going through the
        // picker; the picker is opened and captured separately after this.
        c->_quest_id = std::string("story_verdant_5_normal");
        c->_refresh_quest_card();
    }
    co_await wait(0.2);
    co_await _audit("coop_host_long_name");
    if (auto* c = dynamic_cast<CoopScreen*>(_screen())) c->_open_picker();
    co_await wait(0.4);
    co_await _audit("coop_quest_picker");
    main()->go_to("home");
    co_await wait(0.3);

    // The helper choice of a quest's preview.
    main()->go_to("quests", nav(with("region", "verdant")));
    co_await wait(0.4);
    GameData* gd = singleton<GameData>();
    if (auto* q = dynamic_cast<QuestScreen*>(_screen()); q && gd && gd->quests.contains("story_verdant_5_hard"))
        q->spawn(q->_preview(quest_of("story_verdant_5_hard")));
    co_await wait(0.4);
    co_await _audit("quest_helper_pick");
    // Recognises a helper's button by its first child, a MonsterRect, and picks by position: the
    // left edge must lie strictly between 100 and 200. A change to the helper row's spacing can
    // leave this matching nothing, and the capture would then show the first choice again.
    _press_buttons([](Button& b) {
        Node* first = b.child_count() > 0 ? b.child(0) : nullptr;
        double x = b.global_rect().position.x;
        return dynamic_cast<MonsterRect*>(first) && x > 100 && x < 200;
    });
    co_await wait(0.3);
    co_await _audit("quest_helper_second");
    _press_buttons([](Button& b) { return b.text() == "Back"; });
    co_await wait(0.2);
}

// Shows the box and the pages of one monster, kai, under changing conditions. Each block edits the
// save, captures and then undoes its main edit: the lock is released, the copies are removed and
// the level is put back. The items added for the power page stay.
Task<> UiAudit::_collection_states(int64_t kai) {
    SaveGame* save = singleton<SaveGame>();
    co_await _visit("box", "box", Record::object(), 0.5);
    for (std::string tab : std::vector<std::string>{"info", "power", "evolve", "rune"})
        co_await _visit("monster_" + tab, "monster", monster_args(kai, tab), 0.5);
    Record box = get_list(save->data, "box");
    if (!box.empty())
        co_await _visit("monster_evolve_t1", "monster", monster_args(get_int(box[0], "uid"), "evolve"), 0.5);
    if (Record* m = save->find_monster(kai)) (*m)["locked"] = true;
    co_await _visit("monster_locked", "monster", monster_args(kai, "info"), 0.5);
    if (Record* m = save->find_monster(kai)) (*m)["locked"] = false;

    // Merge tags: six copies of a starter's first form.
    std::vector<int64_t> copies;
    // The uids are kept so that exactly these six copies, at levels 1 to 6, can be removed after
    // the merge captures.
    for (int level = 1; level <= 6; ++level) copies.push_back(get_int(save->obtain("drake_fire_1", level), "uid"));
    save->save();
    co_await _visit("box_merge_tags", "box", Record::object(), 0.5);
    // Takes the first drake_fire_4 in the box and falls back to kai when there is none.
    int64_t target = kai;
    for (const Record& m : get_list(save->data, "box"))
        if (get_str(m, "form") == "drake_fire_4") {
            target = get_int(m, "uid");
            break;
        }
    co_await _visit("monster_merge", "monster", monster_args(target, "info"), 0.5);
    for (int64_t uid : copies) save->remove_monster(uid);
    save->save();

    // Power-up with every item at the form's maximum level.
    for (std::string item : std::vector<std::string>{"exp_s", "exp_m", "exp_l", "egg_hp", "egg_atk", "egg_spd"}) save->add_item(item, 3);
    // Looked up afresh because the box has grown and shrunk since the last lookup. The old level
    // is remembered, and it also serves as the maximum when the form has no "max_level", which
    // leaves the monster unchanged.
    Record* m = save->find_monster(kai);
    int64_t level = m ? get_int(*m, "level", 1) : 1;
    GameData* gd = singleton<GameData>();
    if (m && gd) (*m)["level"] = get_int(gd->form(get_str(*m, "form")), "max_level", level);
    save->save();
    co_await _visit("monster_power_maxed_all_items", "monster", monster_args(kai, "power"), 0.5);
    if (Record* k = save->find_monster(kai)) (*k)["level"] = level;
    save->save();
}

// Begins with a behaviour check: one mail is sent, all mail is claimed, and the gifts tab is drawn
// again. A "(" still in the tab's text means that its counter did not go away, and that becomes a
// remark. The tabs of both screens are captured after that, the gifts tab with its mail already
// claimed.
Task<> UiAudit::_more_and_arena() {
    Missions* missions = singleton<Missions>();
    if (missions) missions->send_mail("Audit gift", gift_reward());
    main()->go_to("more", nav(with("tab", "gifts")));
    co_await wait(0.4);
    if (missions) missions->claim_all_mail();
    if (auto* more = dynamic_cast<MoreScreen*>(_screen())) more->_gifts();
    co_await wait(0.2);
    if (auto* more = dynamic_cast<MoreScreen*>(_screen())) {
        Button* tab = more->tab_button("gifts");
        if (tab && contains(tab->text(), "("))
            _remark(format("UIAUDIT more_gifts tab counter stayed after claiming: %s", tab->text()));
    }
    for (std::string tab : std::vector<std::string>{"missions", "gifts", "runes", "sigils", "dex", "profile", "updates"})
        co_await _visit("more_" + tab, "more", with("tab", tab), 0.5);
    for (std::string tab : std::vector<std::string>{"rush", "stadium", "ranks", "coop"})
        co_await _visit("arena_" + tab, "arena", with("tab", tab), 0.8);
    co_await _visit("coop_join", "coop", coop_args("join", ""), 0.5);
}

Task<> UiAudit::_results_states() {
    for (std::string state : std::vector<std::string>{"results", "results_long"})
        co_await _visit(state, "results", results_case(state), 0.8);
    main()->go_to("results", nav(results_case("results_wrap")));
    co_await wait(0.5);
    // Puts a four-digit rank into the tag, when the screen has one, so the wrap case is also
    // checked with a wide tag.
    if (auto* r = dynamic_cast<ResultsScreen*>(_screen()); r && r->rank_tag()) r->rank_tag()->set_text(std::string("RANK #1234"));
    co_await _audit("results_wrap");
    main()->go_to("results", nav(results_case("results_monster_popup")));
    co_await wait(0.5);
    if (Screen* s = _screen()) s->monster_popup("drake_fire_3", 30);
    co_await wait(0.4);
    co_await _audit("results_monster_popup");
}

// Starts a real quest and stages the moments that are hard to meet by chance: a moving shot, the
// boss cut-in, the boss bars and the repel push. It ends early, without a remark, if the quest is
// absent or the battle or its enemy goes away.
Task<> UiAudit::_battle_states() {
    GameData* gd = singleton<GameData>();
    SaveGame* save = singleton<SaveGame>();
    if (!gd || !gd->quests.contains("story_verdant_5_normal")) co_return;
    // Refilled first, so that starting the quest does not depend on the stamina earlier passes
    // left.
    save->refill_stamina();
    main()->start_quest(quest_of("story_verdant_5_normal"));
    co_await wait(1.8);
    co_await _audit("battle");
    // Held by a NodeRef because the shot may end the battle during the waits; it is tested again
    // after the long ones before anything is called on it.
    NodeRef<Battle> battle(dynamic_cast<Battle*>(main()->screen()));
    if (!battle) co_return;
    battle->launch(Vec2(0.55, -1).normalized());
    co_await wait(0.35);
    co_await _audit("battle_moving");
    co_await wait(4.0);
    if (!battle) co_return;
    NodeRef<BattleEnemy> enemy;
    if (!battle->enemies.empty()) enemy = battle->enemies[0];
    if (enemy && battle->hud) battle->hud->spawn(battle->hud->boss_cutin(enemy.get(), "METEOR STORM"));
    co_await wait(0.4);
    co_await _audit("boss_cutin");
    co_await wait(2.0);
    if (!battle || !enemy) co_return;
    // Turns an ordinary enemy into a boss with three bars of 10000 and 6000 hp against a bar_max
    // of 10000, so the display shows a partly drained bar. The HUD has to be refreshed, as the
    // fields are set directly.
    enemy->is_boss = true;
    enemy->bars = {10000, 10000, 10000};
    enemy->bar_max = 10000;
    enemy->hp = 6000;
    if (battle->hud) battle->hud->refresh_boss();
    co_await wait(0.2);
    co_await _audit("boss_bars");

    // The repel push: a unit beside the enemy is thrown away from it and off its line.
    if (!battle || !enemy || battle->units.empty() || !battle->units[0]->body || !enemy->body) co_return;
    BattleUnit* u = battle->units[0];
    Vec2 centre = enemy->body->pos;
    // Places the unit level with the enemy, 30 beyond its radius, so its off-axis distance starts
    // at 0 and any later value comes from the push. sync_from_body() then brings the unit in line
    // with the moved body.
    u->body->pos = centre + Vec2(enemy->body->radius + 30, 0);
    u->sync_from_body();
    double d0 = (u->body->pos - centre).length();
    co_await battle->_repel(enemy, Color(1, 1, 1));
    if (!battle || !enemy || !u->body) co_return;
    Vec2 now = u->body->pos;
    double dist = (now - centre).length();
    double off = std::abs(now.y - centre.y);
    // The push must add more than 40 to the distance and end more than 20 off the enemy's height.
    // With a radius of 50, d0 is 80, so a unit ending at distance 130 and 25 off passes, while one
    // thrown straight sideways to 200 fails.
    bool ok = dist > d0 + 40 && off > 20;
    result(format("REPEL %s (dist %d -> %d, off-axis %d)", ok ? "OK" : "FAILED", static_cast<int>(d0),
                  static_cast<int>(dist), static_cast<int>(off)));
    co_await _audit("boss_repel");
}

// Runs last because it wipes the save the other passes were staged on. Mail and items are emptied
// after the setup, so lists and counters show their empty state.
Task<> UiAudit::_fresh_player_pass() {
    SaveGame* save = singleton<SaveGame>();
    save->reset();
    save->debug_setup();
    save->data["mail"] = Record::array();
    save->data["items"] = Record::object();
    save->save();
    for (std::string name : std::vector<std::string>{"home", "box", "shop", "summon"}) co_await _visit("fresh_" + name, name, Record::object(), 0.6);
    // An empty deck gives uid 0, and the monster pages are then opened with that.
    int64_t first = save->deck().empty() ? 0 : to_int(save->deck()[0], 0);
    for (std::string tab : std::vector<std::string>{"info", "power", "evolve"})
        co_await _visit("fresh_monster_" + tab, "monster", monster_args(first, tab), 0.5);
    for (std::string tab : std::vector<std::string>{"missions", "gifts", "dex", "events"})
        co_await _visit("fresh_more_" + tab, "more", with("tab", tab), 0.5);

    // The form whose shown texts are longest together, at its most crowded: open, then locked.
    GameData* gd = singleton<GameData>();
    std::string longest;
    size_t most = 0;
    for (const auto& [id, f] : gd->forms.items()) {
        // Adds up the characters, not the bytes, of the four texts, so accented or non-Latin names
        // are not overrated. Lengths of 10, 6, 5 and 12 make 33; on a tie the form met first
        // stays, because the comparison is strict.
        size_t n = 0;
        for (std::string key : std::vector<std::string>{"name", "race", "type", "move"}) n += utf8_length(get_str(f, key));
        if (n > most) {
            most = n;
            longest = id;
        }
    }
    if (longest.empty()) co_return;
    int64_t uid = get_int(save->add_monster(longest, 10), "uid");
    save->save();
    co_await _visit("fresh_longname_open", "monster", monster_args(uid, "info"), 0.5);
    if (Record* m = save->find_monster(uid)) (*m)["locked"] = true;
    save->save();
    co_await _visit("fresh_longname_locked", "monster", monster_args(uid, "info"), 0.5);
}

// Checks the root and the services once, which is why the passes use main() and most services
// without testing them. It returns 0 on every path, even after a failure, so the outcome has to be
// read from the printed lines.
Task<int> UiAudit::run() {
    if (!main() || !singleton<SaveGame>() || !singleton<GameData>()) {
        result("UIAUDIT FAILED: the root or the game's services are missing");
        co_return 0;
    }
    SaveGame* save = singleton<SaveGame>();
    // The last box entry is the monster _set_up_save added. With an empty box the uid stays 0.
    int64_t kai = 0;
    Record box = get_list(save->data, "box");
    if (!box.empty()) kai = get_int(box[box.size() - 1], "uid");

    co_await _onboarding();
    co_await _main_screens();
    co_await _quest_states();
    co_await _coop_states();
    co_await _collection_states(kai);
    co_await _more_and_arena();
    co_await _results_states();
    co_await _battle_states();
    main()->go_to("home");
    co_await wait(0.6);
    if (Screen* s = _screen()) TestMenu::open(*s);
    co_await wait(0.4);
    co_await _audit("test_menu");
    co_await _fresh_player_pass();

    size_t misses = 0;
    // Missing translations are counted and written to a file per language, except in English,
    // where the count stays 0.
    if (Lang* lang = singleton<Lang>(); lang && lang->code != "en") {
        lang->dump_misses(data_path(format("tools/out/lang_misses_%s.txt", lang->code)));
        misses = lang->misses().size();
    }
    result(format("UIAUDIT DONE issues=%d screens=%d", _issues, _n));
    // With the strict option a single finding of any kind fails the run: 0 issues, 1 remark and 0
    // misses still print the FAILED line. Without it the same counts end with the DONE line, which
    // shows the issues but not the remarks.
    if (options().has(STRICT) && (_issues > 0 || _remarks > 0 || misses > 0))
        result(format("UIAUDIT FAILED: %d findings, %d other remarks, %d translation misses", _issues, _remarks,
                      static_cast<int>(misses)));
    co_return 0;
}

}  // namespace vt
