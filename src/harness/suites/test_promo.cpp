/*
 * Checks that a reward record is paid out and described in full, and that a schedule stored in the
 * save decides the weekly event and the descents. The schedule check fills events_cache by hand
 * around the current time and asks Progress what is running, so no server is contacted by the
 * check itself.
 */
#include "harness/suites/test_promo.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/strings.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"

namespace vt {

namespace {

// Gems and stamina are compared as differences from what the reset save holds. In a reward, "n"
// counts the item and not the gems, so the text must show 50 gems and x2.
std::string server_rewards_are_granted(SaveGame& sg, Missions& missions) {
    sg.reset();
    int64_t gems = get_int(sg.data, "gems"), stamina = sg.stamina();
    missions.grant({{"gems", 1000}, {"stamina", 20}, {"item", "summon_ticket"}, {"n", 2}});
    if (get_int(sg.data, "gems") - gems != 1000 || sg.stamina() - stamina != 20 || sg.item_count("summon_ticket") < 2)
        return "reward not fully granted";
    std::string text = missions.reward_text({{"gems", 50}, {"item", "summon_ticket"}, {"n", 2}});
    if (!contains(text, "50 gems") || !contains(text, "x2")) return format("reward text: %s", text);
    return "";
}

std::string server_schedule_wins_over_rotation(SaveGame& sg, Progress& progress) {
    sg.reset();
    int64_t t = static_cast<int64_t>(std::floor(clock().unix_time()));
    Record descent = {{"slot", 5}, {"starts", t - 100}, {"ends", t + 3600}};
    Record second = descent;
    second["slot"] = 2;
    // The times lie around t: the current bonus began 100 seconds ago and has an hour left, and
    // the next one starts exactly where it ends.
    sg.data["events_cache"] = {
        {"now", t},
        {"clock_offset", 0},
        {"bonus", {{"id", "pirates"}, {"starts", t - 100}, {"ends", t + 3600}, {"title", "Launch Raid"}}},
        {"next", {{"id", "gold"}, {"starts", t + 3600}, {"ends", t + 7200}}},
        {"descents", Record::array({descent, second})},
    };
    std::string failure;
    Record now = progress.weekly_event();
    int64_t ends_in = get_int(now, "ends_in");
    // The remaining time may have dropped a little below 3600 since t was taken, so 100 seconds of
    // slack are allowed.
    if (get_str(now, "id") != "pirates" || get_str(now, "name") != "Launch Raid" || ends_in < 3500 || ends_in > 3600)
        failure = format("current bonus from cache wrong: %s", dump_json(now));
    else if (get_str(progress.weekly_event(1), "id") != "gold")
        failure = "next bonus from cache wrong";
    if (failure.empty()) {
        std::vector<int64_t> slots = progress.current_event_slots();
        // Order counts: the slots must come back as cached, 5 before 2, not sorted.
        if (slots != std::vector<int64_t>{5, 2}) {
            Record shown = Record::array();
            for (int64_t s : slots) shown.push_back(s);
            failure = format("descents from cache wrong: %s", dump_json(shown));
        }
    }
    if (failure.empty()) {
        // Moves the cached clock instead of waiting. t + 4000 lies past the end at t + 3600 and
        // before t + 7200, so the cached next event must now be the current one.
        sg.data["events_cache"]["clock_offset"] = 4000;
        if (get_str(progress.weekly_event(), "id") != "gold") failure = "rollover to cached next failed";
    }
    sg.reset();
    return failure;
}

}  // namespace

std::vector<SelfCheckSuite::Check> TestPromo::checks() {
    return {
        with_services("test_server_rewards_are_granted", [] { return server_rewards_are_granted(*save(), *missions()); }),
        with_services("test_server_schedule_wins_over_rotation",
                      [] { return server_schedule_wins_over_rotation(*save(), *progress()); }),
    };
}

}  // namespace vt
