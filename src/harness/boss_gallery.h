// BossGallery: the developer mode of "--bossgallery". For each quest of a list it opens the quest,
// jumps to its boss battle and captures the boss wave into "tools/out/bosses/<quest id>.png", then
// shows the HUD's boss cut-in with the boss lunging at the party and captures that as
// "<quest id>_cutin.png". From a developer save at rank 99 with stamina to spare, sound and coach
// off. "--quests=" replaces the list (an entry "id:N" shows battle N instead of the boss battle);
// "--deck=" fights with the named forms at level 50. Real-time waits; it keeps running while the
// game is paused. A quest or form the catalog lacks is reported on a FAIL line and skipped.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/records.h"
#include "harness/dev_mode.h"

namespace vt {

class GameData;
class SaveGame;

class BossGallery : public DevMode {
public:
    static constexpr const char* MODE = "boss_gallery";
    static constexpr const char* FOLDER = "tools/out/bosses";
    static constexpr std::array<const char*, 10> QUESTS{
        "story_verdant_5_normal", "story_ember_5_hard", "story_tidal_5_normal", "story_sunlit_5_extreme",
        "story_shadow_5_normal",  "story_thorn_5_normal", "abyss_1",          "abyss_20",
        "rune_hard",              "temple_wood_gauntlet"};
    static constexpr const char* CUTIN_ATTACK = "REPULSION BURST";
    static constexpr int RANK = 99;
    static constexpr int STAMINA = 9999;
    static constexpr int DECK_LEVEL = 50;

    // One quest to show, and the battle to show when the entry names one.
    struct Entry {
        std::string quest;
        std::optional<int> battle;
    };

    BossGallery();

    // "id" or "id:N"; an N that is not a whole number of 0 or more is logged and left out.
    static Entry parse_entry(std::string_view text);
    // The entries of "--quests=", or QUESTS without it.
    static std::vector<Entry> entries(const DevOptions& options);
    // The entry's battle when the quest has it; else the last battle marked "boss", else the last.
    static int battle_to_show(const Record& quest, const Entry& entry);
    // Empties the current deck and fills it with each form, obtained at DECK_LEVEL, in order. Forms
    // the catalog lacks are skipped and returned; when none is known the deck is left as it was.
    static std::vector<std::string> apply_deck(SaveGame& save, const GameData& gd, const std::vector<std::string>& forms);

    void _enter_tree() override;

protected:
    Task<int> run() override;

private:
    Task<> _show(Entry entry);

    std::vector<Entry> _entries;
};

}  // namespace vt
