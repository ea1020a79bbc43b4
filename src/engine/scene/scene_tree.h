// SceneTree: the root of the game's nodes and the driver of one frame. step(real_dt) runs, in order:
// the fixed physics ticks (60 per second of game time, dt always 1/60, as many per frame as the time
// scale asks, capped), the frame signal (next-frame waits resume), timers, every node's _process,
// tweens, deferred calls, and last the nodes queued for freeing. Game time is real time times the
// global time scale; pausing stops Pausable nodes, their timers and tweens, but not Always ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace vt {

class Tween;

// Which clock a timer counts and whether it counts while the tree is paused.
struct TimerMode {
    bool real_time = false;     // ignore the global time scale
    bool while_paused = false;  // keep counting while the tree is paused
};

// A one-shot timer made by SceneTree::create_timer; the tree keeps it until it fires.
class SceneTreeTimer {
public:
    SceneTreeTimer(double seconds, TimerMode mode) : _left(seconds), _mode(mode) {}
    double time_left() const { return _left; }
    void set_time_left(double s) { _left = s; }
    TimerMode mode() const { return _mode; }
    bool fired() const { return _fired; }
    Signal<> timeout;

private:
    friend class SceneTree;
    double _left;
    TimerMode _mode;
    bool _fired = false;
};

class SceneTree {
public:
    static constexpr double PHYSICS_DT = 1.0 / 60.0;
    static constexpr int DEFAULT_MAX_PHYSICS_STEPS = 8;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The tree singletons are looked up in: the one being stepped, else the most recently made tree
    // still alive (the game has one; tests of several devices in one process have one each).
    static SceneTree* current();
    // Makes this tree current until the scope ends (code outside step() that acts on one of several
    // trees); scopes nest.
    class Scope {
    public:
        explicit Scope(SceneTree& tree);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SceneTree* _previous;
    };

    Node* root() const { return _root.get(); }

    bool paused() const { return _paused; }
    void set_paused(bool p) { _paused = p; }
    double time_scale() const { return _time_scale; }
    void set_time_scale(double s) { _time_scale = s < 0.0 ? 0.0 : s; }
    int max_physics_steps() const { return _max_physics_steps; }
    void set_max_physics_steps(int n) { _max_physics_steps = n < 1 ? 1 : n; }

    uint64_t frame_count() const { return _frames; }
    uint64_t physics_ticks() const { return _physics_ticks; }
    // Seconds of game time and real time since the tree was made.
    double game_time() const { return _game_time; }
    double real_time() const { return _real_time; }
    // The real and game length of the frame being run.
    double frame_real_dt() const { return _frame_real_dt; }
    double frame_game_dt() const { return _frame_game_dt; }

    // Runs one frame that took real_dt seconds of real time.
    void step(double real_dt);

    // A one-shot timer; await it with `co_await timer->timeout` or connect to it.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, TimerMode mode = {});
    // A tween bound to a node (nullptr: unbound, always runs).
    std::shared_ptr<Tween> create_tween(Node* bound);
    // Runs fn at the end of this frame; skipped if owner is given and gone by then.
    void call_deferred(Node* owner, std::function<void()> fn);

    // Ends the main loop after this frame with the exit status.
    void quit(int status = 0);
    bool quit_requested() const { return _quit; }
    int exit_status() const { return _exit_status; }

    // Emitted at the start of each frame's process phase and at each physics tick.
    Signal<> process_frame;
    Signal<> physics_frame;

    size_t timer_count() const { return _timers.size(); }
    size_t tween_count() const { return _tweens.size(); }

private:
    friend class Node;
    void _queue_free(Node* n);
    void _physics_tick();
    void _walk_nodes();
    void _process_timers(double real_dt, double game_dt);
    void _process_tweens(double real_dt, double game_dt);
    void _flush_deferred();
    void _free_queued();

    std::unique_ptr<Node> _root;
    SceneTree* _previous_current = nullptr;
    bool _paused = false;
    double _time_scale = 1.0;
    int _max_physics_steps = DEFAULT_MAX_PHYSICS_STEPS;
    double _physics_acc = 0.0;
    uint64_t _frames = 0;
    uint64_t _physics_ticks = 0;
    double _game_time = 0.0;
    double _real_time = 0.0;
    double _frame_real_dt = 0.0;
    double _frame_game_dt = 0.0;
    bool _quit = false;
    int _exit_status = 0;

    std::vector<std::shared_ptr<SceneTreeTimer>> _timers;
    std::vector<std::shared_ptr<Tween>> _tweens;
    struct Deferred {
        NodeLife owner;
        bool bound;
        std::function<void()> fn;
    };
    std::vector<Deferred> _deferred;
    std::vector<NodeLife> _free_queue;
    std::vector<NodeLife> _walk;  // reused every frame: the nodes in tree order
    std::vector<Node*> _stack;
};

// Awaitables for coroutines (they use the tree of the awaiting chain's owner).

// Suspends h on a signal of the awaiting chain's tree (picked by `which`); false when there is no tree,
// so the coroutine goes on at once instead of hanging.
template <class P, class Pick>
bool wait_on_tree_signal(std::coroutine_handle<P> h, std::optional<Signal<>::Awaiter>& inner, Pick which) {
    SceneTree* tree = ctx_of(h) ? ctx_of(h)->tree() : SceneTree::current();
    if (!tree) return false;
    inner.emplace(which(*tree).operator co_await());
    inner->await_suspend(h);
    return true;
}

// Waits seconds of game time that stop while paused, unless mode says otherwise.
struct WaitSeconds {
    double seconds;
    TimerMode mode;
    std::shared_ptr<SceneTreeTimer> timer;
    std::optional<Signal<>::Awaiter> inner;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        return wait_on_tree_signal(h, inner, [this](SceneTree& tree) -> Signal<>& {
            timer = tree.create_timer(seconds, mode);
            return timer->timeout;
        });
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double s, TimerMode mode = {}) {
    return WaitSeconds{s, mode, nullptr, std::nullopt};
}
// Real seconds that ignore the time scale and, by default, keep running while paused.
inline WaitSeconds wait_real_seconds(double s, bool while_paused = true) {
    return WaitSeconds{s, TimerMode{true, while_paused}, nullptr, std::nullopt};
}

// Resumes at the next frame's process phase (also while paused).
struct NextFrame {
    std::optional<Signal<>::Awaiter> inner;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        return wait_on_tree_signal(h, inner, [](SceneTree& tree) -> Signal<>& { return tree.process_frame; });
    }
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return NextFrame{}; }

}  // namespace vt
