// The scene core's hot paths, each beside a plain baseline measured in the same run: signal emission
// against a std::function call, coroutine suspend/resume against a std::function call, node add and
// free against a bare allocation, and 1,000 running tweens per frame against a plain loop of setters.
// The ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"
#include "engine/scene/tween.h"
#include "ratio_reporter.h"

namespace {

using namespace vt;

void BM_FunctionCall(benchmark::State& state) {
    int sink = 0;
    std::function<void(int)> fn = [&sink](int v) { sink += v; };
    for (auto _ : state) {
        fn(1);
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_FunctionCall);

void BM_SignalEmit(benchmark::State& state) {
    SceneTree tree;
    Node* receiver = tree.root()->make_child<Node>("r");
    Signal<int> sig;
    int sink = 0;
    sig.connect(receiver, [&sink](int v) { sink += v; });
    for (auto _ : state) {
        sig.emit(1);
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_SignalEmit);

void BM_SignalEmit8Handlers(benchmark::State& state) {
    SceneTree tree;
    Node* receiver = tree.root()->make_child<Node>("r");
    Signal<int> sig;
    int sink = 0;
    for (int i = 0; i < 8; ++i) sig.connect(receiver, [&sink](int v) { sink += v; });
    for (auto _ : state) {
        sig.emit(1);
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_SignalEmit8Handlers);

// One coroutine that waits on a signal; each iteration emits once, resuming it, and it waits again.
void BM_CoroutineSuspendResume(benchmark::State& state) {
    SceneTree tree;
    Node* owner = tree.root()->make_child<Node>("owner");
    Signal<> tick;
    long resumes = 0;
    owner->spawn([](Signal<>* t, long* n) -> Task<> {
        while (true) {
            co_await *t;
            ++*n;
        }
    }(&tick, &resumes));
    for (auto _ : state) {
        tick.emit();
        benchmark::DoNotOptimize(resumes);
    }
}
BENCHMARK(BM_CoroutineSuspendResume);

void BM_NewDelete(benchmark::State& state) {
    for (auto _ : state) {
        auto p = std::make_unique<std::string>("Node");
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_NewDelete);

// Adds a node to the tree and frees it again (remove, exit hooks, destruction).
void BM_NodeAddFree(benchmark::State& state) {
    SceneTree tree;
    Node* parent = tree.root()->make_child<Node>("parent");
    for (auto _ : state) {
        Node* n = parent->make_child<Node>("child");
        parent->remove_child(n).reset();
    }
}
BENCHMARK(BM_NodeAddFree);

// 1,000 tweens each driving one value; an iteration is one frame of the tree.
void BM_Tweens1000PerFrame(benchmark::State& state) {
    SceneTree tree;
    Node* owner = tree.root()->make_child<Node>("owner");
    std::vector<double> values(1000);
    for (size_t i = 0; i < values.size(); ++i) {
        auto tw = owner->create_tween();
        tw->set_loops();
        tw->tween_value<double>([&values, i](double v) { values[i] = v; }, 0.0, 1.0, 1.0)
            .set_trans(Trans::Sine);
    }
    for (auto _ : state) {
        tree.step(1.0 / 60.0);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_Tweens1000PerFrame);

// The baseline for the tweens: 1,000 eased values set through std::function in a plain loop.
void BM_PlainLoop1000Setters(benchmark::State& state) {
    std::vector<double> values(1000);
    std::vector<std::function<void(double)>> setters;
    for (size_t i = 0; i < values.size(); ++i) setters.push_back([&values, i](double v) { values[i] = v; });
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        if (t > 1.0) t -= 1.0;
        for (auto& s : setters) s(ease(Trans::Sine, EaseType::InOut, t));
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_PlainLoop1000Setters);

}  // namespace

VT_BENCH_MAIN({{"BM_SignalEmit", "BM_FunctionCall"},
               {"BM_SignalEmit8Handlers", "BM_FunctionCall"},
               {"BM_CoroutineSuspendResume", "BM_FunctionCall"},
               {"BM_NodeAddFree", "BM_NewDelete"},
               {"BM_Tweens1000PerFrame", "BM_PlainLoop1000Setters"}})
