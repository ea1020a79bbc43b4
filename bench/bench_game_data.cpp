// GameData's per-frame picture lookups: the animation frame of 40 monsters, as every card, unit and
// enemy asks each frame, beside the plain sprite lookup (path built, texture cache searched) that
// the frame cache saves. The ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "services/game_data.h"

namespace {

using namespace vt;

constexpr int FORMS = 40;

std::vector<std::string> fill_forms(GameData& gd) {
    std::vector<std::string> ids;
    for (int i = 0; i < FORMS; ++i) {
        std::string id = "bench_fire_" + std::to_string(i + 1);
        gd.forms[id] = Record{{"id", id}, {"sprite", "assets/monsters/" + id + ".png"}};
        ids.push_back(id);
    }
    return ids;
}

void BM_SpriteFor40(benchmark::State& state) {
    GameData gd;
    auto ids = fill_forms(gd);
    for (auto _ : state)
        for (const auto& id : ids) benchmark::DoNotOptimize(gd.sprite_for(id));
}
BENCHMARK(BM_SpriteFor40);

void BM_SpriteAnim40(benchmark::State& state) {
    GameData gd;
    auto ids = fill_forms(gd);
    double t = 0.0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        for (const auto& id : ids) benchmark::DoNotOptimize(&gd.sprite_anim(id, t));
    }
}
BENCHMARK(BM_SpriteAnim40);

}  // namespace

VT_BENCH_MAIN({{"BM_SpriteAnim40", "BM_SpriteFor40"}})
