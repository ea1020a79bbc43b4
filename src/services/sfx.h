// Sfx: the sound singleton ("Sfx"). It plays effects by logical name, one looping background track and
// jingles, and keeps running while the tree is paused. For now it holds the volume state that the save
// document's settings set (SaveGame::_apply_settings); playback joins it with the audio layer.
#pragma once

#include "engine/scene/node.h"

namespace vt {

class Sfx : public Node {
public:
    static constexpr const char* NAME = "Sfx";

    Sfx() : Node(NAME) { set_process_mode(ProcessMode::Always); }

    // Effect volume 0 to 1 (0 silences effects); written directly by the settings.
    double sfx_volume = 0.8;
    double music_volume = 0.6;
    bool music_enabled = true;

    // Clamps to 0..1; music counts as enabled above 0.001 and follows that.
    void set_music_volume(double v);
    void set_music_enabled(bool on);
};

}  // namespace vt
