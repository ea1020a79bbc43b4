// One busy frame of the game drawn headless by the software renderer at 360x640: 300 labels,
// 200 sprites from an atlas, 50 concave polygons with vertex colours and 100 particles, beside an
// empty frame (clear and present only) measured in the same run. The frame benchmark reports its
// median frame time and that time's share of a 60 Hz frame (16.7 ms); the text benchmark draws
// the 300 labels alone and counts heap allocations per frame after warm-up, which must be 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/render/cpu_particles_2d.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "frame_timer.h"
#include "ratio_reporter.h"

// Every heap allocation of the program passes here; the text benchmark counts them per frame.
// (GCC takes the malloc/free pair inside replaced operators for a mismatch when it inlines them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocs{0};

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vt;

using vt::bench::bench_window;
using vt::bench::timed_frames;

void add_labels(Node* root) {
    for (int i = 0; i < 300; ++i) {
        auto* l = root->make_child<Label>(format("Quest %d  x%d", i, i * 7 % 100));
        l->set_position(Vec2((i % 4) * 90, (i / 4) * 8.5));
        l->add_theme_font_size_override("font_size", 8 + (i % 3) * 4);
    }
}

void add_scene(Node* root) {
    add_labels(root);
    Image atlas_img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) atlas_img.set_pixel(x, y, Color((x % 16) / 15.0, (y % 16) / 15.0, 0.5, ((x + y) % 5) ? 1.0 : 0.0));
    auto atlas = Texture::from_image(std::move(atlas_img));
    for (int i = 0; i < 200; ++i) {
        auto* s = root->make_child<Node2D>();
        s->set_position(Vec2((i * 37) % 344, (i * 53) % 624));
        s->set_rotation(i * 0.1);
        TextureRegion frame(atlas, Rect2((i % 4) * 16, ((i / 4) % 4) * 16, 16, 16));
        s->draw_hook = [frame](Canvas& c) { c.draw_texture(frame, Vec2(-8, -8)); };
    }
    for (int i = 0; i < 50; ++i) {
        auto* p = root->make_child<Node2D>();
        p->set_position(Vec2((i * 71) % 330 + 15, (i * 97) % 610 + 15));
        p->draw_hook = [i](Canvas& c) {
            Vec2 pts[8];
            Color cols[8];
            for (int k = 0; k < 8; ++k) {
                double r = (k % 2 ? 6.0 : 14.0) + (i % 3);
                pts[k] = Vec2::from_angle(k * 0.785398) * r;
                cols[k] = Color(k / 7.0, 1 - k / 7.0, 0.3, 0.8);
            }
            c.draw_polygon(pts, cols);
        };
    }
    for (int e = 0; e < 2; ++e) {
        auto* em = root->make_child<CPUParticles2D>();
        em->set_amount(50);
        em->lifetime = 1.0;
        em->set_position(Vec2(90 + e * 180, 320));
        em->velocity_min = 40;
        em->velocity_max = 120;
        em->spread = 180;
        em->scale_min = 2;
        em->scale_max = 4;
        em->gravity = Vec2(0, 60);
        em->set_seed(11 + e);
    }
}

// Runs frames, keeping each frame's wall time; sets the median and its share of a 60 Hz frame.
void BM_EmptyFrame(benchmark::State& state) { vt::bench::empty_frame(state, bench_window()); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_BusyFrame(benchmark::State& state) {
    Window& w = bench_window();
    SceneTree tree;
    add_scene(tree.root());
    for (int i = 0; i < 90; ++i) tree.step(1.0 / 60);  // particles reach their steady count
    timed_frames(state, [&] {
        tree.step(1.0 / 60);
        w.draw(tree.root());
        w.present();
    });
    state.counters["draw_calls"] = w.canvas().draw_calls();
    state.counters["triangles"] = w.canvas().triangles();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

void BM_TextFrame(benchmark::State& state) {
    Window& w = bench_window();
    SceneTree tree;
    add_labels(tree.root());
    for (int i = 0; i < 3; ++i) w.draw(tree.root());  // warm-up: glyphs rasterised, buffers grown
    if (w.canvas().triangles() < 300 * 2 * 4) state.SkipWithError("the labels drew no text (fonts missing?)");
    long allocs = 0, frames = 0;
    state.counters["triangles"] = w.canvas().triangles();
    timed_frames(state, [&] {
        long before = g_allocs.load(std::memory_order_relaxed);
        w.draw(tree.root());
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
        ++frames;
    });
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
    if (allocs > 0) state.SkipWithError("text drawing allocated after warm-up");
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond);

}  // namespace

VT_BENCH_MAIN({{"BM_BusyFrame", "BM_EmptyFrame"}, {"BM_TextFrame", "BM_EmptyFrame"}})
