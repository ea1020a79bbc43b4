/*
 * Supplies the clock in use and works out local calendar values from it. The local values start
 * from local_seconds(), which adds the UTC offset to Unix time, and floor_div() splits that into
 * whole days and the rest. The two civil functions convert between such day counts and dates.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vt {

namespace {
SystemClock& system_clock() {
    static SystemClock c;
    return c;
}
Clock* g_clock = nullptr;

// Rounds down where plain division rounds toward zero: floor_div(-1, 86400) is -1, so the second
// before the epoch falls on the day before.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Local seconds since the epoch, as if the local wall clock were UTC.
int64_t local_seconds(const Clock& c) {
    double t = c.unix_time();
    return static_cast<int64_t>(std::floor(t)) + c.utc_offset_at(t);
}
}  // namespace

Clock& clock() { return g_clock ? *g_clock : system_clock(); }
void set_clock(Clock* c) { g_clock = c; }

// Howard Hinnant's civil calendar algorithms.
void civil_from_days(int64_t z, int& year, int& month, int& day) {
    // Counting from 0000-03-01 puts the leap day at the end of a year. Day 0 becomes 719468: era
    // 4, yoe 369, doy 306, mp 10, which comes out as 1970-01-01.
    z += 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

int64_t days_from_civil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the year before. 2000-03-01 has era 5 and
    // doe 0, giving 730485 - 719468 = 11017.
    y -= m <= 2;
    const int64_t era = floor_div(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string Clock::local_date() const {
    int y, m, d;
    civil_from_days(floor_div(local_seconds(*this), 86400), y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::string Clock::local_month() const { return local_date().substr(0, 7); }

int Clock::weekday() const {
    // The + 7 below lifts the negative remainder of days before 1970: day -1 gives (-1 + 7 + 4) %
    // 7 = 3, a Wednesday.
    int64_t days = floor_div(local_seconds(*this), 86400);
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int64_t Clock::seconds_since_midnight() const {
    int64_t s = local_seconds(*this);
    return s - floor_div(s, 86400) * 86400;
}

double SystemClock::unix_time() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::utc_offset_at(double unix) const {
    std::time_t t = static_cast<std::time_t>(std::floor(unix));
    std::tm local{};
    // Fills in the offset in force at that moment, daylight saving included.
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

int64_t SystemClock::monotonic_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vt
