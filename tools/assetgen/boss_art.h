// BossArt: the boss skins' animation strips. A skin is drawn from one of the monster body plans at
// three times the sprite size, as its most ornate tier, and each animation is a horizontal strip of
// frames at the skin's frame size: "idle" breathes, "attack" winds up and lunges, "hurt" flashes and
// recoils, "death" sinks and crumbles away. It also writes the bosses' contact sheet.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "image.h"

namespace assetgen {

class BossArt {
public:
    // Writes assets/bosses/<skin>_<element>_<anim>.png for every skin, element and animation of the
    // bosses catalog; returns the number of files that failed.
    static int generate(const nlohmann::ordered_json& bosses, const nlohmann::ordered_json& monsters,
                        const std::string& out, const std::string& sheets);
    static Image frame(const std::string& skin, const std::string& element, const std::string& anim, int i,
                       int frames, int w, int h);
};

}  // namespace assetgen
