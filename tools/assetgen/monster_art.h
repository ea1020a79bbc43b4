// MonsterArt: the monster sprites. Each arch has one body plan, drawn in 32 x 32 design pixels from
// the element's palette; the tier scales the body up and adds ornaments (a gem at tier 2, the arch's
// crowning piece at tier 3, a halo and sparkles at tier 4), and the animation frame moves the parts
// that live (bobbing, wings, tails, flames). A sprite is frame 0; the animation sheet is four frames
// side by side. The boss pictures (BossArt) reuse the plans at a larger size.
#pragma once

#include <string>

#include "image.h"

namespace assetgen {

class MonsterArt {
public:
    static constexpr int SIZE = 32;
    static constexpr int FRAMES = 4;

    // One frame of a form: arch, element, tier, frame 0..3, drawn at SIZE x SIZE times `scale`.
    static Image frame(const std::string& arch, const std::string& element, int tier, int frame, int scale = 1);
    static Image sheet(const std::string& arch, const std::string& element, int tier);
    // Whether the arch has a body plan of its own (others fall back to the slime).
    static bool known_arch(const std::string& arch);
};

}  // namespace assetgen
