// The one source of wall-clock and monotonic time. No game code reads the system clock directly:
// it asks clock(), which tests replace with a FakeClock to play any date.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class Clock {
public:
    virtual ~Clock() = default;
    // Unix time in real seconds.
    virtual double unix_time() const = 0;
    // Offset of local time from UTC at the given unix time, in seconds (east positive).
    virtual int64_t utc_offset_at(double unix) const = 0;
    // Milliseconds of a clock that never jumps back.
    virtual int64_t monotonic_ms() const = 0;

    // The local date as "YYYY-MM-DD", zero-padded.
    std::string local_date() const;
    // The local month as "YYYY-MM".
    std::string local_month() const;
    // The local weekday, Sunday 0 to Saturday 6.
    int weekday() const;
    // Seconds since local midnight.
    int64_t seconds_since_midnight() const;
};

// The system's clock and time zone.
class SystemClock final : public Clock {
public:
    double unix_time() const override;
    int64_t utc_offset_at(double unix) const override;
    int64_t monotonic_ms() const override;
};

// A clock for tests: time stands still until set or advanced; the zone is a fixed offset.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double unix = 1767225600.0 /* 2026-01-01 00:00 UTC */, int64_t utc_offset = 0)
        : _unix(unix), _offset(utc_offset) {}
    double unix_time() const override { return _unix; }
    int64_t utc_offset_at(double) const override { return _offset; }
    int64_t monotonic_ms() const override { return _mono_ms; }

    void set_unix_time(double t) { _unix = t; }
    void set_utc_offset(int64_t seconds) { _offset = seconds; }
    // Moves both the wall clock and the monotonic clock forward.
    void advance(double seconds) {
        _unix += seconds;
        _mono_ms += static_cast<int64_t>(seconds * 1000.0);
    }

private:
    double _unix;
    int64_t _offset;
    int64_t _mono_ms = 0;
};

// The clock in use (the system clock unless replaced).
Clock& clock();
// Replaces the clock; nullptr restores the system clock. The caller keeps the clock alive.
void set_clock(Clock* c);

// Civil date from days since the epoch (proleptic Gregorian).
void civil_from_days(int64_t days, int& year, int& month, int& day);
// Days since the epoch of a civil date.
int64_t days_from_civil(int year, int month, int day);

}  // namespace vt
