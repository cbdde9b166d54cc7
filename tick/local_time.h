// The local calendar of a moment, from the zone's offset kept for a span of time, so that
// a tick seldom asks the C library for the zone's rules.
#pragma once

#include <cstdint>

struct LocalTime {
    int year = 0;     // years since 1900
    int month = 0;    // 0..11
    int day = 0;      // 1..31
    int weekday = 0;  // 0..6, 0 Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t minuteNumber = 0;  // minutes since 1970-01-01 00:00 on the local wall clock
};

// The local time at a moment, seconds since 1970 UTC.
LocalTime LocalTimeAt(int64_t moment);
// The kept offset goes: the zone's rules may have changed.
void ForgetZoneOffset();
