/*
 * Checks coroutines spawned on nodes, the things they can wait for, and the timers and physics
 * ticks that tree.step drives. A spawned Task runs at once up to its first wait and is resumed
 * later by a step, a signal or a Completion. Its owner node bounds its life: when the node is
 * destroyed, the suspended coroutine and the tasks it awaits go with it. Times are worked out in
 * frames of 1/60 s, so 0.5 s is 30 steps.
 */
#include "engine/scene/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/scene/completion.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

namespace vt {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// Counts its live instances, so a test sees a coroutine's locals released.
struct Local {
    // Holds a pointer to the test's counter, which therefore has to outlive the coroutine.
    explicit Local(int* alive) : alive(alive) { ++*alive; }
    ~Local() { --*alive; }
    int* alive;
};

// The arguments are taken by value, so they live in the coroutine's own frame and are still valid
// after the wait.
Task<int> add_later(int a, int b) {
    co_await wait_seconds(0.1);
    co_return a + b;
}

TEST(Task, ReturnsItsValueToAnAwaitingTask) {
    SceneTree tree;
    Node* owner = tree.root()->make_child<Node>("owner");
    int result = 0;
    // The lambda captures nothing and gets its pointer as a parameter. Captures would live in the
    // temporary lambda object, which is gone after this statement, while parameters are kept in
    // the coroutine frame. The other coroutine lambdas here follow the same rule.
    owner->spawn([](int* out) -> Task<> {
        int v = co_await add_later(2, 3);
        *out = v + co_await add_later(10, 0);
    }(&result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(owner->running_tasks(), 1u);
    // The two waits of 0.1 s run one after the other, about 12 frames in all. The result is 5 +
    // 10.
    for (int i = 0; i < 20; ++i) tree.step(FRAME);
    EXPECT_EQ(result, 15);
    EXPECT_EQ(owner->running_tasks(), 0u);
}

TEST(Task, RunsAtOnceUntilTheFirstWait) {
    SceneTree tree;
    Node* owner = tree.root()->make_child<Node>("owner");
    int stage = 0;
    owner->spawn([](int* s) -> Task<> {
        *s = 1;
        co_await next_frame();
        *s = 2;
    }(&stage));
    // No step has run yet: spawn itself carried the body up to next_frame.
    EXPECT_EQ(stage, 1);
    tree.step(FRAME);
    EXPECT_EQ(stage, 2);
}

// Global so that the capture-free body and fire in the table below can both reach it.
Signal<int> g_ping;

// One row of the table in the next test: a name for the failure trace, a coroutine and an optional
// trigger.
struct WaitKind {
    const char* name;
    // The coroutine body waits once in its own way; `fire` makes that wait end.
    std::function<Task<>(int* alive, int* resumed, std::shared_ptr<Tween> tw)> body;
    // Empty where stepping the tree is enough to end the wait.
    std::function<void()> fire;
};

// Puts a second coroutine between the owner's task and the timer, so that destroying the owner has
// to release a whole chain.
Task<> wait_in_child() { co_await wait_seconds(0.5); }

// The safety rule: a coroutine whose owner is freed during any kind of wait is never resumed, and its
// locals are destroyed.
TEST(Task, OwnerFreedDuringEveryKindOfWaitIsNeverResumed) {
    const WaitKind kinds[] = {
        {"timer",
         [](int* alive, int* resumed, std::shared_ptr<Tween>) -> Task<> {
             Local l(alive);
             co_await wait_seconds(0.5);
             ++*resumed;
         },
         nullptr},
        {"frame",
         [](int* alive, int* resumed, std::shared_ptr<Tween>) -> Task<> {
             Local l(alive);
             co_await next_frame();
             ++*resumed;
         },
         nullptr},
        {"signal",
         [](int* alive, int* resumed, std::shared_ptr<Tween>) -> Task<> {
             Local l(alive);
             co_await g_ping;
             ++*resumed;
         },
         [] { g_ping.emit(1); }},
        {"task",
         [](int* alive, int* resumed, std::shared_ptr<Tween>) -> Task<> {
             Local l(alive);
             co_await wait_in_child();
             ++*resumed;
         },
         nullptr},
        {"tween",
         [](int* alive, int* resumed, std::shared_ptr<Tween> tw) -> Task<> {
             Local l(alive);
             co_await tw->finished;
             ++*resumed;
         },
         nullptr},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        SceneTree tree;
        Node* owner = tree.root()->make_child<Node>("screen");
        // The tween belongs to another node, so it still finishes after the screen is gone.
        Node* other = tree.root()->make_child<Node>("other");
        auto tw = other->create_tween();
        tw->tween_interval(0.5);
        int alive = 0, resumed = 0;
        owner->spawn(k.body(&alive, &resumed, tw));
        // The body has already run up to its wait, so its local exists.
        EXPECT_EQ(alive, 1);
        owner->queue_free();
        tree.step(FRAME);  // the owner goes at the end of this frame
        EXPECT_EQ(alive, 0) << "locals must be released with the owner";
        if (k.fire) k.fire();
        // One second, twice the 0.5 s waits, so a timer or tween still holding the coroutine would
        // have resumed it by now.
        for (int i = 0; i < 60; ++i) tree.step(FRAME);
        EXPECT_EQ(resumed, 0);
    }
}

TEST(Task, OwnerRemovedAndDestroyedImmediatelyAlsoKillsTheChain) {
    SceneTree tree;
    Node* owner = tree.root()->make_child<Node>("screen");
    int alive = 0, resumed = 0;
    owner->spawn([](int* a, int* r) -> Task<> {
        Local l(a);
        co_await wait_in_child();
        ++*r;
    }(&alive, &resumed));
    // Destroys the owner on the spot, without waiting for a frame to end, so the locals must be
    // gone before any step.
    tree.root()->remove_child(owner).reset();
    EXPECT_EQ(alive, 0);
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    EXPECT_EQ(resumed, 0);
}

TEST(Task, FreeingTheOwnerFromInsideItsOwnCoroutine) {
    SceneTree tree;
    Node* owner = tree.root()->make_child<Node>("screen");
    int alive = 0, steps = 0;
    owner->spawn([](Node* self, int* a, int* s) -> Task<> {
        Local l(a);
        ++*s;
        self->queue_free();
        ++*s;  // still valid until the frame ends
        co_await next_frame();
        ++*s;
    }(owner, &alive, &steps));
    EXPECT_EQ(steps, 2);
    // One step is normally enough to resume next_frame, as RunsAtOnceUntilTheFirstWait shows. Here
    // the owner is queued, so the third increment must not happen even in this step.
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(alive, 0);
}

TEST(Task, SignalWaitersResumeInTheOrderTheyBeganWaiting) {
    SceneTree tree;
    Signal<int> sig;
    std::vector<std::string> order;
    // The names are out of alphabetical order, so sorting by name could not pass for waiting
    // order.
    for (const char* name : {"c", "a", "b"}) {
        Node* n = tree.root()->make_child<Node>(name);
        n->spawn([](Signal<int>* s, std::vector<std::string>* out, std::string who) -> Task<> {
            int v = co_await *s;
            out->push_back(who + std::to_string(v));
        }(&sig, &order, name));
    }
    // The waiters resume inside emit, with no step needed.
    sig.emit(7);
    EXPECT_EQ(order, (std::vector<std::string>{"c7", "a7", "b7"}));
    sig.emit(8);  // each wait was one-shot
    EXPECT_EQ(order.size(), 3u);
}

TEST(Task, SignalWithSeveralArgumentsGivesATuple) {
    SceneTree tree;
    Signal<int, std::string> sig;
    Node* n = tree.root()->make_child<Node>("n");
    std::string got;
    n->spawn([](Signal<int, std::string>* s, std::string* out) -> Task<> {
        // With one argument co_await gives the plain value, with several a tuple that can be
        // unpacked.
        auto [code, reason] = co_await *s;
        *out = std::to_string(code) + reason;
    }(&sig, &got));
    sig.emit(1000, "bye");
    EXPECT_EQ(got, "1000bye");
}

TEST(Task, CompletionResumesWaitersAndAnswersLateAwaitsAtOnce) {
    SceneTree tree;
    Node* n = tree.root()->make_child<Node>("n");
    Completion<int> c;
    std::vector<int> got;
    // The body takes its own copy of the Completion. Setting c below still resumes it, so copies
    // share one state.
    auto body = [](Completion<int> c, std::vector<int>* out) -> Task<> { out->push_back(co_await c); };
    n->spawn(body(c, &got));
    EXPECT_TRUE(got.empty());
    c.set(200);
    c.set(500);  // the first value wins
    EXPECT_EQ(got, (std::vector<int>{200}));
    // The value is already there, so this task runs to its end inside spawn. It gets 200, as the
    // later 500 was ignored.
    n->spawn(body(c, &got));
    EXPECT_EQ(got, (std::vector<int>{200, 200}));
}

TEST(Task, CompletionHandlersWithOrWithoutReceiver) {
    SceneTree tree;
    Node* r = tree.root()->make_child<Node>("r");
    Completion<int> c;
    std::vector<int> got;
    // A null receiver ties the handler to no node, whereas the one bound to gone is dropped when
    // that node is destroyed.
    c.on_ready(nullptr, [&](const int& v) { got.push_back(v); });
    c.on_ready(r, [&](const int& v) { got.push_back(v + 1); });
    Node* gone = tree.root()->make_child<Node>("gone");
    c.on_ready(gone, [&](const int& v) { got.push_back(v + 2); });
    tree.root()->remove_child(gone).reset();
    c.set(10);
    EXPECT_EQ(got, (std::vector<int>{10, 11}));
    c.on_ready(nullptr, [&](const int& v) { got.push_back(v + 3); });  // already there: at once
    EXPECT_EQ(got.back(), 13);
}

// Four timer forms: game or real time, crossed with stopping or running while paused.
TEST(Timers, FourFormsUnderTimeScaleAndPause) {
    struct Case {
        const char* name;
        TimerMode mode;
        bool paused;
        int frames_to_fire;  // frames of 1/60 s real time for a 1 s timer
    };
    // The first flag of the mode selects real time, the second keeps the timer running while
    // paused. At scale 8 a game timer of 1 s needs 7.5 frames and so fires in frame 8, while a
    // real one needs 60. A result of -1 means it did not fire.
    const Case cases[] = {
        {"game, scale 8", {false, false}, false, 8},   {"real, scale 8", {true, false}, false, 60},
        {"game, paused", {false, false}, true, -1},    {"game while paused", {false, true}, true, 8},
        {"real while paused", {true, true}, true, 60}, {"real, paused", {true, false}, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        tree.set_time_scale(8.0);
        tree.set_paused(c.paused);
        auto timer = tree.create_timer(1.0, c.mode);
        int fired_at = -1;
        timer->timeout.connect([&] { fired_at = static_cast<int>(tree.frame_count()); });
        // Stops at the first firing. The limit of 120 frames is twice the longest wait expected.
        for (int i = 0; i < 120 && fired_at < 0; ++i) tree.step(FRAME);
        EXPECT_EQ(fired_at, c.frames_to_fire);
    }
}

TEST(Timers, PausableCoroutineWaitFreezesWithThePause) {
    SceneTree tree;
    Node* battle = tree.root()->make_child<Node>("battle");
    bool done = false;
    battle->spawn([](bool* d) -> Task<> {
        co_await wait_seconds(0.5);
        *d = true;
    }(&done));
    for (int i = 0; i < 15; ++i) tree.step(FRAME);
    tree.set_paused(true);
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    EXPECT_FALSE(done);
    tree.set_paused(false);
    // 15 frames ran before the pause, so 16 more make 31, one over the 30 that 0.5 s needs.
    for (int i = 0; i < 16; ++i) tree.step(FRAME);
    EXPECT_TRUE(done);
}

TEST(Timers, RealTimeWaitIgnoresScaleAndPause) {
    SceneTree tree;
    tree.set_time_scale(8.0);
    tree.set_paused(true);
    Node* coach = tree.root()->make_child<Node>("coach");
    int frames = -1;
    coach->spawn([](SceneTree* t, int* f) -> Task<> {
        co_await wait_real_seconds(0.6);
        *f = static_cast<int>(t->frame_count());
    }(&tree, &frames));
    for (int i = 0; i < 100; ++i) tree.step(FRAME);
    // 0.6 s is 36 frames of real time. Scaled by 8 it would have ended in frame 5.
    EXPECT_EQ(frames, 36);
}

// Counts its physics ticks and checks dt.
class Ticker : public Node {
public:
    using Node::Node;
    void _physics_process(double dt) override {
        ++ticks;
        // An exact comparison is meant: each tick is to receive the constant itself, not a
        // measured or scaled time. The flag stays set once one tick differs.
        if (dt != SceneTree::PHYSICS_DT) bad_dt = true;
    }
    int ticks = 0;
    bool bad_dt = false;
};

TEST(Physics, TicksPerSecondOfGameTimeWithConstantDt) {
    for (double scale : {1.0, 3.0, 8.0}) {
        SCOPED_TRACE(scale);
        SceneTree tree;
        tree.set_time_scale(scale);
        auto* t = tree.root()->make_child<Ticker>("t");
        for (int i = 0; i < 60; ++i) tree.step(FRAME);  // one second of real time
        // A higher scale gives more ticks, not longer ones: at 8 each frame runs 8 ticks, which
        // just fits the default cap.
        EXPECT_EQ(t->ticks, static_cast<int>(60 * scale));
        EXPECT_FALSE(t->bad_dt);
    }
}

TEST(Physics, TicksPerFrameAreCapped) {
    SceneTree tree;
    tree.set_time_scale(8.0);
    auto* t = tree.root()->make_child<Ticker>("t");
    tree.step(1.0 / 30.0);  // wants 16 ticks
    EXPECT_EQ(t->ticks, SceneTree::DEFAULT_MAX_PHYSICS_STEPS);
    tree.set_max_physics_steps(32);
    tree.step(1.0 / 30.0);
    // The first step ran 8 of its 16 ticks. The other 8 were discarded and not carried over, or
    // the raised cap of 32 would let this step run 24.
    EXPECT_EQ(t->ticks, 8 + 16);
}

TEST(Physics, OddFrameRatesAverageOut) {
    SceneTree tree;
    auto* t = tree.root()->make_child<Ticker>("t");
    // Each frame is worth 60/144, about 0.42 of a tick, so the remainder has to be carried from
    // frame to frame to reach 60.
    for (int i = 0; i < 144; ++i) tree.step(1.0 / 144.0);
    EXPECT_EQ(t->ticks, 60);
}

}  // namespace
}  // namespace vt
