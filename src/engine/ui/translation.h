// Re-translation of what the interface shows. Labels and buttons pass their texts through the
// translation registry (engine/core/translation.h, `tr`) unless the control switches it off;
// translation_changed() makes every control under a root show its source text translated anew.
// InputRouter::process calls it by itself in the frame after the registry's locale changes, so a
// language switch by the language service re-translates the screen without further calls.
#pragma once

#include "engine/core/translation.h"

namespace vt {

class Node;

// Re-translates every control under root (the current tree's root when null).
void translation_changed(Node* root = nullptr);

}  // namespace vt
