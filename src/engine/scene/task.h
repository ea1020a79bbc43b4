// Task<T>: the game's coroutine type. A task starts lazily: it runs when another task awaits it
// (`T v = co_await child();`) or when a node spawns it (`node->spawn(run())`), which binds it to that
// node as its owner. Awaiting works on timers (wait_seconds), the next frame (next_frame), signals
// (`co_await sig`), other tasks, tween ends (`co_await tween->finished`) and completions (HTTP answers).
// When the owner is freed the whole chain is destroyed, never resumed.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

#include "engine/scene/task_ctx.h"

namespace vt {

template <class T = void>
class Task;

namespace detail {

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        auto& p = static_cast<TaskPromiseBase&>(h.promise());
        if (p.continuation) return p.continuation;
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class Derived>
struct PromiseCommon : TaskPromiseBase {
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    // The game never throws; an escaped exception is a bug.
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct TaskPromise : PromiseCommon<TaskPromise<T>> {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : PromiseCommon<TaskPromise<void>> {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _h(h) {}
    Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(_h); }
    bool done() const { return _h && _h.done(); }
    // Gives the frame away (to the context that spawns it).
    Handle release() { return std::exchange(_h, {}); }

    // Awaiting a task runs it as part of the awaiting chain (same owner) and gives its value.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            auto& cp = child.promise();
            cp.ctx = ctx_of(parent);
            cp.continuation = parent;
            return child;
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) return std::move(*child.promise().value);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{_h}; }
    Awaiter operator co_await() && noexcept { return Awaiter{_h}; }

private:
    void reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

// Reads the awaiting chain's context (for awaiters that need the tree or the owner).
struct CurrentCtx {
    TaskCtx* ctx = nullptr;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        ctx = ctx_of(h);
        return false;
    }
    TaskCtx* await_resume() const noexcept { return ctx; }
};

}  // namespace vt
