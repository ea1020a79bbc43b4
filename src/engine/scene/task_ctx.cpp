#include "engine/scene/task_ctx.h"

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace vt {

TaskCtx::~TaskCtx() {
    if (!_dead && _root) {
        _dead = true;
        _root.destroy();
    }
}

SceneTree* TaskCtx::tree() const {
    Node* o = owner();
    if (o && o->tree()) return o->tree();
    return SceneTree::current();
}

void TaskCtx::resume(const std::shared_ptr<TaskCtx>& ctx, std::coroutine_handle<> h) {
    if (!ctx || ctx->_dead) return;
    auto keep = ctx;  // the owner may drop its reference while the frame runs
    // An owner on its way out (queued for freeing) counts as freed: its waits never resume.
    Node* owner = ctx->owner();
    if (!owner || owner->is_queued_for_deletion()) {
        ctx->_finish();
        return;
    }
    ctx->_running = true;
    h.resume();
    ctx->_running = false;
    if (ctx->_cancel_requested || ctx->_root.done()) ctx->_finish();
}

void TaskCtx::cancel() {
    if (_dead) return;
    if (_running) {
        _cancel_requested = true;
        return;
    }
    _finish();
}

void TaskCtx::_finish() {
    if (_dead) return;
    _dead = true;
    auto root = _root;
    _root = {};
    Node* o = owner();
    // Destroying the top frame destroys every awaited child task with it (they live in its frame).
    if (root) root.destroy();
    if (o) o->_forget_task(this);
}

}  // namespace vt
