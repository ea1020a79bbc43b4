/*
 * Samples the easing curves at known points, then runs tweens inside a real SceneTree. A node
 * makes the tween, the test fills it with steps, and tree.step advances it while its setters write
 * through captured references into locals that the test reads back. No clock is involved: time is
 * the number of FRAME steps taken, so 15 steps are 0.25 s and 60 are one second. The expected
 * values follow from that count, the tree's pause and time scale, and the life of the owning node.
 */
#include "engine/scene/tween.h"

#include <gtest/gtest.h>

#include "engine/core/color.h"
#include "engine/core/vec2.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

constexpr double FRAME = 1.0 / 60.0;

TEST(Ease, SamplePoints) {
    struct Case {
        Trans trans;
        EaseType type;
        double t;
        double want;
    };
    // InOut and OutIn fit a whole curve into each half. Quad InOut at 0.25 is half of In at 0.5,
    // 0.25 / 2 = 0.125, while OutIn there is half of Out at 0.5, 0.75 / 2 = 0.375.
    const Case cases[] = {
        {Trans::Linear, EaseType::In, 0.25, 0.25},
        {Trans::Quad, EaseType::In, 0.5, 0.25},
        {Trans::Quad, EaseType::Out, 0.5, 0.75},
        {Trans::Quad, EaseType::InOut, 0.25, 0.125},
        {Trans::Cubic, EaseType::In, 0.5, 0.125},
        {Trans::Cubic, EaseType::Out, 0.5, 0.875},
        {Trans::Sine, EaseType::In, 0.5, 1.0 - std::cos(M_PI / 4)},
        {Trans::Sine, EaseType::InOut, 0.5, 0.5},
        {Trans::Expo, EaseType::In, 0.5, std::pow(2.0, -5.0)},
        {Trans::Expo, EaseType::Out, 0.5, 1.0 - std::pow(2.0, -5.0)},
        {Trans::Back, EaseType::In, 0.5, 0.125 * (2.70158 - 2 * 1.70158)},
        {Trans::Quad, EaseType::OutIn, 0.25, 0.375},
    };
    for (const auto& c : cases) EXPECT_NEAR(ease(c.trans, c.type, c.t), c.want, 1e-9) << c.t;
    // Back overshoots past the end on the way out.
    EXPECT_GT(ease(Trans::Back, EaseType::Out, 0.7), 1.0);
    // Each pairing has to start at 0 and end at 1, even where the curve leaves that range in
    // between.
    for (Trans tr : {Trans::Linear, Trans::Sine, Trans::Quad, Trans::Cubic, Trans::Expo, Trans::Back,
                     Trans::Elastic, Trans::Bounce})
        for (EaseType e : {EaseType::In, EaseType::Out, EaseType::InOut, EaseType::OutIn}) {
            EXPECT_DOUBLE_EQ(ease(tr, e, 0.0), 0.0);
            EXPECT_DOUBLE_EQ(ease(tr, e, 1.0), 1.0);
        }
}

TEST(Tween, SequenceThenParallelWithDelayAndCallback) {
    SceneTree tree;
    Node* n = tree.root()->make_child<Node>("n");
    double a = 0, b = 0;
    std::vector<std::string> events;
    auto tw = n->create_tween();
    tw->tween_value<double>([&](double v) { a = v; }, 0.0, 10.0, 0.5);
    tw->tween_callback([&] { events.push_back("mid"); });
    tw->tween_value<double>([&](double v) { b = v; }, 0.0, 1.0, 0.5).set_delay(0.25);
    // Joins the step before it instead of following it, so this move of a runs while b sits in its
    // delay. Both start at 0.5 s.
    tw->parallel().tween_value<double>([&](double v) { a = v; }, 10.0, 20.0, 0.25);
    tw->finished.connect([&] { events.push_back("done"); });
    for (int i = 0; i < 15; ++i) tree.step(FRAME);  // 0.25 s
    EXPECT_NEAR(a, 5.0, 1e-9);
    EXPECT_TRUE(events.empty());
    for (int i = 0; i < 15; ++i) tree.step(FRAME);  // 0.5 s: the first step ends exactly
    EXPECT_DOUBLE_EQ(a, 10.0);
    // The callback takes no time of its own, so it has run in the same frame that ended the first
    // step.
    EXPECT_EQ(events, (std::vector<std::string>{"mid"}));
    for (int i = 0; i < 15; ++i) tree.step(FRAME);  // 0.75 s: b still in its delay, a done
    EXPECT_NEAR(b, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(a, 20.0);
    // b needs 30 more frames; the 31st absorbs rounding in the summed frame times.
    for (int i = 0; i < 31; ++i) tree.step(FRAME);
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"mid", "done"}));
    EXPECT_FALSE(tw->is_valid());
    EXPECT_EQ(tree.tween_count(), 0u);
}

TEST(Tween, EaseAppliesAndValuesOfOtherTypes) {
    SceneTree tree;
    Node* n = tree.root()->make_child<Node>("n");
    Vec2 pos;
    Color col;
    auto tw = n->create_tween();
    tw->set_parallel();
    tw->tween_value<Vec2>([&](const Vec2& v) { pos = v; }, Vec2{0, 0}, Vec2{100, 50}, 1.0)
        .set_trans(Trans::Quad)
        .set_ease(EaseType::In);
    tw->tween_value<Color>([&](const Color& c) { col = c; }, Color(0, 0, 0), Color(1, 1, 1), 1.0);
    for (int i = 0; i < 30; ++i) tree.step(FRAME);
    // Halfway in time Quad In gives 0.5 * 0.5 = 0.25, hence 25 of 100 and 12.5 of 50.
    EXPECT_NEAR(pos.x, 25.0, 1e-6);
    EXPECT_NEAR(pos.y, 12.5, 1e-6);
    EXPECT_NEAR(col.r, 0.5, 1e-6);  // default in-out linear is linear
}

TEST(Tween, FromCurrentReadsWhenItsStepStarts) {
    SceneTree tree;
    Node* n = tree.root()->make_child<Node>("n");
    double x = 0;
    auto tw = n->create_tween();
    tw->tween_value<double>([&](double v) { x = v; }, 0.0, 4.0, 0.5);
    // The getter is read when this step begins, with x at 4. Halfway through, x is between 4 and
    // 8, so 6; a start value read at creation, 0, would give 4.
    tw->tween_from_current<double>([&] { return x; }, [&](double v) { x = v; }, 8.0, 0.5);
    for (int i = 0; i < 45; ++i) tree.step(FRAME);
    EXPECT_NEAR(x, 6.0, 1e-9);
}

TEST(Tween, LoopsAndInfiniteLoopsAndKill) {
    SceneTree tree;
    Node* n = tree.root()->make_child<Node>("n");
    int calls = 0;
    auto tw = n->create_tween();
    tw->set_loops(3);
    tw->tween_interval(0.1);
    tw->tween_callback([&] { ++calls; });
    // Three rounds of 0.1 s fill only part of this second, so a fourth call would show up in the
    // count.
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(tw->is_valid());

    int forever = 0;
    auto spin = n->create_tween();
    spin->set_loops();
    spin->tween_interval(0.05);
    spin->tween_callback([&] { ++forever; });
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    // One second holds 20 rounds of 0.05 s; 19 leaves room for one lost to rounding.
    EXPECT_GE(forever, 19);
    spin->kill();
    int at = forever;
    tree.step(FRAME);
    EXPECT_EQ(forever, at);

    // A loop that takes no time is stopped, not spun for ever.
    auto bad = n->create_tween();
    bad->set_loops();
    bad->tween_callback([] {});
    tree.step(FRAME);
    EXPECT_FALSE(bad->is_valid());
}

TEST(Tween, DiesWithItsNodeAndFollowsPause) {
    SceneTree tree;
    Node* n = tree.root()->make_child<Node>("n");
    Node* fx = tree.root()->make_child<Node>("fx");
    fx->set_process_mode(ProcessMode::Always);
    double a = 0, b = 0, c = 0;
    bool finished = false;
    auto ta = n->create_tween();
    ta->tween_value<double>([&](double v) { a = v; }, 0.0, 1.0, 1.0);
    ta->finished.connect([&] { finished = true; });
    auto tb = fx->create_tween();
    tb->tween_value<double>([&](double v) { b = v; }, 0.0, 1.0, 1.0);
    auto tc = n->create_tween();
    tc->set_ignore_time_scale().set_pause_mode(TweenPauseMode::Process);
    tc->tween_value<double>([&](double v) { c = v; }, 0.0, 1.0, 1.0);
    tree.set_time_scale(2.0);
    tree.set_paused(true);
    for (int i = 0; i < 15; ++i) tree.step(FRAME);
    EXPECT_EQ(a, 0.0);           // paused with its node
    EXPECT_NEAR(b, 0.5, 1e-9);   // always node, game time at scale 2
    EXPECT_NEAR(c, 0.25, 1e-9);  // real time, runs while paused
    tree.set_paused(false);
    n->queue_free();
    tree.step(FRAME);
    // Two seconds at scale 2 go far beyond the one second ta needs, so a missing finished signal
    // means the tween ended with its node.
    for (int i = 0; i < 120; ++i) tree.step(FRAME);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(ta->is_valid());
}

}  // namespace
}  // namespace vt
