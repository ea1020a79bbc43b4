// Battle: co-op turns. Who plays each slot, the shot sent at launch and replayed on the other
// devices, the snapshot and fresh seed the shooter sends once its shot stops, catching up after a
// drop, and the host's continue after a defeat. Peers stay in step only by drawing from `rng` in
// the same order; the snapshot and seed put every device back on the shooter's state before the
// enemy phase, so drift inside a shot never outlives it.
//
// Everything a peer sends is checked before it is used (kinds, types, ranges, finite numbers, list
// lengths, and who may send a sync or a continue); a message that fails is logged and ignored.
#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/battle_views.h"
#include "battle/enemy.h"
#include "battle/gimmick.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "services/fx.h"
#include "services/net.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {

// Caps far above any real battle: a peer's message beyond them is hostile or broken.
constexpr int64_t MAX_TURN = 1000000;
constexpr double MAX_AMOUNT = 1e15;
constexpr int MAX_COUNTER = 999;
constexpr size_t MAX_ENEMIES = 64;
constexpr int MAX_BARS = 64;
constexpr double MAX_COORD = 10000.0;
constexpr size_t MAX_WAITING = 8;
constexpr size_t MAX_GIMMICKS = 64;
constexpr double PLACE_EPSILON = 0.01;  // arena pixels: one hazard seen by two devices

bool finite_in(const Record& v, double lo, double hi) {
    if (!is_number(v)) return false;
    double d = to_real(v);
    return std::isfinite(d) && d >= lo && d <= hi;
}
// A whole number (a real with no fraction counts) in [lo, hi].
bool whole_in(const Record& v, int64_t lo, int64_t hi) {
    if (!finite_in(v, static_cast<double>(lo), static_cast<double>(hi))) return false;
    double d = to_real(v);
    return d == std::floor(d);
}
int whole(const Record& v) { return static_cast<int>(to_int(v)); }

// Shots and syncs that wait are kept by turn: `first` is the earliest, `later` the rest in turn
// order. A device running behind (a busy machine) can hold several partners' turns at once and
// replays them in order; a message never pushes out an earlier one this device still needs.
int64_t turn_of(const Record& m) { return get_int(m, "turn", -1); }

void queue_by_turn(Record& first, std::vector<Record>& later, const Record& m, int64_t local_turn) {
    std::vector<Record> all;
    if (first.is_object()) all.push_back(std::move(first));
    for (Record& r : later) all.push_back(std::move(r));
    later.clear();
    first = Record();
    std::erase_if(all, [&](const Record& r) { return turn_of(r) < local_turn; });
    const int64_t t = turn_of(m);
    auto at = std::find_if(all.begin(), all.end(), [t](const Record& r) { return turn_of(r) >= t; });
    if (at != all.end() && turn_of(*at) == t)
        *at = m;  // a second one of the same turn replaces the first
    else
        all.insert(at, m);
    // One this far behind catches up from the newer ones (a later turn's sync is enough).
    if (all.size() > MAX_WAITING) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(MAX_WAITING));
    first = std::move(all.front());
    later.assign(std::make_move_iterator(all.begin() + 1), std::make_move_iterator(all.end()));
}

Record take_first(Record& first, std::vector<Record>& later) {
    Record out = std::move(first);
    first = Record();
    if (!later.empty()) {
        first = std::move(later.front());
        later.erase(later.begin());
    }
    return out;
}

void drop_through(Record& first, std::vector<Record>& later, int64_t t) {
    std::erase_if(later, [t](const Record& r) { return turn_of(r) <= t; });
    if (first.is_object() && turn_of(first) <= t) take_first(first, later);
}

void drop_id(Record& list, const std::string& id) {
    if (!list.is_array()) return;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].is_string() && list[i].get<std::string>() == id) list.erase(i);
}

}  // namespace

// --- Who plays ------------------------------------------------------------------------------------

bool Battle::is_away(const std::string& id) const {
    for (const auto& a : get_ref(coop, "away"))
        if (a.is_string() && a.get<std::string>() == id) return true;
    return false;
}

std::string Battle::acting_host() const {
    const Record& names = get_ref(coop, "names");
    std::string host = get_str(coop, "host_id");
    bool listed = names.is_object() && names.contains(host);
    if (!host.empty() && listed && !is_away(host)) return host;
    if (names.is_object())
        for (const auto& [id, name] : names.items())
            if (!is_away(id)) return id;
    return get_str(coop, "me");
}

std::string Battle::controller(int slot) const {
    std::string owner;
    const Record& ctrl = get_ref(coop, "ctrl");
    if (ctrl.is_array() && slot >= 0 && slot < static_cast<int>(ctrl.size()) &&
        ctrl[static_cast<size_t>(slot)].is_string())
        owner = ctrl[static_cast<size_t>(slot)].get<std::string>();
    const Record& names = get_ref(coop, "names");
    bool known = !owner.empty() && names.is_object() && names.contains(owner);
    if (!known || is_away(owner)) return acting_host();
    return owner;
}

bool Battle::is_my_turn() const {
    if (!is_coop()) return true;
    return controller(current) == get_str(coop, "me");
}

std::string Battle::player_label(const std::string& id) const {
    if (!id.empty() && id == get_str(coop, "me")) return "YOU";
    std::string name = get_str(get_ref(coop, "names"), id);
    return name.empty() ? "partner" : name;
}

void Battle::_coop_send(const Record& msg) {
    if (coop_transport) {
        coop_transport(msg);
        return;
    }
    if (Net* net = singleton<Net>()) net->coop_send(msg);
}

// --- Snapshot and restore -------------------------------------------------------------------------

Record Battle::snapshot() const {
    Record s = Record::object();
    s["wave"] = wave;
    s["turn"] = turn + 1;
    s["current"] = units.empty() ? 0 : (current + 1) % static_cast<int>(units.size());
    s["team_hp"] = team_hp;
    Record us = Record::array();
    for (const BattleUnit* u : units) {
        Vec2 p = (u->body ? u->body->pos : u->position()) - arena.position;
        us.push_back(Record::array({p.x, p.y, u->ss_charge, u->ss_stage2, u->chick_turns, u->stun_turns,
                                    u->guide_turns, u->sword_ready, u->power_mode_ready}));
    }
    s["units"] = std::move(us);
    Record es = Record::array();
    for (const auto& e : enemies) {
        if (!e) {
            es.push_back(Record::array({0, 1, true, 0, -1, 0, 0, 0}));
            continue;
        }
        es.push_back(Record::array({e->hp, e->total_bars(), e->dead, e->timer, e->weak_index, e->armor, e->shielded,
                                    e->link_revives}));
    }
    s["enemies"] = std::move(es);
    // Beyond the shot's own outcome: what a device that never replayed the shot (it caught up from
    // this sync) would otherwise keep from before it. A peer that sends none of it changes none here.
    s["party"] = Record::array({invincible_turns, shield_turns, poison_turns});
    Record gs = Record::array();
    for (const auto& g : gimmicks) {
        if (!g || g->used || g->removing()) continue;
        Vec2 p = g->center() - arena.position;
        int rider = -1;
        for (size_t i = 0; i < enemies.size() && g->attached; ++i)
            if (enemies[i].get() == g->attached.get()) rider = static_cast<int>(i);
        gs.push_back(Record::array({g->type, p.x, p.y, g->radius, g->damage, g->pull, rider}));
    }
    s["gimmicks"] = std::move(gs);
    s["hits"] = hits;
    s["damage"] = total_damage;
    return s;
}

std::string Battle::check_snapshot(const Record& s) const {
    if (!s.is_object()) return "not a record";
    if (has_key(s, "wave") && !whole_in(s["wave"], 0, std::max(battle_count() - 1, 0))) return "bad wave";
    if (!whole_in(get_ref(s, "turn"), 0, MAX_TURN)) return "bad turn";
    if (!whole_in(get_ref(s, "current"), 0, std::max<int64_t>(static_cast<int64_t>(units.size()) - 1, 0)))
        return "bad current";
    if (!finite_in(get_ref(s, "team_hp"), 0, MAX_AMOUNT)) return "bad team_hp";
    if (has_key(s, "damage") && !finite_in(s["damage"], 0, MAX_AMOUNT)) return "bad damage";
    const Record& us = get_ref(s, "units");
    if (!us.is_array() || us.size() > 4) return "bad units";
    for (const auto& u : us) {
        if (!u.is_array() || u.size() < 6) return "bad unit";
        if (!finite_in(u[0], -MAX_COORD, MAX_COORD) || !finite_in(u[1], -MAX_COORD, MAX_COORD))
            return "bad unit position";
        for (size_t k = 2; k < 6; ++k)
            if (!whole_in(u[k], 0, MAX_COUNTER)) return "bad unit counter";
        if (u.size() >= 9 && (!whole_in(u[6], 0, MAX_COUNTER) || !u[7].is_boolean() || !u[8].is_boolean()))
            return "bad unit effects";
    }
    const Record& es = get_ref(s, "enemies");
    if (!es.is_array() || es.size() > MAX_ENEMIES) return "bad enemies";
    for (const auto& e : es) {
        if (!e.is_array() || e.size() < 5) return "bad enemy";
        if (!finite_in(e[0], 0, MAX_AMOUNT) || !whole_in(e[1], 1, MAX_BARS) || !e[2].is_boolean() ||
            !whole_in(e[3], 0, MAX_COUNTER) || !whole_in(e[4], -1, MAX_BARS))
            return "bad enemy fields";
        if (e.size() >= 8 && (!whole_in(e[5], 0, MAX_COUNTER) || !whole_in(e[6], 0, MAX_COUNTER) ||
                              !whole_in(e[7], 0, MAX_COUNTER)))
            return "bad enemy effects";
    }
    if (has_key(s, "party")) {
        const Record& p = s["party"];
        if (!p.is_array() || p.size() != 3) return "bad party";
        for (const auto& v : p)
            if (!whole_in(v, 0, MAX_COUNTER)) return "bad party counter";
    }
    if (has_key(s, "gimmicks")) {
        const Record& gs = s["gimmicks"];
        if (!gs.is_array() || gs.size() > MAX_GIMMICKS) return "bad gimmicks";
        for (const auto& g : gs) {
            if (!g.is_array() || g.size() != 7 || !g[0].is_string() || !BattleGimmick::kind(g[0].get<std::string>()))
                return "bad gimmick";
            if (!finite_in(g[1], -MAX_COORD, MAX_COORD) || !finite_in(g[2], -MAX_COORD, MAX_COORD) ||
                !finite_in(g[3], 0.5, MAX_COORD) || !finite_in(g[4], 0, MAX_AMOUNT) || !g[5].is_boolean() ||
                !whole_in(g[6], -1, static_cast<int64_t>(MAX_ENEMIES) - 1))
                return "bad gimmick fields";
        }
    }
    return "";
}

void Battle::_mark_dead(BattleEnemy& e) {
    e.dead = true;
    e.hp = 0;
    if (e.body) e.body->alive = false;
    if (e.fade) e.fade->kill();
    e.fade.reset();
    e.hide();
}

bool Battle::restore(const Record& s) {
    if (std::string why = check_snapshot(s); !why.empty()) {
        log_info("coop: snapshot ignored (%s)", why.c_str());
        return false;
    }
    if (has_key(s, "wave") && whole(s["wave"]) != wave) _place_wave(whole(s["wave"]));
    team_hp = std::min<int64_t>(static_cast<int64_t>(to_real(s["team_hp"])), team_max_hp);
    const Record& us = s["units"];
    for (size_t i = 0; i < us.size() && i < units.size(); ++i) {
        BattleUnit* u = units[i];
        const Record& r = us[i];
        Vec2 p(std::clamp(to_real(r[0]), 0.0, arena.size.x), std::clamp(to_real(r[1]), 0.0, arena.size.y));
        if (u->body) {
            u->body->pos = arena.position + p;
            u->body->vel = Vec2();
        }
        u->sync_from_body();
        u->ss_charge = whole(r[2]);
        u->ss_stage2 = whole(r[3]);
        u->chick_turns = whole(r[4]);
        u->stun_turns = whole(r[5]);
        if (r.size() >= 9) {
            u->guide_turns = whole(r[6]);
            u->sword_ready = r[7].get<bool>();
            u->power_mode_ready = r[8].get<bool>();
        }
    }
    const Record& es = s["enemies"];
    for (size_t i = 0; i < es.size() && i < enemies.size(); ++i) {
        BattleEnemy* e = enemies[i].get();
        if (!e) continue;
        const Record& r = es[i];
        // Bars come from the enemy's own list, so a device that dealt more damage can take bars back.
        size_t left = std::clamp<size_t>(static_cast<size_t>(to_int(r[1])), 1, std::max<size_t>(e->all_bars.size(), 1));
        if (!e->all_bars.empty())
            e->bars.assign(e->all_bars.end() - static_cast<std::ptrdiff_t>(left), e->all_bars.end());
        e->bar_max = e->bars.empty() ? 1 : e->bars.front();
        int64_t hp = std::min<int64_t>(static_cast<int64_t>(to_real(r[0])), e->bar_max);
        bool dead = r[2].get<bool>();
        if (dead && !e->dead) {
            _mark_dead(*e);
        } else if (!dead) {
            if (e->dead) e->revive(static_cast<double>(std::max<int64_t>(hp, 1)) / static_cast<double>(e->bar_max));
            e->hp = std::max<int64_t>(hp, 1);
        }
        if (dead) e->hp = 0;
        e->timer = whole(r[3]);
        int weak = whole(r[4]);
        e->weak_index = e->weak_points.empty() ? -1 : std::clamp(weak, 0, static_cast<int>(e->weak_points.size()) - 1);
        if (r.size() >= 8) {
            e->armor = whole(r[5]);
            e->shielded = whole(r[6]);
            e->link_revives = whole(r[7]);
        }
    }
    if (has_key(s, "party")) {
        invincible_turns = whole(s["party"][0]);
        shield_turns = whole(s["party"][1]);
        poison_turns = whole(s["party"][2]);
    }
    if (has_key(s, "gimmicks")) _restore_gimmicks(s["gimmicks"]);
    if (has_key(s, "damage")) total_damage = static_cast<int64_t>(to_real(s["damage"]));
    // The shot's hit count stays the shooter's, but the best combo of the result agrees everywhere.
    if (whole_in(get_ref(s, "hits"), 0, MAX_TURN)) max_hits = std::max(max_hits, whole(s["hits"]));
    hud_refresh();
    return true;
}

void Battle::_restore_gimmicks(const Record& list) {
    _prune_gimmicks();
    // The ones both devices hold stay as they are (their bodies too); the ones the sender used up go;
    // the ones only the sender holds (an item its shot dropped, a mine only this device set off)
    // are placed anew.
    std::vector<bool> matched(list.size(), false);
    for (const auto& ref : std::vector<NodeRef<BattleGimmick>>(gimmicks)) {
        BattleGimmick* g = ref.get();
        if (!g || g->used || g->removing()) continue;
        Vec2 p = g->center() - arena.position;
        bool found = false;
        for (size_t j = 0; j < list.size() && !found; ++j) {
            const Record& w = list[j];
            if (matched[j] || w[0].get<std::string>() != g->type) continue;
            if (std::fabs(to_real(w[1]) - p.x) > PLACE_EPSILON || std::fabs(to_real(w[2]) - p.y) > PLACE_EPSILON)
                continue;
            matched[j] = found = true;
        }
        if (!found) g->remove();
    }
    for (size_t j = 0; j < list.size(); ++j) {
        if (matched[j]) continue;
        const Record& w = list[j];
        Record def = {{"type", w[0]}, {"x", w[1]}, {"y", w[2]}, {"r", w[3]}, {"damage", w[4]}, {"pull", w[5]}};
        if (to_int(w[6]) >= 0) def["enemy"] = w[6];
        spawn_gimmick(def);
    }
    _prune_gimmicks();
}

// --- Shots ----------------------------------------------------------------------------------------

void Battle::_coop_send_shot(Vec2 dir, double gauge) {
    Record m = {{"t", "shot"}, {"slot", current}, {"turn", turn}, {"dir", Record::array({dir.x, dir.y})},
                {"ss", _ss_armed}, {"gauge", gauge}};
    _coop_send(m);
}

bool Battle::_replay_remote_shot() {
    if (!is_coop() || state != State::AIM || is_my_turn() || !_remote_shot.is_object()) return false;
    drop_through(_remote_shot, _later_shots, turn - 1);  // shots of turns gone by
    if (!_remote_shot.is_object() || to_int(_remote_shot["turn"]) != turn || to_int(_remote_shot["slot"]) != current)
        return false;
    const Record shot = take_first(_remote_shot, _later_shots);
    Vec2 dir(to_real(shot["dir"][0]), to_real(shot["dir"][1]));
    double gauge = has_key(shot, "gauge") ? to_real(shot["gauge"]) : 0.5;
    bool ss = get_bool(shot, "ss");
    BattleUnit* u = active_unit();
    if (ss && u && u->ss_ready()) _ss_armed = true;
    launch(dir.normalized(), gauge);
    return true;
}

// --- Messages -------------------------------------------------------------------------------------

std::string Battle::_expected_shooter(const Record& s) const {
    if (state == State::AIM) return controller(current);
    if (!_shooter.empty()) return _shooter;  // a shot of this turn is in flight or stopping here
    // Between turns (this device is still in the enemy phase, a partner already shot the next
    // turn): the slot that shot is the one before the snapshot's next slot.
    int n = std::max(static_cast<int>(units.size()), 1);
    return controller((whole(get_ref(s, "current")) + n - 1) % n);
}

void Battle::_on_coop_message(const Record& m) {
    if (!is_coop() || ended() || !m.is_object()) return;
    const std::string t = get_str(m, "t");
    auto refuse = [&](const char* why) { log_info("coop: %s message ignored (%s)", t.c_str(), why); };
    Fx* fx = singleton<Fx>();
    Vec2 middle = arena.center();
    std::string id = get_str(m, "id");
    if (t == "shot") {
        const Record& dir = get_ref(m, "dir");
        if (!whole_in(get_ref(m, "slot"), 0, static_cast<int64_t>(units.size()) - 1)) return refuse("slot");
        if (!dir.is_array() || dir.size() != 2 || !finite_in(dir[0], -1e6, 1e6) || !finite_in(dir[1], -1e6, 1e6))
            return refuse("dir");
        if (Vec2(to_real(dir[0]), to_real(dir[1])).length_squared() < 1e-12) return refuse("zero dir");
        if (has_key(m, "gauge") && !finite_in(m["gauge"], 0.0, 1.0)) return refuse("gauge");
        if (has_key(m, "ss") && !m["ss"].is_boolean()) return refuse("ss");
        Record shot = m;
        if (!has_key(m, "turn")) shot["turn"] = turn;  // an older peer: taken as this turn's
        else if (!whole_in(m["turn"], 0, MAX_TURN)) return refuse("turn");
        if (to_int(shot["turn"]) < turn) return refuse("stale turn");
        queue_by_turn(_remote_shot, _later_shots, shot, turn);
    } else if (t == "sync") {
        if (!whole_in(get_ref(m, "turn"), 0, MAX_TURN)) return refuse("turn");
        Record state_rec = get_ref(m, "state");
        if (std::string why = check_snapshot(state_rec); !why.empty()) return refuse(why.c_str());
        if (!whole_in(get_ref(state_rec, "seed"), 0, BattleRng::SEED_LIMIT - 1)) return refuse("seed");
        int64_t st = to_int(m["turn"]);
        if (_takes_stand_in_play(m)) return;
        if (st < turn) return refuse("stale turn");
        if (st == turn && has_key(m, "from") && get_str(m, "from") != _expected_shooter(state_rec))
            return refuse("not from the shooter");
        if ((state == State::AIM && st == turn && !is_my_turn()) || (state == State::AIM && st > turn))
            _on_rejoin(m);
        else
            _hold_sync(m);
    } else if (t == "continue") {
        if (has_key(m, "yes") && !m["yes"].is_boolean()) return refuse("yes");
        if (has_key(m, "from") && get_str(m, "from") != acting_host()) return refuse("not from the host");
        if (has_key(m, "turn") && (!whole_in(m["turn"], 0, MAX_TURN) || to_int(m["turn"]) < turn))
            return refuse("turn");
        _host_continue = get_bool(m, "yes");
    } else if (t == "left" || t == "away" || t == "back") {
        if (id.empty() || !get_ref(m, "id").is_string()) return refuse("id");
        std::string name = get_str(get_ref(coop, "names"), id);
        if (t == "left") {
            if (coop["names"].is_object()) coop["names"].erase(id);
            drop_id(coop["away"], id);
            if (get_str(coop, "host_id") == id && !coop["names"].empty())
                coop["host_id"] = coop["names"].begin().key();
            if (fx) fx->float_text(middle, "A player left", UiTheme::BAD, true);
        } else if (t == "away") {
            if (!is_away(id)) coop["away"].push_back(id);
            if (fx) fx->float_text(middle, format("%s disconnected", name.empty() ? "A player" : name), UiTheme::BAD);
        } else {
            drop_id(coop["away"], id);
            if (fx) fx->float_text(middle, format("%s is back", name.empty() ? "A player" : name), UiTheme::GOOD);
        }
        if (state == State::AIM && hud)
            hud->hint(is_my_turn() ? "" : format("Waiting for %s...", player_label(controller(current))));
        hud_refresh();
    } else if (t == "rejoin") {
        // Back after a drop: a shot this device played lately may never have reached the room.
        if (_own_shot_turn >= 0 && _own_shot_turn >= turn - 1) _unheard_turn = _own_shot_turn;
        _rejoined_turn = turn;  // and one it plays in this turn may cross a stand-in's
        const Record& sync = get_ref(m, "sync");
        if (!sync.is_object()) return;  // a room without a sync yet: nothing to catch up
        if (!whole_in(get_ref(sync, "turn"), 0, MAX_TURN)) return refuse("turn");
        Record state_rec = get_ref(sync, "state");
        if (std::string why = check_snapshot(state_rec); !why.empty()) return refuse(why.c_str());
        if (!whole_in(get_ref(state_rec, "seed"), 0, BattleRng::SEED_LIMIT - 1)) return refuse("seed");
        if (!_takes_stand_in_play(sync)) _on_rejoin(sync);
    }
}

void Battle::_apply_sync(const Record& sync) {
    const Record& s = get_ref(sync, "state");
    if (!restore(s)) return;
    rng.seed(static_cast<uint64_t>(to_int(s["seed"])));
    drop_through(_remote_shot, _later_shots, to_int(sync["turn"]));
}

void Battle::_hold_sync(const Record& sync) { queue_by_turn(_pending_sync, _later_syncs, sync, turn); }

Record Battle::_take_pending_sync() { return take_first(_pending_sync, _later_syncs); }

void Battle::_drop_syncs_through(int64_t t) { drop_through(_pending_sync, _later_syncs, t); }

std::string Battle::_stand_in() const {
    const std::string me = get_str(coop, "me");
    const Record& names = get_ref(coop, "names");
    std::string host = get_str(coop, "host_id");
    if (host != me && names.is_object() && names.contains(host) && !is_away(host)) return host;
    if (names.is_object())
        for (const auto& [id, name] : names.items())
            if (id != me && !is_away(id)) return id;
    return "";
}

bool Battle::_takes_stand_in_play(const Record& sync) {
    if (_unheard_turn < 0 || get_int(sync, "turn", -1) != _unheard_turn || !has_key(sync, "from")) return false;
    std::string from = get_str(sync, "from");
    if (from.empty() || from != _stand_in()) return false;
    // The room played that turn without this device's shot: the stand-in's play is the one
    // everybody else went on from, so this device takes it and runs that turn's enemy phase again.
    log_info("coop: turn %d was played by %s while this device was away; taking that play", _unheard_turn,
             from.c_str());
    _unheard_turn = -1;
    _own_shot_turn = -1;
    _redo_sync = sync;
    if (state == State::AIM) _coop_turn_begins();
    return true;
}

Task<void> Battle::_settle_unheard_turn() {
    // The turn just resolved was this device's own shot played around a drop; a stand-in may have
    // played it for the room. Before aiming, wait until that is known: the stand-in's sync (taken at
    // the aim), or the room going on (this turn's shot or sync is here), or a short real-time wait.
    double waited = 0.0;
    while (!ended() && _unheard_turn >= 0 && _unheard_turn == turn - 1 && !_redo_sync.is_object()) {
        bool room_went_on = (_remote_shot.is_object() && to_int(_remote_shot["turn"]) >= turn) ||
                            (_pending_sync.is_object() && get_int(_pending_sync, "turn", -1) >= turn);
        if (room_went_on || waited >= UNHEARD_WAIT) {
            _unheard_turn = -1;
            break;
        }
        if (hud) hud->hint(format("Waiting for %s...", player_label(_stand_in())));
        co_await next_frame();
        if (SceneTree* t = tree()) waited += t->frame_real_dt();
    }
    if (hud) hud->hint("");
}

void Battle::_on_rejoin(const Record& sync) {
    if (!sync.is_object() || !get_ref(sync, "state").is_object()) return;
    int64_t st = get_int(sync, "turn", -1);
    if (st < turn) return;
    // A device inside its own shot or enemy phase finishes it first; the next turn start catches up.
    if (state != State::AIM) {
        _hold_sync(sync);
        return;
    }
    _catch_up(sync);
}

void Battle::_catch_up(const Record& sync) {
    const int64_t st = get_int(sync, "turn", -1);
    const Record& s = sync["state"];
    if (std::string why = check_snapshot(s); !why.empty()) {
        log_info("coop: rejoin ignored (%s)", why.c_str());
        return;
    }
    int n = std::max(static_cast<int>(units.size()), 1);
    // A later turn is caught up like this one: the device takes the state at the missed shot's end
    // and runs that turn's enemy phase, as everyone else did.
    turn = static_cast<int>(st);
    current = (whole(s["current"]) + n - 1) % n;
    state = State::RESOLVING;
    _shooter.clear();  // the shot is over: a sync of the next turn is checked against its own slot
    _mover = active_unit();  // the turn's resolution treats the slot that shot as the mover
    _dragging = false;
    if (guide) {
        guide->clear();
        guide->set_drag(false);
    }
    if (hud) hud->hint("");
    _apply_sync(sync);
    _drop_syncs_through(st);
    spawn(_resolve_turn());
}

void Battle::_coop_turn_begins() {
    if (_redo_sync.is_object()) {
        Record redo = std::move(_redo_sync);
        _redo_sync = Record();
        _catch_up(redo);
        return;
    }
    if (_unheard_turn >= 0 && turn > _unheard_turn + 2) _unheard_turn = -1;  // the room heard it after all
    drop_through(_remote_shot, _later_shots, turn - 1);
    _drop_syncs_through(turn - 1);
    if (_pending_sync.is_object()) {
        int64_t st = get_int(_pending_sync, "turn", -1);
        // The partner's shot of this turn is here: it is replayed and the sync step takes the sync.
        bool shot_here = st == turn && _remote_shot.is_object() && to_int(_remote_shot["turn"]) == turn &&
                         to_int(_remote_shot["slot"]) == current && !is_my_turn();
        if (!shot_here) {
            _on_rejoin(_take_pending_sync());
            return;
        }
    }
    if (hud) hud->hint(is_my_turn() ? "" : format("Waiting for %s...", player_label(controller(current))));
}

// --- The sync after each shot ---------------------------------------------------------------------

Task<void> Battle::_coop_sync() {
    const std::string me = get_str(coop, "me");
    if (_shooter.empty()) _shooter = controller(current);
    if (_shooter == me) {
        Record s = snapshot();
        int64_t seed = rng.seed_draw("sync");
        s["seed"] = seed;
        _coop_send(Record{{"t", "sync"}, {"turn", turn}, {"state", s}});
        rng.seed(static_cast<uint64_t>(seed));
        _drop_syncs_through(turn);
        _shooter.clear();
        co_return;
    }
    double waited = 0.0;
    while (!ended()) {
        if (_pending_sync.is_object()) {
            int64_t st = get_int(_pending_sync, "turn", -1);
            if (st == turn) {
                _apply_sync(_take_pending_sync());
                break;
            }
            if (st > turn) break;  // this device is behind: the next turn start catches up
            _drop_syncs_through(st);
        }
        if (waited >= SYNC_WAIT) {
            log_info("coop: no sync for turn %d within %.0f s; going on with this device's state", turn, SYNC_WAIT);
            break;
        }
        co_await next_frame();
        if (SceneTree* t = tree(); t && !t->paused()) waited += t->frame_game_dt();
    }
    _drop_syncs_through(turn);
    _shooter.clear();
}

// --- The continue after a defeat ------------------------------------------------------------------

Task<bool> Battle::_coop_continue() {
    const std::string me = get_str(coop, "me");
    double waited = 0.0;
    awaiting_host = true;
    while (!ended()) {
        if (acting_host() == me) {
            awaiting_host = false;
            _host_continue.reset();
            bool yes = hud ? co_await hud->ask_continue() : false;
            if (ended()) co_return false;
            _coop_send(Record{{"t", "continue"}, {"yes", yes}, {"turn", turn}});
            co_return yes;
        }
        if (_host_continue) {
            bool yes = *_host_continue;
            _host_continue.reset();
            awaiting_host = false;
            co_return yes;
        }
        if (waited >= CONTINUE_WAIT) {
            log_info("coop: the host's continue never came; giving up");
            break;
        }
        if (hud) hud->hint(format("Waiting for %s...", player_label(acting_host())));
        co_await next_frame();
        if (SceneTree* t = tree()) waited += t->frame_real_dt();
    }
    awaiting_host = false;
    if (hud) hud->hint("");
    co_return false;
}

}  // namespace vt
