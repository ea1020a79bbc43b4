// QuestSkulls and HazardIcons: the two Holdable strips of a quest row. The skulls show the quest's
// difficulty tier, coloured by how the party fits it; the icons show the first five hazard kinds,
// framed green when the party counters the kind and red when not.
#pragma once

#include <string>
#include <vector>

#include "ui/holdable.h"

namespace vt {

class QuestSkulls : public Holdable {
public:
    QuestSkulls(int tier, int fit) : Holdable("QuestSkulls"), tier(tier), fit(fit) {}
    int tier;
    int fit;
    void _draw(Canvas& canvas) override;
};

class HazardIcons : public Holdable {
public:
    static constexpr int MAX_ICONS = 5;
    HazardIcons(std::vector<std::string> kinds, std::vector<bool> countered)
        : Holdable("HazardIcons"), kinds(std::move(kinds)), countered(std::move(countered)) {}
    std::vector<std::string> kinds;
    std::vector<bool> countered;
    void _draw(Canvas& canvas) override;
};

}  // namespace vt
