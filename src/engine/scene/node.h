// Node: the building block of the game's scene tree. A node owns its children, has a name and a
// path ("/root/Main/Home"), and lives through enter-tree, ready, process and exit-tree hooks. Adding
// a child to a node inside the tree runs the child's hooks at once (re-entrantly: a screen's _ready may
// replace the screen). queue_free() detaches and destroys the node at the end of the frame; until then
// it stays valid. Coroutines spawned on a node die with it (see task.h); timers, tweens and signal
// connections hold weak handles (NodeRef) to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/node_ref.h"
#include "engine/scene/task.h"

namespace vt {

class SceneTree;
class Tween;
struct InputEvent;

// Whether a node runs while the tree is paused. Inherit takes the parent's mode (the root is Pausable).
enum class ProcessMode { Inherit, Pausable, Always };

class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    Node* parent() const { return _parent; }
    // The tree this node is inside, or nullptr.
    SceneTree* tree() const { return _tree; }
    bool is_inside_tree() const { return _tree != nullptr; }
    bool is_ready() const { return _ready_done; }

    // Takes ownership of child and returns it typed. Inside the tree, the child's (and its subtree's)
    // enter-tree hooks run parent first, then ready hooks children first, before this returns.
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        static_assert(std::is_base_of_v<Node, T>, "add_child takes nodes");
        T* raw = child.get();
        _add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    // Constructs a T with the arguments and adds it.
    template <class T, class... A>
    T* make_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Detaches a child (exit-tree hooks run, children first) and gives it back; nullptr if not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a child to index (clamped) among its siblings; drawing and processing follow this order.
    void move_child(Node* child, int index);

    size_t child_count() const { return _children.size(); }
    Node* child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    int index_in_parent() const;

    // A node by path: "Child/Grandchild", "..", "." or absolute "/root/Main". nullptr when none.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    // The first descendant (or child, when not recursive) of that name, in tree order.
    Node* find_child(std::string_view name, bool recursive = true) const;
    // The absolute path ("/root/Main"), or the name when outside a tree.
    std::string path() const;
    bool is_ancestor_of(const Node* other) const;

    // Frees this node at the end of the current frame (detached and destroyed, with its subtree).
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }

    ProcessMode process_mode() const { return _process_mode; }
    void set_process_mode(ProcessMode m) { _process_mode = m; }
    // The mode after resolving Inherit through the ancestors.
    ProcessMode effective_process_mode() const;
    // Whether the node's process hooks and pausable timers run now (false while paused unless Always).
    bool can_process() const;

    NodeRef<Node> ref() { return NodeRef<Node>(this); }
    const NodeLife& life() const { return _life; }

    // Starts a coroutine owned by this node; it runs at once until its first wait.
    template <class T>
    void spawn(Task<T>&& task) {
        auto h = task.release();
        if (h) _spawn(h, h.promise());
    }
    // Coroutines owned by this node that have not ended.
    size_t running_tasks() const;

    // A tween bound to this node: it stops with the node and follows its pause state.
    std::shared_ptr<Tween> create_tween();

    // Runs fn at the end of this frame, unless this node is gone by then.
    void call_deferred(std::function<void()> fn);

    // Hooks for subclasses.
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    virtual void _physics_process(double /*delta*/) {}
    // Input: raw handlers first, then the interface, then unhandled handlers (engine/ui routes them).
    virtual void _input(InputEvent& /*event*/) {}
    virtual void _unhandled_input(InputEvent& /*event*/) {}

private:
    friend class SceneTree;
    void _add_child(std::unique_ptr<Node> child);
    void _propagate_enter(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit();
    void _spawn(std::coroutine_handle<> h, TaskPromiseBase& promise);
    void _cancel_tasks();
    void _cancel_tasks_recursive();
    void _forget_task(TaskCtx* ctx);
    friend class TaskCtx;

    std::string _name;
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    NodeLife _life;
    std::vector<std::shared_ptr<TaskCtx>> _tasks;
    ProcessMode _process_mode = ProcessMode::Inherit;
    bool _ready_done = false;
    bool _queued_free = false;
};

template <class T>
NodeRef<T>::NodeRef(T* node) : _life(node ? node->life() : NodeLife{}) {}

}  // namespace vt
