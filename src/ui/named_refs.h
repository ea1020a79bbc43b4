// Screens keep what they built by name for their own use and for tests: a map of node references
// and the lookup that answers nullptr for a name never built or a node already gone.
#pragma once

#include <map>
#include <string>

#include "engine/scene/node_ref.h"

namespace vt {

template <class T>
using NamedRefs = std::map<std::string, NodeRef<T>>;

template <class T>
T* find_named(const NamedRefs<T>& refs, const std::string& name) {
    auto it = refs.find(name);
    return it == refs.end() ? nullptr : it->second.get();
}

}  // namespace vt
