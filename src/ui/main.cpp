/*
 * Decides at start-up between a developer mode and the player's game, then swaps views and carries
 * each battle from its start to the screen after it. go_to and _open_battle both queue the old
 * view for freeing, unpause the tree and point _screen at the new node before adding it. Battles
 * report through a callback that spawns _on_battle_finished on this node, and that coroutine ends
 * in go_to. _screen_name and _screen_args remember how to rebuild the current screen, and an empty
 * name marks a view that a resize must leave alone.
 */
#include "ui/main.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/layout.h"
#include "services/ui_theme.h"
#include "ui/coming_soon_screen.h"
#include "ui/screen.h"

namespace vt {

void MissingDevMode::_ready() {
    log_error("FAIL developer mode %s is not in this build", mode.c_str());
    if (tree()) tree()->quit(1);
}

void Main::register_screen(const std::string& name, ScreenFactory factory) { _screens[name] = std::move(factory); }

void Main::set_coming_soon(ScreenFactory factory) { _coming_soon = std::move(factory); }

void Main::register_mode(const std::string& mode, ModeFactory factory) { _modes[mode] = std::move(factory); }

double Main::speed_from(const Args& args) {
    // Zero can only mean that the switch is absent, since clamping lifts each given value to at
    // least 1. _ready relies on this to leave the time scale untouched.
    double speed = 0.0;
    for (const auto& a : args.all()) {
        if (!starts_with(a, "--speed=")) continue;
        double v = 0.0;
        if (!parse_real(a.substr(std::strlen("--speed=")), v) || !std::isfinite(v)) v = 0.0;
        speed = std::clamp(v, 1.0, 8.0);  // a later one overrides an earlier one
    }
    return speed;
}

const char* Main::dev_mode_from(const Args& args, const std::string& autotest_env, bool developer_build) {
    for (const auto& s : DEV_SWITCHES) {
        bool hit = s.prefix ? args.has_prefix(s.arg) : args.has(s.arg);
        // The environment variable counts only at the place "--autotest" has in the table, so a
        // switch listed earlier, such as "--balance", still wins over it.
        if (!hit && developer_build && std::strcmp(s.arg, "--autotest") == 0) hit = !autotest_env.empty();
        if (hit) return s.mode;
    }
    return nullptr;
}

// Rebuilds the screen by going to its own name with the same args map, so whatever the old screen
// kept only in its members is lost. The comparison of H and T avoids that when a resize leaves the
// safe height and top as they were.
void Main::_relayout() {
    auto* screen = dynamic_cast<Screen*>(_screen.get());
    auto* layout = singleton<Layout>();
    if (!screen || _screen_name.empty() || !layout) return;
    if (screen->H == layout->safe_height() && screen->T == layout->safe_top()) return;
    log_info("window resized: laying \"%s\" out again", _screen_name.c_str());
    go_to(_screen_name, _screen_args);
}

void Main::_ready() {
    if (Window* window = Window::current()) {
        window->set_clear_color(UiTheme::BG);
        window->resized.connect(this, [this] { _relayout(); });
    }
    auto* save = singleton<SaveGame>();
    double speed = speed_from(user_args());
    if (speed > 0.0) {
        if (save) save->speed_override = speed;
        tree()->set_time_scale(speed);
    }
    if (const char* mode = dev_mode_from(user_args(), env_var("VANTARO_AUTOTEST"))) {
        _dev_mode = mode;
        log_info("start-up: developer mode %s", mode);
        auto it = _modes.find(mode);
        std::unique_ptr<Node> node = it != _modes.end() ? it->second(*this) : nullptr;
        if (!node) node = std::make_unique<MissingDevMode>(mode);
        // A developer mode takes the place of the normal start: returning here means neither
        // "home" nor "onboard" is opened.
        add_child(std::move(node));
        return;
    }
    // Without a SaveGame the player counts as new and gets "onboard".
    bool onboarded = save && get_bool(save->data, "onboarded");
    const char* first = onboarded ? "home" : "onboard";
    log_info("start-up: opening \"%s\"", first);
    go_to(first);
}

// A factory that returns null is treated like a name with no factory, so the caller gets a node in
// both cases.
std::unique_ptr<Node> Main::_build(const std::string& name, const NavArgs& args) {
    auto it = _screens.find(name);
    if (it != _screens.end())
        if (std::unique_ptr<Node> screen = it->second(*this, args)) return screen;
    return _coming_soon_for(name, args);
}

// Needs a non-null args, because the title is written through it. go_to guarantees this and
// _open_battle passes a fresh map.
std::unique_ptr<Node> Main::_coming_soon_for(const std::string& name, const NavArgs& args) {
    log_info("screen \"%s\" is not built: showing the coming-soon screen", name.c_str());
    (*args)["title"] = name;
    if (_coming_soon)
        if (std::unique_ptr<Node> screen = _coming_soon(*this, args)) return screen;
    auto screen = std::make_unique<ComingSoonScreen>();
    screen->main = this;
    screen->args = args;
    return screen;
}

void Main::go_to(const std::string& name, NavArgs args) {
    if (!args) args = make_nav_args();
    // The map is replaced in place, so the caller's pointer also sees the empty object.
    if (!args->is_object()) *args = Record::object();
    if (Node* old = _screen.get()) old->queue_free();  // freed at the frame's end: its step may finish
    _screen.reset();
    if (tree()) tree()->set_paused(false);  // every change of screen ends a pause, whoever set it
    // Stored before the build and never touched afterwards, so a go_to made while the new screen
    // sets itself up leaves its own name and args in place.
    _screen_name = name;
    _screen_args = args;
    std::unique_ptr<Node> screen = _build(name, args);
    log_debug("goto %s", name.c_str());
    // Has to come before add_child: a nested go_to then finds this screen through _screen and
    // queues it for freeing. Assigned later, it would overwrite the reference to the newer view.
    _screen = NodeRef<Node>(screen.get());
    // The screen's set-up runs here and may itself call go_to: _screen then names the newer view.
    add_child(std::move(screen));
}

// Quests and battles ----------------------------------------------------------------------------

bool Main::start_quest(const Record& q, const Record& helper) {
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    if (!save) return false;
    // A library run is counted before the stamina is spent, so the one save of spend_stamina
    // keeps both: a battle that is lost, left or never finished cannot hand the run back.
    bool library = progress && progress->is_library_run(q);
    // A copy from before the run is counted. If the stamina is short, it is put back, or the key
    // is erased when there was none, so the failed start leaves no trace in the save data.
    Record library_before = get_ref(save->data, "library");
    if (library) progress->use_library();
    if (!save->spend_stamina(progress ? progress->quest_stamina(q) : 0)) {
        if (library) {
            if (library_before.is_null()) save->data.erase("library");
            else save->data["library"] = library_before;
        }
        return false;
    }
    Record party = save->party_defs();
    // With a helper at most three own members stay: a party of four loses its last one, while a
    // party of two gets the helper as its third.
    bool has_helper = helper.is_object() && !helper.empty();
    if (has_helper) {
        while (party.size() > 3) party.erase(party.end() - 1);
        party.push_back(helper);
    }
    BattleSetup setup;
    setup.quest = q;
    setup.party = std::move(party);
    // The battle calls back long after this function has returned, so the callback owns copies of
    // the records and checks through the NodeRef that this node still exists.
    NodeRef<Node> self(this);
    Record quest = q, kept_helper = has_helper ? helper : Record::object();
    _open_battle(setup, [self, quest, kept_helper](Record result) {
        if (auto* m = static_cast<Main*>(self.get())) m->spawn(m->_on_battle_finished(std::move(result), quest, kept_helper));
    });
    return true;
}

void Main::start_coop(const Record& q, const Record& party, const Record& info, uint64_t seed, bool is_host) {
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    // The lobby lets only a host with enough stamina start; guests pay nothing.
    if (is_host && save && progress) (void)save->spend_stamina(progress->quest_stamina(q));
    BattleSetup setup;
    setup.quest = q.is_object() ? q : Record::object();
    // The mark travels with the quest to _on_battle_finished, where a retreat reads it to pick the
    // arena's co-op tab.
    setup.quest["coop"] = true;
    setup.party = party;
    setup.coop_info = info;
    setup.seed = seed;
    setup.is_host = is_host;
    NodeRef<Node> self(this);
    Record quest = setup.quest, room = info;
    _open_battle(setup, [self, quest, room](Record result) {
        // Closed before the check on this node, so the room is left even when Main is gone.
        if (auto* net = singleton<Net>()) net->coop_close();
        auto* m = static_cast<Main*>(self.get());
        if (!m) return;
        // Has to read result before the next line moves it away.
        if (get_bool(result, "win")) m->_coop_affinity(room);
        m->spawn(m->_on_battle_finished(std::move(result), quest, Record::object()));
    });
}

void Main::_open_battle(const BattleSetup& setup, Finished finished) {
    // With no name stored, _relayout returns early and a resize cannot replace a running battle
    // with a screen.
    _screen_name.clear();
    _screen_args.reset();
    if (Node* old = _screen.get()) old->queue_free();
    _screen.reset();
    if (tree()) tree()->set_paused(false);
    // The setup is a local of the caller, so the factory must copy what the battle keeps.
    std::unique_ptr<Node> battle = _battle_factory ? _battle_factory(setup, std::move(finished)) : nullptr;
    if (!battle) {
        log_error("no battle in this build: quest %s cannot be played", get_str(setup.quest, "id").c_str());
        battle = _coming_soon_for("battle", make_nav_args());
    }
    _screen = NodeRef<Node>(battle.get());
    add_child(std::move(battle));
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("battle");
}

void Main::_coop_affinity(const Record& info) {
    auto* save = singleton<SaveGame>();
    if (!save) return;
    Record affinity = get_map(save->data, "coop_affinity");
    std::string me = get_str(info, "me");
    auto* missions = singleton<Missions>();
    Record names = get_map(info, "names");
    for (const auto& [id, name_rec] : names.items()) {
        if (id == me || !name_rec.is_string()) continue;
        std::string name = name_rec.get<std::string>();
        // Wins are matched exactly, so a step is mailed once as the count passes it: a stored 4
        // becomes 5 and sends 10 gems, and the next win sends nothing.
        int64_t wins = get_int(affinity, name, 0) + 1;
        affinity[name] = wins;
        for (const auto& step : AFFINITY_STEPS)
            if (wins == step.wins && missions)
                missions->send_mail(format("Co-op affinity with %s: %d clears!", name, step.wins), {{"gems", step.gems}});
    }
    // The counting was done on a copy, which has to be written back before saving.
    save->data["coop_affinity"] = affinity;
    save->save();
}

// Fewer turns score higher: a win in 12 turns gives 1000000 + 988 * 1000 = 1988000. A loss with
// 54321 damage gives 5432.
int64_t Main::rush_score(const Record& result) {
    if (get_bool(result, "win")) return 1000000 + (1000 - get_int(result, "turns", 0)) * 1000;
    // A lost run stays below every clear, however much damage it did.
    return std::clamp<int64_t>(get_int(result, "damage", 0) / 10, 0, 999999);
}

// The records are taken by value because the coroutine goes on after its caller has returned.
Task<> Main::_on_battle_finished(Record result, Record quest, Record helper) {
    if (!result.is_object()) result = Record::object();
    if (helper.is_object() && !helper.empty()) result["helper"] = helper;
    co_await wait_seconds(END_WAIT);
    std::string kind = get_str(quest, "kind", "story");
    if (kind.empty()) kind = "story";
    bool win = get_bool(result, "win"), retreat = get_bool(result, "retreat");
    auto* net = singleton<Net>();
    // Runs before the retreat branch, so a run that was left is scored and submitted too. The
    // submission is spawned, not awaited, and does not hold up the next screen.
    if (kind == "bossrush") {
        int64_t score = rush_score(result);
        result["score"] = score;
        // A won run is submitted by the results screen; a lost or left one at once.
        if (!win && net) net->spawn(net->submit_score(get_str(quest, "id"), score, {{"turns", get_int(result, "turns", 0)}}));
    }
    if (kind == "stadium" && !retreat) {
        Record rating = Record::object();
        std::string opponent = get_str(quest, "opponent");
        if (!opponent.empty() && net) {
            // Awaited because the results screen is handed the rating. It stays an empty object
            // without an opponent, without Net or when the answer is not an object.
            Record answer = co_await net->stadium_result(opponent, win);
            if (answer.is_object()) rating = std::move(answer);
        }
        result["rating"] = rating;
    }
    // A retreat skips both the rewards and the results screen and returns the player to the arena
    // or to the quest list of the same region and kind.
    if (retreat) {
        bool coop = get_bool(quest, "coop");
        NavArgs args = make_nav_args({{"region", get_str(quest, "region")}, {"kind", kind}});
        if (kind == "bossrush" || kind == "stadium" || coop) {
            // The arena opens on the section the run came from.
            (*args)["tab"] = coop ? "coop" : (kind == "bossrush" ? "rush" : "stadium");
            go_to("arena", args);
        } else {
            go_to("quests", args);
        }
        co_return;
    }
    Record rewards = Record::object();
    // Rewards are granted before the results screen opens, which only receives the record of them;
    // a loss passes an empty one.
    if (win) {
        if (auto* progress = singleton<Progress>()) rewards = progress->grant_quest_rewards(quest, result);
    }
    go_to("results", make_nav_args({{"quest", quest}, {"result", result}, {"rewards", rewards}}));
}

}  // namespace vt
