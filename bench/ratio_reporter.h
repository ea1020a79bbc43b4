// A console reporter that also prints, after the run, each benchmark's time as a ratio to the
// baseline benchmark named for it (measured in the same run, on the same machine). Bench programs
// end with VT_BENCH_MAIN({{"BM_Thing", "BM_Baseline"}, ...}). Aggregates of repeated benchmarks count
// under their own names ("BM_Thing_median"), and a time-per-item counter (a rate with kInvert) under
// "name:counter", so "BM_Thing_median:substep" compares the median time per sub-step.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vt::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : _pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_unit != benchmark::kTime) continue;
            std::string name = short_name(r.benchmark_name());
            _ns[name] = r.GetAdjustedRealTime() * unit_to_ns(r.time_unit);
            for (const auto& [counter, c] : r.counters) {
                if ((c.flags & benchmark::Counter::kIsRate) && (c.flags & benchmark::Counter::kInvert))
                    _ns[name + ":" + counter] = c.value * 1e9;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios to baselines measured in this run:\n");
        for (const auto& [name, base] : _pairs) {
            auto a = _ns.find(name), b = _ns.find(base);
            if (a == _ns.end() || b == _ns.end() || b->second <= 0) continue;
            std::printf("  %-32s %10.1f ns  = %7.2fx %s\n", name.c_str(), a->second, a->second / b->second,
                        base.c_str());
        }
    }

private:
    // "BM_Thing/repeats:9_median" -> "BM_Thing_median".
    static std::string short_name(std::string name) {
        size_t at = name.find("/repeats:");
        if (at == std::string::npos) return name;
        size_t end = name.find('_', at);
        return name.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }

    static double unit_to_ns(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1.0;
        }
    }

    std::vector<std::pair<std::string, std::string>> _pairs;
    std::map<std::string, double> _ns;
};

inline int run_with_ratios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vt::bench

#define VT_BENCH_MAIN(...) \
    int main(int argc, char** argv) { return vt::bench::run_with_ratios(argc, argv, __VA_ARGS__); }
