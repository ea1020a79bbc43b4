// The run-time of the game's coroutines (see task.h for Task<T>). Every started coroutine chain has
// one TaskCtx, owned by its owner node. Waits (timers, signals, frames) hold only a weak handle to
// the context, so the rule that keeps the game safe holds everywhere: a coroutine whose owner has been
// freed is never resumed; its frames are destroyed instead, releasing their locals.
#pragma once

#include <coroutine>
#include <memory>

#include "engine/scene/node_ref.h"

namespace vt {

class SceneTree;

class TaskCtx : public std::enable_shared_from_this<TaskCtx> {
public:
    TaskCtx(NodeLife owner, std::coroutine_handle<> root) : _owner(std::move(owner)), _root(root) {}
    ~TaskCtx();
    TaskCtx(const TaskCtx&) = delete;
    TaskCtx& operator=(const TaskCtx&) = delete;

    Node* owner() const { return _owner && *_owner ? *_owner : nullptr; }
    bool dead() const { return _dead; }
    bool running() const { return _running; }

    // Resumes one frame of this chain, unless the chain is dead or its owner gone (then it dies).
    // Finishes the chain when its top frame is done.
    static void resume(const std::shared_ptr<TaskCtx>& ctx, std::coroutine_handle<> h);
    // Destroys the frames now, or as soon as the running frame suspends.
    void cancel();
    // The scene tree the chain's waits belong to.
    SceneTree* tree() const;

private:
    void _finish();
    NodeLife _owner;
    std::coroutine_handle<> _root;
    bool _running = false;
    bool _dead = false;
    bool _cancel_requested = false;
};

// What every Task promise carries: the chain's context and the frame to resume when it ends.
struct TaskPromiseBase {
    TaskCtx* ctx = nullptr;
    std::coroutine_handle<> continuation;
};

// One suspended coroutine waiting on something; wake() resumes it if its chain is still alive.
struct Waiter {
    std::weak_ptr<TaskCtx> ctx;
    std::coroutine_handle<> handle;

    // True when the waiting chain is still alive (a wake would resume it).
    bool alive() const {
        auto c = ctx.lock();
        return c && !c->dead();
    }
    void wake() const {
        if (auto c = ctx.lock()) TaskCtx::resume(c, handle);
    }
};

template <class P>
Waiter make_waiter(std::coroutine_handle<P> h) {
    TaskPromiseBase& p = h.promise();
    return Waiter{p.ctx ? p.ctx->weak_from_this() : std::weak_ptr<TaskCtx>{}, h};
}

template <class P>
TaskCtx* ctx_of(std::coroutine_handle<P> h) {
    return static_cast<TaskPromiseBase&>(h.promise()).ctx;
}

}  // namespace vt
