// Playthrough: the developer mode of "--playthrough". It plays the whole story from a fresh save as a
// diligent player would: the three trainings, then track by track every story quest in order of
// level; between battles it claims mail and missions, spends tickets, gems and friend points on
// summons, picks the strongest party for the next quest's theme, feeds fodder and exp items and
// evolves; a quest it cannot win makes it grind earlier quests for what the party lacks. Battles run
// at SPEED on a virtual clock that also runs the stamina, so the report shows hours of play and of
// waiting. Result lines: "PT" per battle, "PTLOCK", "PTWALL", "PTREGION" and the closing "PTSUM".
//
// Options: "--starter=" (0 to 2), "--tracks=" (difficulties, in the order given). Nothing is drawn
// in a headless run (nothing is captured), so it runs as fast as the battle logic allows.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/records.h"
#include "harness/dev_mode.h"

namespace vt {

class Battle;
class BattleEnemy;
class BattleUnit;

class Playthrough : public DevMode {
public:
    static constexpr const char* MODE = "playthrough";
    static constexpr int TRIES = 3;
    static constexpr int GRIND = 4;
    static constexpr int GRIND_CYCLES = 6;
    static constexpr int KEEP = 8;
    static constexpr double SPEED = 32.0;
    static constexpr double OVERHEAD = 40.0;
    static constexpr int MAX_FRAMES = 400000;
    static constexpr int OVER_FRAMES = 240;
    static constexpr int PLANNER_DIRECTIONS = 32;
    static constexpr double PLANNER_LENGTH = 700.0;
    static constexpr double AIM_JITTER = 0.03;

    Playthrough();

    int starter = 0;
    std::vector<std::string> tracks{"normal", "hard", "extreme"};
    double vclock = 0.0;
    double play_seconds = 0.0;
    double wait_minutes = 0.0;
    double _regen_carry = 0.0;
    std::set<std::string> _region_done;
    int battles = 0;
    double game_seconds = 0.0;
    std::vector<std::string> walls;

    // Reads "--starter=" (one outside the starters is logged and the nearest one played) and
    // "--tracks=".
    void read_options(const DevOptions& options);

    // --- The helpers (no battle needed but for the planner) --------------------------------------
    // Advances the virtual clock; stamina regenerates on it while below the maximum.
    void _advance(double seconds);
    // Waits on the virtual clock until the stamina covers cost (3 minutes a step); false, with no
    // wait, when the cost is above the maximum stamina.
    bool _wait_for_stamina(int64_t cost);
    // The direction of the best of PLANNER_DIRECTIONS predicted paths; straight at nearest when no
    // path touches an enemy.
    static Vec2 _best_shot(const Battle& battle, const BattleUnit& unit, const BattleEnemy& nearest);
    // A path's score: what it touches, weighted by countdown urgency, weak points and wounds.
    static double _path_score(const Battle& battle, const BattleUnit& unit, const std::vector<Vec2>& path);
    static double _urgency(int countdown);
    // A box monster's power: attack plus half the HP at its level and bonuses.
    static double _power(const Record& monster);
    static int64_t _party_power();
    // How much a monster of the element counts against a quest of the theme: 1.3 when it beats the
    // theme, 0.8 when the theme beats it, else (and with no theme) 1.0.
    static double _theme_factor(const std::string& element, const std::string& theme);
    // The four best box monsters for the theme, ordered by leader tier, become the current deck.
    static void _pick_party(const std::string& theme);
    // Fodder for a power-up: box order, outside the deck, unlocked, low stars and not kept.
    static std::vector<int64_t> _fodder();
    // Feeds exp items and fodder to the deck from the lowest level up, then evolves what can.
    static void _power_up();
    // What to farm for the deck's next evolution, else the fallback.
    static Record _grind_target(const Record& fallback, const Record& track);
    // Claims, summons, then the party for the quest and its power-up.
    static void _manage(const Record& quest);

    // The track's story quests of a difficulty, by level then index.
    static Record track_quests(const std::string& difficulty);

protected:
    Task<int> run() override;

private:
    Task<Record> _attempt(Record quest, std::string tag);
    Task<Record> _fight(Record quest, Record party);
    // Up to TRIES attempts, stopping at the first win; the tag takes the attempt number.
    Task<bool> _tries(Record quest, std::string tag_format);
    Task<> _play_track(std::string difficulty);
    void _report_region(const Record& quest, const std::string& difficulty);
    void _report_wall(const std::string& id);
};

}  // namespace vt
