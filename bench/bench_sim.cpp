// The arena physics on a typical shot: 4 party monsters and 8 enemies in the 360 x 468 arena, one
// monster launched at a common speed and simulated from launch to stop on the fixed tick (4 sub-steps
// each). Beside it, the same scene in Box2D as the peer: the walls as an edge loop, enemies as static
// circles, allies as sensors, the mover a dynamic circle with full restitution and drag, stepped once
// per sub-step, with its contacts counted through a listener as ours are reported as events. Both
// report the median time per shot and per sub-step; the ratios (ours over theirs) print at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "battle/sim.h"
#include "ratio_reporter.h"

#ifdef VT_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace {

using namespace vt;

constexpr Rect2 ARENA{0, 36, 360, 468};
constexpr Vec2 UNIT_SPOTS[4] = {{60, 444}, {140, 420}, {220, 444}, {300, 420}};
constexpr Vec2 ENEMY_SPOTS[8] = {{60, 120}, {150, 90},  {250, 110}, {320, 170},
                                 {90, 230}, {180, 200}, {270, 260}, {200, 320}};
constexpr double ENEMY_RADIUS = 28;
const Vec2 AIM = Vec2(0.35, -1).normalized();
constexpr double SPEED = 300 * BattleSim::SPEED_SCALE;  // a 300-SPD monster: 1242 px/s
constexpr int REPS = 9;

void report(benchmark::State& state, long substeps, long contacts) {
    state.counters["substep"] = benchmark::Counter(static_cast<double>(substeps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["substeps/shot"] =
        benchmark::Counter(static_cast<double>(substeps), benchmark::Counter::kAvgIterations);
    state.counters["contacts/shot"] =
        benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}

void BM_SimShot(benchmark::State& state) {
    BattleSim sim;
    sim.arena = ARENA;
    std::vector<SimBodyPtr> units;
    for (Vec2 p : UNIT_SPOTS) units.push_back(sim.add_body(BodyKind::Unit, p, 16));
    for (Vec2 p : ENEMY_SPOTS) sim.add_body(BodyKind::Enemy, p, ENEMY_RADIUS);
    std::vector<SimEvent> events;
    events.reserve(64);
    long substeps = 0, contacts = 0;
    for (auto _ : state) {
        units[0]->pos = UNIT_SPOTS[0];
        sim.launch(units[0], AIM, SPEED);
        while (sim.is_moving()) {
            events.clear();
            sim.step_into(BattleSim::TICK_DT, events);
            substeps += BattleSim::SUBSTEPS;
            contacts += static_cast<long>(events.size());
        }
        benchmark::DoNotOptimize(units[0]->pos);
        if (!ARENA.grown(1).has_point(units[0]->pos)) {
            state.SkipWithError("the mover left the arena");
            break;
        }
    }
    report(state, substeps, contacts);
}
BENCHMARK(BM_SimShot)->Repetitions(REPS)->ReportAggregatesOnly(true);

#ifdef VT_HAVE_BOX2D

// Box2D works in metres: 30 px to the metre keeps the bodies in its preferred size range.
constexpr float PX_PER_M = 30.0f;
b2Vec2 meters(Vec2 p) { return {static_cast<float>(p.x) / PX_PER_M, static_cast<float>(p.y) / PX_PER_M}; }

class ContactCounter : public b2ContactListener {
public:
    long begun = 0;
    void BeginContact(b2Contact*) override { ++begun; }
};

void BM_Box2dShot(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);
    ContactCounter counter;
    world.SetContactListener(&counter);

    b2BodyDef walls_def;
    b2Body* walls = world.CreateBody(&walls_def);
    // Chain edges collide on one side only (to the right of each edge's direction), so the loop runs
    // the way that puts the arena's inside on that side.
    b2Vec2 corners[4] = {meters({ARENA.left(), ARENA.top()}), meters({ARENA.left(), ARENA.bottom()}),
                         meters({ARENA.right(), ARENA.bottom()}), meters({ARENA.right(), ARENA.top()})};
    b2ChainShape loop;
    loop.CreateLoop(corners, 4);
    b2FixtureDef wall_fix;
    wall_fix.shape = &loop;
    wall_fix.friction = 0;
    wall_fix.restitution = 1;
    wall_fix.restitutionThreshold = 0;
    walls->CreateFixture(&wall_fix);

    auto add_static_circle = [&](Vec2 at, double radius, bool sensor) {
        b2BodyDef def;
        def.position = meters(at);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = static_cast<float>(radius) / PX_PER_M;
        b2FixtureDef fix;
        fix.shape = &circle;
        fix.friction = 0;
        fix.restitution = 1;
        fix.restitutionThreshold = 0;
        fix.isSensor = sensor;
        body->CreateFixture(&fix);
    };
    for (int i = 1; i < 4; ++i) add_static_circle(UNIT_SPOTS[i], 16, true);
    for (Vec2 p : ENEMY_SPOTS) add_static_circle(p, ENEMY_RADIUS, false);

    b2BodyDef mover_def;
    mover_def.type = b2_dynamicBody;
    mover_def.position = meters(UNIT_SPOTS[0]);
    mover_def.linearDamping = static_cast<float>(BattleSim::DRAG);
    mover_def.fixedRotation = true;
    mover_def.bullet = true;
    b2Body* mover = world.CreateBody(&mover_def);
    b2CircleShape mover_shape;
    mover_shape.m_radius = 16 / PX_PER_M;
    b2FixtureDef mover_fix;
    mover_fix.shape = &mover_shape;
    mover_fix.density = 1;
    mover_fix.friction = 0;
    mover_fix.restitution = 1;
    mover_fix.restitutionThreshold = 0;
    mover->CreateFixture(&mover_fix);

    const float h = static_cast<float>(BattleSim::TICK_DT / BattleSim::SUBSTEPS);
    const float decel = static_cast<float>(BattleSim::LINEAR_DECEL) / PX_PER_M * h;
    const float stop = static_cast<float>(BattleSim::STOP_SPEED) / PX_PER_M;
    long substeps = 0, contacts = 0;
    for (auto _ : state) {
        counter.begun = 0;
        mover->SetTransform(meters(UNIT_SPOTS[0]), 0);
        mover->SetLinearVelocity(meters(AIM * SPEED));
        while (true) {
            world.Step(h, 8, 3);
            ++substeps;
            // Box2D has drag but no constant deceleration and no stop rule: both applied as ours are.
            b2Vec2 v = mover->GetLinearVelocity();
            float speed = v.Length();
            float slowed = speed - decel;
            if (slowed <= stop) break;
            mover->SetLinearVelocity((slowed / speed) * v);
        }
        mover->SetLinearVelocity(b2Vec2(0, 0));
        contacts += counter.begun;
        b2Vec2 end = mover->GetPosition();
        if (!ARENA.grown(1).has_point(Vec2(end.x, end.y) * PX_PER_M)) {
            state.SkipWithError("the Box2D mover left the arena: the scene is wrong");
            break;
        }
        benchmark::DoNotOptimize(mover->GetPosition());
    }
    report(state, substeps, contacts);
}
BENCHMARK(BM_Box2dShot)->Repetitions(REPS)->ReportAggregatesOnly(true);

#endif

}  // namespace

VT_BENCH_MAIN({{"BM_SimShot_median", "BM_Box2dShot_median"},
               {"BM_SimShot_median:substep", "BM_Box2dShot_median:substep"}})
