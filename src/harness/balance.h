// Balance: the developer mode of "--balance". It measures how hard quests are: each chosen quest is
// played `runs` times by an aiming bot with a synthetic party whose strength follows the quest's
// level and whose elements suit its theme, and one CSV row per quest gives the wins, the runs, and
// the average turns and HP left over the wins. Battles are built directly (no stamina, no rewards)
// and the save is not reset. Nothing is drawn in a headless run.
//
// Options: "--runs=" (battles per quest), "--filter=" (quest id prefix), "--ids=" (exactly these
// quests, in this order; the filter is then unused).
#pragma once

#include <string>
#include <vector>

#include "engine/core/records.h"
#include "harness/dev_mode.h"

namespace vt {

class Balance : public DevMode {
public:
    static constexpr const char* MODE = "balance";
    static constexpr double SPEED = 12.0;
    static constexpr int MAX_FRAMES = 200000;
    static constexpr int OVER_FRAMES = 120;
    static constexpr double AIM_JITTER = 0.25;
    static constexpr const char* HEADER = "BALANCE quest,level,wins,runs,avg_turns,avg_hp_left";

    Balance();

    int runs = 2;
    std::string filter = "story_";
    std::vector<std::string> ids;

    void read_options(const DevOptions& options);

    // The four PartyMember records of the synthetic party for a quest.
    static Record party_for(const Record& quest);
    // The quests to play: the listed ids, else the catalog's quests under the filter (story quests
    // only their middle and boss quest of each region).
    Record chosen_quests() const;

    // One quest's tally over its battles.
    struct Tally {
        int wins = 0;
        int runs = 0;
        double turn_sum = 0.0;  // over the wins
        double hp_sum = 0.0;    // over the wins
        void add(bool win, int turns, double hp_share);
    };
    static std::string row(const std::string& id, int64_t level, const Tally& tally);

protected:
    Task<int> run() override;
};

}  // namespace vt
