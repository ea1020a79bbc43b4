// A whole scripted battle of many shots, built only from the physics, the units' bodies and the
// battle's generator, run twice in one process and compared by hash. Its final hash is pinned too: a
// change of compiler, flags or platform that moves one body by one bit fails here loudly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_rng.h"
#include "battle/sim.h"
#include "battle/unit.h"
#include "engine/core/random.h"

namespace vt {
namespace {

// Bytes of every value that decides a battle, hashed at the end.
class Journal {
public:
    template <class T>
    void put(const T& v) {
        char buf[sizeof(T)];
        std::memcpy(buf, &v, sizeof(T));
        _bytes.append(buf, sizeof(T));
    }
    void put_vec(Vec2 v) {
        put(v.x);
        put(v.y);
    }
    uint64_t hash() const { return stable_hash(_bytes); }
    size_t size() const { return _bytes.size(); }

private:
    std::string _bytes;
};

struct Outcome {
    uint64_t hash = 0;
    uint64_t sim_digest = 0;
    int shots = 0, events = 0, hits = 0, kills = 0, waves = 0;
    uint64_t draws = 0;
};

// Eight enemies of a wave at places and sizes the generator picks, plus two blocks and two panels.
void spawn_wave(BattleSim& sim, BattleRng& rng, std::vector<int>& hp) {
    sim.keep_unit_bodies();
    hp.assign(sim.bodies.size(), 0);
    for (int i = 0; i < 8; ++i) {
        // One draw per statement: a call's arguments run in an order each compiler picks (g++ right
        // to left, clang++ left to right). y comes first because the golden values were taken so.
        double ey = rng.randf_range(50, 300, "enemy y");
        double ex = rng.randf_range(40, 320, "enemy x");
        Vec2 at(ex, ey);
        sim.add_body(BodyKind::Enemy, at, rng.randf_range(18, 34, "enemy r"));
        hp.push_back(3000 + static_cast<int>(rng.randi_mod(4000, "enemy hp")));
    }
    auto block = sim.add_body(BodyKind::Block, {rng.randf_range(60, 300, "block"), 330}, 20);
    block->stops = BlockStops::All;
    auto obstructor = sim.add_body(BodyKind::Block, {rng.randf_range(60, 300, "obstructor"), 200}, 15);
    obstructor->stops = BlockStops::Bounce;
    sim.add_body(BodyKind::Sensor, {rng.randf_range(40, 320, "panel"), 260}, 12);
    sim.add_body(BodyKind::Sensor, {rng.randf_range(40, 320, "panel"), 140}, 12);
    hp.resize(sim.bodies.size(), 0);
}

Outcome play(uint64_t seed, int shots) {
    BattleSim sim;
    sim.arena = {0, 36, 360, 468};
    BattleRng rng(seed);
    std::vector<std::unique_ptr<BattleUnit>> units;
    for (int i = 0; i < 4; ++i) {
        auto u = std::make_unique<BattleUnit>();
        u->slot = i;
        u->move = i % 2 ? "pierce" : "bounce";
        u->body = sim.add_body(BodyKind::Unit, {60.0 + 80 * i, sim.arena.bottom() - 60 - 24 * (i % 2)},
                               BattleUnit::RADIUS);
        u->body->pierce = u->pierces();
        u->body->ghost_blocks = i == 3;
        u->body->data = NodeRef<Node>(u.get());
        units.push_back(std::move(u));
    }
    std::vector<int> hp;
    Outcome out;
    Journal j;
    spawn_wave(sim, rng, hp);
    out.waves = 1;
    std::vector<SimEvent> events;
    for (int shot = 0; shot < shots; ++shot) {
        BattleUnit& u = *units[shot % units.size()];
        // An aim as a drag gives it: a pull vector, normalised by the physics (no trigonometry, so
        // the pinned hash holds on any platform with IEEE doubles).
        double py = rng.randf_range(-1, -0.15, "aim y");  // y first, as for the enemies' places
        double px = rng.randf_range(-1, 1, "aim x");
        Vec2 pull(px, py);
        double speed = (180 + rng.randf_range(0, 200, "spd")) * BattleSim::SPEED_SCALE;
        sim.launch(u.body, pull, speed);
        std::vector<int> boosted;
        for (int tick = 0; sim.is_moving(); ++tick) {
            events.clear();
            sim.step_into(BattleSim::TICK_DT, events);
            j.put_vec(u.body->pos);
            for (const SimEvent& e : events) {
                ++out.events;
                j.put(static_cast<int>(e.type));
                j.put(static_cast<int>(e.side));
                j.put(e.other ? e.other->id : 0);
                j.put_vec(e.pos);
                j.put_vec(e.normal);
                if (e.type == SimEventType::Hit) {
                    ++out.hits;
                    size_t k = static_cast<size_t>(e.other->id - 1);
                    bool crit = rng.randf("crit") < 0.05;
                    int dmg = static_cast<int>(u.atk * 900 * (crit ? 3.0 : 1.0) *
                                               rng.randf_range(0.9, 1.1, "spread"));
                    hp[k] -= dmg;
                    if (hp[k] <= 0 && e.other->alive) {
                        e.other->alive = false;
                        ++out.kills;
                    }
                } else if (e.type == SimEventType::Ally || e.type == SimEventType::Sensor) {
                    if (std::find(boosted.begin(), boosted.end(), e.other->id) == boosted.end()) {
                        boosted.push_back(e.other->id);
                        sim.boost(e.type == SimEventType::Ally ? 1.1 : 1.4);
                    }
                }
            }
        }
        u.sync_from_body();
        bool any_alive = false;
        for (const SimBodyPtr& b : sim.bodies) any_alive |= b->kind == BodyKind::Enemy && b->alive;
        // The co-op sync: a fresh seed drawn by the shooter and the generator reseeded with it.
        rng.seed(static_cast<uint64_t>(rng.seed_draw("sync")));
        j.put(sim.digest());
        if (!any_alive) {
            spawn_wave(sim, rng, hp);
            ++out.waves;
        }
        out.draws += rng.draw_count();
        ++out.shots;
    }
    out.hash = j.hash();
    out.sim_digest = sim.digest();
    return out;
}

TEST(BattleDeterminism, SameSeedSameShotsSameBattleToTheBit) {
    Outcome a = play(20261231, 60);
    Outcome b = play(20261231, 60);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.sim_digest, b.sim_digest);
    EXPECT_EQ(a.events, b.events);
    // The script must really exercise the arena: hits, kills, several waves.
    EXPECT_GT(a.hits, 60);
    EXPECT_GT(a.kills, 8);
    EXPECT_GE(a.waves, 2);
    EXPECT_EQ(a.shots, 60);

    Outcome other = play(20261232, 60);
    EXPECT_NE(other.hash, a.hash) << "another seed plays another battle";
}

TEST(BattleDeterminism, FloatingPointIsNeitherFusedNorFast) {
    // The build compiles every target with -ffp-contract=off and without fast-math, so a * b + c is
    // two roundings on every platform (ARM compilers fuse it by default). Here the fused form would
    // keep the 2^-60 that the rounded product drops.
#ifdef __FAST_MATH__
    FAIL() << "built with fast-math";
#endif
    volatile double a = 1.0 + 0x1p-30, b = 1.0 + 0x1p-30, c = -1.0;
    double r = a * b + c;
    EXPECT_EQ(r, 0x1p-29) << "multiply-add was fused";
}

TEST(BattleDeterminism, ScriptedBattleHashIsPinned) {
    // Golden values: update them only for a deliberate change of the physics or the generator, and
    // say so in the commit, because co-op peers on older builds will then disagree.
    Outcome a = play(7919, 40);
    EXPECT_EQ(a.hash, 14741721570937653327ull);
    EXPECT_EQ(a.sim_digest, 17451664200883461053ull);
    EXPECT_EQ(a.events, 856);
}

}  // namespace
}  // namespace vt
