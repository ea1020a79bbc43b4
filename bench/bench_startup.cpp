// Start-up to the first drawn frame, and the memory it takes: the real game run headless for one
// frame ("--frames=1") on the home screen of an English player who has finished the tutorial, against
// an empty SDL window started by this same program, both measured as child processes in one run. The
// time runs from the start of the child to the game's "first frame drawn" line (for the empty window,
// to its exit); "exit_ms" is the time to the child's end, which adds the shut-down (the audio
// thread's last buffer, the freed catalog). "peak_rss_mb" is the child's peak resident memory
// (getrusage). Targets: the game's first frame within 150 ms and at most 64 MB.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "ratio_reporter.h"

namespace {

constexpr const char* EMPTY_WINDOW_SWITCH = "--empty-sdl-window";

// The child's part for the baseline: an SDL window and renderer, one presented frame, and out.
int empty_window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 360, 640, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (r) {
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return r ? 0 : 1;
}

struct ChildRun {
    double seconds = 0;       // to the first frame line (the exit when there is none)
    double exit_seconds = 0;  // to the child's end
    double peak_mb = 0;
    bool ok = false;
};

constexpr const char* FIRST_FRAME_LINE = "first frame drawn";

// Runs the child with its output on a pipe read line by line, so the first frame is timed when its
// line arrives; the output is not shown.
ChildRun run_child(const std::vector<std::string>& args, const std::string& xdg_data) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    ChildRun run;
    if (pipe(out) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("XDG_DATA_HOME", xdg_data.c_str(), 1);
        setenv("LANG", "en_US.UTF-8", 1);
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    auto since_start = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::string pending;
    char buf[4096];
    bool seen = false;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (seen) continue;
        pending.append(buf, static_cast<size_t>(n));
        if (pending.find(FIRST_FRAME_LINE) != std::string::npos) {
            run.seconds = since_start();
            seen = true;
        }
    }
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.exit_seconds = since_start();
    if (!seen) run.seconds = run.exit_seconds;
    run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A per-user folder holding an English player past the tutorial, so the first screen is home.
std::string player_folder() {
    static const std::string dir = [] {
        std::string d = vt::executable_dir() + "/startup_player";
        vt::make_dirs(d + "/vantaro");
        vt::write_file_atomic(d + "/vantaro/save.json",
                              R"({"onboarded": true, "settings": {"lang": "en"}, "cleared": {"tut_1": {}, "tut_2": {}, "tut_3": {}}})");
        return d;
    }();
    return dir;
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
    double peak = 0, exit_total = 0;
    for (auto _ : state) {
        ChildRun r = run_child(args, player_folder());
        if (!r.ok) {
            state.SkipWithError(("the child did not end well: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peak_mb);
        exit_total += r.exit_seconds;
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["exit_ms"] = 1000.0 * exit_total / static_cast<double>(state.iterations());
}

void BM_EmptySdlWindowStart(benchmark::State& state) {
    measure(state, {vt::executable_dir() + "/bench_startup", EMPTY_WINDOW_SWITCH});
}
BENCHMARK(BM_EmptySdlWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GameFirstFrameHeadless(benchmark::State& state) {
    const std::string game = vt::executable_dir() + "/../vantaro";
    if (!vt::file_exists(game)) {
        state.SkipWithError("the game is not built beside the benchmarks");
        return;
    }
    measure(state, {game, "--headless", "--frames=1"});
}
BENCHMARK(BM_GameFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], EMPTY_WINDOW_SWITCH) == 0) return empty_window();
    return vt::bench::run_with_ratios(argc, argv, {{"BM_GameFirstFrameHeadless/iterations:10/manual_time", "BM_EmptySdlWindowStart/iterations:10/manual_time"}});
}
