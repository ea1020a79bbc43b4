// One frame of a boss wave, as a player sees it: the shipped catalog's skinned boss with seven minions,
// a party of four launching shot after shot (physics ticks, hits, effects, trail, HUD) and the
// software renderer painting the 360x640 frame. BM_BossWaveFrame reports the median frame (logic and
// drawing) and its share of a 60 Hz frame (16.7 ms); BM_BossWaveLogic steps the same battle without
// drawing, and BM_EmptyFrame (clear and present only) is the baseline measured in the same run.
// BM_BossWaveLayer/<layer> draws the same frame with only one layer of the stage shown (the floor,
// the entities, the effects, the HUD, or the thin views: hazards, trail, links, walls and guide), so
// each layer's share of the frame can be read off against the logic alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "app/start_up.h"
#include "battle/battle.h"
#include "battle/enemy.h"
#include "engine/core/files.h"
#include "engine/render/canvas_item.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "frame_timer.h"
#include "ratio_reporter.h"
#include "services/coach.h"
#include "services/singleton.h"

namespace {

using namespace vt;

using vt::bench::bench_window;
using vt::bench::timed_frames;

// A boss wave that never ends: every enemy too tough to fall and too slow to attack.
Record boss_wave_quest() {
    Record enemies = Record::array();
    enemies.push_back(Record{{"form", "wolf_fire_3"}, {"x", 180}, {"y", 120}, {"hp", Record::array({1e12, 1e12, 1e12})},
                             {"boss", true}, {"skin", "dragonlord"}, {"weak_points", 3}, {"timer", 999},
                             {"atk", 1000}});
    const double spots[7][2] = {{50, 60}, {310, 60}, {40, 230}, {320, 230}, {110, 290}, {250, 290}, {180, 250}};
    for (const auto& p : spots)
        enemies.push_back(Record{{"form", "slime_fire_2"}, {"x", p[0]}, {"y", p[1]}, {"hp", 1e12}, {"timer", 999},
                                 {"atk", 1000}, {"shield", 1}});
    Record wave = Record{{"boss", true}, {"enemies", enemies}};
    return Record{{"id", "bench_boss"}, {"name", "Bench Boss"}, {"kind", "story"},
                  {"battles", Record::array({wave})}};
}

Record party() {
    Record p = Record::array();
    for (const char* f : {"pup_water_3", "frog_water_3", "chick_wood_3", "beetle_fire_3"})
        p.push_back(Record{{"form", f}, {"level", 30}});
    return p;
}

// The tree with every service and the battle, run up to its first aim.
struct BossWave {
    SceneTree tree;
    Battle* battle = nullptr;
    int shots = 0;

    BossWave() {
        add_singletons(tree.root());
        if (auto* c = singleton<Coach>()) c->enabled = false;
        auto b = std::make_unique<Battle>();
        b->configure(boss_wave_quest(), party(), Record::object(), 5);
        battle = tree.root()->add_child(std::move(b));
        for (int i = 0; i < 60 * 20 && battle->state != Battle::State::AIM; ++i) tree.step(1.0 / 60);
    }
    // One frame of game logic; a new shot whenever the battle waits for one.
    void step() {
        if (battle->state == Battle::State::AIM) {
            static const Vec2 dirs[] = {Vec2(0.3, -1), Vec2(-0.45, -1), Vec2(0.8, -0.6), Vec2(-0.1, -1)};
            battle->launch(dirs[shots++ % 4].normalized(), 0.8);
        }
        tree.step(1.0 / 60);
    }
};

void BM_EmptyFrame(benchmark::State& state) { vt::bench::empty_frame(state, bench_window()); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// The battle's parts present and at work, or the run is no measurement of a boss wave.
bool check_scene(benchmark::State& state, const BossWave& bw) {
    if (bw.battle->state == Battle::State::OVER) {
        state.SkipWithError("the battle ended (catalog forms missing?)");
        return false;
    }
    if (bw.battle->units.size() != 4 || bw.battle->alive_enemies().size() != 8) {
        state.SkipWithError("the boss wave is not 4 units against 8 enemies");
        return false;
    }
    return true;
}

void BM_BossWaveFrame(benchmark::State& state) {
    Window& w = bench_window();
    BossWave bw;
    if (!check_scene(state, bw)) return;
    for (int i = 0; i < 120; ++i) bw.step();  // the first shot is in flight, its effects running
    timed_frames(state, [&] {
        bw.step();
        w.draw(bw.tree.root());
        w.present();
    });
    state.counters["shots"] = bw.shots;
    state.counters["triangles"] = w.canvas().triangles();
}
BENCHMARK(BM_BossWaveFrame)->Unit(benchmark::kMillisecond);

// Shows only the named children of the battle's stage and, when asked, its HUD.
void show_only(Battle* battle, std::initializer_list<std::string_view> names, bool hud) {
    auto shown = [&](std::string_view n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    if (Node* stage = battle->find_child("Stage", false))
        for (const auto& c : stage->children())
            if (auto* item = dynamic_cast<CanvasItem*>(c.get())) item->set_visible(shown(c->name()));
    for (const auto& c : battle->children())
        if (auto* layer = dynamic_cast<CanvasLayer*>(c.get())) layer->set_visible(hud);
}

template <class... Names>
void BM_BossWaveLayer(benchmark::State& state, bool hud, Names... names) {
    Window& w = bench_window();
    BossWave bw;
    if (!check_scene(state, bw)) return;
    show_only(bw.battle, {names...}, hud);
    for (int i = 0; i < 120; ++i) bw.step();
    timed_frames(state, [&] {
        bw.step();
        w.draw(bw.tree.root());
        w.present();
    });
    state.counters["triangles"] = w.canvas().triangles();
}
BENCHMARK_CAPTURE(BM_BossWaveLayer, floor, false, "Floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BossWaveLayer, entities, false, "Entities")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BossWaveLayer, effects, false, "Effects")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BossWaveLayer, hud, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BossWaveLayer, views, false, "Hazards", "Trail", "Links", "Walls", "Guide")
    ->Unit(benchmark::kMillisecond);

void BM_BossWaveLogic(benchmark::State& state) {
    bench_window();
    BossWave bw;
    if (!check_scene(state, bw)) return;
    for (int i = 0; i < 120; ++i) bw.step();
    timed_frames(state, [&] { bw.step(); });
    state.counters["shots"] = bw.shots;
}
BENCHMARK(BM_BossWaveLogic)->Unit(benchmark::kMillisecond);

}  // namespace

VT_BENCH_MAIN({{"BM_BossWaveFrame", "BM_EmptyFrame"},
               {"BM_BossWaveLayer/floor", "BM_EmptyFrame"},
               {"BM_BossWaveLayer/entities", "BM_EmptyFrame"},
               {"BM_BossWaveLayer/effects", "BM_EmptyFrame"},
               {"BM_BossWaveLayer/hud", "BM_EmptyFrame"},
               {"BM_BossWaveLayer/views", "BM_EmptyFrame"},
               {"BM_BossWaveLogic", "BM_EmptyFrame"}})
