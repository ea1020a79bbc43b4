/*
 * Prepares the save on entering the tree, then runs one long coroutine: a few menus, the battle,
 * the results and the full menu tour. The battle loop polls the battle's state and fires one shot
 * each time it is ready to aim. The battle's finished signal fills a shared record; once that is
 * no longer null the loop ends, and the closing line and the returned status are read from it. The
 * battle may go away during a wait, so it is held by a NodeRef and tested again. Captures share
 * one counter, so their numbers follow the order of the run.
 */
#include "harness/autoplay.h"

#include <filesystem>
#include <memory>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "harness/dev_run.h"
#include "harness/result_output.h"
#include "services/endgame.h"
#include "services/game_data.h"
#include "services/net.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/box_screen.h"
#include "ui/main.h"
#include "ui/mon_card.h"
#include "ui/more_screen.h"
#include "ui/summon_screen.h"

namespace vt {

namespace {

DevMode::SetUp autoplay_setup() {
    DevMode::SetUp s;
    s.coach_off = false;           // the coach closes each lesson by itself under this mode
    s.coach_auto_dismiss = true;
    return s;
}

// Gives the value as JSON text, so a run without any result still prints a complete line, with
// "null" in its fields.
std::string shown(const Record& r, const char* key) {
    if (!r.is_object() || !r.contains(key)) return "null";
    return dump_json(r[key]);
}

NavArgs nav(Record r) { return make_nav_args(std::move(r)); }

}  // namespace

// The options are read here so that the folder is known when _enter_tree creates it.
Autoplay::Autoplay() : DevMode(MODE, autoplay_setup()) { read_options(options()); }

void Autoplay::read_options(const DevOptions& opts) {
    // The current id is the fallback, so leaving the option out keeps the quest already set.
    quest_id = opts.value_or("--quest=", quest_id);
    std::string folder = opts.value_or("--shots=", "");
    if (folder.empty()) folder = data_path(DEFAULT_SHOTS);
    std::error_code ec;
    std::string abs = std::filesystem::absolute(folder, ec).lexically_normal().string();
    // The error_code form of absolute does not throw; if it fails, the folder is used as it was
    // given.
    shots_dir = ec ? folder : abs;
}

// The counter holds the captures already taken, hence the + 1: with _n at 4, "shop" becomes
// "05_shop.png".
std::string Autoplay::shot_path(const std::string& name) const { return format("%s/%02d_%s.png", shots_dir, _n + 1, name); }

std::string Autoplay::result_line(const Record& r, int shots) {
    return format("AUTOPLAY RESULT win=%s turns=%s max_hits=%s damage=%s shots=%d", shown(r, "win"), shown(r, "turns"),
                  shown(r, "max_hits"), shown(r, "damage"), shots);
}

bool Autoplay::boss_battle(const Record& quest, int wave) {
    const Record& battles = get_ref(quest, "battles");
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (!battles.is_array() || wave < 0 || static_cast<size_t>(wave) >= battles.size()) return false;
    return get_bool(battles[static_cast<size_t>(wave)], "boss");
}

MonCard* Autoplay::first_card_outside_parties(const std::vector<NodeRef<MonCard>>& cards) {
    for (const auto& card : cards)
        if (card && !card->in_party) return card.get();
    return nullptr;
}

void Autoplay::_enter_tree() {
    DevMode::_enter_tree();
    if (!make_dirs(shots_dir)) log_error("autoplay: cannot make the folder %s", shots_dir.c_str());
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!save) return;
    save->data["stamina"] = 999;
    if (gd && gd->quests.contains(quest_id)) {
        std::string req = get_str(gd->quests[quest_id], "requires");
        // The quest that this one requires is entered as cleared, so a fresh save meets the
        // condition. "cleared" is made an object first if it is not one, since a key is written
        // into it.
        if (!req.empty()) {
            if (!save->data["cleared"].is_object()) save->data["cleared"] = Record::object();
            save->data["cleared"][req] = Record{{"clears", 1}, {"best_turns", 9}};
        }
    }
    save->save();
}

Task<> Autoplay::_shot(std::string name) {
    std::string path = shot_path(name);
    // Counted whether or not the capture succeeds, so a failed one leaves a gap in the numbers and
    // no SHOT line.
    ++_n;
    if (co_await capture(path)) result("SHOT " + path);
}

Task<> Autoplay::_click(const Control* control) {
    if (!control) co_return;
    // The centre is worked out once, before the press, because the control may not outlive the
    // click.
    Vec2 c = control->global_rect().center();
    co_await press(c);
    co_await release(c);
    co_await frame();
}

Task<> Autoplay::_drag(Vec2 from, Vec2 to) {
    co_await press(from);
    Vec2 at = from;
    for (int i = 1; i <= DRAG_MOTIONS; ++i) {
        // Each point is computed from the start rather than from the last point, so rounding does
        // not build up and the sixth lands on `to`. A pull of 60 px moves 10 px at a time.
        Vec2 next = from + (to - from) * (static_cast<double>(i) / DRAG_MOTIONS);
        co_await motion(next, next - at);
        at = next;
    }
    // Taken before the release, while the pointer is still down.
    co_await _shot("aiming");
    co_await release(to);
}

Task<int> Autoplay::run() {
    Main* m = main();
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!m || !save || !gd || !gd->quests.contains(quest_id)) {
        result(format("AUTOPLAY FAIL no root, services or quest %s", quest_id));
        co_return 2;
    }
    Record quest = gd->quests[quest_id];
    m->go_to("home");
    co_await wait(1.0);
    co_await _shot("home");
    m->go_to("quests");
    co_await wait(0.5);
    co_await _shot("regions");
    m->go_to("quests", nav(Record{{"region", get_str(quest, "region")}}));
    co_await wait(0.5);
    co_await _shot("quest_list");
    m->go_to("settings");
    co_await wait(0.4);
    co_await _shot("settings");

    // Shared between this coroutine and the signal handler, so it stays valid for whichever lasts
    // longer. Null means that no verdict has come; the handler stores an empty object for a result
    // that is not an object, so even that ends the loop.
    auto got = std::make_shared<Record>();
    int shots = 0;
    if (m->start_quest(quest)) {
        NodeRef<Battle> battle(dynamic_cast<Battle*>(m->screen()));
        // Connected before the first wait, so a verdict cannot come unheard.
        if (battle)
            battle->finished.connect([got](const Record& r) { *got = r.is_object() ? r : Record::object(); });
        co_await wait(1.6);
        co_await _shot("battle_start");
        int last_wave = -1;
        bool cut_in_done = false;
        bool tap_done = false;
        // One pass either waits a little and looks again or fires one shot. MAX_SHOTS ends a
        // battle that neither side wins.
        while (battle && got->is_null() && shots < MAX_SHOTS) {
            if (battle->state == Battle::State::OVER) {
                // A win passes through OVER too: wait for the verdict, and only a lost battle (or one
                // that never gives a verdict) is captured as a defeat.
                co_await wait(0.5);
                for (int i = 0; i < VERDICT_CHECKS && got->is_null() && battle; ++i) co_await wait(0.1);
                if (got->is_null() || !get_bool(*got, "win")) co_await _shot("defeat");
                break;
            }
            // No shot can be aimed in this state, so look again in 0.1 s.
            if (battle->state != Battle::State::AIM) {
                co_await wait(0.1);
                continue;
            }
            // Starting from -1 makes wave 0 count as new. The capture takes time, so the state is
            // checked again before aiming.
            if (battle->wave != last_wave) {
                last_wave = battle->wave;
                co_await _shot(format("wave_%d", last_wave));
                if (!battle || battle->state != Battle::State::AIM) continue;
            }
            BattleUnit* u = battle->active_unit();
            BattleEnemy* e = u ? battle->nearest_enemy(u->position()) : nullptr;
            if (!u || !e) {
                co_await wait(0.1);
                continue;
            }
            Vec2 straight = (e->position() - u->position()).normalized();
            // The jitter turns the aim by up to 0.35 to either side, so the shots vary.
            Vec2 aim = straight.rotated(global_rng().randf_range(-AIM_JITTER, AIM_JITTER));
            bool boss = boss_battle(quest, battle->wave);
            // The first shot of a boss battle is an armed one, sent straight at the enemy without
            // jitter, to catch its cut-in.
            if (boss && !cut_in_done) {
                cut_in_done = true;
                u->ss_charge = 0;
                battle->toggle_ss();
                battle->launch(straight);
                co_await wait(0.3);
                co_await _shot("ss_cutin");
                while (battle && battle->state != Battle::State::MOVING && got->is_null()) co_await wait(0.05);
                ++shots;
                // The top of the loop waits this shot out at normal speed; the faster clock below
                // is not used for it.
                continue;
            }
            if (shots == 2 && !tap_done) {
                tap_done = true;
                u->ss_charge = 0;
                // The HUD is refreshed and given a frame before the tap, so the card reflects the
                // charge just set.
                if (battle->hud) battle->hud->refresh();
                co_await frame();
                const Control* card = nullptr;
                // The battle is tested again after the frame, and the index is checked against the
                // cards. If no card is found, _click does nothing and the line below tells whether
                // the strike is armed.
                if (battle && battle->hud && battle->current >= 0 &&
                    static_cast<size_t>(battle->current) < battle->hud->_cards.size())
                    card = battle->hud->_cards[static_cast<size_t>(battle->current)];
                co_await _click(card);
                result(format("GO CLICK %s", battle && battle->is_ss_armed() ? "OK" : "FAILED"));
                co_await _shot("go_armed");
                if (!battle) break;
            } else if (u->ss_ready() && shots % 2 == 0) {
                battle->toggle_ss();
            }
            if (shots < 2) {
                // The pointer is pulled to the side opposite the aim: for a unit at (100, 300) and
                // an aim of (0, -1) it is released at (100, 360).
                co_await _drag(u->position(), u->position() - aim * PULL_BACK);
                co_await wait(0.2);
                co_await _shot("aim_release");
            } else {
                battle->launch(aim);
            }
            ++shots;
            // Shots 1 to 3 get a picture in flight, and after that every third one in a boss
            // battle, such as 6 and 9.
            if (shots <= 3 || (battle && boss_battle(quest, battle->wave) && shots % 3 == 0)) {
                co_await wait(0.35);
                co_await _shot(format("shot_%d_mid", shots));
            }
            // Time runs three times as fast only while the shot is moving, and goes back to normal
            // before the next capture.
            if (tree()) tree()->set_time_scale(3.0);
            while (battle && battle->state == Battle::State::MOVING) co_await wait(0.05);
            if (tree()) tree()->set_time_scale(1.0);
        }
    } else {
        log_error("autoplay: the quest %s did not start", quest_id.c_str());
    }
    if (tree()) tree()->set_time_scale(1.0);
    co_await wait(2.5);
    co_await _shot("results");
    // The menus are toured whatever became of the battle, even when the quest did not start.
    co_await _menus();
    result(result_line(*got, shots));
    co_return get_bool(*got, "win") ? 0 : 2;
}

Task<> Autoplay::_more_tab(std::string key) {
    // On another screen the tab is skipped with an error, so no image is saved under the wrong
    // name.
    if (auto* more = dynamic_cast<MoreScreen*>(main()->screen())) {
        more->_show(key);
    } else {
        log_error("autoplay: the More screen is not showing, so its %s tab is not captured", key.c_str());
        co_return;
    }
    co_await wait(0.4);
    co_await _shot(key);
}

Task<> Autoplay::_menus() {
    Main* m = main();
    SaveGame* save = singleton<SaveGame>();
    save->data["gems"] = 500;
    for (const char* item : {"exp_m", "egg_atk", "shard_fire_s"}) save->add_item(item, 6);
    // The swap below needs a monster outside the party. With 4 in the box and 4 in the deck one is
    // added; with 5 in the box nothing is.
    if (get_ref(save->data, "box").size() <= save->deck().size()) save->add_monster("slime_wood_1", 5);
    save->save();

    m->go_to("box");
    co_await wait(0.6);
    co_await _shot("box");
    if (auto* box = dynamic_cast<BoxScreen*>(m->screen())) {
        int64_t before = save->deck().empty() ? -1 : to_int(save->deck()[0]);
        co_await _click(box->party_card(0));
        MonCard* outside = nullptr;
        // The screen is looked up again because the click took several frames and may have changed
        // it.
        if ((box = dynamic_cast<BoxScreen*>(m->screen()))) outside = first_card_outside_parties(box->grid_cards());
        if (!outside) {
            result("PARTY SWAP FAILED (no monster outside the party)");
        } else {
            // The uid is read before the click, as the card may be gone after it.
            int64_t want = outside->uid();
            co_await _click(outside);
            co_await wait(0.3);
            int64_t after = save->deck().empty() ? -1 : to_int(save->deck()[0]);
            // OK means that the first deck slot now holds the monster that was tapped.
            result(format("PARTY SWAP %s (%lld -> %lld)", after == want ? "OK" : "FAILED",
                          static_cast<long long>(before), static_cast<long long>(after)));
            co_await _shot("party_swapped");
        }
    }
    // Read anew, since the swap may have put another monster first; -1 stands for an empty deck.
    int64_t first = save->deck().empty() ? -1 : to_int(save->deck()[0]);
    for (const char* tab : {"info", "power", "evolve"}) {
        m->go_to("monster", nav(Record{{"uid", first}, {"tab", tab}}));
        co_await wait(0.5);
        co_await _shot(std::string("monster_") + tab);
    }
    m->go_to("summon");
    co_await wait(0.8);
    co_await _shot("summon");
    if (auto* summon = dynamic_cast<SummonScreen*>(m->screen())) {
        // Spawned rather than awaited, so the captures catch the pull at about 1.3, 2.3 and 4.5 s.
        summon->spawn(summon->_pull(10, false));
        co_await wait(1.3);
        co_await _shot("summon_crank");
        co_await wait(1.0);
        co_await _shot("summon_reveal");
        co_await wait(2.2);
        co_await _shot("summon_results");
        co_await wait(3.0);
    }
    m->go_to("shop");
    co_await wait(0.6);
    co_await _shot("shop");
    for (const char* kind : {"daily", "event", "tower"}) {
        m->go_to("quests", nav(Record{{"kind", kind}}));
        co_await wait(0.5);
        co_await _shot(std::string("quests_") + kind);
    }
    m->go_to("more", nav(Record{{"tab", "missions"}}));
    co_await wait(0.5);
    co_await _shot("missions");
    co_await _more_tab("dex");
    co_await _more_tab("profile");

    Record kai = save->add_monster("drake_fire_4", 60);
    if (auto* endgame = singleton<Endgame>()) {
        endgame->roll_runes("extreme", 5);
        Record runes = endgame->runes();
        // The rune is equipped before the monster's rune tab is opened, so the image shows it.
        // With no runes rolled the tab is still captured.
        if (runes.is_array() && !runes.empty()) endgame->equip(get_int(kai, "uid"), get_int(runes[0], "uid"));
    }
    save->save();
    m->go_to("monster", nav(Record{{"uid", get_int(kai, "uid")}, {"tab", "rune"}}));
    co_await wait(0.5);
    co_await _shot("detail_kai");
    // Going to the More screen here is also what lets the _more_tab call below find it.
    m->go_to("more", nav(Record{{"tab", "runes"}}));
    co_await wait(0.4);
    co_await _shot("runes");
    co_await _more_tab("sigils");

    // A developer run without a server talks to a closed port, which is not the built-in address
    // either: the arena is toured only when a server was named.
    Net* net = singleton<Net>();
    if (net && net->base != Net::DEFAULT_BASE && net->base != DevRun::OFFLINE_API) {
        for (const char* tab : {"rush", "stadium", "coop"}) {
            m->go_to("arena", nav(Record{{"tab", tab}}));
            co_await wait(2.5);
            co_await _shot(std::string("arena_") + tab);
        }
    }
    m->go_to("home");
    co_await wait(0.6);
}

}  // namespace vt
