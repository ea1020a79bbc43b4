// The translator's cost per shown text. Every label asks for its text every time it changes, many
// of them every frame (counters, timers), so answers are cached per source text: a cached answer
// against a plain hash-map find, and the whole lookup cascade (sentences, pairs, numbers,
// templates) that a text pays once, against the same find. Hostile texts too: a 1,000-character text
// matched against every template of the shipped tables, and the whole lookup of numbers around a word
// (once exponential), and format() of translated patterns against printf alone. The ratios are
// printed after the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "ratio_reporter.h"
#include "services/lang.h"

namespace {

using namespace vt;

// A table of the size and shape the game ships: plain texts, format strings and labels.
Record sample_table() {
    Record t = Record::object();
    for (int i = 0; i < 400; ++i) t[format("Plain text number %d here", i)] = format("文本 %d", i);
    for (int i = 0; i < 120; ++i) t[format("Reward %d: %%d gems", i)] = format("奖励 %d：%%d 宝石", i);
    for (int i = 0; i < 60; ++i) t[format("Label %d: ", i)] = format("标签 %d：", i);
    t["Waiting for %s..."] = "正在等待%s……";
    t["Gold"] = "金币";
    return t;
}

// Texts as screens build them: a template hit, a label with a value, a trailing number, a miss.
const std::vector<std::string>& shown_texts() {
    static const std::vector<std::string> texts = {"Reward 77: 1,200 gems", "Label 12: 5,000", "Gold 300",
                                                   "Waiting for Gold...", "Nothing like this in the table"};
    return texts;
}

void BM_HashMapFind(benchmark::State& state) {
    std::unordered_map<std::string, std::string> m;
    for (const auto& s : shown_texts()) m[s] = s;
    size_t i = 0;
    for (auto _ : state) {
        auto it = m.find(shown_texts()[i++ % shown_texts().size()]);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_HashMapFind);

void BM_CachedMessage(benchmark::State& state) {
    Lang::PatternTranslation pt("zh", std::make_shared<Lang::MissList>());
    pt.load_table(sample_table());
    for (const auto& s : shown_texts()) pt.message(s);
    size_t i = 0;
    for (auto _ : state) {
        std::string out = pt.message(shown_texts()[i++ % shown_texts().size()]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CachedMessage);

void BM_FullLookup(benchmark::State& state) {
    Lang::PatternTranslation pt("zh", std::make_shared<Lang::MissList>());
    pt.load_table(sample_table());
    size_t i = 0;
    for (auto _ : state) {
        std::string out = pt.lookup(shown_texts()[i++ % shown_texts().size()]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FullLookup);

// The shipped translation table of a language, read from the build's packaged data folder.
Record shipped_table(const char* code) {
    std::string rel = format("data/i18n/%s.json", code);
    auto text = read_file(data_path(rel));
    if (!text) text = read_file(executable_dir() + "/../" + rel);
    return parse_object(text.value_or("{}"));
}

// Near-misses of the busiest templates: dashes, brackets, numbers and words over and over.
std::string hostile_text() {
    std::string t;
    while (t.size() < 1000) t += "1 a - b (c) 2 x\n";
    return t.substr(0, 1000);
}

void BM_LongTextEveryShippedTemplate(benchmark::State& state) {
    std::vector<std::unique_ptr<Lang::PatternTranslation>> tables;
    size_t templates = 0;
    for (const char* code : {"zh", "ko"}) {
        tables.push_back(
            std::make_unique<Lang::PatternTranslation>(code, std::make_shared<Lang::MissList>()));
        tables.back()->load_table(shipped_table(code));
        templates += tables.back()->templates().size();
    }
    if (templates < 100) state.SkipWithError("the shipped tables were not found");
    const std::string text = hostile_text();
    std::vector<std::string> caps;
    for (auto _ : state) {
        size_t hits = 0;
        for (const auto& pt : tables)
            for (const auto& t : pt->templates()) hits += Lang::PatternTranslation::match(t, text, caps);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["templates"] = static_cast<double>(templates);
}
BENCHMARK(BM_LongTextEveryShippedTemplate)->Unit(benchmark::kMicrosecond);

void BM_NumbersAroundAWordLookup(benchmark::State& state) {
    Lang::PatternTranslation pt("zh", std::make_shared<Lang::MissList>());
    pt.load_table(shipped_table("zh"));
    const std::string text = "1 1 1 1 1 1 1 1 1 A 1 1 1 1 1 1 1 1 1";
    for (auto _ : state) {
        std::string out = pt.lookup(text);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_NumbersAroundAWordLookup)->Unit(benchmark::kMicrosecond);

// format() of a translated pattern: printf alone, then format with a pattern that holds no ")" (most),
// one with a bracket but no Korean pair (scanned), and one whose Korean pair is settled after the name.
const std::string MONSTER = "물결 슬라임";

// The pattern copied for its terminating zero, then printf: format before it settled any pair.
void BM_PrintfAlone(benchmark::State& state) {
    const std::string_view pattern = "%s을 골드 %d에 팔까요?";
    for (auto _ : state) {
        std::string f(pattern);
        std::string out = detail::format_unchecked(f.c_str(), MONSTER.c_str(), 1200);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PrintfAlone);

void BM_Format(benchmark::State& state, const char* pattern) {
    for (auto _ : state) {
        std::string out = format(pattern, MONSTER, 1200);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK_CAPTURE(BM_Format, WithoutBracket, "%s을 골드 %d에 팔까요?");
BENCHMARK_CAPTURE(BM_Format, BracketWithoutPair, "%s (Lv %d) 골드에 팔까요?");
BENCHMARK_CAPTURE(BM_Format, KoreanPair, "%s을(를) 골드 %d에 팔까요?");

}  // namespace

VT_BENCH_MAIN({{"BM_CachedMessage", "BM_HashMapFind"},
               {"BM_FullLookup", "BM_HashMapFind"},
               {"BM_LongTextEveryShippedTemplate", "BM_FullLookup"},
               {"BM_NumbersAroundAWordLookup", "BM_FullLookup"},
               {"BM_Format/WithoutBracket", "BM_PrintfAlone"},
               {"BM_Format/BracketWithoutPair", "BM_PrintfAlone"},
               {"BM_Format/KoreanPair", "BM_PrintfAlone"}})
