// Friends: the singleton ("Friends") that offers helper monsters. Before a quest the player may take
// one of three helpers, monsters lent by made-up players, into the party's fourth place; a win with
// one earns FP_PER_HELPER friend points (granted by the quest rewards of Progress), which pay for the
// friend banner of Gacha. The stadium's practice ghost takes its team from the same generator.
//
// Helpers are worked out on the device, the same three all day for quests of one theme: a generator
// seeded with the stable hash of "<days since the epoch>:<theme>" draws them, so no state is kept.
// They grow with the story level (region bosses cleared, read from the save document).
//
// A helper is a PartyMember: {"name", "form", "level", "plus": {"hp", "atk", "spd"}, "luck",
// "helper": true}; it holds no rune and no constellation level, and lends no leader skill.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Friends : public Node {
public:
    static constexpr const char* NAME = "Friends";
    static constexpr std::array<const char*, 16> NAMES = {"Mika", "Ren",  "Juno", "Kai", "Sora",  "Nova",
                                                          "Taro", "Lumi", "Ash",  "Pip", "Yuki",  "Bram",
                                                          "Vex",  "Ode",  "Tilly", "Quill"};
    static constexpr int FP_PER_HELPER = 10;
    static constexpr int HELPERS = 3;

    Friends() : Node(NAME) {}

    // 2, plus 2 for every cleared normal story region boss (a "story" quest of "index" 4) of the
    // catalog and 1 for every cleared one of another difficulty.
    int64_t story_level() const;
    // The helpers for a quest: three PartyMember records, the first two of the element that beats the
    // quest's theme, the third of a drawn element. A helper whose element has no family of the wanted
    // tier in the catalog is left out, so the list may be shorter.
    Record helpers_for(const Record& quest) const;
};

}  // namespace vt
