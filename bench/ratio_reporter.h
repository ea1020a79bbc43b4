// A console reporter that also prints, after the run, each benchmark's time as a ratio to the
// baseline benchmark named for it (measured in the same run, on the same machine). Bench programs
// end with VT_BENCH_MAIN({{"BM_Thing", "BM_Baseline"}, ...}).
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
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                _ns[r.benchmark_name()] = r.GetAdjustedRealTime();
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
