// Music: the chiptune pieces. A background track is a looping piece of whole bars: a bass line on
// the chord roots, a pulse-wave lead whose motif repeats with variations (seeded, so it is the same
// on every run), an arpeggio in the busier tracks and a noise drum kit. The jingles are short fixed
// phrases. Each piece is rendered to mono samples for OggWriter.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

class Music {
public:
    static const std::vector<std::string>& tracks();   // background loops: "title", "battle", ...
    static const std::vector<std::string>& jingles();  // "victory_fanfare", "boss_alarm", "defeat"
    static std::vector<float> track(const std::string& name);
    static std::vector<float> jingle(const std::string& name);
};

}  // namespace assetgen
