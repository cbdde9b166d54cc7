// NextAlarmTime and WeekdayOfMinute, in UTC and in a zone with daylight saving time, and the
// due minutes the tick keeps between minutes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "clock/state.h"
#include "events/alarm_time.h"
#include "events/alarms.h"

namespace {

// A wall time and the zone's offset from UTC at that moment, in hours.
struct Wall {
    int year, month, day, hour, minute, second;
    int berlin_offset;  // +1 standard time, +2 summer time
};

int64_t Seconds(const Wall& wall, bool berlin) {
    tm fields{};
    fields.tm_year = wall.year - 1900;
    fields.tm_mon = wall.month - 1;
    fields.tm_mday = wall.day;
    fields.tm_hour = wall.hour;
    fields.tm_min = wall.minute;
    fields.tm_sec = wall.second;
    return static_cast<int64_t>(timegm(&fields)) - (berlin ? wall.berlin_offset * 3600 : 0);
}

constexpr int16_t SUNDAY = 0x40, MONDAY = 0x20, SATURDAY = 0x01;

struct AlarmCase {
    const char* situation;
    Wall now;
    int16_t type, month, day, hour, minute, week;
    Wall expected;
};

void PrintTo(const AlarmCase& c, std::ostream* out) { *out << c.situation; }

// 2024 is a leap year; 9 May 2024 is a Thursday.
const AlarmCase CASES[] = {
    {"everyday 9:00 at 9:00:30", {2024, 5, 10, 9, 0, 30, 2}, 2, 0, 0, 9, 0, 127, {2024, 5, 11, 9, 0, 0, 2}},
    {"everyday 9:00 at 8:59:59", {2024, 5, 10, 8, 59, 59, 2}, 2, 0, 0, 9, 0, 127, {2024, 5, 10, 9, 0, 0, 2}},
    {"unknown type acts as everyday", {2024, 5, 10, 8, 0, 0, 2}, 7, 3, 3, 9, 0, 0, {2024, 5, 10, 9, 0, 0, 2}},
    {"25 December on 26 December", {2024, 12, 26, 10, 0, 0, 1}, 0, 12, 25, 9, 0, 127, {2025, 12, 25, 9, 0, 0, 1}},
    {"5 January on 20 December", {2024, 12, 20, 10, 0, 0, 1}, 0, 1, 5, 9, 0, 127, {2025, 1, 5, 9, 0, 0, 1}},
    {"25 December on 25 December before", {2024, 12, 25, 8, 0, 0, 1}, 0, 12, 25, 9, 0, 127, {2024, 12, 25, 9, 0, 0, 1}},
    {"month 0 day 30 on 31 January, leap", {2024, 1, 31, 10, 0, 0, 1}, 0, 0, 30, 9, 0, 127, {2024, 3, 1, 9, 0, 0, 1}},
    {"month 0 day 30 on 31 January, common", {2023, 1, 31, 10, 0, 0, 1}, 0, 0, 30, 9, 0, 127, {2023, 3, 2, 9, 0, 0, 1}},
    {"day 0 month 0 on 10 January", {2023, 1, 10, 10, 0, 0, 1}, 0, 0, 0, 9, 0, 127, {2023, 1, 31, 9, 0, 0, 1}},
    {"day 0 month 3 on 10 January, common", {2023, 1, 10, 10, 0, 0, 1}, 0, 3, 0, 9, 0, 127, {2023, 2, 28, 9, 0, 0, 1}},
    {"day 0 month 3 on 10 January, leap", {2024, 1, 10, 10, 0, 0, 1}, 0, 3, 0, 9, 0, 127, {2024, 2, 29, 9, 0, 0, 1}},
    {"month 14 normalises", {2024, 1, 10, 10, 0, 0, 1}, 0, 14, 1, 9, 0, 127, {2025, 2, 1, 9, 0, 0, 1}},
    {"Sundays from Thursday", {2024, 5, 9, 10, 0, 0, 2}, 1, 0, 0, 9, 0, SUNDAY, {2024, 5, 12, 9, 0, 0, 2}},
    {"Sundays from Friday", {2024, 5, 10, 10, 0, 0, 2}, 1, 0, 0, 9, 0, SUNDAY, {2024, 5, 12, 9, 0, 0, 2}},
    {"Sundays from Saturday", {2024, 5, 11, 10, 0, 0, 2}, 1, 0, 0, 9, 0, SUNDAY, {2024, 5, 12, 9, 0, 0, 2}},
    {"Sundays from Sunday after", {2024, 5, 12, 10, 0, 0, 2}, 1, 0, 0, 9, 0, SUNDAY, {2024, 5, 19, 9, 0, 0, 2}},
    {"Saturday and Monday from Friday", {2024, 5, 10, 10, 0, 0, 2}, 1, 0, 0, 9, 0, SATURDAY | MONDAY, {2024, 5, 11, 9, 0, 0, 2}},
    {"Saturday and Monday from Saturday", {2024, 5, 11, 10, 0, 0, 2}, 1, 0, 0, 9, 0, SATURDAY | MONDAY, {2024, 5, 13, 9, 0, 0, 2}},
    {"no weekday: 8 days on", {2024, 5, 10, 10, 0, 0, 2}, 1, 0, 0, 9, 0, 0, {2024, 5, 19, 9, 0, 0, 2}},
    {"everyday across the spring change", {2024, 3, 30, 10, 0, 0, 1}, 2, 0, 0, 9, 0, 127, {2024, 3, 31, 9, 0, 0, 2}},
    {"everyday across the autumn change", {2024, 10, 26, 10, 0, 0, 2}, 2, 0, 0, 9, 0, 127, {2024, 10, 27, 9, 0, 0, 1}},
    {"Sundays across the spring change", {2024, 3, 28, 10, 0, 0, 1}, 1, 0, 0, 9, 0, SUNDAY, {2024, 3, 31, 9, 0, 0, 2}},
    {"date across the autumn change", {2024, 10, 1, 10, 0, 0, 2}, 0, 11, 5, 7, 30, 127, {2024, 11, 5, 7, 30, 0, 1}},
};

class NextAlarmTimeTest : public ::testing::TestWithParam<std::tuple<const char*, AlarmCase>> {
protected:
    void SetUp() override {
        setenv("TZ", std::get<0>(GetParam()), 1);
        tzset();
        saved_ = clockState;
    }
    void TearDown() override { clockState = saved_; }
    ClockState saved_;
};

TEST_P(NextAlarmTimeTest, GivesTheDueMinute) {
    const bool berlin = std::string(std::get<0>(GetParam())) != "UTC";
    const AlarmCase& c = std::get<1>(GetParam());
    clockState.clockTime = static_cast<int32_t>(Seconds(c.now, berlin));
    AlarmEntry& alarm = clockState.alarms[4];
    alarm = AlarmEntry{};
    alarm.on = 1;
    alarm.type = c.type;
    alarm.month = c.month;
    alarm.day = c.day;
    alarm.hour = c.hour;
    alarm.minute = c.minute;
    alarm.week = c.week;
    const AlarmEntry before = alarm;
    EXPECT_EQ(NextAlarmTime(4), Seconds(c.expected, berlin) / 60) << c.situation;
    EXPECT_EQ(alarm.next, before.next) << "changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Zones, NextAlarmTimeTest,
                         ::testing::Combine(::testing::Values("UTC", "Europe/Berlin"), ::testing::ValuesIn(CASES)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param)) + "_" +
                                                std::get<1>(info.param).situation;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// Fields at the ends of their 16-bit range are carried by the normalisation, far into the
// future or the past, without reading outside anything or failing.
TEST(NextAlarmTime, ExtremeFieldsAreNormalised) {
    setenv("TZ", "UTC", 1);
    tzset();
    const ClockState saved = clockState;
    clockState.clockTime = latestTime;
    AlarmEntry& alarm = clockState.alarms[9];
    alarm = AlarmEntry{1, 0, 32767, 32767, 32767, 32767, 127, {}, {}, 0};
    EXPECT_GT(NextAlarmTime(9), latestTime / 60 + 1000LL * 365 * 24 * 60);
    alarm = AlarmEntry{1, 0, -32768, -32768, -32768, -32768, 127, {}, {}, 0};
    EXPECT_LT(NextAlarmTime(9), 0);
    clockState = saved;
}

// The tick's kept due minutes against a fresh computation at every step of long runs over the
// days the clocks change: steps of 1 to 45 seconds with a jump back now and then, alarms of
// every kind, one alarm field changed or the zone switched within a minute now and then. Africa/
// Monrovia's offset was -0:44:30 until 1972-01-07 00:44:30 UTC, so there its local minute
// starts half-way through the clock's.
TEST(KeptNextAlarmTime, FollowsAFreshComputationAtEveryStep) {
    struct Run {
        const char* zone;
        const char* otherZone;  // switched to now and then
        Wall start;             // UTC
    };
    const Run runs[] = {
        {"Europe/Berlin", "America/New_York", {2026, 3, 28, 0, 0, 0, 0}},
        {"Europe/Berlin", "America/New_York", {2026, 10, 24, 0, 0, 0, 0}},
        {"America/New_York", "Europe/Berlin", {2026, 3, 7, 0, 0, 0, 0}},
        {"America/New_York", "Europe/Berlin", {2026, 10, 31, 0, 0, 0, 0}},
        {"Africa/Monrovia", "Europe/Berlin", {1972, 1, 5, 12, 0, 0, 0}},
    };
    // The hours that the clocks skip or show twice, a weekday and a date on a change, an
    // unknown type, no weekday at all.
    const AlarmEntry alarms[ALARM_COUNT] = {
        {0, 2, 0, 0, 2, 30, 0, {}, {}, 0},     {0, 2, 0, 0, 1, 30, 0, {}, {}, 0},
        {0, 2, 0, 0, 2, 0, 0, {}, {}, 0},      {0, 1, 0, 0, 2, 30, SUNDAY, {}, {}, 0},
        {0, 1, 0, 0, 0, 0, SATURDAY | MONDAY, {}, {}, 0}, {0, 0, 0, 1, 3, 0, 0, {}, {}, 0},
        {0, 0, 3, 29, 2, 15, 0, {}, {}, 0},    {0, 0, 11, 1, 1, 30, 0, {}, {}, 0},
        {0, 7, 0, 0, 23, 59, 0, {}, {}, 0},    {0, 1, 0, 0, 12, 0, 0, {}, {}, 0},
    };
    const char* const savedZone = getenv("TZ");
    const std::optional<std::string> restoreZone = savedZone ? std::optional<std::string>(savedZone) : std::nullopt;
    const ClockState saved = clockState;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.zone);
        setenv("TZ", run.zone, 1);
        tzset();
        clockState = ClockState{};
        std::copy(std::begin(alarms), std::end(alarms), clockState.alarms);
        clockState.clockTime = static_cast<int32_t>(Seconds(run.start, false));
        const int32_t end = clockState.clockTime + 2 * 24 * 3600;
        uint32_t random = 12345;
        bool other = false;
        int failures = 0;
        for (int step = 0; clockState.clockTime < end && failures == 0; ++step) {
            random = random * 1103515245 + 12345;
            clockState.clockTime += step % 1000 == 999 ? -1800 : 1 + static_cast<int>((random >> 16) % 45);
            CheckAlarms(HWND{});
            if (step % 53 == 0) {
                // Between two ticks of one minute: an alarm set anew, or the zone switched.
                AlarmEntry& alarm = clockState.alarms[(step / 53) % ALARM_COUNT];
                const int16_t value = static_cast<int16_t>((random >> 8) % 128);
                switch ((step / 53) % 7) {
                case 0: alarm.type = static_cast<int16_t>(value % 3); break;
                case 1: alarm.month = static_cast<int16_t>(value % 13); break;
                case 2: alarm.day = static_cast<int16_t>(1 + value % 31); break;
                case 3: alarm.hour = static_cast<int16_t>(value % 24); break;
                case 4: alarm.minute = static_cast<int16_t>(value % 60); break;
                case 5: alarm.week = value; break;
                case 6:
                    other = !other;
                    setenv("TZ", other ? run.otherZone : run.zone, 1);
                    tzset();
                    break;
                }
                CheckAlarms(HWND{});
            }
            for (int i = 0; i < ALARM_COUNT && failures == 0; ++i) {
                if (clockState.alarms[i].next == NextAlarmTime(i)) continue;
                ++failures;
                ADD_FAILURE() << "alarm " << i << " at " << clockState.clockTime << " (step " << step << "): kept "
                              << clockState.alarms[i].next << ", computed " << NextAlarmTime(i);
            }
        }
    }
    clockState = saved;
    if (restoreZone) {
        setenv("TZ", restoreZone->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(WeekdayOfMinute, GivesTheLocalWeekday) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2024-05-12 is a Sunday; 23:30 UTC on Saturday is already Sunday in Berlin.
    EXPECT_EQ(WeekdayOfMinute(static_cast<int32_t>(Seconds({2024, 5, 12, 0, 30, 0, 2}, true) / 60)), 0);
    EXPECT_EQ(WeekdayOfMinute(static_cast<int32_t>(Seconds({2024, 5, 11, 23, 30, 0, 0}, false) / 60)), 0);
    EXPECT_EQ(WeekdayOfMinute(static_cast<int32_t>(Seconds({2024, 5, 13, 9, 0, 0, 2}, true) / 60)), 1);
    // Minutes whose seconds leave the 32-bit range still give a weekday.
    for (int32_t minute : {INT32_MAX, INT32_MIN, -1}) {
        const int16_t weekday = WeekdayOfMinute(minute);
        EXPECT_GE(weekday, 0);
        EXPECT_LE(weekday, 6);
    }
}

}  // namespace
