// ArenaArt: the battle floors. Every theme has three 32 x 32 ground tiles ("assets/arenas/<theme>_<i>.png";
// tile 0 is the plain ground the floor uses most, tiles 1 and 2 carry details) and four 20 x 20 props
// set along the arena's edges ("assets/arenas/<theme>_prop_<i>.png"). The contact sheet shows each
// theme as a small mock arena.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace assetgen {

class ArenaArt {
public:
    static constexpr int PROP_SIZE = 20;
    static const std::vector<std::string>& themes();
    static Image tile(const std::string& theme, int i);
    static Image prop(const std::string& theme, int i);
    static int generate(const std::string& out, const std::string& sheets);
};

}  // namespace assetgen
