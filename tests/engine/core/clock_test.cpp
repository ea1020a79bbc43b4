/*
 * Checks calendar dates, weekdays and clock replacement with a FakeClock that moves just when told
 * to. A FakeClock takes UTC seconds and an offset in seconds, and its local date, month and
 * weekday follow from their sum.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Clock, FakeClockCrossesMidnightAndMonthEndInLocalTime) {
    // 2026-01-31 23:59:30 at UTC+9.
    double t =
        static_cast<double>(days_from_civil(2026, 1, 31) * 86400 + 23 * 3600 + 59 * 60 + 30 - 9 * 3600);
    FakeClock c(t, 9 * 3600);
    EXPECT_EQ(c.local_date(), "2026-01-31");
    EXPECT_EQ(c.local_month(), "2026-01");
    EXPECT_EQ(c.seconds_since_midnight(), 23 * 3600 + 59 * 60 + 30);
    EXPECT_EQ(c.weekday(), 6);  // a Saturday
    // 23:59:30 is second 86370 of the day. Adding 45 gives 86415, which is 15 seconds into the
    // next day.
    c.advance(45);
    EXPECT_EQ(c.local_date(), "2026-02-01");
    EXPECT_EQ(c.local_month(), "2026-02");
    EXPECT_EQ(c.seconds_since_midnight(), 15);
    EXPECT_EQ(c.weekday(), 0);  // Sunday
}

TEST(Clock, DatesAreZeroPaddedAndLeapYearsCount) {
    struct Case {
        int y, m, d;
        const char* text;
        int weekday;
    };
    const Case cases[] = {
        {1970, 1, 1, "1970-01-01", 4},
        {2024, 2, 29, "2024-02-29", 4},
        {2026, 12, 31, "2026-12-31", 4},
        {2000, 3, 5, "2000-03-05", 0},
    };
    for (const auto& c : cases) {
        // One hour past midnight with no offset given, so the date is the one passed in.
        FakeClock fc(static_cast<double>(days_from_civil(c.y, c.m, c.d) * 86400 + 3600));
        EXPECT_EQ(fc.local_date(), c.text);
        EXPECT_EQ(fc.weekday(), c.weekday) << c.text;
        int y, m, d;
        civil_from_days(days_from_civil(c.y, c.m, c.d), y, m, d);
        // Packs a date into one number, 2024-02-29 becoming 20240229, so a single comparison
        // covers all three parts of the round trip.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(Clock, NegativeOffsetsBeforeMidnightUtc) {
    // 2026-03-01 02:00 UTC is still 2026-02-28 at UTC-5.
    FakeClock c(static_cast<double>(days_from_civil(2026, 3, 1) * 86400 + 2 * 3600), -5 * 3600);
    EXPECT_EQ(c.local_date(), "2026-02-28");
    EXPECT_EQ(c.seconds_since_midnight(), 21 * 3600);
}

TEST(Clock, ReplacingTheClockIsSeenEverywhere) {
    FakeClock fake(1000.0);
    set_clock(&fake);
    EXPECT_DOUBLE_EQ(clock().unix_time(), 1000.0);
    fake.advance(1.5);
    // Monotonic time counts from the fake's start, not from its unix time of 1000.
    EXPECT_EQ(clock().monotonic_ms(), 1500);
    // The fake is a local object, so it has to be uninstalled before it goes out of scope. Null
    // brings back the real clock, whose time is well past 1.6e9 seconds.
    set_clock(nullptr);
    EXPECT_GT(clock().unix_time(), 1.6e9);
}

}  // namespace
}  // namespace vt
