// Signal<Args...>: synchronous notifications in connection order. A connection made with a receiver
// node breaks by itself when that node is freed. Emission works on the connections present when it
// began, so handlers may connect (the new ones wait for the next emission), disconnect, free nodes or
// even destroy the signal's owner while it runs. A coroutine may `co_await` a signal: it resumes at
// the next emission with its arguments, in the order the waits began, interleaved with the handlers
// in connection order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/scene/node_ref.h"
#include "engine/scene/task_ctx.h"

namespace vt {

class Node;

// Identifies one connection for disconnect(); 0 means none.
struct Connection {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
uint64_t next_connection_id();
NodeLife life_of(Node* n);
}  // namespace detail

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(const Args&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        if (_emit_gone) *_emit_gone = true;
    }

    // A handler bound to a receiver: it is never called after the receiver is freed.
    // A null receiver makes a free handler.
    Connection connect(Node* receiver, Fn fn, bool one_shot = false) {
        return _add(detail::life_of(receiver), receiver != nullptr, std::move(fn), one_shot, {});
    }
    // A free handler: it must own or weakly hold whatever it touches.
    Connection connect(Fn fn, bool one_shot = false) {
        return _add(nullptr, false, std::move(fn), one_shot, {});
    }

    void disconnect(Connection c) {
        for (auto& s : _slots)
            if (s->id == c.id) {
                s->active = false;
                _dirty = true;
            }
        _compact();
    }
    // Disconnects every handler bound to the receiver.
    void disconnect_all(Node* receiver) {
        for (auto& s : _slots)
            if (s->bound && s->receiver && *s->receiver == receiver) {
                s->active = false;
                _dirty = true;
            }
        _compact();
    }
    bool is_connected(Connection c) const {
        for (auto& s : _slots)
            if (s->id == c.id) return s->live();
        return false;
    }
    // Live handlers and waiting coroutines.
    size_t connection_count() const {
        size_t n = 0;
        for (auto& s : _slots) n += s->live() ? 1 : 0;
        return n;
    }

    void emit(const Args&... args) {
        bool gone = false;
        bool* outer = _emit_gone;
        _emit_gone = &gone;
        ++_depth;
        const size_t n = _slots.size();
        for (size_t i = 0; i < n; ++i) {
            Slot* s = _slots[i].get();
            if (!s->live()) {
                _dirty = true;
                continue;
            }
            if (s->one_shot) {
                s->active = false;
                _dirty = true;
            }
            if (s->waiter) {
                s->waiter(args...);
            } else {
                s->fn(args...);
            }
            if (gone) {
                // The signal died inside the handler: tell any outer emission and touch nothing.
                if (outer) *outer = true;
                return;
            }
        }
        --_depth;
        _emit_gone = outer;
        _compact();
    }

    // What `co_await signal` gives: nothing, the one argument, or a tuple of them.
    using Result = std::conditional_t<
        sizeof...(Args) == 0, void,
        std::conditional_t<sizeof...(Args) == 1, std::tuple_element_t<0, std::tuple<Args..., void>>,
                           std::tuple<Args...>>>;

    struct Awaiter {
        Signal* sig;
        std::optional<std::tuple<Args...>> got;
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            Waiter w = make_waiter(h);
            sig->_add(nullptr, false, {}, true, [this, w](const Args&... a) {
                // Only touch this awaiter while its chain is alive: the awaiter lives in its frame.
                if (!w.alive()) return;
                got.emplace(a...);
                w.wake();
            });
        }
        Result await_resume() {
            if constexpr (sizeof...(Args) == 1)
                return std::move(std::get<0>(*got));
            else if constexpr (sizeof...(Args) > 1)
                return std::move(*got);
        }
    };
    Awaiter operator co_await() noexcept { return Awaiter{this, std::nullopt}; }

private:
    struct Slot {
        uint64_t id;
        NodeLife receiver;
        bool bound;
        bool one_shot;
        bool active = true;
        Fn fn;
        std::function<void(const Args&...)> waiter;
        bool live() const { return active && (!bound || (receiver && *receiver)); }
    };

    Connection _add(NodeLife receiver, bool bound, Fn fn, bool one_shot,
                    std::function<void(const Args&...)> waiter) {
        auto s = std::make_unique<Slot>();
        s->id = detail::next_connection_id();
        s->receiver = std::move(receiver);
        s->bound = bound;
        s->one_shot = one_shot;
        s->fn = std::move(fn);
        s->waiter = std::move(waiter);
        Connection c{s->id};
        _slots.push_back(std::move(s));
        return c;
    }

    // Drops connections known to be dead, only when no emission is walking the list. A receiver
    // freed since is found dead (and dropped) by the next emission.
    void _compact() {
        if (_depth > 0 || !_dirty) return;
        std::erase_if(_slots, [](const std::unique_ptr<Slot>& s) { return !s->live(); });
        _dirty = false;
    }

    std::vector<std::unique_ptr<Slot>> _slots;
    int _depth = 0;
    bool _dirty = false;
    bool* _emit_gone = nullptr;
};

}  // namespace vt
