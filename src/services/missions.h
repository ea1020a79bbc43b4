// Missions: the singleton ("Missions") for daily, weekly, beginner and achievement missions, the login
// bonus and the mail inbox. It keeps its state in the save document under "missions" (MissionState:
// "day", "week", "daily", "weekly", "total", "daily_claimed", "weekly_claimed", "claimed"). Many rules
// report game events to it through track(); listing and claiming build on the same counts.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Missions : public Node {
public:
    static constexpr const char* NAME = "Missions";

    Missions() : Node(NAME) {}

    // Adds n to the event's daily, weekly and total counts. No save.
    void track(std::string_view event, int64_t n = 1);

    // The mission state after the day and week rollover (created when missing); nullptr without a
    // SaveGame.
    Record* state();
};

}  // namespace vt
