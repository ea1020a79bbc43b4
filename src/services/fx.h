// Fx: the visual-effects singleton ("Fx"): particle bursts, rings, floating texts, damage numbers,
// flash, shake and hitstop, each freeing itself when done. It keeps running while the tree is paused.
// For now it holds the two flags the save document's settings set (SaveGame::_apply_settings); the
// effects join it with the drawing layer.
#pragma once

#include "engine/scene/node.h"

namespace vt {

class Fx : public Node {
public:
    static constexpr const char* NAME = "Fx";

    Fx() : Node(NAME) { set_process_mode(ProcessMode::Always); }

    // Reduced effects: no shake or hitstop, weaker flashes.
    bool reduced = false;
    // Every damage number in the big style (the settings turn this on for play).
    bool big_numbers = false;
};

}  // namespace vt
