// Progress: the singleton ("Progress") for progression and schedule, quest rewards, and the rules that
// spend monsters, items and gold on one monster (power-up, evolution, selling). The box and monster
// screens and the merge check ask it whether a monster stands in a party.
#pragma once

#include "engine/scene/node.h"

namespace vt {

class Progress : public Node {
public:
    static constexpr const char* NAME = "Progress";

    Progress() : Node(NAME) {}

    // Whether any of the three decks holds the uid (compared as whole numbers).
    bool in_any_deck(int64_t uid) const;
};

}  // namespace vt
