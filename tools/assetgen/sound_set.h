// SoundSet: every sound file the game plays. The 8-bit effect set ("assets/sfx/8bit/<file>.ogg", the
// files the logical effect names alias to), the effects that are files of their own
// ("assets/sfx/<name>.ogg"), the jingles ("assets/music/<name>.ogg") and the background tracks
// ("assets/music/bgm/<name>.ogg"), each synthesised by Synth or Music and encoded by OggWriter.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

class SoundSet {
public:
    static const std::vector<std::string>& effects_8bit();
    static const std::vector<std::string>& effects_own();
    static std::vector<float> effect(const std::string& name);
    // Writes every sound; returns the number of files that failed.
    static int generate(const std::string& out);
};

}  // namespace assetgen
