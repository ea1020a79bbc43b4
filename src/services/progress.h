// Progress: the progression rules a screen or the root node asks before it shows or starts something.
// Which features are open (each gated by a story region boss), whether a quest may be entered now and
// why not, the element of the day, the weekly bonus event (the game server's schedule on server time,
// else a fixed weekly rotation of "data/weekly_events.json"), the live event-quest slots, library
// replays of past event quests, the monthly tower and a quest's stamina cost.
//
// It keeps no state of its own besides the weekly events list read once at creation: every answer is
// worked out from the save document of SaveGame, the catalog of GameData and vt::clock() on each call,
// so a test may set any date with a FakeClock. The economy rules (power-up, evolution, selling and quest
// rewards) join this class in their own source files; the box and monster screens and the merge check
// ask it whether a monster stands in a party.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Progress : public Node {
public:
    static constexpr const char* NAME = "Progress";
    // A feature gated by a story region boss: its key, the gate quest and its display name.
    struct Feature {
        const char* key;
        const char* gate;
        const char* name;
    };
    static constexpr std::array<Feature, 9> FEATURE_STORY = {{
        {"daily", "story_verdant_5_normal", "Daily quests"},
        {"coop", "story_ember_5_normal", "Co-op"},
        {"event", "story_tidal_5_normal", "Events"},
        {"tower", "story_sunlit_5_normal", "Tower of Trials"},
        {"arena", "story_shadow_5_normal", "Arena"},
        {"stadium", "story_thorn_5_normal", "Stadium"},
        {"abyss", "story_magma_5_normal", "The Abyss"},
        {"runes", "story_abyss_trench_5_normal", "Runes"},
        {"sigils", "story_cove_5_normal", "Sigils"},
    }};
    static constexpr int LIBRARY_PER_DAY = 3;
    // The highest power-up bonus a monster can hold, per stat.
    struct StatCaps {
        int64_t hp;
        int64_t atk;
        double spd;
    };
    static constexpr StatCaps PLUS_CAP = {3000, 1500, 30.0};
    static constexpr const char* WEEKLY_EVENTS_PATH = "data/weekly_events.json";

    // Reads the weekly events list (the built-in "Golden Week" when the file is missing, not a list,
    // or an empty list).
    Progress();

    // The weekly event definitions, in file order; never empty.
    Record WEEKLY_EVENTS = Record::array();

    // Features.
    bool feature_open(std::string_view key) const;
    bool feature_visible(std::string_view key) const;
    bool feature_new(std::string_view key) const;
    // Records a visit of an open gated feature and saves; nothing otherwise.
    void mark_feature_seen(std::string_view key);
    std::string feature_region(std::string_view key) const;
    std::string feature_lock_text(std::string_view key) const;
    // The names of the features whose gate is this quest, in table order.
    std::vector<std::string> unlocked_by(std::string_view quest_id) const;

    // Quests.
    bool is_cleared(std::string_view quest_id) const;
    // Whether the quest may be entered as far as progress goes (a tower quest may start a new month).
    bool is_unlocked(const Record& quest);
    // "" when the quest can be played now, else the reason for the player.
    std::string availability(const Record& quest);
    int64_t quest_stamina(const Record& quest) const;

    // Schedule.
    // The element of the local weekday ("fire" Monday to "dark" Friday), or "all" at the weekend.
    static std::string today_element();
    // The server's unix time in whole seconds: the local clock plus the cached offset.
    int64_t server_now() const;
    // The current (offset 0) or next (1) weekly event: its definition plus "ends_in" seconds.
    Record weekly_event(int offset = 0) const;
    bool event_active(std::string_view id) const;
    // The live event-quest slots: the server's live descents, else this week's fixed pair.
    std::vector<int64_t> current_event_slots() const;
    // "%dd %dh" from a day up, else "%dh %dm".
    static std::string duration_text(int64_t seconds);

    // Library replays of event quests outside their live slots.
    int library_left() const;
    bool is_library_run(const Record& quest) const;
    // Counts one replay today (changes the document, no save).
    void use_library();

    // Whether any of the three decks holds the uid (compared as whole numbers).
    bool in_any_deck(int64_t uid) const;

    // Tower.
    // This month's tower record, starting a new month when needed (changes the document, no save).
    Record& _tower_state();
    bool tower_floor_cleared(int64_t floor);

    // The weekly event at server time t and local time local_t from an events list (never empty), the
    // server's cached schedule and a forced id ("" for none). weekly_event() calls it on the live state.
    static Record weekly_event_at(const Record& events, const Record& cache, std::string_view forced,
                                  int64_t t, double local_t, int offset);
    // The definition of an event id from an events list, or a made-up one for an id the list lacks.
    static Record event_definition(const Record& events, std::string_view id);
    // The built-in event used when the weekly events file is missing or unusable.
    static Record builtin_weekly_events();

    // ==== Economy: power-up, evolution and selling (progress_monsters.cpp) =======================
    // Each takes its price and delivers in one save (SaveTransaction): a failed write puts the
    // document back and the action is refused.
    // (PLUS_CAP above caps the bonuses.)
    static constexpr int FUSE_GOLD = 150;        // per material monster and per item used
    static constexpr double MEGA_CHANCE = 0.1;   // an egg that counts twice
    static constexpr const char* SELL_BLOCKED = "Unlock it and take it out of your parties first";
    static constexpr const char* NO_MONSTER = "That monster is gone";

    // 1 + the family's constellation level: material experience and sale gold count each copy.
    int64_t copies(const Record& monster) const;
    // Whole part of (60 x rarity^2 x (1 + level / 10)) x copies (rarity 3 when absent).
    int64_t material_exp(const Record& monster) const;
    // 150 gold per material monster and per item used, halved during the "fusion" event. Counts only
    // what a fuse with these lists would use: box monsters other than the target's uid (once each)
    // and items held in the asked number (counts of 0 or less count nothing).
    int64_t fusion_cost(const Record& material_uids, const Record& item_counts, int64_t target_uid = -1) const;
    // Feeds materials (a list of uids) and items (item id to count) to the target. A FuseResult:
    // {"ok": true, "exp", "levels", "from", "to", "luck", "mega", "plus": {"hp", "atk", "spd"}, "gold"} or
    // {"ok": false, "error"}: "That monster is gone", "Pick materials first", a locked or party material
    // ("Locked monsters can't be fused", "Monsters in a party can't be fused"), "Not enough gold", or the
    // failed save. Missing materials, the target itself and items not held in that number, or that
    // give neither experience nor a bonus, are left out and not charged.
    Record fuse(int64_t target_uid, const Record& material_uids, const Record& item_counts);
    // The next evolution's price: {"items": {id: count}, "gold", "to"}; empty at the family's last form.
    Record evolve_cost(const Record& monster) const;
    // "" when the monster can evolve now, else the reason ("Final form", "Reach max level first",
    // "Need %d x %s", "Need %d gold").
    std::string can_evolve(const Record& monster) const;
    // Evolves the box monster into its next form at level 1 (luck, bonuses and rune stay); true when
    // done.
    bool evolve(int64_t uid);
    // 100 x rarity (3 when absent) x max(level, 1) x copies.
    int64_t sell_value(const Record& monster) const;
    // Sells a box monster for sell_value: "" when sold, else the reason (SELL_BLOCKED for a locked or
    // party monster, NO_MONSTER, or the failed save).
    std::string sell(int64_t uid);
    // ==== End of economy: power-up, evolution and selling ========================================

    // ==== Economy: quest rewards (progress_rewards.cpp) ==========================================
    static constexpr double DROP_RATE = 0.05;       // a quest's chance drop without its own "drop_rate"
    static constexpr double BOSS_DROP_RATE = 0.05;  // without "boss_drop_rate"
    static constexpr double COOP_GOLD = 1.2;
    static constexpr double SPEED_CLEAR_GOLD = 1.5;
    static constexpr int MONSTER_EXP_FACTOR = 6;  // deck experience per point of quest "exp"
    static constexpr int GUARANTEED_LEVEL = 5;    // the level of an ally that joins on a first clear
    static constexpr const char* TUTORIAL_MAIL = "Training complete! A free 10x summon";
    static constexpr const char* TUTORIAL_GIFT = "10 summon tickets in your Gifts";
    static constexpr int TUTORIAL_TICKETS = 10;

    // Applies everything a won quest earns to the save document and returns the QuestRewards the
    // results screen shows: "exp", "gold", "gems", "drops" ([{"form", "new", "boss_reward"}]), "items"
    // (id to count), "luck_chests", "rank_ups", and where they apply "runes" (names), "joined" (form),
    // "gift", "fp", "level_ups" ([{"form", "level", "ups"}]) and "unlocked" (feature names). quest is
    // the QuestDef played (a co-op copy carries "coop" true); result the BattleResult ("turns",
    // "max_hits", "speed_clear", "continues", "helper"). Called once per win; saves once at its end.
    Record grant_quest_rewards(const Record& quest, const Record& result);
    // The chance of a win's extra monster from the quest's "drops" pool, and of its "boss_drop" form
    // (each doubled during the "drops" event).
    double chance_drop_rate(const Record& quest) const;
    double boss_drop_rate(const Record& quest) const;
    // The chance of a win's star core: abyss 0.25, extreme event 0.12, a tower floor of 20 or more that
    // is a multiple of 5 on its first clear 1.0, else 0.
    static double star_core_chance(const Record& quest, bool first);
    // The item roll of a win: item id to count, in the order first rolled. Changes nothing.
    Record roll_items(const Record& quest, const Record& result, bool first) const;
    // ==== End of economy: quest rewards ===========================================================

private:
    static const Feature* _feature(std::string_view key);
};

}  // namespace vt
