// The game's calendar. Days follow the local date ("YYYY-MM-DD") and months the local month
// ("YYYY-MM"), both from vt::clock(); weeks count whole weeks of unix time that begin on Monday
// 00:00 UTC, so every device agrees on the week whatever its time zone. The missions' weekly
// rollover, the weekly boss rush and the weekly event rotation all share this week number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// Whole weeks since the Monday before the epoch: whole part of ((unix / 86400 + 3) / 7).
int64_t week_number(double unix_seconds);
// The week number of vt::clock() now.
int64_t current_week();
// The missions' week key: "w" followed by the current week number.
std::string week_key();
// The unix time at which a week ends (the next Monday 00:00 UTC).
int64_t week_end_unix(int64_t week);
// The calendar day before a "YYYY-MM-DD" date; "" when the text is not such a date.
std::string day_before(std::string_view date);

}  // namespace vt
