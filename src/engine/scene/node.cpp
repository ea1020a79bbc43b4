/*
 * Keeps the node hierarchy and carries nodes through it. Adding a child under a node inside a tree
 * passes the tree pointer down with the enter hooks and then runs the ready hooks; removing one
 * runs the exit hooks before ownership goes back to the caller. Hooks may change the hierarchy
 * during a walk, so those walks go by index and check state again. Tweens, deferred calls and
 * freeing go to the node's own tree, or to the current tree when it has none.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

namespace vt {

namespace detail {
uint64_t next_connection_id() {
    // Ids start at 1, as the counter is raised before it is returned.
    static uint64_t next = 0;
    return ++next;
}
// A null node gives an empty handle, which is not the same as a cell whose node has died.
NodeLife life_of(Node* n) { return n ? n->life() : NodeLife{}; }
}  // namespace detail

Node::Node(std::string name) : _name(std::move(name)), _life(std::make_shared<Node*>(this)) {}

Node::~Node() {
    _cancel_tasks();
    // Children go first, newest first, while this node is still whole.
    while (!_children.empty()) _children.pop_back();
    *_life = nullptr;
}

void Node::_add_child(std::unique_ptr<Node> child) {
    if (!child) return;
    if (child->_parent) {
        log_error("add_child: %s already has a parent", child->_name.c_str());
        return;
    }
    Node* raw = child.get();
    raw->_parent = this;
    _children.push_back(std::move(child));
    // Under a parent outside any tree no hooks run yet; they run when an ancestor is added to one.
    if (_tree) {
        raw->_propagate_enter(_tree);
        raw->_propagate_ready();
    }
}

void Node::_propagate_enter(SceneTree* tree) {
    _tree = tree;
    _enter_tree();
    // By index: an enter hook may add children.
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_tree != tree) _children[i]->_propagate_enter(tree);
}

// Children a hook has already made ready are skipped. The tree is checked again after the
// children, because one of their hooks may have taken this node out.
void Node::_propagate_ready() {
    for (size_t i = 0; i < _children.size(); ++i)
        if (!_children[i]->_ready_done && _children[i]->_tree) _children[i]->_propagate_ready();
    if (!_ready_done && _tree) {
        // Set before the hook so that a nested walk cannot run _ready() twice. Leaving the tree
        // does not clear it, so a node added again gets its enter hook but no second _ready().
        _ready_done = true;
        _ready();
    }
}

void Node::_propagate_exit() {
    // Walks backwards and checks the index each time, since an exit hook may shrink the list.
    for (size_t i = _children.size(); i-- > 0;)
        if (i < _children.size()) _children[i]->_propagate_exit();
    if (_tree) _exit_tree();
    // Cleared after the hook, so _exit_tree() can still use tree().
    _tree = nullptr;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    // The child is still attached here, so its exit hooks can reach the parent.
    if (child->_tree) child->_propagate_exit();
    // Find it again: exit hooks may have reordered the children.
    it = std::find_if(_children.begin(), _children.end(),
                      [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

void Node::move_child(Node* child, int index) {
    int from = -1;
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) from = static_cast<int>(i);
    if (from < 0) return;
    int last = static_cast<int>(_children.size()) - 1;
    if (index < 0) index = 0;
    if (index > last) index = last;
    // The index is the final position, after the child is taken out: moving A to 2 in A B C D
    // leaves B C D, then gives B C A D.
    auto moved = std::move(_children[static_cast<size_t>(from)]);
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + index, std::move(moved));
}

int Node::index_in_parent() const {
    if (!_parent) return -1;
    for (size_t i = 0; i < _parent->_children.size(); ++i)
        if (_parent->_children[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Follows the path one part at a time and gives up at the first part that leads nowhere. For
// "/root/Main" it climbs to the top node, checks that its name is "root", then looks for "Main"
// among its children.
Node* Node::get_node(std::string_view path) const {
    const Node* at = this;
    if (!path.empty() && path.front() == '/') {
        while (at->_parent) at = at->_parent;
        path.remove_prefix(1);
        // The first part names the root itself.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != at->_name) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    for (const auto& part : split(path, "/", true)) {
        if (part == ".") continue;
        if (part == "..") {
            at = at->_parent;
        } else {
            const Node* next = nullptr;
            for (const auto& c : at->_children)
                if (c->_name == part) {
                    next = c.get();
                    break;
                }
            at = next;
        }
        if (!at) return nullptr;
    }
    return const_cast<Node*>(at);
}

// All direct children are checked before any subtree, so a direct child wins over a deeper match
// under an earlier sibling.
Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : _children)
        if (c->_name == name) return c.get();
    if (recursive)
        for (const auto& c : _children)
            if (Node* found = c->find_child(name, true)) return found;
    return nullptr;
}

std::string Node::path() const {
    if (!_parent) return _tree ? "/" + _name : _name;
    return _parent->path() + "/" + _name;
}

bool Node::is_ancestor_of(const Node* other) const {
    // Starts at the parent, so a node is not its own ancestor, and null gives false.
    for (const Node* p = other ? other->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

void Node::queue_free() {
    if (_queued_free) return;
    _queued_free = true;
    SceneTree* t = _tree ? _tree : SceneTree::current();
    if (t) t->_queue_free(this);
}

ProcessMode Node::effective_process_mode() const {
    // The nearest node with a mode of its own decides, so a Pausable node under an Always parent
    // still pauses.
    for (const Node* n = this; n; n = n->_parent)
        if (n->_process_mode != ProcessMode::Inherit) return n->_process_mode;
    return ProcessMode::Pausable;
}

bool Node::can_process() const {
    if (!_tree) return false;
    if (!_tree->paused()) return true;
    return effective_process_mode() == ProcessMode::Always;
}

void Node::_spawn(std::coroutine_handle<> h, TaskPromiseBase& promise) {
    auto ctx = std::make_shared<TaskCtx>(_life, h);
    promise.ctx = ctx.get();
    // Listed before the first resume, so a task that ends at once can already be found by
    // _forget_task(). The local ctx keeps it alive even if the list drops it.
    _tasks.push_back(ctx);
    TaskCtx::resume(ctx, h);
}

size_t Node::running_tasks() const { return _tasks.size(); }

void Node::_forget_task(TaskCtx* ctx) {
    auto it = std::find_if(_tasks.begin(), _tasks.end(),
                           [ctx](const std::shared_ptr<TaskCtx>& c) { return c.get() == ctx; });
    if (it != _tasks.end()) _tasks.erase(it);
}

void Node::_cancel_tasks() {
    // Take the list first: destroying frames may end other tasks of this node.
    auto tasks = std::move(_tasks);
    _tasks.clear();
    for (auto& t : tasks) t->cancel();
}

void Node::_cancel_tasks_recursive() {
    for (auto& c : _children) c->_cancel_tasks_recursive();
    _cancel_tasks();
}

std::shared_ptr<Tween> Node::create_tween() {
    SceneTree* t = _tree ? _tree : SceneTree::current();
    // With no tree to hand it to, the tween is built directly from this node's life cell.
    if (!t) return std::make_shared<Tween>(_life, true);
    return t->create_tween(this);
}

void Node::call_deferred(std::function<void()> fn) {
    SceneTree* t = _tree ? _tree : SceneTree::current();
    // With no tree at all, fn is dropped without running.
    if (t) t->call_deferred(this, std::move(fn));
}

}  // namespace vt
