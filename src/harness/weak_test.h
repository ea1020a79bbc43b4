// WeakTest: the developer mode of "--weaktest". It checks that aimed shots really hit a boss's weak
// point, for both ways of moving: a piercing monster shot straight through the weak point, and a
// bouncing monster placed beside the weak point's side of the boss and shot at the boss's centre. It
// plays the boss battle of one story quest with four copies of one monster, clears the other enemies
// before each shot, keeps the boss alive, counts the battle's weak-point hits per shot, and prints a
// "WEAK" line per kind and the verdict "WEAKTEST OK" or "WEAKTEST FAILED". Real-time waits, at the
// time scale the settings give. "--shots" also captures each kind's first break into
// "tools/out/weak_break_<kind>.png" (the folder is not made).
#pragma once

#include <optional>
#include <string>

#include "engine/core/vec2.h"
#include "engine/render/rect2.h"
#include "harness/dev_mode.h"

namespace vt {

class WeakTest : public DevMode {
public:
    static constexpr const char* MODE = "weak_test";
    static constexpr const char* QUEST = "story_verdant_5_normal";
    static constexpr int SHOTS = 8;
    static constexpr int64_t UNKILLABLE = 1000000000;
    static constexpr int64_t CLEAR_DAMAGE = 10000000;
    static constexpr double BOUNCE_GAP = 60.0;

    WeakTest();

    // The first catalog form whose move is the kind, of tier 3 and summonable; "" when none.
    static std::string _form_with(const std::string& kind);
    // Where a bouncing unit stands to rebound into the weak point: beside the boss on the weak
    // point's side, or nullopt when that spot is outside the arena shrunk by the unit's radius.
    static std::optional<Vec2> bounce_spot(Vec2 boss, double boss_radius, Vec2 weak_point, double unit_radius,
                                          const Rect2& arena);

    struct Count {
        int hits = 0;
        int eligible = 0;
        bool holds() const { return eligible > 0 && hits >= eligible; }
    };
    static std::string line(const std::string& kind, const Count& c);

protected:
    Task<int> run() override;

private:
    Task<Count> _play_kind(std::string kind);
};

}  // namespace vt
