/*
 * Advances a tween through its steps, each a group of tweeners that run side by side. Appending
 * builds the step list, and each advance feeds one slice of time to the current step. A step ends
 * when its last tweener does, and unused time flows into the next step or loop within the same
 * call. Setters, callbacks and signals run in the middle of this, so the dead flag is checked
 * again after each of them.
 */
#include "engine/scene/tween.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace vt {

namespace {
// Summed frame times fall short of round numbers (30 x 1/60 < 0.5); this much short counts as there.
constexpr double TIME_EPS = 1e-9;
}  // namespace

Tweener& Tween::_append(std::unique_ptr<Tweener> t) {
    t->_trans = _default_trans;
    t->_ease = _default_ease;
    // The first tweener always opens a step, and a pending chain() wins over both parallel
    // settings.
    bool join = !_steps.empty() && !_next_chain && (_next_parallel || _all_parallel);
    if (!join) _steps.emplace_back();
    _next_parallel = false;
    _next_chain = false;
    Tweener& ref = *t;
    _steps.back().push_back(std::move(t));
    return ref;
}

void Tween::_start_step(size_t i) {
    // Clearing the clocks here lets a later loop replay the step; start() then rereads any getter.
    for (auto& tw : _steps[i]) {
        tw->_elapsed = 0.0;
        tw->_finished = false;
        tw->start();
    }
}

bool Tween::may_process(bool tree_paused) const {
    if (!tree_paused) return true;
    switch (_pause_mode) {
        case TweenPauseMode::Process: return true;
        case TweenPauseMode::Stop: return false;
        case TweenPauseMode::Bound:
            if (!_has_bound) return true;
            return _bound && *_bound && (*_bound)->can_process();
    }
    return true;
}

bool Tween::advance(double dt) {
    if (_dead) return false;
    // A freed node ends the tween without emitting finished.
    if (_has_bound && !(_bound && *_bound)) {
        _dead = true;
        return false;
    }
    if (_paused) return true;
    // Keep this tween alive through callbacks that drop the last outside handle.
    auto keep = shared_from_this();
    if (_steps.empty()) {
        _dead = true;
        finished.emit();
        return false;
    }
    double rem = dt * _speed;
    if (!_started) {
        _started = true;
        _current = 0;
        _start_step(0);
    }
    while (true) {
        bool active = false;
        // Smallest unused time among the tweeners ending now: with 0.25 of 0.3 s elapsed and rem
        // 0.1, 0.05 s carries over.
        double leftover = rem;
        // By index: a callback may append tweeners.
        for (size_t k = 0; k < _steps[_current].size(); ++k) {
            Tweener* tw = _steps[_current][k].get();
            if (tw->_finished) continue;
            tw->_elapsed += rem;
            double local = tw->_elapsed - tw->_delay;
            double dur = tw->duration();
            if (local < 0.0) {
                active = true;
                leftover = 0.0;
            } else if (local >= dur - TIME_EPS) {
                tw->_finished = true;
                tw->apply(1.0);
                leftover = std::min(leftover, std::max(0.0, local - dur));
            } else {
                tw->apply(local / dur);
                active = true;
                leftover = 0.0;
            }
            if (_dead) return false;  // killed by a callback
        }
        if (active) return true;
        _loop_time += rem - leftover;
        rem = leftover;
        step_finished.emit(static_cast<int>(_current));
        if (_dead) return false;
        ++_current;
        if (_current >= _steps.size()) {
            ++_loops_done;
            if (_loops != 0 && _loops_done >= _loops) {
                _dead = true;
                finished.emit();
                return false;
            }
            // A pass that used no time would otherwise repeat without ever leaving this loop.
            if (_loop_time <= 0.0) {
                log_error("tween loops for ever without taking time; stopped");
                _dead = true;
                finished.emit();
                return false;
            }
            _loop_time = 0.0;
            loop_finished.emit(_loops_done);
            if (_dead) return false;
            _current = 0;
        }
        _start_step(_current);
    }
}

}  // namespace vt
