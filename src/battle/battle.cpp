/*
 * Runs a battle as a chain of coroutines around a small state machine. A wave is placed under
 * INTRO, _begin_turn hands a unit the AIM state, physics ticks step the simulation while the state
 * is MOVING, and _on_stop switches to RESOLVING and spawns the turn's aftermath, which leads to
 * the next turn, the next wave or the end. The coroutines share the wave, the turn order and the
 * team's pooled HP, and they test ended() after their waits because the battle can finish while
 * they are suspended. configure() has to run before the node enters the tree, since the arena's
 * size and the party both depend on it.
 */
#include "battle/battle.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_floor.h"
#include "battle/battle_hud.h"
#include "battle/battle_views.h"
#include "battle/battle_walls.h"
#include "battle/gimmick.h"
#include "battle/enemy.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/net.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

const std::array<Color, 6> Battle::GAUGE_COLORS{Color::hex("#5c5470"), Color::hex("#8fb4d9"),
                                                Color::hex("#9cf07a"), Color::hex("#ffd84a"),
                                                Color::hex("#ff8af0"), Color::hex("#ff2e2e")};
const Color Battle::CHAIN_COLOR = Color::hex("#b8e8ff");
const Color Battle::DANGER = Color::hex("#ff3b3b");
const std::vector<std::string> Battle::COACH_ORDER{
    "aim",      "strike_shot", "walls",      "element", "timer", "team_hp", "combo",
    "speed_up", "pierce",      "weak_point", "boss",    "crit",  "low_hp"};

// Looks the kind up in the fixed table and falls back to the kind itself in capitals, so a kind
// without an entry still gets a caption: "laser" gives "ANNIHILATION BEAM", while "freeze" would
// give "FREEZE".
std::string Battle::attack_name(std::string_view kind) {
    static const std::pair<std::string_view, std::string_view> NAMES[] = {
        {"single", "CRUSHING BLOW"},     {"all", "METEOR STORM"},      {"laser", "ANNIHILATION BEAM"},
        {"cross", "CROSS BURST"},        {"wave", "SHOCKWAVE"},        {"homing", "HOMING VOLLEY"},
        {"heal", "REGENERATION"},        {"hex", "HEX CURSE"},         {"poison", "VENOM CLOUD"},
        {"paralyze", "PARALYZING BOLT"}, {"revive", "REVIVAL RITE"},   {"summon", "SUMMON MINIONS"},
        {"repel", "REPULSION BURST"},    {"chain", "CHAIN LIGHTNING"},
    };
    for (const auto& [k, name] : NAMES)
        if (k == kind) return std::string(name);
    return to_upper(kind);
}

Battle::Battle() : Node2D("Battle") { set_process_mode(ProcessMode::Pausable); }

Battle::~Battle() = default;

// Stores the battle's inputs, replacing a value of the wrong JSON type with an empty one so later
// code can read it without checking. It must come before the node enters the tree: _enter_tree
// asks is_coop() and _ready reads the party and the refusal flag. A false result means an empty
// party; the node may still be added, and then ends itself in _ready.
bool Battle::configure(const Record& q, const Record& party, const Record& coop_info, int64_t seed_value) {
    quest = q.is_object() ? q : Record::object();
    party_defs = party.is_array() ? party : Record::array();
    coop = coop_info.is_object() ? coop_info : Record::object();
    // Zero is a valid seed; only a negative value asks for a random one. The battle factory passes
    // -1 when the setup has no seed and masks a given one to 63 bits, so it can't turn negative by
    // accident.
    if (seed_value >= 0)
        rng.seed(static_cast<uint64_t>(seed_value));
    else
        rng.randomize();
    if (is_coop()) {
        if (!coop["away"].is_array()) coop["away"] = Record::array();
        if (Net* net = singleton<Net>()) {
            net->coop_in_battle = true;
            net->coop_message.connect(this, [this](const Record& m) { _on_coop_message(m); });
        }
    }
    if (party_defs.empty()) {
        log_error("battle: refusing a quest with an empty party (%s)", get_str(quest, "id").c_str());
        _refused = true;
        return false;
    }
    return true;
}

int Battle::battle_count() const { return static_cast<int>(get_list(quest, "battles").size()); }

const Record& Battle::wave_def(int i) const {
    const Record& battles = get_ref(quest, "battles");
    if (!battles.is_array() || i < 0 || i >= static_cast<int>(battles.size())) return get_ref(Record(), "");
    return battles[static_cast<size_t>(i)];
}

// Fixes the playing field from the safe screen area. Without a Layout service the height is 640
// and the top 0, which gives a field from y = 36 to y = 504, 468 high. The simulation gets its own
// copy, so a later change to arena has to be repeated in sim.arena.
void Battle::_enter_tree() {
    Layout* layout = singleton<Layout>();
    double top = layout ? layout->safe_top() : 0.0;
    double height = layout ? layout->safe_height() : 640.0;
    arena = Rect2(0.0, top + 36.0, 360.0, height - 172.0);
    // Co-op peers must share one field whatever their screens: the smallest one, centred.
    if (is_coop()) arena = Rect2(0.0, top + 36.0 + std::floor(std::max(0.0, arena.size.y - COOP_ARENA_HEIGHT) / 2.0),
                                 360.0, COOP_ARENA_HEIGHT);
    sim.arena = arena;
}

// Builds the stage even for a refused battle, then either ends at once or spawns the party and
// starts wave 0. The party comes first because the wave's start resets and coaches the units.
void Battle::_ready() {
    _build_stage();
    if (_refused) {
        // Nothing to fight with: end at once so the caller is never left waiting.
        state = State::OVER;
        // Deferred, so the result goes out after _ready has returned and not while the node is
        // still being added; the caller has time to finish its own set-up.
        call_deferred([this] { _emit_result(_result(false, true)); });
        return;
    }
    _spawn_party();
    spawn(_start_wave(0));
}

// Creates the stage's layers and the HUD. It relies on arena, already set by _enter_tree. The
// floor, trail, links, entities, walls and effects hang under _stage, which is also handed to Fx,
// while the HUD is a direct child of the battle and so stays outside the stage's transform.
void Battle::_build_stage() {
    _stage = make_child<Node2D>("Stage");
    _floor = _stage->make_child<BattleFloor>();
    _floor->arena = arena;
    if (Layout* layout = singleton<Layout>()) _floor->screen = layout->size();
    _floor->pick_theme(quest);
    _hazard_layer = _stage->make_child<Node2D>("Hazards");
    _trail = _stage->make_child<BattleTrail>();
    if (Fx* fx = singleton<Fx>()) _trail->reduced = fx->reduced;
    _links = _stage->make_child<BattleLinks>(this);
    _entity_layer = _stage->make_child<Node2D>("Entities");
    walls_view = _stage->make_child<BattleWalls>();
    if (Fx* fx = singleton<Fx>()) walls_view->reduced = fx->reduced;
    guide = _stage->make_child<BattleGuide>();
    _fx_layer = _stage->make_child<Node2D>("Effects");
    _fx_layer->set_z_index(10);
    if (Fx* fx = singleton<Fx>()) fx->attach(_fx_layer, _stage);
    auto h = std::make_unique<BattleHud>();
    // Set before add_child, because a node starts as soon as it is added and would otherwise start
    // without its battle.
    h->battle = this;
    hud = add_child(std::move(h));
}

// Builds one unit per party entry, in party order, so a unit's slot equals its index in units and
// the turn order follows it. The entity layer owns the nodes; units holds plain pointers to them.
// The leader skill comes from the first entry only, and not when that entry is a helper.
void Battle::_spawn_party() {
    GameData* gd = singleton<GameData>();
    Record lead = Record::object();
    if (!party_defs.empty() && !get_bool(party_defs[0], "helper") && gd)
        lead = gd->leader_skill(get_str(party_defs[0], "form"));
    for (size_t i = 0; i < party_defs.size(); ++i) {
        const Record& d = party_defs[i];
        auto u = std::make_unique<BattleUnit>();
        Record plus = get_map(d, "plus");
        plus["luck"] = get_int(d, "luck", 1);
        u->setup(get_str(d, "form"), static_cast<int>(get_int(d, "level", 1)), plus);
        u->slot = static_cast<int>(i);
        u->is_helper = get_bool(d, "helper");
        _apply_endgame(u.get(), d);
        _apply_leader(u.get(), lead);
        auto body = std::make_shared<SimBody>();
        body->kind = BodyKind::Unit;
        body->radius = UNIT_RADIUS;
        body->pierce = u->pierces();
        static constexpr double XS[4] = {60, 140, 220, 300};
        // Spreads the party over four columns, with odd slots 24 higher. In the default field,
        // which ends at y = 504, slot 0 stands at (60, 444), slot 1 at (140, 420) and slot 2 at
        // (220, 444).
        body->pos = Vec2(XS[i % 4], arena.end().y - 60.0 - 24.0 * static_cast<double>(i % 2));
        u->body = sim.add_body(body);
        BattleUnit* raw = _entity_layer->add_child(std::move(u));
        raw->body->data = NodeRef<Node>(raw);
        raw->sync_from_body();
        units.push_back(raw);
        // Summed after the endgame and leader steps, so whatever they change in max_hp is part of
        // the pool. The team has this single pool; it starts full below.
        team_max_hp += raw->max_hp;
    }
    team_hp = team_max_hp;
    Fx* fx = singleton<Fx>();
    if (!lead.empty() && !units.empty()) {
        if (fx) {
            fx->float_text(units[0]->position() + Vec2(0, -30), "LEADER: " + get_str(lead, "name"),
                           UiTheme::GOLD);
            fx->ring(units[0]->position(), GameData::element_color(get_str(lead, "element")), 46, 0.5);
        }
        if (Sfx* sfx = singleton<Sfx>()) sfx->play("leader", 0.8, 0.0);
    }
    for (BattleUnit* u : units)
        if (u->connected) {
            if (fx) fx->float_text(u->position() + Vec2(0, -30), "CONNECT!", UiTheme::GOLD);
            coach("connect");
        }
}

std::vector<BattleEnemy*> Battle::alive_enemies() const {
    std::vector<BattleEnemy*> out;
    for (const auto& e : enemies)
        if (e && !e->dead) out.push_back(e.get());
    return out;
}

// Compares squared distances, which order the same way without a square root. On a tie the enemy
// earlier in the list wins; with nobody alive the result is null.
BattleEnemy* Battle::nearest_enemy(Vec2 p) const {
    BattleEnemy* best = nullptr;
    double best_d = 0.0;
    for (BattleEnemy* e : alive_enemies()) {
        double d = e->position().distance_squared_to(p);
        if (!best || d < best_d) {
            best = e;
            best_d = d;
        }
    }
    return best;
}

// Draws from the battle's seeded generator, so a further or a missing call shifts every later draw
// of a seeded battle. With no enemy alive it returns null without drawing.
BattleEnemy* Battle::_random_enemy() {
    auto alive = alive_enemies();
    if (alive.empty()) return nullptr;
    return alive[static_cast<size_t>(rng.randi_mod(static_cast<int64_t>(alive.size()), "random_enemy"))];
}

BattleUnit* Battle::mover_unit() const { return state == State::MOVING ? _mover : nullptr; }

BattleUnit* Battle::active_unit() const {
    if (units.empty()) return nullptr;
    return units[static_cast<size_t>(std::clamp(current, 0, static_cast<int>(units.size()) - 1))];
}

void Battle::hud_refresh() {
    if (hud) hud->refresh();
}

// Adds the scaled amount, cut to a whole number, up to the team's maximum. A team at zero stays
// there, so healing can't undo a defeat. The floating number shows the full heal, not the part
// that fitted: 1500 on a team missing 100 still reads +1500.
void Battle::heal_team(double amount, Vec2 pos, bool show) {
    int64_t heal = static_cast<int64_t>(amount * heal_mult);
    if (heal <= 0 || team_hp <= 0) return;
    team_hp = std::min(team_max_hp, team_hp + heal);
    if (show) {
        if (Fx* fx = singleton<Fx>()) {
            fx->burst(pos, UiTheme::GOOD, 14, 80.0, "dot", 0.7, 40.0, Fx::UP, -60.0);
            fx->float_text(pos + Vec2(0, -16), format("+%lld", static_cast<long long>(heal)), UiTheme::GOOD);
        }
        if (Sfx* sfx = singleton<Sfx>()) sfx->play("heal", 0.4);
    }
    hud_refresh();
}

// Takes damage from the shared pool unless the team is invincible. The remainder, which may be
// negative, passes through _absorb_lethal first, and what that returns becomes the new HP. The
// number shown is the full amount of the hit.
void Battle::_hurt_team(int64_t amount, Vec2 pos, std::string_view label) {
    if (invincible_turns > 0 || amount <= 0) return;
    team_hp = _absorb_lethal(team_hp - amount);
    if (Fx* fx = singleton<Fx>()) {
        fx->damage_number(pos + Vec2(0, -10), amount, false, Color::hex("#ff7a7a"));
        if (!label.empty()) fx->float_text(pos + Vec2(0, -24), std::string(label), Color::hex("#ff7a7a"));
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("hurt", 0.6);
    hud_refresh();
}

void Battle::_next_unit() {
    if (!units.empty()) current = (current + 1) % static_cast<int>(units.size());
}

// Brings wave i on and leads into its first turn. INTRO holds until _begin_turn sets AIM, so the
// gauge and the simulation stand still meanwhile. The first wave has no predecessor and skips the
// scroll.
Task<void> Battle::_start_wave(int i) {
    state = State::INTRO;
    _place_wave(i);
    const Record& w = wave_def(i);
    _coach_wave(w);
    if (get_bool(w, "tutorial_ss") && !units.empty()) {
        units[0]->ss_charge = 0;
        coach("strike_shot");
    }
    for (BattleUnit* u : units) u->power_mode_ready = true;
    hud_refresh();

    Sfx* sfx = singleton<Sfx>();
    Fx* fx = singleton<Fx>();
    int n = std::max(battle_count(), 1);
    if (get_bool(w, "boss")) {
        if (sfx) {
            sfx->stop_effects();
            bool music_on = sfx->music_enabled;
            sfx->spawn(sfx->jingle("boss_alarm", !music_on));
        }
        if (fx) fx->flash(UiTheme::BAD, 0.3, 0.6);
        // A boss wave shows its banner and scrolls at the same time: the banner runs as its own
        // task and the loop below waits for whichever ends last. An ordinary wave does the two one
        // after the other.
        bool banner_done = false;
        if (hud) {
            auto run_banner = [](NodeRef<BattleHud> h, bool* done) -> Task<void> {
                if (h) co_await h->banner("WARNING!", UiTheme::BAD, 1.8);
                *done = true;
            };
            // The flag lives in this frame, which outlives the banner task only while the battle does;
            // both die together with the battle.
            spawn(run_banner(NodeRef<BattleHud>(hud), &banner_done));
        } else {
            banner_done = true;
        }
        if (i > 0) co_await _advance_scroll(true);
        while (!banner_done) co_await next_frame();
        if (ended()) co_return;
        if (sfx) sfx->bgm("boss");
    } else {
        if (i > 0) co_await _advance_scroll(false);
        if (ended()) co_return;
        if (hud) co_await hud->banner(format("BATTLE %d/%d", i + 1, n), UiTheme::GOLD);
        if (ended()) co_return;
    }
    co_await _begin_turn();
}

// Swaps the old wave's enemies, gimmicks and damage walls for the new one's; the units and their
// bodies carry over. The simulation is cut back to the unit bodies before the new enemies are
// spawned, so that their bodies are not swept out with the old ones.
void Battle::_place_wave(int i) {
    wave = i;
    for (auto& e : enemies)
        if (e) e->queue_free();
    enemies.clear();
    sim.keep_unit_bodies();
    const Record& w = wave_def(i);
    for (const auto& d : get_list(w, "enemies")) _spawn_enemy(d);
    for (auto& g : gimmicks)
        if (g) g->queue_free();
    gimmicks.clear();
    for (const auto& d : get_list(w, "gimmicks")) spawn_gimmick(d);
    damage_walls = get_map(w, "damage_walls");
    if (walls_view) walls_view->set_walls(damage_walls, arena);
}

// Slides the new wave in from one field height above while the floor scrolls by the same distance
// in the same time, so both seem to move together. In a field 468 high, an enemy placed at y = 200
// starts at y = -268. The bodies already stand at their final places; only the nodes move. The
// tween's callbacks hold NodeRefs because a node may be gone before the tween ends.
Task<void> Battle::_advance_scroll(bool quiet) {
    double h = arena.size.y;
    auto tw = create_tween();
    tw->set_parallel().set_trans(Trans::Sine).set_ease(EaseType::InOut);
    NodeRef<BattleFloor> floor(_floor);
    tw->tween_value<double>(
        [floor](double v) {
            if (floor) floor->scroll = v;
        },
        0.0, h, ADVANCE_TIME);
    for (auto& e : enemies) {
        if (!e) continue;
        Vec2 place = e->body ? e->body->pos : e->position();
        NodeRef<BattleEnemy> ref = e;
        tw->tween_value<Vec2>(
            [ref](const Vec2& p) {
                if (ref) ref->set_position(p);
            },
            place - Vec2(0, h), place, ADVANCE_TIME);
    }
    // Hazards scroll in with the wave; one riding an enemy follows it on its own. Only the picture
    // moves: the rules keep the hazard at its place.
    for (auto& g : gimmicks) {
        if (!g || g->attached) continue;
        Vec2 place = g->center();
        NodeRef<BattleGimmick> ref = g;
        tw->tween_value<Vec2>(
            [ref](const Vec2& p) {
                if (ref) ref->set_position(p);
            },
            place - Vec2(0, h), place, ADVANCE_TIME);
    }
    if (!quiet)
        if (Sfx* sfx = singleton<Sfx>()) sfx->play("portal", 0.4);
    co_await tw->finished;
    if (_floor) _floor->scroll = 0.0;
}

// Finds the next unit able to act and opens its aim. A paralysed unit loses one stun turn and its
// go, and the loop moves on without counting a turn or letting the enemies act. Since each pass
// lowers a stun count, it ends even if the whole party is paralysed. AIM is set only after wind,
// coaching and co-op catch-up, so no shot is taken before them.
Task<void> Battle::_begin_turn() {
    while (true) {
        if (state == State::OVER || units.empty()) co_return;
        for (BattleUnit* u : units) u->active = false;
        BattleUnit* u = active_unit();
        if (u->stun_turns > 0) {
            --u->stun_turns;
            if (Fx* fx = singleton<Fx>())
                fx->float_text(u->position() + Vec2(0, -28), "PARALYZED", Color::hex("#ffe14a"));
            co_await wait_seconds(0.6);
            if (ended() || state == State::OVER) co_return;
            _next_unit();
            continue;
        }
        u->active = true;
        _ss_armed = false;
        _gauge_t = 0.0;
        co_await _apply_wind(u);
        if (ended() || state == State::OVER) co_return;
        coach("aim");
        if (units.size() >= 2) coach("combo");
        if (u->ss_ready()) coach("strike_shot");
        if (u->pierces()) coach("pierce");
        coach("gauge");
        // Whole-number test for less than 30 percent: of 10000 HP, 2999 triggers the hint and 3000
        // does not.
        if (team_hp * 10 < team_max_hp * 3) coach("low_hp");
        co_await _flush_coach();
        if (ended() || state == State::OVER) co_return;
        if (is_coop()) {
            co_await _settle_unheard_turn();
            if (ended() || state == State::OVER) co_return;
        }
        state = State::AIM;
        hud_refresh();
        if (is_coop()) {
            _coop_turn_begins();
            co_return;
        }
        // Only the first tutorial's opening turn gets the pointing hand, and only once. It points
        // at the nearest enemy, or straight up when there is none or it stands on the very same
        // spot. Its bounds are the field less 34 on each side.
        if (get_int(quest, "tutorial", 0) == 1 && turn == 0 && !_hand) {
            BattleEnemy* target = nearest_enemy(u->position());
            Vec2 dir = target ? (target->position() - u->position()).normalized() : Vec2(0, -1);
            if (dir.length_squared() == 0.0) dir = Vec2(0, -1);
            _hand = _stage->make_child<BattleHand>();
            _hand->from = u->position();
            _hand->dir = dir;
            _hand->bounds = Rect2(arena.position + Vec2(34, 34), arena.size - Vec2(68, 68));
        }
        co_return;
    }
}

// Leaving MOVING stops the simulation, but _physics_process goes on running the landings, which
// _after_stop waits for. The mover gets its normal radius back here, in case the shot changed it.
void Battle::_on_stop() {
    state = State::RESOLVING;
    if (_mover && _mover->body) _mover->body->radius = UNIT_RADIUS;
    _ss_kind.clear();
    if (hud) hud->hide_hits();
    spawn(_after_stop());
}

Task<void> Battle::_after_stop() {
    // Missiles, meteors and the like still flying land first: everything after sees the final state.
    co_await _await_landings();
    if (ended()) co_return;
    if (is_coop()) co_await _coop_sync();
    if (ended()) co_return;
    co_await _resolve_turn();
}

// Plays out what follows a shot, in a fixed order: the wave-clear check, the units' per-turn
// effects, poison, links, the enemies' countdowns, then the team's own timers. The clear check is
// repeated after the links, as they can kill the last enemy, and a cleared wave returns before any
// enemy acts.
Task<void> Battle::_resolve_turn() {
    ++turn;
    hud_refresh();  // the last turn of a wave ends in the clear banner, which shows this count
    co_await wait_seconds(0.25);
    if (ended()) co_return;
    if (alive_enemies().empty()) {
        co_await _wave_cleared();
        co_return;
    }
    for (BattleUnit* u : units) {
        // The unit that has just moved skips its tick while its charge stands at ss_turns() or
        // more, so the turn in which the charge was set does not count. The ss_accel bonus is
        // separate and adds two ticks when the team is below half its HP.
        bool just_shot_full = u == _mover && u->ss_charge >= u->ss_turns();
        if (!just_shot_full) u->tick_ss(1);
        if (u->has("ss_accel") && team_hp * 2 < team_max_hp) u->tick_ss(2);
        if (u->has("regen")) heal_team(1500, u->position(), false);
        if (u->chick_turns > 0) --u->chick_turns;
    }
    if (poison_turns > 0) {
        --poison_turns;
        BattleUnit* cu = active_unit();
        // 2.5 percent of the maximum in whole numbers: 250 for a team of 10000. Invincibility
        // blocks it, as it does any damage through _hurt_team.
        _hurt_team(team_max_hp * 25 / 1000, cu ? cu->position() : arena.center(), "POISON");
    }
    _check_links();
    if (alive_enemies().empty()) {
        co_await _wave_cleared();
        co_return;
    }
    coach("timer");
    // The enemies alive now act in list order; each attack is awaited before the next countdown.
    std::vector<NodeRef<BattleEnemy>> acting;
    for (BattleEnemy* e : alive_enemies()) acting.emplace_back(e);
    for (auto& e : acting) {
        if (!e || e->dead) continue;
        // With timer_max 3, the timer runs 2, 1, 0 over three turns; at 0 the enemy attacks and
        // goes back to 3.
        --e->timer;
        if (e->timer <= 0) {
            co_await _enemy_attack(e);
            if (ended()) co_return;
            if (e) {
                e->timer = e->timer_max;
                e->rotate_weak_point();
            }
        }
        if (team_hp <= 0) break;
    }
    // Lowered after the enemies have acted, so a value of 1 still covers this turn's poison and
    // attacks.
    if (invincible_turns > 0) --invincible_turns;
    if (shield_turns > 0) --shield_turns;
    hud_refresh();
    if (team_hp <= 0) {
        co_await _defeat();
        co_return;
    }
    _next_unit();
    co_await _begin_turn();
}

// A co-op partner's shot is replayed only during AIM, and the frame that starts it leaves the
// gauge alone. The gauge's clock runs only while aiming and is reset by _begin_turn.
void Battle::_process(double delta) {
    if (state == State::AIM && _replay_remote_shot()) return;
    if (state == State::AIM) _gauge_t += delta;
    _show_gauge();
}

// Ticks and landings advance in every state, because missiles may still be in the air after the
// mover has stopped; the bodies move only in MOVING. The units' nodes are synced before the events
// are handled, so the handlers see them where the step left them. _events is a member that is
// cleared and refilled, which lets it keep its storage between ticks.
void Battle::_physics_process(double delta) {
    ++_ticks;
    _run_landings();
    if (state != State::MOVING) return;
    _events.clear();
    sim.step_into(delta, _events);
    for (BattleUnit* u : units) u->sync_from_body();
    _handle_events(_events);
}

}  // namespace vt
