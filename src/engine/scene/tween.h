// Tween: animates values through setters over time. Tweeners run one after another, or together
// when made parallel; each may have a delay, a curve and an ease. A tween may loop, calls back, emits
// `finished` at its end, and dies with the node it is bound to. It counts game time unless told to
// ignore the time scale, and it follows its node's pause state unless told otherwise.
//
//   auto tw = node->create_tween();
//   tw->tween_value<double>([=](double v) { label->set_alpha(v); }, 0.0, 1.0, 0.3).set_trans(Trans::Sine);
//   tw->parallel().tween_value<Vec2>(set_pos, from, to, 0.3);
//   tw->tween_callback([=] { ... });
//   co_await tw->finished;
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/ease.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/signal.h"

namespace vt {

// One command of a tween. Subclasses: a value over time, a pause, a call.
class Tweener {
public:
    virtual ~Tweener() = default;
    Tweener& set_delay(double s) {
        _delay = s;
        return *this;
    }
    Tweener& set_trans(Trans t) {
        _trans = t;
        return *this;
    }
    Tweener& set_ease(EaseType e) {
        _ease = e;
        return *this;
    }

protected:
    friend class Tween;
    // Called when the tweener's step begins (again at every loop).
    virtual void start() {}
    // Applies the eased share of progress.
    virtual void apply(double /*share*/) {}
    virtual double duration() const { return 0.0; }
    double eased(double t) const { return ease(_trans, _ease, t); }

    double _delay = 0.0;
    double _elapsed = 0.0;
    Trans _trans = Trans::Linear;
    EaseType _ease = EaseType::InOut;
    bool _finished = false;
};

template <class T>
class ValueTweener final : public Tweener {
public:
    using Setter = std::function<void(const T&)>;
    using Getter = std::function<T()>;
    ValueTweener(Setter set, Getter get, T from, T to, double dur)
        : _set(std::move(set)), _get(std::move(get)), _from(from), _to(to), _dur(dur) {}

protected:
    void start() override {
        if (_get) _from = _get();
    }
    void apply(double share) override {
        if (share >= 1.0) {
            _set(_to);
            return;
        }
        double k = eased(share);
        if constexpr (std::is_arithmetic_v<T>)
            _set(static_cast<T>(_from + (_to - _from) * k));
        else
            _set(_from.lerp(_to, k));
    }
    double duration() const override { return _dur; }

private:
    Setter _set;
    Getter _get;
    T _from;
    T _to;
    double _dur;
};

class IntervalTweener final : public Tweener {
public:
    explicit IntervalTweener(double s) : _dur(s) {}

protected:
    double duration() const override { return _dur; }

private:
    double _dur;
};

class CallbackTweener final : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : _fn(std::move(fn)) {}

protected:
    void apply(double share) override {
        if (share >= 1.0 && _fn) _fn();
    }

private:
    std::function<void()> _fn;
};

// How a tween behaves while the tree is paused.
enum class TweenPauseMode { Bound, Stop, Process };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween(NodeLife bound, bool has_bound) : _bound(std::move(bound)), _has_bound(has_bound) {}

    // A value from `from` to `to` over `seconds` (T: arithmetic, or with lerp(to, t) like Vec2, Color).
    template <class T>
    Tweener& tween_value(typename ValueTweener<T>::Setter set, T from, T to, double seconds) {
        return _append(std::make_unique<ValueTweener<T>>(std::move(set), nullptr, from, to, seconds));
    }
    // A value from what get() reads when this tweener starts, to `to`.
    template <class T>
    Tweener& tween_from_current(typename ValueTweener<T>::Getter get, typename ValueTweener<T>::Setter set,
                                T to, double seconds) {
        return _append(std::make_unique<ValueTweener<T>>(std::move(set), std::move(get), to, to, seconds));
    }
    Tweener& tween_interval(double seconds) { return _append(std::make_unique<IntervalTweener>(seconds)); }
    Tweener& tween_callback(std::function<void()> fn) {
        return _append(std::make_unique<CallbackTweener>(std::move(fn)));
    }

    // The next tweener runs together with the previous one.
    Tween& parallel() {
        _next_parallel = true;
        return *this;
    }
    // All following tweeners run together (true) or in sequence (false).
    Tween& set_parallel(bool on = true) {
        _all_parallel = on;
        return *this;
    }
    // The next tweener starts a new step even in parallel mode.
    Tween& chain() {
        _next_chain = true;
        return *this;
    }
    // Runs the whole tween n times; 0 loops for ever.
    Tween& set_loops(int n = 0) {
        _loops = n;
        return *this;
    }
    // Defaults for tweeners appended after this call.
    Tween& set_trans(Trans t) {
        _default_trans = t;
        return *this;
    }
    Tween& set_ease(EaseType e) {
        _default_ease = e;
        return *this;
    }
    Tween& set_speed_scale(double s) {
        _speed = s;
        return *this;
    }
    // Counts real time instead of game time.
    Tween& set_ignore_time_scale(bool on = true) {
        _real_time = on;
        return *this;
    }
    Tween& set_pause_mode(TweenPauseMode m) {
        _pause_mode = m;
        return *this;
    }

    void kill() { _dead = true; }
    void pause() { _paused = true; }
    void play() { _paused = false; }
    bool is_running() const { return !_dead && !_paused; }
    // False once finished, killed or its node is gone.
    bool is_valid() const { return !_dead && (!_has_bound || (_bound && *_bound)); }
    int loops_done() const { return _loops_done; }

    Signal<> finished;
    Signal<int> step_finished;
    Signal<int> loop_finished;

    // Advances by dt seconds of the tween's own clock; false when it has ended. The tree calls this.
    bool advance(double dt);
    bool ignores_time_scale() const { return _real_time; }
    // Whether it may advance now, given the tree's pause state.
    bool may_process(bool tree_paused) const;

private:
    Tweener& _append(std::unique_ptr<Tweener> t);
    void _start_step(size_t i);

    NodeLife _bound;
    bool _has_bound;
    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    size_t _current = 0;
    bool _started = false;
    bool _dead = false;
    bool _paused = false;
    bool _next_parallel = false;
    bool _next_chain = false;
    bool _all_parallel = false;
    bool _real_time = false;
    int _loops = 1;
    int _loops_done = 0;
    double _speed = 1.0;
    double _loop_time = 0.0;
    Trans _default_trans = Trans::Linear;
    EaseType _default_ease = EaseType::InOut;
    TweenPauseMode _pause_mode = TweenPauseMode::Bound;
};

}  // namespace vt
