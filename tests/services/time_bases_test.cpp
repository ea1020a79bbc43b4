/*
 * Checks the week numbers and the day arithmetic at their edges. Weeks are counted from UTC
 * seconds alone, so the player's time zone can't move their start, while day_before works on the
 * text of a date. Expected values are built from civil dates with utc(), and the one test that
 * replaces the global clock puts it back.
 */
#include "services/time_bases.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"

namespace vt {
namespace {

// Seconds since 1970 for a UTC date: whole days times 86400 plus the time of day. 1970-01-05 gives
// 4 * 86400 = 345600.
double utc(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return static_cast<double>(days_from_civil(y, m, d) * 86400 + h * 3600 + min * 60 + s);
}

TEST(TimeBases, WeeksBeginOnMondayMidnightUtc) {
    // 1970-01-01 was a Thursday: week 0 runs from Monday 1969-12-29 to Sunday 1970-01-04.
    EXPECT_EQ(week_number(0.0), 0);
    EXPECT_EQ(week_number(utc(1970, 1, 4, 23, 59, 59)), 0);
    EXPECT_EQ(week_number(utc(1970, 1, 5)), 1);
    // 2026-03-09 is a Monday.
    int64_t w = week_number(utc(2026, 3, 9));
    // A fraction of a second before midnight still belongs to the old week, so the time must not
    // be rounded up.
    EXPECT_EQ(week_number(utc(2026, 3, 8, 23, 59, 59) + 0.999), w - 1);
    EXPECT_EQ(week_number(utc(2026, 3, 15, 23, 59, 59)), w);
    // The end is the first second of the next Monday, which already belongs to week w + 1.
    EXPECT_EQ(week_end_unix(w), static_cast<int64_t>(utc(2026, 3, 16)));
    EXPECT_EQ(week_end_unix(w - 1), static_cast<int64_t>(utc(2026, 3, 9)));
}

TEST(TimeBases, WeekKeyIgnoresTheLocalZone) {
    // Monday 00:30 in UTC+9 is still Sunday in UTC: the week has not changed yet.
    FakeClock fake(utc(2026, 3, 8, 15, 30), 9 * 3600);
    set_clock(&fake);
    // The local weekday is already Monday (1), which shows that the zone is in effect while the
    // key ignores it.
    EXPECT_EQ(fake.weekday(), 1);
    EXPECT_EQ(week_key(), "w" + std::to_string(week_number(utc(2026, 3, 8))));
    fake.set_unix_time(utc(2026, 3, 9));
    EXPECT_EQ(current_week(), week_number(utc(2026, 3, 9)));
    // fake is a local variable, so the global clock must let go of it before the test returns.
    set_clock(nullptr);
}

TEST(TimeBases, DayBeforeCrossesMonthsYearsAndLeapDays) {
    struct Case {
        const char* day;
        const char* before;
    };
    // Text that is not a full, valid date gives an empty string: missing zeros, nothing at all,
    // month 13, letters. 2024 is a leap year and 2026 is not, hence the two different days before
    // 1 March.
    const Case cases[] = {{"2026-03-04", "2026-03-03"}, {"2026-03-01", "2026-02-28"}, {"2024-03-01", "2024-02-29"},
                          {"2027-01-01", "2026-12-31"}, {"2026-3-4", ""},            {"", ""},
                          {"2026-13-01", ""},           {"abcd-ef-gh", ""}};
    for (const Case& c : cases) EXPECT_EQ(day_before(c.day), c.before) << c.day;
}

}  // namespace
}  // namespace vt
