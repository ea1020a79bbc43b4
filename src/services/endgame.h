// Endgame: the singleton ("Endgame") for the late-game collections.
//
// Runes: owned records {"uid", "type", "grade"} kept in the save key "runes" in the order won (uids
// from "next_rune", never reused). A monster of 5 stars or more holds one through its "rune" key (the
// rune's uid); a rune is free when no box monster holds it. Rune quests roll them (roll_runes, called by
// the quest rewards of Progress); three free runes of one type and grade fuse into one of the next
// grade. Their types, names and values are the texts table "runes" of GameData; what a type does in
// battle belongs to the battle.
//
// Sigils: per-element team bonuses, at most SIGIL_SLOTS per element, stored under "sigils" as element
// to a list of ids; equipping one needs the element's badge power (the luck of the box's 6-star
// monsters of that element). The battle reads equipped() and sigil_defs() for each member's element.
//
// Connect skills: connect_met() tells the battle whether a form's connect condition holds for a party.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Endgame : public Node {
public:
    static constexpr const char* NAME = "Endgame";
    static constexpr const char* GRADES = "CBAS";  // the letter of grade 0 to 3
    static constexpr int MAX_GRADE = 3;
    static constexpr int SIGIL_SLOTS = 2;
    // The chance of each grade, out of 100, when a rune is rolled on a quest of that difficulty (any
    // other difficulty rolls as "normal").
    struct GradeWeights {
        const char* difficulty;
        int weights[MAX_GRADE + 1];
    };
    static constexpr GradeWeights RUNE_GRADES[3] = {
        {"normal", {70, 25, 5, 0}},
        {"hard", {30, 45, 20, 5}},
        {"extreme", {5, 35, 40, 20}},
    };

    Endgame() : Node(NAME) {}

    // --- Runes ---------------------------------------------------------------------------------
    // The owned runes, in the order won.
    Record runes() const;
    // A new rune (grade clamped to 0..3) with the next rune uid, appended; a copy of it. No save.
    Record add_rune(std::string_view type, int64_t grade);
    // The owned rune with that uid, or an empty record.
    Record rune(int64_t uid) const;
    // The rune a monster record holds, or an empty record when it holds none.
    Record rune_of(const Record& monster) const;
    // The first box monster holding the rune, or an empty record.
    Record holder_of(int64_t rune_uid) const;
    // Whether the monster's form may hold a rune: its rarity (3 when absent) is 5 or more.
    bool can_hold_rune(const Record& monster) const;
    // Moves the rune onto the monster (taking it off any other holder); a negative rune uid takes the
    // monster's rune off. Saves. False, changing nothing, for a monster not in the box or a rune not
    // owned. Whether the monster may hold a rune is the caller's check (can_hold_rune).
    bool equip(int64_t monster_uid, int64_t rune_uid);
    // Three free runes of one type and grade (the first three won) become one of the next grade, plus
    // one "rune_dust". False, changing nothing, at grade S or with fewer than three. Saves.
    bool fuse(std::string_view type, int64_t grade);
    // Rolls count runes for a quest of that difficulty (a grade draw, then a type draw among the texts
    // table's rune types) and adds them; returns them. Nothing with an empty rune table. No save.
    Record roll_runes(std::string_view difficulty, int count);

    // --- Sigils --------------------------------------------------------------------------------
    // The sum of the luck (1 when absent) of the box monsters of that element with 6 stars or more.
    int64_t badge_power(std::string_view element) const;
    // The texts table "sigils": id to {"name", "power", "desc"}.
    Record sigil_defs() const;
    // The element's equipped sigil ids, in the order equipped.
    Record equipped(std::string_view element) const;
    // Equips the sigil on the element, or takes it off when equipped; saves. "" when done, else the
    // reason for the player ("Unknown sigil", "Needs %d %s badge power", "Only %d sigils per element").
    std::string toggle_sigil(std::string_view element, std::string_view id);

    // --- Connect skills ------------------------------------------------------------------------
    // Whether the form's connect-skill condition holds for a party (a list of PartyMember records).
    bool connect_met(std::string_view form_id, const Record& party) const;
};

}  // namespace vt
