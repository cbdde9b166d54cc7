// The calendar fields from the kept offset equal the C library's, second by second across
// transitions, in zones whose offsets hold seconds, and after the zone changes.
#include <gtest/gtest.h>

#include <ctime>

#include "clock/state.h"
#include "tests/support/private_environment.h"
#include "tick/local_time.h"

namespace {

using testing_support::PrivateEnvironment;

void ExpectSameAsTheLibrary(int64_t from, int64_t seconds, int64_t step) {
    for (int64_t t = from; t < from + seconds; t += step) {
        const time_t moment = static_cast<time_t>(t);
        tm want{};
        localtime_r(&moment, &want);
        const LocalTime got = LocalTimeAt(t);
        ASSERT_EQ(got.year, want.tm_year) << t;
        ASSERT_EQ(got.month, want.tm_mon) << t;
        ASSERT_EQ(got.day, want.tm_mday) << t;
        ASSERT_EQ(got.weekday, want.tm_wday) << t;
        ASSERT_EQ(got.hour, want.tm_hour) << t;
        ASSERT_EQ(got.minute, want.tm_min) << t;
        ASSERT_EQ(got.second, want.tm_sec) << t;
    }
}

TEST(LocalTime, EqualsTheLibrarysAcrossTransitionsAndOddOffsets) {
    struct Case {
        const char* zone;
        int64_t from;  // seconds since 1970 UTC
        int64_t seconds;
        int64_t step;
    } const cases[] = {
        // Summer time begins and ends, each second around the change.
        {"Europe/Paris", 1774746000 - 7200, 14400, 1},
        {"Europe/Paris", 1792890000 - 7200, 14400, 1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1774746000 - 7200, 14400, 1},
        // Offsets with seconds, east and west, over a day's minutes and a year's hours.
        {"SEC-0:20:30", 1781697600, 86400, 7},
        {"WST+5:00:17", 1781697600, 86400, 7},
        {"SEC-0:20:30", 1767225600, 366 * 86400, 3599},
        // A local mean time that gave way to a standard time.
        {"Europe/Amsterdam", -1025745572 - 7200, 14400, 1},
        // Before 1970, and a century ahead.
        {"America/New_York", -86400 * 400, 86400 * 3, 601},
        {"Asia/Kolkata", 4102444800, 86400, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        PrivateEnvironment::set_zone(c.zone);
        ExpectSameAsTheLibrary(c.from, c.seconds, c.step);
    }
    PrivateEnvironment::set_zone("UTC");
}

TEST(LocalTime, AnotherZoneIsNotAnsweredFromTheOldOnesOffset) {
    const int64_t noon = 1781697600;  // 2026-06-17 12:00:00 UTC
    PrivateEnvironment::set_zone("UTC");
    EXPECT_EQ(LocalTimeAt(noon).hour, 12);
    PrivateEnvironment::set_zone("JST-9");
    EXPECT_EQ(LocalTimeAt(noon + 1).hour, 21);
    PrivateEnvironment::set_zone("UTC");
}

}  // namespace
