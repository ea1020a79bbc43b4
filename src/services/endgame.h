// Endgame: the singleton ("Endgame") for the late-game collections: runes (save key "runes", records
// {"uid", "type", "grade"}; a monster holds one by uid under its "rune" key), sigils per element, and
// the connect-skill conditions. The party a battle gets carries each member's held rune record.
#pragma once

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Endgame : public Node {
public:
    static constexpr const char* NAME = "Endgame";

    Endgame() : Node(NAME) {}

    // The owned rune with that uid, or an empty record.
    Record rune(int64_t uid) const;
    // The rune a monster record holds, or an empty record when it holds none.
    Record rune_of(const Record& monster) const;
};

}  // namespace vt
