/*
 * Walks the tree depth first, parents before children, passing through nodes that are not controls
 * to reach any controls beneath.
 */
#include "engine/ui/translation.h"

#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"

namespace vt {

static void retranslate(Node* n) {
    if (auto* c = dynamic_cast<Control*>(n)) c->_translation_changed();
    for (const auto& child : n->children()) retranslate(child.get());
}

void translation_changed(Node* root) {
    if (!root && SceneTree::current()) root = SceneTree::current()->root();
    if (root) retranslate(root);
}

}  // namespace vt
