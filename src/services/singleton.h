// The typed accessor for the game's singleton services. Every service (GameData, SaveGame, Progress,
// Sfx, ...) is one node directly under the tree's root, named as its class, created once at start-up
// by add_singletons (app/start_up.h). Each service class declares
//
//     static constexpr const char* NAME = "SaveGame";
//
// and any code reaches it with singleton<SaveGame>(). The answer is nullptr only when the service is
// not in the current tree: a unit test that built a few services by hand, or a service whose issue has
// not landed. Services that call a neighbour check for that and skip the call; screens and battles may
// assume the full set.
#pragma once

#include "engine/scene/scene_tree.h"

namespace vt {

template <class T>
T* singleton() {
    SceneTree* tree = SceneTree::current();
    if (!tree) return nullptr;
    Node* root = tree->root();
    return dynamic_cast<T*>(root->find_child(T::NAME, false));
}

}  // namespace vt
