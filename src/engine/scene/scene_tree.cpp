#include "engine/scene/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/tween.h"

namespace vt {

namespace {
SceneTree* g_current = nullptr;
// Deferred calls may queue more; this many rounds in one frame means a loop.
constexpr int MAX_DEFERRED_ROUNDS = 64;
}  // namespace

SceneTree* SceneTree::current() { return g_current; }

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    _previous_current = g_current;
    g_current = this;
    _root->_propagate_enter(this);
    _root->_propagate_ready();
}

SceneTree::~SceneTree() {
    _root->_cancel_tasks_recursive();
    _root->_propagate_exit();
    _tweens.clear();
    _timers.clear();
    _deferred.clear();
    _root.reset();
    if (g_current == this) g_current = _previous_current;
}

SceneTree::Scope::Scope(SceneTree& tree) : _previous(g_current) { g_current = &tree; }
SceneTree::Scope::~Scope() { g_current = _previous; }

void SceneTree::_queue_free(Node* n) { _free_queue.push_back(n->life()); }

void SceneTree::step(double real_dt) {
    Scope scope(*this);
    if (real_dt < 0.0) real_dt = 0.0;
    ++_frames;
    const double game_dt = real_dt * _time_scale;
    _frame_real_dt = real_dt;
    _frame_game_dt = game_dt;
    _real_time += real_dt;
    _game_time += game_dt;

    // Fixed physics: dt never changes; the time scale changes how many ticks a frame runs.
    _physics_acc += game_dt;
    int ticks = 0;
    constexpr double EPS = 1e-9;  // absorbs the rounding of summed 1/60 steps
    while (_physics_acc + EPS >= PHYSICS_DT && ticks < _max_physics_steps) {
        _physics_acc -= PHYSICS_DT;
        if (_physics_acc < 0.0) _physics_acc = 0.0;
        ++ticks;
        _physics_tick();
    }
    // Past the cap the excess is dropped rather than carried, so a slow machine does not spiral.
    if (_physics_acc >= PHYSICS_DT) _physics_acc = 0.0;

    process_frame.emit();
    _process_timers(real_dt, game_dt);
    _walk_nodes();
    for (const NodeLife& life : _walk) {
        Node* n = *life;
        if (n && n->_tree == this && n->can_process()) n->_process(game_dt);
    }
    _process_tweens(real_dt, game_dt);
    _flush_deferred();
    _free_queued();
}

void SceneTree::_physics_tick() {
    ++_physics_ticks;
    physics_frame.emit();
    _walk_nodes();
    for (const NodeLife& life : _walk) {
        Node* n = *life;
        if (n && n->_tree == this && n->can_process()) n->_physics_process(PHYSICS_DT);
    }
}

void SceneTree::_walk_nodes() {
    _walk.clear();
    // Depth first, parents before children, siblings in order.
    _stack.clear();
    _stack.push_back(_root.get());
    while (!_stack.empty()) {
        Node* n = _stack.back();
        _stack.pop_back();
        _walk.push_back(n->_life);
        for (size_t i = n->_children.size(); i-- > 0;) _stack.push_back(n->_children[i].get());
    }
}

void SceneTree::_process_timers(double real_dt, double game_dt) {
    // Timers made while firing start counting next frame.
    const size_t n = _timers.size();
    for (size_t i = 0; i < n && i < _timers.size(); ++i) {
        auto t = _timers[i];
        if (t->_fired) continue;
        if (_paused && !t->_mode.while_paused) continue;
        t->_left -= t->_mode.real_time ? real_dt : game_dt;
        if (t->_left <= 1e-9) {  // summed frame times fall a hair short of round numbers
            t->_fired = true;
            t->timeout.emit();
        }
    }
    std::erase_if(_timers, [](const std::shared_ptr<SceneTreeTimer>& t) { return t->_fired; });
}

void SceneTree::_process_tweens(double real_dt, double game_dt) {
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n && i < _tweens.size(); ++i) {
        auto tw = _tweens[i];
        if (!tw->is_valid()) continue;
        if (!tw->may_process(_paused)) continue;
        tw->advance(tw->ignores_time_scale() ? real_dt : game_dt);
    }
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::_flush_deferred() {
    for (int round = 0; !_deferred.empty(); ++round) {
        if (round == MAX_DEFERRED_ROUNDS) {
            log_error("deferred calls keep queueing more; %zu dropped", _deferred.size());
            _deferred.clear();
            break;
        }
        auto batch = std::move(_deferred);
        _deferred.clear();
        for (auto& d : batch)
            if (!d.bound || (d.owner && *d.owner)) d.fn();
    }
}

void SceneTree::_free_queued() {
    // Freeing may queue more (exit hooks); keep going until the queue is empty.
    while (!_free_queue.empty()) {
        auto queue = std::move(_free_queue);
        _free_queue.clear();
        for (const NodeLife& life : queue) {
            Node* n = *life;
            if (!n || n == _root.get()) continue;
            Node* parent = n->_parent;
            if (!parent) continue;  // not ours to delete: whoever holds it frees it
            n->_cancel_tasks_recursive();
            std::unique_ptr<Node> owned = parent->remove_child(n);
            owned.reset();
        }
    }
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, TimerMode mode) {
    auto t = std::make_shared<SceneTreeTimer>(seconds, mode);
    _timers.push_back(t);
    return t;
}

std::shared_ptr<Tween> SceneTree::create_tween(Node* bound) {
    auto tw = std::make_shared<Tween>(bound ? bound->life() : NodeLife{}, bound != nullptr);
    _tweens.push_back(tw);
    return tw;
}

void SceneTree::call_deferred(Node* owner, std::function<void()> fn) {
    _deferred.push_back(Deferred{owner ? owner->life() : NodeLife{}, owner != nullptr, std::move(fn)});
}

void SceneTree::quit(int status) {
    _quit = true;
    _exit_status = status;
}

}  // namespace vt
