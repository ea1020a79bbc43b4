/*
 * Fires bodies through BattleSim and checks the events they cause, the direction they leave in and
 * the path the aim guide predicts. The helpers place a unit, run a number of fixed steps and count
 * events of one type. Each check builds its own simulation, so none depends on another. An empty
 * string is a pass, other text is the failure.
 */
#include "harness/suites/test_sim.h"

#include <cmath>

#include "battle/sim.h"
#include "engine/core/strings.h"

namespace vt {

namespace {

// Sixty steps make one simulated second, so the runs of 30 steps below cover half a second.
constexpr double DT = 1.0 / 60.0;
// The y axis points down. START is in the lower part of the arena, halfway across its width of
// 360, and UP is negative y. A positive vel.y therefore means a unit has been turned back.
const Vec2 START{180, 400};
const Vec2 UP{0, -1};

std::string show(Vec2 v) { return format("(%.1f, %.1f)", v.x, v.y); }

std::string show(const std::vector<Vec2>& points) {
    std::string out = "[";
    for (size_t i = 0; i < points.size(); ++i) out += (i ? ", " : "") + show(points[i]);
    return out + "]";
}

// A unit mover of the default radius at START.
SimBodyPtr add_unit(BattleSim& sim, bool pierce = false, Vec2 at = START) {
    SimBodyPtr unit = sim.add_body(BodyKind::Unit, at, 16.0);
    unit->pierce = pierce;
    return unit;
}

// The events of n steps.
std::vector<SimEvent> steps(BattleSim& sim, int n) {
    std::vector<SimEvent> all;
    // step_into adds to the list, so the events of the earlier steps are still there for count().
    for (int i = 0; i < n; ++i) sim.step_into(DT, all);
    return all;
}

int count(const std::vector<SimEvent>& events, SimEventType type) {
    int n = 0;
    for (const auto& e : events) n += e.type == type ? 1 : 0;
    return n;
}

// The guide's second point for a unit going straight up from START.
Vec2 guide_second_point(const BattleSim& sim, bool pierce, int bounces) {
    // The mover is a loose body that never joins the simulation, so the guide has nothing of its
    // own to collide with.
    SimBody mover;
    mover.pos = START;
    mover.pierce = pierce;
    std::vector<Vec2> path = sim.predict_path(START, UP, mover, 800, bounces);
    return path.size() > 1 ? path[1] : Vec2(0, 9999);
}

// Launches at a slant, so that the unit meets several walls before it comes to rest. The time
// limit turns endless motion into a failure instead of a hang.
std::string shot_stops_inside_arena() {
    BattleSim sim;
    SimBodyPtr unit = add_unit(sim);
    sim.launch(unit, Vec2(0.3, -1), 1000);
    std::vector<SimEvent> events;
    for (double t = 0; t < 20.0 && sim.is_moving(); t += DT) sim.step_into(DT, events);
    if (sim.is_moving()) return "still moving after 20s";
    // Moving the corner by 0.1 and adding 0.2 to the size gives 0.1 of tolerance on each side, and
    // keeps a unit resting exactly on the border from failing on rounding.
    Rect2 grown(sim.arena.position - Vec2(0.1, 0.1), sim.arena.size + Vec2(0.2, 0.2));
    if (!grown.has_point(unit->pos)) return format("left arena: %s", show(unit->pos));
    int walls = count(events, SimEventType::Wall);
    if (walls < 3) return format("expected several wall bounces, got %d", walls);
    if (events.empty() || events.back().type != SimEventType::Stop) return "last event should be stop";
    return "";
}

// Boosts by 1.3 about every half second and requires the shot to end all the same, so repeated
// speed-ups must not keep a turn alive for ever.
std::string endless_boosts_still_stop() {
    BattleSim sim;
    SimBodyPtr unit = add_unit(sim);
    sim.launch(unit, Vec2(0.3, -1), 1200);
    for (double t = 0; t < 30.0 && sim.is_moving(); t += DT) {
        // True for roughly one step in thirty, the first being at t = 0.
        if (std::fmod(t, 0.5) < DT) sim.boost(1.3);
        (void)sim.step(DT);
    }
    return sim.is_moving() ? "still moving after 30s of boosts" : "";
}

// The enemy is straight above the unit, so a proper bounce sends the unit back down and reports
// one hit.
std::string bouncer_reflects_off_enemy() {
    BattleSim sim;
    sim.add_body(BodyKind::Enemy, Vec2(180, 200), 30.0);
    SimBodyPtr unit = add_unit(sim);
    sim.launch(unit, UP, 600);
    int hits = count(steps(sim, 30), SimEventType::Hit);
    if (hits != 1) return format("expected 1 hit, got %d", hits);
    if (!(unit->vel.y > 0)) return format("should move down after bouncing, vel=%s", show(unit->vel));
    return "";
}

// The piercer overlaps the enemy for a number of steps on its way through, yet the pass must count
// as one hit and leave its direction alone.
std::string piercer_passes_through_once() {
    BattleSim sim;
    sim.add_body(BodyKind::Enemy, Vec2(180, 250), 30.0);
    SimBodyPtr unit = add_unit(sim, true);
    sim.launch(unit, UP, 600);
    int hits = count(steps(sim, 30), SimEventType::Hit);
    if (hits != 1) return format("expected 1 pass-through hit, got %d", hits);
    if (!(unit->vel.y < 0)) return "piercer should keep moving up";
    return "";
}

// The ally stands 100 above START in the line of fire; however long the contact lasts, it may be
// reported only once.
std::string ally_touch_fires_once() {
    BattleSim sim;
    SimBodyPtr unit = add_unit(sim);
    add_unit(sim, false, Vec2(180, 300));
    sim.launch(unit, UP, 500);
    int allies = count(steps(sim, 30), SimEventType::Ally);
    return allies == 1 ? "" : format("expected 1 ally event, got %d", allies);
}

std::string predict_path_reflects_off_wall() {
    BattleSim sim;
    SimBody mover;
    mover.pos = START;
    std::vector<Vec2> path = sim.predict_path(START, Vec2(1, -1), mover, 800, 2);
    if (path.size() < 3) return format("expected at least one bounce point, got %s", show(path));
    // The mover's centre stops one radius short of the wall: 360 - 16 = 344. Going diagonally from
    // x 180 it has moved 164 to the right and 164 up by then, to y 236, well before the top wall.
    if (std::abs(path[1].x - 344.0) > 1.0) return format("first bounce should be on right wall, got %s", show(path[1]));
    return "";
}

std::string sensor_fires_once_and_does_not_block() {
    BattleSim sim;
    SimBodyPtr sensor = sim.add_body(BodyKind::Sensor, Vec2(180, 250), 12.0);
    // The two flags do different jobs here: the body has to report the contact and yet not take
    // part in the collision.
    sensor->sensor = true;
    sensor->solid = false;
    SimBodyPtr unit = add_unit(sim);
    sim.launch(unit, UP, 600);
    int sensed = count(steps(sim, 30), SimEventType::Sensor);
    if (sensed != 1) return format("expected 1 sensor event, got %d", sensed);
    if (!(unit->vel.y < 0)) return "sensor should not deflect";
    return "";
}

// A block turns back even a piercing unit, unless ghost_blocks is set. Each case gets a fresh
// simulation, and the sign of vel.y tells passing from rebounding.
std::string block_stops_piercer_unless_ghost() {
    for (bool ghost : {true, false}) {
        BattleSim sim;
        sim.add_body(BodyKind::Block, Vec2(180, 250), 20.0);
        SimBodyPtr unit = add_unit(sim, true);
        unit->ghost_blocks = ghost;
        sim.launch(unit, UP, 600);
        (void)steps(sim, 30);
        if (ghost && !(unit->vel.y < 0)) return "ghost piercer should pass the block";
        if (!ghost && !(unit->vel.y > 0)) return "piercer should rebound off a block";
    }
    return "";
}

std::string guide_bounces_off_enemy_for_bounce_units() {
    BattleSim sim;
    sim.add_body(BodyKind::Enemy, Vec2(180, 200), 30.0);
    Vec2 p = guide_second_point(sim, false, 1);
    // The guide must bend on the near side of the enemy, at about 200 + 30 + 16 = 246. Had it
    // passed through, the bend would be at the top wall.
    return p.y > 200 ? "" : format("bounce guide should stop at the enemy, got %s", show(p));
}

std::string guide_passes_enemy_for_pierce_units() {
    BattleSim sim;
    sim.add_body(BodyKind::Enemy, Vec2(180, 200), 30.0);
    Vec2 p = guide_second_point(sim, true, 1);
    // At the top wall the centre is one radius away, at about y 16, so a bend below 30 means the
    // enemy was ignored.
    return p.y < 30 ? "" : format("pierce guide should reach the top wall, got %s", show(p));
}

// BlockStops::Bounce must stop the guide of a bouncing unit and let a piercing one through. The
// first bends at about 250 + 15 + 16 = 281, the second at the top wall. Both are computed before
// judging, so the message shows which rule failed.
std::string guide_matches_obstructor_rules() {
    BattleSim sim;
    SimBodyPtr block = sim.add_body(BodyKind::Block, Vec2(180, 250), 15.0);
    block->stops = BlockStops::Bounce;
    bool bounce_hit = guide_second_point(sim, false, 1).y > 250;
    bool pierce_passes = guide_second_point(sim, true, 1).y < 30;
    if (bounce_hit && pierce_passes) return "";
    return format("obstructor prediction wrong (bounce_hit=%s pierce_passes=%s)", bounce_hit ? "true" : "false",
                  pierce_passes ? "true" : "false");
}

}  // namespace

// The simulation needs no services, so plain functions are listed without with_services.
std::vector<SelfCheckSuite::Check> TestSim::checks() {
    return {
        {"test_shot_stops_inside_arena", shot_stops_inside_arena},
        {"test_endless_boosts_still_stop", endless_boosts_still_stop},
        {"test_bouncer_reflects_off_enemy", bouncer_reflects_off_enemy},
        {"test_piercer_passes_through_once", piercer_passes_through_once},
        {"test_ally_touch_fires_once", ally_touch_fires_once},
        {"test_predict_path_reflects_off_wall", predict_path_reflects_off_wall},
        {"test_sensor_fires_once_and_does_not_block", sensor_fires_once_and_does_not_block},
        {"test_block_stops_piercer_unless_ghost", block_stops_piercer_unless_ghost},
        {"test_guide_bounces_off_enemy_for_bounce_units", guide_bounces_off_enemy_for_bounce_units},
        {"test_guide_passes_enemy_for_pierce_units", guide_passes_enemy_for_pierce_units},
        {"test_guide_matches_obstructor_rules", guide_matches_obstructor_rules},
    };
}

}  // namespace vt
