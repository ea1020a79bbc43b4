// A weak handle to a node: it reads null once the node is gone. Anything that outlives one step of
// the game (a signal connection, a timer, a tween, a coroutine, an effect) holds one of these, never
// a raw pointer.
#pragma once

#include <memory>

namespace vt {

class Node;

// The shared cell every handle of a node points to; the node clears it when it is destroyed.
using NodeLife = std::shared_ptr<Node*>;

template <class T = Node>
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    // T must derive from Node; the pointer's node must be alive now.
    NodeRef(T* node);
    template <class U>
    NodeRef(const NodeRef<U>& other) : _life(other.life()) {
        static_assert(std::is_base_of_v<T, U>, "NodeRef<T> from NodeRef<U> needs U derived from T");
    }

    // The node, or nullptr once it has been destroyed.
    T* get() const { return _life && *_life ? static_cast<T*>(*_life) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    void reset() { _life.reset(); }
    const NodeLife& life() const { return _life; }

private:
    NodeLife _life;
};

}  // namespace vt
