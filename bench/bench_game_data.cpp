// GameData's per-frame picture lookups: the animation frame of 40 monsters, as every card, unit and
// enemy asks each frame, beside the plain sprite lookup (path built, texture cache searched) that
// the frame cache saves. And the shipped catalog's load at start-up beside the bare parse of its
// files, which shows what the indexing costs on top. The ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/records.h"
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

// The packaged data folder is the build folder, one above the benchmarks.
void use_build_data() { set_data_dir(parent_dir(executable_dir())); }

void BM_LoadShippedCatalog(benchmark::State& state) {
    use_build_data();
    GameData gd;
    for (auto _ : state) {
        gd.load_catalog();
        benchmark::DoNotOptimize(gd.quest_list.size());
    }
}
BENCHMARK(BM_LoadShippedCatalog)->Unit(benchmark::kMillisecond);

void BM_ParseShippedCatalogFiles(benchmark::State& state) {
    use_build_data();
    std::vector<std::string> texts;
    for (const char* f : {GameData::MONSTERS_FILE, GameData::QUESTS_FILE, GameData::BOSSES_FILE, GameData::ITEMS_FILE})
        texts.push_back(read_file(data_path(f)).value_or(""));
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(parse_json(t));
}
BENCHMARK(BM_ParseShippedCatalogFiles)->Unit(benchmark::kMillisecond);

}  // namespace

VT_BENCH_MAIN({{"BM_SpriteAnim40", "BM_SpriteFor40"}, {"BM_LoadShippedCatalog", "BM_ParseShippedCatalogFiles"}})
