/*
 * Drives the battle physics tick by tick and checks the events it reports along with the position
 * and velocity it leaves behind. A shot starts with launch, each step then moves it in four
 * sub-steps that slow it down and resolve walls and bodies, and a single Stop event ends it. The
 * same walls and stopping rules feed the aiming guide, which is compared both with hand-worked
 * points and with real flights. Many expected values are exact, so the tests lean on the fixed
 * tick length and on shots that run along an axis. Later tests cover the ray helpers, body ids,
 * names and the set of touched bodies.
 */
#include "battle/sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vt {
namespace {

// A tick is a sixtieth of a second and a sub-step a quarter of that, which is where the speed /
// 240 further down comes from: at 1600 px/s a sub-step covers about 6.7 px.
constexpr double DT = BattleSim::TICK_DT;

// A 360 x 480 arena at the origin with one unit standing at (180, 400).
struct Arena {
    // The unit is a handle to a body that the simulation holds too, so the tests read its position
    // and velocity directly after a step. With radius 16 its centre can reach x from 16 to 344 and
    // y from 16 to 464.
    BattleSim sim;
    SimBodyPtr unit;

    explicit Arena(bool pierce = false) {
        unit = sim.add_body(BodyKind::Unit, {180, 400}, 16);
        unit->pierce = pierce;
    }

    // Steps up to n ticks (or until the shot ends) and returns every event.
    std::vector<SimEvent> run(int n) {
        std::vector<SimEvent> all;
        // step_into appends to the list, so the events of all ticks stay in order, and a Stop that
        // ends the loop is still included.
        for (int i = 0; i < n && sim.is_moving(); ++i) sim.step_into(DT, all);
        return all;
    }
};

int count(const std::vector<SimEvent>& events, SimEventType t) {
    int n = 0;
    for (const SimEvent& e : events) n += e.type == t;
    return n;
}

std::string str(Vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

TEST(BattleSim, ShotsAlwaysStopInsideTheArena) {
    struct Case {
        const char* name;
        Vec2 dir;
        double speed;
        double boost_every;  // seconds between boosts of 1.3, 0 for none
        double limit;        // seconds within which the shot must stop
        int min_walls;
    };
    const Case cases[] = {
        {"plain 1000 px/s", {0.3, -1}, 1000, 0, 20, 3},
        {"boosted every half second", {0.3, -1}, 1200, 0.5, 30, 3},
        {"top speed into a corner", {1, 1}, 1600, 0, 20, 3},
        {"boosted four times a second", {-0.7, -0.2}, 1600, 0.25, 30, 3},
        {"slow nudge", {0, -1}, 30, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        a.sim.launch(a.unit, c.dir, c.speed);
        std::vector<SimEvent> events;
        double t = 0;
        // The extra second past the limit keeps a shot that does not stop from hanging the test:
        // the loop ends and the checks below report it.
        while (a.sim.is_moving() && t < c.limit + 1) {
            // The remainder is below one tick about once per period, so a period of 0.5 s boosts
            // on roughly one tick in thirty. The first boost comes at the very start.
            if (c.boost_every > 0 && std::fmod(a.sim.elapsed, c.boost_every) < DT) a.sim.boost(1.3);
            a.sim.step_into(DT, events);
            t += DT;
            ASSERT_TRUE(a.sim.arena.grown(0.1).has_point(a.unit->pos))
                << "left the arena at " << str(a.unit->pos);
        }
        EXPECT_FALSE(a.sim.is_moving()) << "still moving after " << t << " s";
        EXPECT_LE(t, c.limit);
        EXPECT_GE(count(events, SimEventType::Wall), c.min_walls);
        // This has to be an assertion that ends the test, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().type, SimEventType::Stop);
        EXPECT_EQ(events.back().body, a.unit);
        EXPECT_EQ(count(events, SimEventType::Stop), 1);
        // The velocity is exactly zero after a stop, not merely small, so the test compares
        // without a tolerance.
        EXPECT_EQ(a.unit->vel, Vec2{});
        EXPECT_TRUE(a.sim.step(DT).empty()) << "a stopped arena reports nothing";
    }
}

// A launch that cannot move still counts as moving until the next step, which reports the usual
// Stop. Whoever waits for that event therefore gets it for a bad aim as well. NaN input has to end
// the same way rather than spread into the position.
TEST(BattleSim, DegenerateLaunchesStopAtOnce) {
    struct Case {
        const char* name;
        Vec2 dir;
        double speed;
    };
    const Case cases[] = {
        {"zero direction", {0, 0}, 1000},
        {"zero speed", {0, -1}, 0},
        {"negative speed", {0, -1}, -500},
        {"speed at the stop threshold", {0, -1}, BattleSim::STOP_SPEED},
        {"non-finite direction", {std::nan(""), 1}, 1000},
        {"speed not a number", {0, -1}, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        a.sim.launch(a.unit, c.dir, c.speed);
        ASSERT_TRUE(a.sim.is_moving());
        std::vector<SimEvent> events = a.sim.step(DT);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, SimEventType::Stop);
        EXPECT_FALSE(a.sim.is_moving());
        EXPECT_EQ(a.unit->pos, Vec2(180, 400)) << "a stopping sub-step does not move";
    }
}

TEST(BattleSim, LaunchAndBoostNeverPassTheSpeedCap) {
    Arena a;
    // The cap shortens the vector without turning it: 3:4 at the cap of 1600 is (960, 1280), still
    // a ratio of 0.75.
    a.sim.launch(a.unit, {3, 4}, 2000);
    EXPECT_DOUBLE_EQ(a.unit->vel.length(), BattleSim::MAX_SPEED);
    EXPECT_DOUBLE_EQ(a.unit->vel.x / a.unit->vel.y, 0.75);
    a.sim.boost(1.5);
    EXPECT_DOUBLE_EQ(a.unit->vel.length(), BattleSim::MAX_SPEED);
    // Halving gives 800, so the boost before it left nothing stored above the cap; a remembered
    // 2400 would give 1200 here.
    a.sim.boost(0.5);
    EXPECT_DOUBLE_EQ(a.unit->vel.length(), 800);
    a.sim.boost(1.25);
    EXPECT_DOUBLE_EQ(a.unit->vel.length(), 1000);
    // An infinite speed is clamped to the cap and keeps its direction, unlike NaN, which stops the
    // shot.
    a.sim.launch(a.unit, {0, -1}, std::numeric_limits<double>::infinity());
    EXPECT_EQ(a.unit->vel, Vec2(0, -BattleSim::MAX_SPEED));

    BattleSim idle;
    auto b = idle.add_body(BodyKind::Unit, {10, 10}, 16);
    idle.boost(3.0);  // no mover: nothing
    EXPECT_EQ(b->vel, Vec2{});
    EXPECT_TRUE(idle.step(DT).empty());
}

TEST(BattleSim, DecayFollowsDragLinearDecelAndTheLateBrake) {
    // One tick of a shot straight along the arena's middle: four sub-steps of the decay rule.
    BattleSim sim;
    // The arena is stretched so that no wall comes within the ticks stepped here and the speed
    // changes by decay alone.
    sim.arena = {0, 0, 10000, 480};
    auto u = sim.add_body(BodyKind::Unit, {20, 240}, 16);
    sim.launch(u, {1, 0}, 1000);
    sim.step(DT);
    double h = DT / 4, v = 1000;
    // The order inside a sub-step counts: the drag factor multiplies first and the constant loss
    // is subtracted afterwards. Swapping them would scale the loss as well and miss the 1e-9
    // tolerance.
    for (int i = 0; i < 4; ++i) v = v * std::exp(-BattleSim::DRAG * h) - BattleSim::LINEAR_DECEL * h;
    EXPECT_NEAR(u->vel.x, v, 1e-9);
    // Past BRAKE_AFTER the extra e^(-2.5 h) per sub-step applies on top.
    sim.elapsed = BattleSim::BRAKE_AFTER;
    double before = u->vel.x;
    sim.step(DT);
    double expect = before;
    for (int i = 0; i < 4; ++i)
        expect = (expect * std::exp(-BattleSim::DRAG * h) - BattleSim::LINEAR_DECEL * h) *
                 std::exp(-BattleSim::BRAKE_RATE * h);
    EXPECT_NEAR(u->vel.x, expect, 1e-9);
    // The fixed tick's constants are the correctly rounded factors (within one unit of the last place).
    EXPECT_NEAR(BattleSim::TICK_DRAG_FACTOR, std::exp(-BattleSim::DRAG * h), 2e-16);
    // The fixed tick uses stored factors instead of calling exp, so a change to the drag, the
    // brake rate or the tick length has to be carried over to them.
    EXPECT_NEAR(BattleSim::TICK_BRAKE_FACTOR, std::exp(-BattleSim::BRAKE_RATE * h), 2e-16);
}

// The shots fly straight up the middle into one body. Thirty ticks at 600 px/s cover less than 300
// px, enough to reach the body but too little to meet a wall, so one event is all that may appear.
TEST(BattleSim, ContactKindsReportOnceAndDeflectOnlyWhenStopped) {
    struct Case {
        const char* name;
        BodyKind kind;
        Vec2 at;
        double radius;
        double speed;
        bool pierce;
        SimEventType expect;
        bool rebounds;
    };
    const Case cases[] = {
        {"bouncer hits an enemy", BodyKind::Enemy, {180, 200}, 30, 600, false, SimEventType::Hit, true},
        {"piercer passes an enemy", BodyKind::Enemy, {180, 250}, 30, 600, true, SimEventType::Hit, false},
        {"bouncer touches an ally", BodyKind::Unit, {180, 300}, 16, 500, false, SimEventType::Ally, false},
        {"piercer touches an ally", BodyKind::Unit, {180, 300}, 16, 500, true, SimEventType::Ally, false},
        {"bouncer crosses a sensor",
         BodyKind::Sensor,
         {180, 250},
         12,
         600,
         false,
         SimEventType::Sensor,
         false},
        {"piercer crosses a sensor",
         BodyKind::Sensor,
         {180, 250},
         12,
         600,
         true,
         SimEventType::Sensor,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a(c.pierce);
        auto other = a.sim.add_body(c.kind, c.at, c.radius);
        a.sim.launch(a.unit, {0, -1}, c.speed);
        std::vector<SimEvent> events = a.run(30);
        ASSERT_EQ(events.size(), 1u) << "expected exactly one event";
        const SimEvent& e = events[0];
        EXPECT_EQ(e.type, c.expect);
        EXPECT_EQ(e.body, a.unit);
        EXPECT_EQ(e.other, other);
        // With y growing downward, (0, 1) points from the body down to the mover that came from
        // below. The contact point follows from it: an enemy at y 200 with radius 30 is touched at
        // y 230.
        EXPECT_EQ(e.normal, Vec2(0, 1)) << "from the other body toward the mover";
        EXPECT_EQ(e.pos, c.at + Vec2(0, c.radius)) << "the contact point on the other body's rim";
        EXPECT_EQ(a.unit->vel.x, 0.0) << "never turned sideways";
        EXPECT_EQ(a.unit->vel.y > 0, c.rebounds) << "vel " << str(a.unit->vel);
        // An id stays in the touching set while the two circles overlap, which keeps a
        // pass-through contact from being reported on each sub-step. A rebound pushes the mover
        // clear, so nothing is left marked.
        EXPECT_EQ(a.unit->touching.has(other->id),
                  !c.rebounds && a.unit->pos.distance_to(c.at) < 16 + c.radius);
    }
}

// The table covers each pairing of block and mover. Ghosting lifts a mover through All blocks
// alone; Bounce and Pierce blocks go by the pierce flag and stop a ghost like any other mover.
TEST(BattleSim, BlocksStopTheMoversTheyName) {
    enum Mover { BOUNCER, PIERCER, GHOST_BOUNCER, GHOST_PIERCER };
    struct Case {
        BlockStops stops;
        Mover mover;
        bool rebounds;
    };
    const Case cases[] = {
        {BlockStops::All, BOUNCER, true},           {BlockStops::All, PIERCER, true},
        {BlockStops::All, GHOST_BOUNCER, false},    {BlockStops::All, GHOST_PIERCER, false},
        {BlockStops::Bounce, BOUNCER, true},        {BlockStops::Bounce, PIERCER, false},
        {BlockStops::Bounce, GHOST_BOUNCER, true},  {BlockStops::Bounce, GHOST_PIERCER, false},
        {BlockStops::Pierce, BOUNCER, false},       {BlockStops::Pierce, PIERCER, true},
        {BlockStops::Pierce, GHOST_BOUNCER, false}, {BlockStops::Pierce, GHOST_PIERCER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(block_stops_name(c.stops)) + " block, mover " + std::to_string(c.mover));
        Arena a(c.mover == PIERCER || c.mover == GHOST_PIERCER);
        a.unit->ghost_blocks = c.mover == GHOST_BOUNCER || c.mover == GHOST_PIERCER;
        auto block = a.sim.add_body(BodyKind::Block, {180, 250}, 20);
        block->stops = c.stops;
        // The rule is asked directly first and then checked in flight, so a failure shows whether
        // the rule or the collision step went wrong.
        EXPECT_EQ(BattleSim::stops(*a.unit, *block), c.rebounds);
        a.sim.launch(a.unit, {0, -1}, 600);
        std::vector<SimEvent> events = a.run(30);
        EXPECT_EQ(count(events, SimEventType::Block), c.rebounds ? 1 : 0);
        EXPECT_EQ(events.size(), c.rebounds ? 1u : 0u) << "a block that lets a mover pass is silent";
        EXPECT_EQ(a.unit->vel.y > 0, c.rebounds);
        if (c.rebounds) {
            // 36 is the two radii added, 16 + 20. A mover left overlapping could collide with the
            // same block again in the next sub-step.
            EXPECT_GE(a.unit->pos.distance_to(block->pos), 36.0) << "pushed clear of the block";
        }
    }
}

TEST(BattleSim, DeadAndNonSolidBodiesAndRepeatContacts) {
    // A dead enemy in the way is ignored entirely.
    {
        Arena a;
        auto dead = a.sim.add_body(BodyKind::Enemy, {180, 250}, 30);
        dead->alive = false;
        a.sim.launch(a.unit, {0, -1}, 600);
        EXPECT_TRUE(a.run(30).empty());
        // Negative y is upward, so the shot kept its course through the body.
        EXPECT_LT(a.unit->vel.y, 0);
    }
    // A non-solid enemy never stops a bouncer: it is passed through and reported once as a hit.
    {
        // Solidity decides about the deflection, not about the report: the bouncer flies on, yet
        // the hit still counts.
        Arena a;
        auto ghost = a.sim.add_body(BodyKind::Enemy, {180, 250}, 30);
        ghost->solid = false;
        a.sim.launch(a.unit, {0, -1}, 600);
        std::vector<SimEvent> events = a.run(30);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, SimEventType::Hit);
        EXPECT_LT(a.unit->vel.y, 0);
    }
    // A sensor passed, left behind and met again after a wall bounce reports again.
    {
        Arena a;
        a.sim.add_body(BodyKind::Sensor, {180, 250}, 12);
        a.sim.launch(a.unit, {0, -1}, 1200);
        std::vector<SimEvent> events = a.run(60);
        // The mark is dropped once the mover has left the sensor, so the way up and the way back
        // after the top wall count separately.
        EXPECT_EQ(count(events, SimEventType::Sensor), 2);
        EXPECT_GE(count(events, SimEventType::Wall), 1);
    }
    // A mover that lands exactly on an enemy's centre is pushed back the way it came. Tiny radii make
    // the pair overlap only on the tick's last sub-step, found by a dry run without the enemy.
    {
        BattleSim dry;
        auto probe = dry.add_body(BodyKind::Unit, {180, 400}, 0.001);
        dry.launch(probe, {0.6, -0.8}, 900);
        dry.step(DT);
        Arena a;
        a.unit->radius = 0.001;
        // The second run repeats the dry run's moves exactly and ends on the enemy's centre. At
        // zero distance there is no direction between the centres, so the normal has to come from
        // the reversed travel: (0.6, -0.8) becomes (-0.6, 0.8).
        auto e = a.sim.add_body(BodyKind::Enemy, probe->pos, 0.001);
        a.sim.launch(a.unit, {0.6, -0.8}, 900);
        std::vector<SimEvent> events = a.sim.step(DT);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, SimEventType::Hit);
        EXPECT_NEAR(events[0].normal.x, -0.6, 1e-12);
        EXPECT_NEAR(events[0].normal.y, 0.8, 1e-12);
        // The push-out goes to the sum of the radii plus a gap of 0.01: 0.001 + 0.001 + 0.01 =
        // 0.012.
        EXPECT_NEAR(a.unit->pos.distance_to(e->pos), 0.012, 1e-9);
        EXPECT_GT(a.unit->vel.y, 0) << "sent back the way it came";
        EXPECT_LT(a.unit->vel.x, 0);
    }
}

TEST(BattleSim, WallsPutTheMoverBackAndCornersReportOneSide) {
    struct Case {
        const char* name;
        Vec2 start;
        Vec2 dir;
        WallSide side;
        Vec2 pos;  // the centre after the correction: on the corrected axes exactly
        Vec2 vel_sign;
    };
    // The mover starts 1 px short of its limit and the first sub-step at 1600 px/s crosses it, on
    // a diagonal with about 4.7 px per axis. In a corner both axes are corrected and reversed, but
    // the event names Top or Bottom.
    const Case cases[] = {
        {"left", {17, 240}, {-1, 0}, WallSide::Left, {16, 240}, {1, 0}},
        {"right", {343, 240}, {1, 0}, WallSide::Right, {344, 240}, {-1, 0}},
        {"top", {180, 17}, {0, -1}, WallSide::Top, {180, 16}, {0, 1}},
        {"bottom", {180, 463}, {0, 1}, WallSide::Bottom, {180, 464}, {0, -1}},
        {"top-left corner", {17, 17}, {-1, -1}, WallSide::Top, {16, 16}, {1, 1}},
        {"top-right corner", {343, 17}, {1, -1}, WallSide::Top, {344, 16}, {-1, 1}},
        {"bottom-left corner", {17, 463}, {-1, 1}, WallSide::Bottom, {16, 464}, {1, -1}},
        {"bottom-right corner", {343, 463}, {1, 1}, WallSide::Bottom, {344, 464}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleSim sim;
        auto u = sim.add_body(BodyKind::Unit, c.start, 16);
        sim.launch(u, c.dir, 1600);
        std::vector<SimEvent> events;
        // Only the first sub-step reaches the wall; step the tick and keep the first event.
        sim.step_into(DT, events);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].type, SimEventType::Wall);
        EXPECT_EQ(events[0].side, c.side);
        EXPECT_EQ(count(events, SimEventType::Wall), 1) << "one wall event for the corner";
        // A zero sign marks an axis that the wall does not touch, so it is skipped. The position
        // is read from the event, because the unit has already moved on in the remaining
        // sub-steps.
        if (c.vel_sign.x != 0) {
            EXPECT_EQ(events[0].pos.x, c.pos.x);
            EXPECT_EQ(u->vel.x > 0, c.vel_sign.x > 0);
        }
        if (c.vel_sign.y != 0) {
            EXPECT_EQ(events[0].pos.y, c.pos.y);
            EXPECT_EQ(u->vel.y > 0, c.vel_sign.y > 0);
        }
    }
}

TEST(BattleSim, FastShotsAmongBodiesNearWallsStayInside) {
    // Shots at top speed in sixteen directions through enemies and blocks that stand against the
    // walls: after every tick the mover's centre is inside the arena (allowing 0.1 px).
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("direction " + std::to_string(i));
        Arena a;
        // This enemy touches two walls at once, so pushing a mover off it can press the mover
        // toward a wall. The wall correction has to hold even then.
        a.sim.add_body(BodyKind::Enemy, {30, 30}, 30);
        a.sim.add_body(BodyKind::Enemy, {330, 120}, 24);
        a.sim.add_body(BodyKind::Block, {180, 20}, 20);
        a.sim.add_body(BodyKind::Block, {345, 460}, 20)->stops = BlockStops::Bounce;
        // The offset of 0.1 rad keeps the sixteen directions off the exact axes and diagonals.
        a.sim.launch(a.unit, Vec2::from_angle(i * 2 * M_PI / 16 + 0.1), 1600);
        for (int t = 0; t < 1800 && a.sim.is_moving(); ++t) {
            a.sim.step(DT);
            ASSERT_TRUE(a.sim.arena.grown(0.1).has_point(a.unit->pos)) << str(a.unit->pos);
        }
        EXPECT_FALSE(a.sim.is_moving());
    }
}

TEST(BattleSim, PredictedPathsFollowWallsAndStoppingBodies) {
    struct Case {
        const char* name;
        bool pierce;
        BodyKind kind;  // Unit: no obstacle
        BlockStops stops;
        Vec2 at;
        double radius;
        Vec2 dir;
        double len;
        int bounces;
        Vec2 second;  // the expected second point
    };
    // The guide follows the centre, so it stops one mover radius short of things: at 344 for the
    // right wall, at 200 + 30 + 16 = 246 below the enemy and at 250 + 15 + 16 = 281 below the
    // block. The short guide simply ends at 400 - 260 = 140.
    const Case cases[] = {
        {"right wall first", false, BodyKind::Unit, BlockStops::All, {}, 0, {1, -1}, 800, 2, {344, 236}},
        {"bouncer stops short of an enemy",
         false,
         BodyKind::Enemy,
         BlockStops::All,
         {180, 200},
         30,
         {0, -1},
         800,
         1,
         {180, 246}},
        {"piercer reaches the top wall",
         true,
         BodyKind::Enemy,
         BlockStops::All,
         {180, 200},
         30,
         {0, -1},
         800,
         1,
         {180, 16}},
        {"bounce obstructor stops a bouncer",
         false,
         BodyKind::Block,
         BlockStops::Bounce,
         {180, 250},
         15,
         {0, -1},
         800,
         1,
         {180, 281}},
        {"bounce obstructor lets a piercer by",
         true,
         BodyKind::Block,
         BlockStops::Bounce,
         {180, 250},
         15,
         {0, -1},
         800,
         1,
         {180, 16}},
        {"allies are ignored",
         false,
         BodyKind::Unit,
         BlockStops::All,
         {180, 250},
         16,
         {0, -1},
         800,
         1,
         {180, 16}},
        {"short guide ends mid-air",
         false,
         BodyKind::Unit,
         BlockStops::All,
         {},
         0,
         {0, -1},
         260,
         1,
         {180, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a(c.pierce);
        // The radius decides whether a body is added at all; the Unit rows with radius 0 fly
        // through an empty arena.
        if (c.radius > 0) a.sim.add_body(c.kind, c.at, c.radius)->stops = c.stops;
        auto pts = a.sim.predict_path(a.unit->pos, c.dir, *a.unit, c.len, c.bounces);
        ASSERT_GE(pts.size(), 2u);
        EXPECT_EQ(pts[0], a.unit->pos);
        EXPECT_NEAR(pts[1].x, c.second.x, 1e-9) << str(pts[1]);
        EXPECT_NEAR(pts[1].y, c.second.y, 1e-9) << str(pts[1]);
        double total = 0;
        for (size_t i = 1; i < pts.size(); ++i) total += pts[i].distance_to(pts[i - 1]);
        EXPECT_LE(total, c.len + 1e-9);
        // The most points possible are the start, one for each bounce and the end.
        EXPECT_LE(pts.size(), static_cast<size_t>(c.bounces) + 2);
    }
    // With bounces to spare the path runs its whole length; a corner flips both axes.
    Arena a;
    // Both walls are 24 px away on each axis and are met at the same moment, which counts as one
    // bounce: start, corner and end make three points.
    auto pts = a.sim.predict_path({40, 40}, {-1, -1}, *a.unit, 200, 3);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].x, 16, 1e-9);
    EXPECT_NEAR(pts[1].y, 16, 1e-9);
    EXPECT_GT(pts[2].x, 16);
    EXPECT_GT(pts[2].y, 16);
    EXPECT_NEAR(pts[2].x - 16, pts[2].y - 16, 1e-9);
}

TEST(BattleSim, PredictionFromOutsideTheReachableRectangleTurnsBack) {
    // A centre pushed out by a body can rest a little past the rectangle the centre may reach; a guide
    // aimed further out from there must turn back, not stall in place.
    Arena a;
    // The start is 2 px past the left limit of 16 and aims further left, so the distance to that
    // wall is zero. Unless the direction flips at once, each bounce would be spent without
    // covering any length.
    auto pts = a.sim.predict_path({14, 240}, {-1, -1}, *a.unit, 300, 2);
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i) total += pts[i].distance_to(pts[i - 1]);
    EXPECT_NEAR(total, 300, 1e-9) << "the guide runs its whole length";
    EXPECT_GT(pts.back().x, 16);
    EXPECT_GT(pts.back().y, 16);
}

TEST(BattleSim, PredictionMatchesTheRealShot) {
    // The guide has no drag, so it is compared with the real shot over the stretch the shot covers:
    // the real shot meets the same walls and bodies in the same order, and every centre of its flight
    // lies near the predicted polyline. Contacts are found by overlap after each sub-step's move, so
    // each bounce may shift the real line by up to one sub-step's move; the allowance grows by that.
    // Off a round body that shift also turns the line a little, so there the flight is compared up to
    // the body and the direction it leaves in with the guide's next segment.
    struct Case {
        Vec2 dir;
        double speed;
        bool with_enemy;
    };
    const Case cases[] = {{{0.3, -1}, 1600, false},
                          {{1, -1}, 1600, false},
                          {{-0.45, -1}, 900, false},
                          {{0.25, -1}, 1600, true},
                          {{-0.1, -1}, 700, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.dir) + (c.with_enemy ? " with an enemy" : ""));
        Arena a;
        if (c.with_enemy) a.sim.add_body(BodyKind::Enemy, {170, 120}, 30);
        // The guide is worked out before the launch, while the unit still rests at the start and
        // the enemy stands where the shot will meet it.
        auto path = a.sim.predict_path(a.unit->pos, c.dir, *a.unit, 1400, 3);
        double path_len = 0;
        for (size_t i = 1; i < path.size(); ++i) path_len += path[i].distance_to(path[i - 1]);
        a.sim.launch(a.unit, c.dir, c.speed);
        double flown = 0;
        Vec2 last = a.unit->pos;
        std::vector<SimEvent> events;
        // The comparison ends 20 px before the guide does, so that the real centre cannot run past
        // its last point. With an enemy it ends at the first contact.
        while (a.sim.is_moving() && flown < path_len - 20 && (!c.with_enemy || events.empty())) {
            a.sim.step_into(DT, events);
            flown += a.unit->pos.distance_to(last);
            last = a.unit->pos;
            double best = 1e9;
            for (size_t i = 1; i < path.size(); ++i) {
                Vec2 p = path[i - 1], q = path[i], pq = q - p;
                // Projects the centre onto the segment and clamps to its ends, so that best
                // becomes the distance to the nearest part of the polyline and not to an endless
                // line.
                double t = std::clamp((last - p).dot(pq) / pq.length_squared(), 0.0, 1.0);
                best = std::min(best, last.distance_to(p + pq * t));
            }
            // At 1600 px/s the allowance is 0.5 px before the first contact and about 7.2 px after
            // it.
            double allowance = 0.5 + static_cast<double>(events.size()) * c.speed / 240.0;
            ASSERT_LT(best, allowance) << "real centre " << str(last) << " strays from the guide";
        }
        if (c.with_enemy) {
            ASSERT_EQ(events.size(), 1u);
            Vec2 guide_dir = (path[2] - path[1]).normalized();
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // returns NaN; the clamp prevents that.
            double turn = std::acos(std::clamp(guide_dir.dot(a.unit->vel.normalized()), -1.0, 1.0));
            EXPECT_LT(turn, 0.03) << "leaves the body " << turn << " rad off the guide";
        }
        // Each bounce point of the guide is met by one real contact, in order.
        while (a.sim.is_moving()) a.sim.step_into(DT, events);
        // The first and last points of the guide are no bounces, hence the minus 2. The real shot
        // may run out of speed earlier or bounce more often, so the shorter list sets the range.
        size_t bounces = std::min(path.size() - 2, events.size());
        ASSERT_GE(bounces, 2u);
        bool turned_by_body = false;
        for (size_t i = 0; i < bounces; ++i) {
            Vec2 p = path[i + 1];
            if (events[i].type == SimEventType::Wall) {
                // The guide carries no side, so it is read from the point with half a pixel to
                // spare. Top and bottom are asked first because a corner is reported as one of
                // those.
                WallSide side = p.y <= 16.5    ? WallSide::Top
                                : p.y >= 463.5 ? WallSide::Bottom
                                : p.x <= 16.5  ? WallSide::Left
                                               : WallSide::Right;
                EXPECT_EQ(events[i].side, side) << "bounce " << i << " at " << str(p);
                // After a round body the small change of angle grows with distance, so from there
                // on the wall's side is compared but no longer the exact spot.
                if (!turned_by_body) {
                    EXPECT_LT(events[i].pos.distance_to(p), (i + 1) * c.speed / 240.0 + 0.5)
                        << "bounce " << i;
                }
            } else {
                turned_by_body = true;
                ASSERT_EQ(events[i].type, SimEventType::Hit) << "bounce " << i;
                // 46 is the enemy's radius of 30 plus the mover's 16, the distance between the
                // centres at first touch.
                EXPECT_NEAR(p.distance_to(events[i].other->pos), 46, 1e-6) << "the guide stops at the rim";
            }
        }
    }
}

TEST(BattleSim, RayHelpers) {
    Rect2 r(0, 0, 100, 50);
    struct Exit {
        Vec2 p, d;
        double t;
    };
    const Exit exits[] = {
        {{50, 25}, {1, 0}, 50},
        {{50, 25}, {-1, 0}, 50},
        {{50, 25}, {0, 1}, 25},
        {{50, 25}, {0, -1}, 25},
        {{90, 25}, Vec2(1, 1).normalized(), 10 * std::sqrt(2.0)},
        {{50, 25}, {0, 0}, std::numeric_limits<double>::infinity()},
        {{120, 25}, {1, 0}, 0},  // outside and heading away: never below zero
    };
    // The result is the distance to the first edge along a unit direction. A zero direction
    // reaches no edge and gives infinity, and a point already outside gives 0, so a path cannot
    // run backward.
    for (const Exit& e : exits) EXPECT_DOUBLE_EQ(BattleSim::_ray_rect_exit(e.p, e.d, r), e.t) << str(e.p);

    struct Circle {
        const char* name;
        Vec2 p, d;
        double t;
    };
    const Circle circles[] = {
        {"ahead", {0, 0}, {1, 0}, 7},
        {"behind, heading away", {20, 0}, {1, 0}, -1},
        {"missed sideways", {0, 5}, {1, 0}, -1},
        {"grazed", {0, 3}, {1, 0}, 10},
        {"from inside", {10, 0}, {1, 0}, -3},
    };
    // The distance runs to the point of entry: a circle at 10 with radius 3 is entered at 7, and a
    // grazing ray touches at 10. A miss and a circle behind give -1, while a start inside gives
    // the entry behind it, here -3, so a negative result is not always the same number.
    for (const Circle& c : circles)
        EXPECT_DOUBLE_EQ(BattleSim::_ray_circle(c.p, c.d, {10, 0}, 3), c.t) << c.name;
}

TEST(BattleSim, BodyIdsAndWaveChange) {
    BattleSim sim;
    std::vector<SimBodyPtr> units;
    for (int i = 0; i < 4; ++i) units.push_back(sim.add_body(BodyKind::Unit, {60.0 + 80 * i, 400}, 16));
    auto e1 = sim.add_body(BodyKind::Enemy, {100, 100}, 30);
    sim.add_body(BodyKind::Sensor, {200, 200}, 12);
    EXPECT_EQ(units[3]->id, 4);
    EXPECT_EQ(e1->id, 5);
    EXPECT_TRUE(sim.bodies.back()->sensor);
    EXPECT_FALSE(sim.bodies.back()->solid);
    // A wave change drops enemies and sensors but keeps the units in place and order. The next id
    // then continues after the last unit, so 5 is handed out again: an id or touch mark kept from
    // the old wave could name a new body.
    sim.keep_unit_bodies();
    ASSERT_EQ(sim.bodies.size(), 4u);
    EXPECT_EQ(sim.bodies[3], units[3]);
    EXPECT_EQ(sim.add_body(BodyKind::Enemy, {1, 1}, 30)->id, 5) << "ids restart above the units";
}

TEST(BattleSim, NamesRoundTrip) {
    for (BodyKind k : {BodyKind::Unit, BodyKind::Enemy, BodyKind::Block, BodyKind::Sensor}) {
        BodyKind back = BodyKind::Unit;
        ASSERT_TRUE(parse_body_kind(body_kind_name(k), back));
        EXPECT_EQ(back, k);
    }
    for (BlockStops s : {BlockStops::All, BlockStops::Bounce, BlockStops::Pierce}) {
        BlockStops back = BlockStops::All;
        ASSERT_TRUE(parse_block_stops(block_stops_name(s), back));
        EXPECT_EQ(back, s);
    }
    // A name that is not known returns false and leaves the output as it was, so the caller's
    // default survives.
    BodyKind untouched = BodyKind::Enemy;
    EXPECT_FALSE(parse_body_kind("boss", untouched));
    EXPECT_EQ(untouched, BodyKind::Enemy);
    EXPECT_EQ(event_type_name(SimEventType::Ally), "ally");
    EXPECT_EQ(wall_side_name(WallSide::Bottom), "bottom");
}

TEST(TouchSet, MarksAcrossWordBoundaries) {
    TouchSet s;
    EXPECT_TRUE(s.empty());
    // 63 and 64 lie on either side of a 64-bit word boundary and 130 needs a third word, so a
    // wrong shift or word index would show up here.
    for (int id : {1, 63, 64, 130}) s.mark(id);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_TRUE(s.has(64));
    EXPECT_FALSE(s.has(65));
    // Ids beyond the largest mark and negative ones have to answer false without reading outside
    // the storage; removing the unmarked 999 below has to be harmless too.
    EXPECT_FALSE(s.has(1000));
    EXPECT_FALSE(s.has(-1));
    s.unmark(64);
    s.unmark(999);
    EXPECT_FALSE(s.has(64));
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.has(130));
}

}  // namespace
}  // namespace vt
