// Autoplay: the developer mode of "--autotest" (or a non-empty VANTARO_AUTOTEST in developer builds).
// It plays one quest from a fresh save by bot and tours the menus, saving a numbered screenshot at
// every step ("<shots>/NN_name.png", "SHOT <path>" printed), so a build can be judged from its
// images and its exit status: 0 when the battle was won, else 2. The bot aims at the nearest enemy;
// its first two shots are real pointer drags and one strike shot is armed by a real tap on the HUD
// card, so the input path is exercised too.
//
// Options: "--quest=" (a catalog quest, default story_verdant_1_normal), "--shots=" (the capture
// folder, used as given; default tools/out/shots in the packaged data folder).
#pragma once

#include <string>
#include <vector>

#include "engine/core/records.h"
#include "engine/core/vec2.h"
#include "engine/scene/node_ref.h"
#include "harness/dev_mode.h"

namespace vt {

class Battle;
class Control;
class MonCard;

class Autoplay : public DevMode {
public:
    static constexpr const char* MODE = "autoplay";
    static constexpr const char* DEFAULT_QUEST = "story_verdant_1_normal";
    static constexpr const char* DEFAULT_SHOTS = "tools/out/shots";
    static constexpr int MAX_SHOTS = 80;
    static constexpr double AIM_JITTER = 0.35;
    static constexpr double PULL_BACK = 60.0;
    static constexpr int DRAG_MOTIONS = 6;
    static constexpr int VERDICT_CHECKS = 100;  // of 0.1 s each, in OVER, for the battle's result

    Autoplay();

    std::string shots_dir;
    std::string quest_id = DEFAULT_QUEST;
    int _n = 0;

    // Reads "--quest=" and "--shots=" (the folder, else the default under the packaged data folder).
    void read_options(const DevOptions& options);
    // "%s/%02d_%s.png" of the next capture.
    std::string shot_path(const std::string& name) const;
    // The closing line; a value the result lacks prints as "null".
    static std::string result_line(const Record& result, int shots);
    // Whether the battle the quest is on is marked "boss".
    static bool boss_battle(const Record& quest, int wave);
    // The first box card whose monster is in no deck at all, or nullptr.
    static MonCard* first_card_outside_parties(const std::vector<NodeRef<MonCard>>& cards);

    void _enter_tree() override;

protected:
    Task<int> run() override;

private:
    Task<> _shot(std::string name);
    Task<> _click(const Control* control);
    Task<> _drag(Vec2 from, Vec2 to);
    Task<> _menus();
    // Shows a tab of the More screen on show, waits 0.4 s and captures it under the tab's name.
    Task<> _more_tab(std::string key);
};

}  // namespace vt
