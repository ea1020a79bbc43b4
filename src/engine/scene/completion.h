// Completion<T>: a value that arrives later (an HTTP answer, a dialog's choice). Producers call
// set(); coroutines `co_await` it (at once if it is already there). Copies share one state.
#pragma once

#include <memory>
#include <optional>

#include "engine/scene/signal.h"

namespace vt {

template <class T>
class Completion {
    // Declared before the awaiter that names it: clang looks names in member declarations up in order.
    struct State {
        std::optional<T> value;
        Signal<> done;
    };

public:
    Completion() : _s(std::make_shared<State>()) {}

    bool ready() const { return _s->value.has_value(); }
    const T* value() const { return _s->value ? &*_s->value : nullptr; }
    // Stores the value (the first one wins) and resumes every waiter.
    void set(T v) {
        if (_s->value) return;
        _s->value.emplace(std::move(v));
        auto keep = _s;
        keep->done.emit();
    }
    // Connects a handler for when the value is there (called at once if it already is).
    void on_ready(Node* receiver, std::function<void(const T&)> fn) {
        if (_s->value) {
            fn(*_s->value);
            return;
        }
        std::weak_ptr<State> w = _s;
        _s->done.connect(
            receiver,
            [w, fn = std::move(fn)]() {
                if (auto s = w.lock()) fn(*s->value);
            },
            true);
    }

    struct Awaiter {
        std::shared_ptr<typename Completion::State> s;
        std::optional<Signal<>::Awaiter> inner;
        bool await_ready() const noexcept { return s->value.has_value(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            inner.emplace(s->done.operator co_await());
            inner->await_suspend(h);
        }
        T await_resume() { return *s->value; }
    };
    Awaiter operator co_await() const { return Awaiter{_s, std::nullopt}; }

private:
    std::shared_ptr<State> _s;
};

}  // namespace vt
