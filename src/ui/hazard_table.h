// The hazard kinds the quest screens list on a row and in the preview: each kind's display name
// and the ability that counters it. These are the battle's gimmick tables as the menus read them;
// keep them in step with the battle's gimmicks.
#pragma once

#include <string>
#include <string_view>

namespace vt::hazards {

struct Kind {
    const char* key;
    const char* name;
    const char* counter;  // "" for none
};

inline constexpr Kind KINDS[] = {
    {"gravity", "Gravity Barrier", "anti_gravity"},  {"warp", "Warp", "anti_warp"},
    {"mine", "Mine", "flight"},                      {"hex", "Hex Circle", "anti_hex"},
    {"speed_up", "Speed Panel", ""},                 {"slow", "Slow Panel", "anti_slow"},
    {"heal_panel", "Heal Panel", ""},                {"block", "Block", "anti_block"},
    {"bounce_block", "Bounce Obstructor", ""},       {"pierce_block", "Pierce Obstructor", ""},
    {"wind", "Wind", "anti_wind"},                   {"laser_barrier", "Laser Barrier", ""},
    {"damage_wall", "Damage Wall", "anti_wall"},
};

inline const Kind* find(std::string_view key) {
    for (const Kind& k : KINDS)
        if (key == k.key) return &k;
    return nullptr;
}
// The display name, the kind itself when it has none.
inline std::string name_of(std::string_view key) {
    const Kind* k = find(key);
    return k ? k->name : std::string(key);
}
inline std::string counter_of(std::string_view key) {
    const Kind* k = find(key);
    return k ? k->counter : "";
}

}  // namespace vt::hazards
