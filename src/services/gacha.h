// Gacha: the summoning singleton ("Gacha"): banners, star rolls with soft pity and the guaranteed
// 5-star, the ten-summon guarantee, prices, and the monthly summon points kept under the save key
// "gacha" "monthly" ({"month", "points", "claimed"}, started afresh in each new local month).
#pragma once

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Gacha : public Node {
public:
    static constexpr const char* NAME = "Gacha";

    Gacha() : Node(NAME) {}

    // Adds n to this month's summon points. No save.
    void add_monthly_points(int64_t n);

    // This month's record (a fresh one in a new month); nullptr without a SaveGame.
    Record* monthly();
};

}  // namespace vt
