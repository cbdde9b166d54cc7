#include "events/alarm_time.h"

#include <climits>
#include <ctime>

#include "clock/state.h"

namespace {

constexpr int SUNDAY_BIT = 0x40;  // Sunday 0x40 down to Saturday 0x01

}  // namespace

int32_t NextAlarmTime(int index) {
    const AlarmEntry& alarm = clockState.alarms[index];

    // 1. The calendar fields of the clock's time, to the whole minute.
    const time_t now = clockState.clockTime;
    tm fields{};
    localtime_r(&now, &fields);
    fields.tm_sec = 0;

    // 2-4. The alarm's time of day today, or tomorrow when it is not later than this minute.
    int hour = fields.tm_hour;
    if (fields.tm_min >= alarm.minute) ++hour;
    if (alarm.hour < hour) {
        ++fields.tm_mday;
        ++fields.tm_wday;
    }
    fields.tm_min = alarm.minute;
    fields.tm_hour = alarm.hour;

    if (alarm.type == 0) {
        // 5. On its date: the day this month or next, the month this year or next.
        if (alarm.day < fields.tm_mday) ++fields.tm_mon;
        fields.tm_mday = alarm.day;
        if (alarm.month > 0) {
            if (alarm.month - 1 < fields.tm_mon) ++fields.tm_year;
            fields.tm_mon = alarm.month - 1;
        }
    } else if (alarm.type == 1) {
        // 6. On the first selected weekday from the candidate day; none selected stops at 8.
        int bit = SUNDAY_BIT >> (fields.tm_wday % 7);
        int count = 0;
        while (!(alarm.week & bit) && count <= 7) {
            ++count;
            bit = bit == 1 ? SUNDAY_BIT : bit >> 1;
        }
        fields.tm_mday += count;
    }

    // 8. mktime normalises the fields. The alarm's time of day is the wall time of its own
    // day, so whether daylight saving applies there is for mktime to find out.
    fields.tm_isdst = -1;
    const time_t due = mktime(&fields);
    const long long minutes = static_cast<long long>(due) / 60;
    if (minutes > INT32_MAX) return INT32_MAX;
    if (minutes < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(minutes);
}

int16_t WeekdayOfMinute(int32_t minute) {
    const time_t seconds = static_cast<time_t>(minute) * 60;
    tm fields{};
    if (localtime_r(&seconds, &fields) == nullptr) return 0;
    return static_cast<int16_t>(fields.tm_wday);
}
