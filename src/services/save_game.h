// SaveGame: the player's whole state as one JSON document, `data`, owned by this singleton node
// ("SaveGame") for the whole run and stored as "save.json" in the per-user data folder.
//
// Loading lays the stored file over a document of defaults (_default, _merge), repairs what older or
// damaged files hold (the one-time duplicate merge, the level clamp, shapes), marks a pre-onboarding
// document as onboarded and legacy, and applies the settings (time scale, Sfx volumes, Fx flags).
// Other services and screens read and write data's keys directly and call save() once their action is
// done; save() writes the whole document atomically (a crash mid-write leaves the old file) with
// owner-only permissions (it holds the account token), then emits `changed`.
//
// Besides the document it carries the player economy: currencies, the stamina clock, rank experience,
// and the monster box, decks and items. Operations that take a price save at once; operations marked
// "no save" below leave saving to the caller that ends the player's action.
//
// Neighbours: GameData (catalog, needed by the migrations) must exist first; Sfx and Fx receive the
// settings; Missions, Gacha, Progress and Endgame are called where the rules say (skipped when absent).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace vt {

class SaveGame : public Node {
public:
    static constexpr const char* NAME = "SaveGame";
    static constexpr const char* FILE_NAME = "save.json";
    // Where a save that could not be read is kept aside, so the next save cannot destroy it.
    static constexpr const char* BAD_FILE_NAME = "save.json.bad";
    static constexpr int STAMINA_SECONDS = 180;
    static constexpr const char* STARTER[4] = {"drake_fire_1", "knight_water_1", "bird_wood_1",
                                               "fairy_light_1"};
    static constexpr int DECK_COUNT = 3;
    static constexpr int DECK_SIZE = 4;

    SaveGame() : Node(NAME) {}

    // The document (see _default for its keys). Read and write freely; call save() after a change.
    Record data = Record::object();
    // The time scale forced by "--speed=" (set by Main at start-up); above 0 it wins over the setting.
    double speed_override = 0.0;
    // Emitted at the end of every save(), also when the write failed.
    Signal<> changed;

    // The save file's path (follows the per-user folder of the moment, so tests may move it).
    static std::string path();

    // --- Document -------------------------------------------------------------------------------
    // Builds data from the defaults and the stored file, then runs the load-time repairs.
    void load_game();
    // Writes the whole document; false (logged as an error) when the write failed. Emits changed.
    bool save();
    // Deletes the save file and loads afresh (defaults); writes nothing, applies no settings.
    void reset();
    // A fresh document with every default key ("created" and "stamina_ts" are now).
    static Record _default();
    // Lays src over dst: maps merge key by key, anything else replaces; a stored value whose JSON type
    // differs from the default's keeps the default (logged). Keys dst lacks are added as stored.
    static void _merge(Record& dst, const Record& src);
    // Applies time scale, volumes and effect flags from the settings.
    void _apply_settings();
    // Stores a setting, applies the settings, saves.
    void set_setting(std::string_view key, const Record& value);
    // A setting's value (null when absent).
    const Record& setting(std::string_view key) const;
    // Developer set-up: onboarded and legacy; four STARTER monsters at level 10 in the first deck
    // when the box is empty; saves.
    void debug_setup();

    // --- Currencies -----------------------------------------------------------------------------
    bool spend_gems(int64_t n);
    bool spend_gold(int64_t n);
    // Adds n to the numeric key kind ("gems", "gold", "friend_points"; absent counts as 0); saves.
    void add_currency(std::string_view kind, int64_t n);

    // --- Stamina and rank ------------------------------------------------------------------------
    int max_stamina() const;
    // Runs the stamina clock, then the current stamina.
    int64_t stamina();
    // Runs the clock; 0 when full, else whole seconds to the next point.
    int64_t seconds_to_next_stamina();
    bool spend_stamina(int64_t n);
    // Stamina = (stored, at least 0) + max_stamina(); may exceed the maximum. Saves.
    void refill_stamina();
    // Rank experience needed to leave a rank: whole part of 50 x rank^1.35.
    static int64_t exp_to_next(int64_t rank);
    // Adds rank experience, ranks up while it suffices (a rank-up fills stamina); saves; rank-ups.
    int add_exp(int64_t n);
    int64_t rank() const;

    // --- Box, decks and items ---------------------------------------------------------------------
    // A new monster record appended to the box (dex updated); returns a copy of it. No save.
    Record add_monster(std::string_view form_id, int64_t level = 1);
    // The box record with that uid, to read or change in place; nullptr when absent.
    Record* find_monster(int64_t uid);
    // A copy of the record, or an empty record.
    Record monster(int64_t uid) const;
    static int64_t monster_exp_to_next(int64_t level);
    // Adds experience and levels up to the form's cap; levels gained (0 for a missing uid). No save.
    int add_monster_exp(int64_t uid, int64_t n);
    // The first box monster of the family, or an empty record.
    Record family_monster(std::string_view family) const;
    // Every box monster of the family, in box order.
    Record family_copies(std::string_view family) const;
    int constellation(std::string_view family) const;
    // Adds a monster: {"new", "dupe", "uid", "const"}. No save.
    Record obtain(std::string_view form_id, int64_t level = 1);
    // "" when the copy may merge into the target, else the player's reason.
    std::string merge_block(int64_t target_uid, int64_t copy_uid) const;
    // Merges a copy for a constellation level and luck (or 1000 gold past C6); saves.
    // {"ok", "error"} or {"ok", "const", "luck", "gold", "maxed"}.
    Record merge_copy(int64_t target_uid, int64_t copy_uid);
    // Removes the monster from the box and every entry of it from every deck. No save.
    void remove_monster(int64_t uid);
    // The current deck, the list itself (callers may append, up to DECK_SIZE).
    Record& deck();
    int deck_index() const;
    // The party of the current deck (PartyMember records), plus the helper when it has room.
    Record party_defs(const Record& helper = Record::object()) const;
    int64_t item_count(std::string_view id) const;
    // Adds n of an item (negative removes); a count at or below 0 drops the key. No save.
    void add_item(std::string_view id, int64_t n = 1);

    // Load-time repairs.
    void _clamp_levels();
    // Merges the copies of an old document once (true when it ran: the document is not yet marked).
    bool _merge_duplicates();

    void _enter_tree() override;

private:
    void _tick_stamina();
    void _repair_shapes();
    // The form's family id from the catalog ("" when unknown).
    std::string _family_of(const Record& monster) const;
};

}  // namespace vt
