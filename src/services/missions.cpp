#include "services/missions.h"

#include "engine/core/clock.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/time_bases.h"

namespace vt {

Record* Missions::state() {
    auto* save = singleton<SaveGame>();
    if (!save) return nullptr;
    Record& st = save->data["missions"];
    if (!st.is_object()) st = Record::object();
    std::string today = clock().local_date();
    if (get_str(st, "day") != today) {
        st["day"] = today;
        st["daily"] = Record::object();
        st["daily_claimed"] = Record::object();
    }
    std::string week = week_key();
    if (get_str(st, "week") != week) {
        st["week"] = week;
        st["weekly"] = Record::object();
        st["weekly_claimed"] = Record::object();
    }
    for (const char* key : {"total", "claimed", "daily", "weekly", "daily_claimed", "weekly_claimed"})
        if (!st[key].is_object()) st[key] = Record::object();
    return &st;
}

void Missions::track(std::string_view event, int64_t n) {
    Record* st = state();
    if (!st) return;
    std::string key(event);
    for (const char* group : {"daily", "weekly", "total"}) {
        Record& counts = (*st)[group];
        counts[key] = get_int(counts, key) + n;
    }
}

}  // namespace vt
