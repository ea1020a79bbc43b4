// IconArt: the interface icons, "assets/ui/<name>.png": currencies, hazard and lesson glyphs, the
// dock's navigation icons, the element marks, and one icon per item of the catalog (the catalog names
// them in each item's "icon"). All are 16 x 16 pixel art outlined in INK (the tutorial hand is 28 x 28)
// so the screens can scale them by whole factors.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "image.h"

namespace assetgen {

class IconArt {
public:
    static int generate(const nlohmann::ordered_json& items, const nlohmann::ordered_json& weekly_events,
                        const std::string& out, const std::string& sheets);
    // The icon of that name; an unknown name gives a plain star so nothing is ever missing.
    static Image draw(const std::string& name);
    static std::vector<std::string> fixed_names();
};

}  // namespace assetgen
