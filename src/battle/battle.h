// Battle: one battle from set-up to result. The root node builds it, calls configure(), connects
// `finished` and adds it to the tree; from then on it runs itself: it stands the party in the arena,
// spawns each wave's enemies, lets the active monster aim and launch, turns the physics events of the
// shot into damage and effects, runs the enemies' countdowns and attacks, moves through the quest's
// waves and finally emits `finished` once with a BattleResult record.
//
// Its pieces: BattleSim (the arena physics, stepped only on the fixed tick while a shot is in
// flight), BattleUnit (the party on the field), BattleEnemy (the wave's enemies), BattleHud (the
// interface on canvas layer 5) and BattleRng (`rng`, the only source of game-play draws, used in the
// order the rules fix so co-op peers stay in step). The class is split by concern over several source
// files: battle.cpp (set-up, waves, turn loop), battle_aim.cpp (aiming, gauge, launch and their
// drawings), battle_damage.cpp (the physics events: walls, hits, weak points, ally bumps),
// battle_attacks.cpp (enemy attacks), battle_enemies.cpp (spawning, deaths, links) and
// battle_outcome.cpp (wave clear, victory, defeat, retreat), battle_bonuses.cpp (party bonuses
// and the last stand), battle_combos.cpp (ally combos), battle_gimmicks.cpp (hazards, panels and
// items), battle_landings.cpp (damage in flight), battle_strike.cpp (strike shots and luck skills),
// battle_lessons.cpp (the lesson queue) and battle_coop.cpp (co-op turns).
//
// Every wait of the battle is a coroutine owned by the battle, on timers that stop while the tree is
// paused (lessons and the pause menu freeze it); every step that resumes after a wait checks that the
// battle has not ended before it changes anything, so a retreat during any wait ends the battle once.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_rng.h"
#include "battle/sim.h"
#include "battle/unit.h"
#include "engine/core/color.h"
#include "engine/core/records.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace vt {

class BattleEnemy;
class BattleGimmick;
class BattleWalls;
class BattleHud;
class BattleGuide;
class BattleTrail;
class BattleHand;
class BattleFloor;
class BattleLinks;
class Label;
struct InputEvent;

class Battle : public Node2D {
public:
    enum class State { INTRO, AIM, MOVING, RESOLVING, OVER };

    static constexpr double CRIT_CHANCE = 0.05;
    static constexpr double WEAK_POINT_MULT = 3.0;
    static constexpr double MIN_PULL = 14.0;
    static constexpr double ADVANCE_TIME = 1.1;
    static constexpr double WEAK_BREAK_BONUS = 0.5;
    static constexpr double WEAK_SPLASH = 0.25;
    static constexpr double COMBO_BOOST = 1.3;
    static constexpr double FRIEND_STACK = 0.25;
    static constexpr double LASER_HALF = 22.0;
    static constexpr double CROSS_HALF = 20.0;
    static constexpr double WAVE_RADIUS = 150.0;
    static constexpr double WINDUP = 0.7;
    static constexpr double REPEL_REACH = 70.0;
    static constexpr double REPEL_PRIORITY = 0.75;
    static constexpr int LINK_REVIVES = 2;
    static constexpr int CONTINUE_GEMS = 5;
    static constexpr double UNIT_RADIUS = 16.0;
    static constexpr std::array<double, 6> GAUGE_ZONES{0.0, 0.3, 0.55, 0.78, 0.9, 0.96};
    static constexpr std::array<double, 6> GAUGE_MULT{1.02, 1.05, 1.1, 1.2, 1.3, 1.45};
    static const std::array<Color, 6> GAUGE_COLORS;
    static const Color CHAIN_COLOR;
    static const Color DANGER;
    static const std::vector<std::string> COACH_ORDER;
    // Attack kind to its display name ("single" gives "CRUSHING BLOW").
    static std::string attack_name(std::string_view kind);

    Battle();
    ~Battle() override;

    // Emitted once, at victory, at a final defeat or at a retreat, with the BattleResult record.
    Signal<Record> finished;

    // Called once before the battle enters the tree. A seed of 0 or more seeds `rng` with it; a
    // negative seed seeds it randomly. An empty party is refused (logged): the battle then ends at
    // once as a retreat when it enters the tree, so no caller waits for ever. Returns false then.
    bool configure(const Record& q, const Record& party, const Record& coop_info = Record::object(),
                   int64_t seed_value = -1);

    // --- Public fields, read by the HUD, the other battle features and the developer harness.
    int64_t weak_hits = 0;
    Record quest = Record::object();
    Record party_defs = Record::array();
    Rect2 arena{0.0, 36.0, 360.0, 468.0};
    BattleSim sim;
    BattleRng rng;
    std::vector<BattleUnit*> units;             // owned by the entity layer; live as long as the battle
    std::vector<NodeRef<BattleEnemy>> enemies;  // this wave's, dead ones included, in spawn order
    int wave = 0;
    int turn = 0;
    int current = 0;
    State state = State::INTRO;
    int64_t team_hp = 0;
    int64_t team_max_hp = 0;
    int hits = 0;
    int max_hits = 0;
    int64_t total_damage = 0;
    int continues = 0;
    int invincible_turns = 0;
    std::vector<NodeRef<BattleGimmick>> gimmicks;  // this wave's hazards, panels and items
    Record damage_walls = Record::object();
    int poison_turns = 0;
    int shield_turns = 0;
    double heal_mult = 1.0;
    Record coop = Record::object();
    bool last_stand = false;
    BattleHud* hud = nullptr;
    BattleGuide* guide = nullptr;
    BattleWalls* walls_view = nullptr;

    // --- Queries.
    // Enemies that exist and are not dead, in list order.
    std::vector<BattleEnemy*> alive_enemies() const;
    // The alive enemy nearest to p (the earlier one on a tie), or nullptr.
    BattleEnemy* nearest_enemy(Vec2 p) const;
    // One alive enemy by one draw modulo their count; nullptr without a draw when none lives.
    BattleEnemy* _random_enemy();
    // The unit of the shot in flight (state MOVING only).
    BattleUnit* mover_unit() const;
    BattleUnit* active_unit() const;
    int battle_count() const;
    // The arena floor (its theme and ground), for the harness and tests.
    BattleFloor* floor_view() const { return _floor; }
    const Record& wave_def(int i) const;

    // --- Turn loop.
    Task<void> _start_wave(int i);
    Task<void> _begin_turn();
    Task<void> _resolve_turn();
    void hud_refresh();
    // Heals the party pool by amount x heal_mult (truncated); nothing at 0 HP.
    void heal_team(double amount, Vec2 pos, bool show = true);
    // Plain party damage (hazards, damaging walls, poison): no element, barrier or random factor.
    void _hurt_team(int64_t amount, Vec2 pos, std::string_view label = "");
    // True once the battle has ended (a result was emitted or the battle is over for good).
    bool ended() const { return _result_sent; }

    // --- Damage in flight (battle_landings.cpp). Missiles, meteors, barrage shots and delayed blasts
    // of a shot may land after the mover stopped; the turn's resolution waits until all have landed,
    // so the wave-clear check, the enemy phase and a co-op sync always see the final state.
    // Wraps a landing: counted as pending from now until it has run, or until the effect carrying it
    // is dropped without running it (a freed world), so the count always returns to 0.
    std::function<void()> _pending_hit(std::function<void()> land);
    // Schedules a landing `delay` seconds of battle time from now (at least one tick). Landings run on
    // the fixed physics tick, in the order they fall due (ties in the order scheduled), never from an
    // effect's frame-timed end, so where they fall among the shot's own hits does not depend on the
    // frame rate. The effect that shows the flight is decoration only.
    void _land_after(double delay, std::function<void()> land);
    // A combo hit on e that lands `delay` seconds from now if e still lives then; `arrive` runs just
    // before it (the landing's burst or shake).
    void _combo_hit_later(double delay, BattleUnit* src, BattleEnemy* e, double power, std::string element,
                          std::function<void(BattleEnemy&)> arrive = nullptr);
    int pending_hits() const { return _pending_hits; }
    // Waits frame by frame until nothing of the shot is in flight (or the battle ended).
    Task<void> _await_landings();

    // --- Aiming and launch.
    void toggle_ss();
    bool is_ss_armed() const { return _ss_armed; }
    void launch(Vec2 dir, double gauge_override = -1.0);
    static int gauge_tiers(const BattleUnit& u);
    static int gauge_tier(double g, const BattleUnit& u);
    double gauge_value() const;
    static bool has_guide(const BattleUnit& u) { return u.guide_turns > 0; }
    // The drag handler (pointer input the interface left), also fed by the developer harness.
    void _unhandled_input(InputEvent& event) override;
    // Ends a drag without a shot: the flag, the aim guide and its band go (also the harness's way
    // to drop a drag it handed in).
    void cancel_drag();
    bool is_dragging() const { return _dragging; }

    // --- Damage: one fixed tick's events, in order, and the handlers of each kind.
    void _handle_events(std::vector<SimEvent>& events);
    void _on_wall(const SimEvent& ev);
    void _on_enemy_hit(const SimEvent& ev);
    void _on_ally_bump(const SimEvent& ev);
    static double slayer_mult(const BattleUnit& u, const BattleEnemy& e);
    bool _hits_weak_point(const BattleEnemy& e, const SimEvent& ev) const;
    void _break_weak_point(BattleEnemy& e, int64_t dealt);

    // --- Enemies.
    BattleEnemy* _spawn_enemy(const Record& def);
    void _on_enemy_died(BattleEnemy* e);
    void _check_links();

    // --- Enemy attacks.
    std::string _pick_attack(BattleEnemy& e);
    double _attack_value(BattleEnemy& e, std::string_view kind) const;
    Task<void> _enemy_attack(NodeRef<BattleEnemy> e, std::string forced = "");
    void _telegraph(BattleEnemy& e, std::string_view kind, BattleUnit* target);
    void _impact(Vec2 pos, Color col, std::string_view element, double strength = 1.0);
    Task<void> _chain_lightning(NodeRef<BattleEnemy> e, BattleUnit* first);
    void _damage_unit(BattleUnit* u, double amount, std::string_view element);
    Task<void> _repel(NodeRef<BattleEnemy> e, Color col);

    // --- Outcome.
    Task<void> _wave_cleared();
    Task<void> _victory();
    Task<void> _defeat();
    void retreat();

    // --- Lessons (battle_lessons.cpp): queued keys, at most one shown per turn start.
    // Queues a lesson key unless it cannot show (co-op, coach off, seen, queued, or too early).
    void coach(std::string_view key);
    // A key's place in COACH_ORDER; 99 for every other key.
    static int coach_priority(std::string_view key);
    Task<void> _flush_coach();
    void _coach_wave(const Record& w);

    // --- Hazards, panels and items (battle_gimmicks.cpp).
    // Places one (a wave's, or an enemy's drop); one naming an enemy index rides on that enemy.
    BattleGimmick* spawn_gimmick(const Record& def);
    // Where a combo laser from a toward b ends: at the first laser barrier on its way, else b.
    Vec2 clip_laser(Vec2 a, Vec2 b);
    // Drops freed and used-up hazards from the list.
    void _prune_gimmicks();
    // On every fixed tick of a shot while the mover moves: entering, leaving and the drag of fields.
    void _apply_gravity(double delta);
    // Before the active unit aims: each turbine in turn pulls or pushes it (awaited).
    Task<void> _apply_wind(BattleUnit* u);
    // The flying monster entered a sensor: a warp, mine, hex circle, panel or item.
    void _on_sensor(const SimEvent& ev);

    // --- Ally combos (battle_combos.cpp; the kinds are Combos').
    // Fires the ally's combo and sub-combo, at most once per shot.
    void trigger_combo(BattleUnit* ally);
    // Luck's double, the ally's own factor, COMBO_BOOST, bounce allies, stacking and inner strength.
    double combo_power_mult(const BattleUnit* ally) const;
    // One combo hit (also strike shots and volleys); element "none" is neutral. Four draws when it
    // deals damage: variance, effect x, effect y, number x.
    void combo_hit(BattleUnit* src, BattleEnemy* e, double power, const std::string& element,
                   bool weak = false);
    // The combo's name floating over the ally, stepped clear of the names still shown.
    void show_combo_name(BattleUnit* ally, const std::string& text, bool sub);
    // Where the "FRIEND xN" text of a combo chain goes for an ally standing at `ally`.
    static constexpr double FRIEND_BELOW = 22.0, FRIEND_ABOVE = -60.0, FRIEND_HALF_HEIGHT = 12.0;
    static Vec2 friend_text_point(Vec2 ally, const Rect2& arena);
    // Allies whose combo fired this shot.
    const std::vector<BattleUnit*>& triggered() const { return _triggered; }
    // Forgets them, as a new shot does, so each may fire again.
    void clear_triggered() { _triggered.clear(); }

    // --- Strike shots and luck skills (battle_strike.cpp).
    // Fires u's strike shot after its cut-in (state INTRO, no mover yet); returns the launch-speed factor.
    double _fire_strike_shot(BattleUnit* u);
    // The barrage's volley clock, on every fixed tick while the mover moves.
    void _barrage_step(double dt);
    // The luck-skill roll of a launch: one draw when u has a luck skill, none otherwise.
    void _roll_luck_skill(BattleUnit* u);
    // 12 percent at luck 0 up to 30 percent at luck 99 and above.
    static double luck_chance(int luck);

    // --- Party bonuses and the last stand (battle_bonuses.cpp).
    void _apply_endgame(BattleUnit* u, const Record& d);
    void _apply_leader(BattleUnit* u, const Record& lead);
    int64_t _absorb_lethal(int64_t hp);

    // --- Co-op turns (battle_coop.cpp). Every device runs the whole battle; the shooter sends its
    // shot and, once it stops, a snapshot with a fresh seed; the others replay the shot, take the
    // snapshot and the seed, and every device then runs the enemy phase alike. Every field that
    // arrives is checked; a message that fails is logged and changes nothing.
    static constexpr double SYNC_WAIT = 20.0;      // frame-time seconds a peer waits for the sync
    static constexpr double CONTINUE_WAIT = 30.0;  // real seconds a guest waits for the host's continue
    static constexpr double UNHEARD_WAIT = 3.0;    // real seconds a returning device waits for its stand-in
    static constexpr double COOP_ARENA_HEIGHT = 468.0;
    bool is_coop() const { return coop.is_object() && !coop.empty(); }
    // True in solo; in co-op, whether the local player controls the current slot.
    bool is_my_turn() const;
    // The player who plays a slot: its owner, or, when the owner is unknown, gone or away, the host
    // while present, else the first present player, else the local player.
    std::string controller(int slot) const;
    // Who decides for the room now: the host while present, else the first present player.
    std::string acting_host() const;
    // What the HUD calls a player: "YOU", the room's name, or "partner" when it has none.
    std::string player_label(const std::string& id) const;
    bool is_away(const std::string& id) const;
    // The battle's state as a co-op "sync" carries it (without "seed"); positions are arena positions.
    Record snapshot() const;
    // Applies a snapshot; one that fails the checks is logged and changes nothing (false).
    bool restore(const Record& s);
    // "" when the snapshot may be applied here, else why not.
    std::string check_snapshot(const Record& s) const;
    void _on_coop_message(const Record& m);
    // Who may send the sync of the current turn counter, given the snapshot it carries.
    std::string _expected_shooter(const Record& s) const;
    void _on_rejoin(const Record& sync);
    // Jumps to a sync's turn (earlier, the same or later) and runs that turn's enemy phase.
    void _catch_up(const Record& sync);
    // Who played this device's slots while it was away: the host, else the first present player.
    std::string _stand_in() const;
    // A sync of the turn this device shot while the room could not hear it, from its stand-in:
    // taken (now at the aim, else at the next one) instead of this device's own play. True then.
    bool _takes_stand_in_play(const Record& sync);
    // Before the aim after such a shot: waits (at most UNHEARD_WAIT real seconds) until the room shows
    // whether a stand-in played that turn.
    Task<void> _settle_unheard_turn();
    // Keeps a sync that is not applied at once. The sync this turn still needs is never pushed out
    // by a later one (a slow device may hold the next shooters' syncs too): those wait behind it.
    void _hold_sync(const Record& sync);
    // The pending sync, taken; the first one waiting behind it moves up.
    Record _take_pending_sync();
    // Forgets held syncs of turns up to t.
    void _drop_syncs_through(int64_t t);
    // The per-frame replay of a partner's shot; true when it launched this frame.
    bool _replay_remote_shot();
    void _coop_send_shot(Vec2 dir, double gauge);
    Task<void> _coop_sync();
    // The co-op defeat: the acting host asks and tells the room; the others wait for its word.
    Task<bool> _coop_continue();
    void _coop_send(const Record& msg);
    // Where this battle's co-op messages go; unset: Net's coop_send. (The lock-step tests route them.)
    std::function<void(const Record&)> coop_transport;
    Record _remote_shot;                 // the partner's shot waiting for its turn (null: none)
    std::vector<Record> _later_shots;    // later turns' shots waiting behind it, in turn order
    Record _pending_sync;                // a sync not applied at once (null: none)
    std::vector<Record> _later_syncs;    // later turns' syncs waiting behind it, in turn order
    std::optional<bool> _host_continue;  // the host's continue decision, kept apart from the sync
    std::string _shooter;                // who played the shot in flight
    bool awaiting_host = false;          // a guest's defeat waits for the host's decision
    int _own_shot_turn = -1;             // the turn of this device's last own shot
    int _unheard_turn = -1;              // an own shot played around a drop (-1: none)
    int _rejoined_turn = -1;             // the turn in which this device last came back
    Record _redo_sync;                   // the stand-in's play of that turn, taken at the next aim

    // --- Frame and tick.
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

    // Shot state (public for the harness and tests).
    double _gauge_t = 0.0;
    double _gauge_mult = 1.0;
    bool _ss_armed = false;
    std::string _ss_kind;
    bool _force_crit = false;
    bool _combo_crit = false;
    bool _bash_pending = false;
    double _barrage_t = 0.0;
    int _mines_held = 0;
    int _warps = 0;
    std::vector<std::string> _coach_q;
    int _pending_hits = 0;
    int64_t _ticks = 0;  // fixed physics ticks since the battle began

private:
    friend class BattleHud;
    void _build_stage();
    void _spawn_party();
    void _on_stop();
    Task<void> _after_stop();
    Task<void> _advance_scroll(bool quiet = false);
    Task<void> _launch_strike(NodeRef<BattleUnit> u, Vec2 dir, double speed);
    void _fire_shot(BattleUnit* u, Vec2 dir, double speed);
    void _update_aim();
    void _show_gauge();
    Record _result(bool win, bool retreated) const;
    void _emit_result(Record result);
    Vec2 _arena_point(Vec2 relative) const { return arena.position + relative; }
    void _next_unit();
    // The wave's enemies, hazards and damaging walls, without banners or scrolling.
    void _place_wave(int i);
    // A co-op turn reaches its aim: stale shots go, a sync that overtook this device is applied.
    void _coop_turn_begins();
    void _apply_sync(const Record& sync);
    // Makes this wave's live hazards, panels and items those of a snapshot's "gimmicks" list.
    void _restore_gimmicks(const Record& list);
    void _mark_dead(BattleEnemy& e);
    void _meteor_rain(BattleUnit* u, double boost);
    // Runs the landings due at this tick.
    void _run_landings();
    struct Landing {
        int64_t due;
        uint64_t order;
        std::function<void()> run;
    };
    std::vector<Landing> _landings;
    uint64_t _landing_order = 0;

    Node2D* _stage = nullptr;
    BattleFloor* _floor = nullptr;
    BattleTrail* _trail = nullptr;
    BattleLinks* _links = nullptr;
    Node2D* _hazard_layer = nullptr;  // hazards drawn on the floor, under the monsters
    Node2D* _entity_layer = nullptr;
    Node2D* _fx_layer = nullptr;
    BattleHand* _hand = nullptr;
    BattleUnit* _mover = nullptr;
    std::vector<BattleUnit*> _triggered;
    std::vector<NodeRef<Label>> _combo_names;  // floating while they live
    std::set<WallSide> _walls_touched;
    bool _anti_wall_done = false;
    std::vector<int> _boosted;  // body ids that gave their boost this shot
    std::vector<int> _in_gravity;
    bool _dragging = false;
    Vec2 _drag_start;
    Vec2 _drag_now;
    Vec2 _aim_dir;
    bool _result_sent = false;
    bool _refused = false;
    std::vector<SimEvent> _events;
    int _gimmick_uid = 0;
};

}  // namespace vt
