/*
 * Turns clock time into week numbers and keys, and steps calendar dates back by one day.
 * week_number and week_end_unix use the same three-day shift, so they must change together.
 */
#include "services/time_bases.h"

#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/strings.h"

namespace vt {

int64_t week_number(double unix_seconds) {
    // 1970-01-01 was a Thursday, so adding 3 days moves the boundary to Monday: day 4 gives (4 +
    // 3) / 7 = 1.
    return static_cast<int64_t>(std::floor((unix_seconds / 86400.0 + 3.0) / 7.0));
}

int64_t current_week() { return week_number(clock().unix_time()); }

std::string week_key() { return format("w%lld", static_cast<long long>(current_week())); }

int64_t week_end_unix(int64_t week) { return ((week + 1) * 7 - 3) * 86400; }

std::string day_before(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return "";
    int64_t y = 0, m = 0, d = 0;
    if (!parse_int(date.substr(0, 4), y) || !parse_int(date.substr(5, 2), m) ||
        !parse_int(date.substr(8, 2), d))
        return "";
    if (m < 1 || m > 12 || d < 1 || d > 31) return "";
    int year, month, day;
    // Going through a day number carries across months and years: 2024-03-01 gives 2024-02-29.
    civil_from_days(days_from_civil(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)) - 1, year,
                    month, day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

}  // namespace vt
