// AttackFx: the developer mode of "--attackfx". In the boss battle of one story quest it prints how
// much every enemy attack kind is worth and how often the choice picks it (alone, then with two
// monsters crowding the attacker, which makes "repel" worth choosing), and captures one image set
// per enemy attack kind, per ally combo kind, per power-gauge look (each rarity, and the gauge at the
// arena's bottom), per drag band length and per armour state into "tools/out/attackfx/". The boss is
// made an ordinary enemy that knows every kind, then unkillable for the combos. Real-time waits, so
// the capture times hold at any "--speed="; it follows the game's pause state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/vec2.h"
#include "engine/scene/node_ref.h"
#include "harness/dev_mode.h"

namespace vt {

class Battle;
class BattleEnemy;

class AttackFx : public DevMode {
public:
    static constexpr const char* MODE = "attack_fx";
    static constexpr const char* FOLDER = "tools/out/attackfx";
    static constexpr const char* QUEST = "story_verdant_5_normal";
    static constexpr std::array<const char*, 13> KINDS{"single", "all",    "laser",    "cross", "wave",
                                                        "homing", "chain",  "paralyze", "hex",   "poison",
                                                        "heal",   "summon", "repel"};
    static constexpr std::array<double, 3> SHOTS{0.45, 0.85, 1.3};
    static constexpr int PICKS = 400;
    static constexpr int64_t UNKILLABLE = 1000000000;

    AttackFx();

    // The boss becomes an ordinary enemy for the run that knows every kind of KINDS and summons
    // copies of itself.
    static void make_sparring_target(BattleEnemy& e);
    // The choice statistics: a value line per kind of KINDS (its worth and how often PICKS choices
    // took it), then the crowded line: the first two units stand just below e, within repel's reach,
    // for PICKS more choices, and go back where they stood.
    static std::vector<std::string> choice_lines(Battle& b, BattleEnemy& e);
    // The enemy the armour images show: the last one in the battle's order that is neither a boss nor
    // dead; nullptr when none is.
    static BattleEnemy* armour_target(const Battle& b);
    // A point and a number as the log prints them: "(180, 120.5)", "40".
    static std::string point_text(Vec2 p);
    static std::string number_text(double v);

protected:
    Task<int> run() override;

private:
    // "<folder>/<name>.png", captured.
    Task<bool> _shot(std::string name);
    // Waits until `at` real seconds after `start` (at once when that has passed).
    Task<> _until(double start, double at);
    Task<> _attack_images(NodeRef<Battle> b, NodeRef<BattleEnemy> e);
    Task<> _combo_images(NodeRef<Battle> b);
    Task<> _gauge_images(NodeRef<Battle> b);
    Task<> _drag_images(NodeRef<Battle> b);
    Task<> _armour_images(NodeRef<Battle> b);
};

}  // namespace vt
