#include "events/alarm_time.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "clock/state.h"

namespace {

constexpr int SUNDAY_BIT = 0x40;  // Sunday 0x40 down to Saturday 0x01
constexpr time_t NEAR_A_CHANGE = 3 * 3600;  // the clocks move by less than this at a change

// Days from 1970-01-01 to the first of a month of the proleptic Gregorian calendar; the month
// may lie outside 0..11 and carries into the year.
int64_t DaysToMonth(int64_t year, int64_t month) {
    year += month >= 0 ? month / 12 : -((11 - month) / 12);
    month = ((month % 12) + 12) % 12;
    // Counted from March, so that the leap day ends the counting year.
    const int64_t y = month < 2 ? year - 1 : year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month < 2 ? month + 10 : month - 2) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The calendar fields as seconds on a scale without zones, carried as the calendar carries
// them (what timegm gives, without its search).
time_t WallSeconds(const tm& fields) {
    const int64_t days = DaysToMonth(fields.tm_year + 1900LL, fields.tm_mon) + fields.tm_mday - 1;
    return static_cast<time_t>(days * 86400 + fields.tm_hour * 3600LL + fields.tm_min * 60LL + fields.tm_sec);
}

// The local wall time at a moment, as seconds on a scale without zones (what timegm gives).
time_t WallAt(time_t moment) {
    tm fields{};
    localtime_r(&moment, &fields);
    return moment + fields.tm_gmtoff;
}

// The first moment at which the local clock shows the wall time given by fields (normalised
// as the calendar carries them). On the day the clocks go back that is the earlier of the two
// moments; a wall time that the clocks skip when they go forward is first reached, in effect,
// at the moment they jump.
time_t FirstMomentShowing(tm fields) {
    const time_t wall = WallSeconds(fields);
    fields.tm_isdst = -1;
    const time_t found = mktime(&fields);  // fills the fields as localtime would
    if (found + fields.tm_gmtoff == wall) {
        // Shown twice? Only standard time can follow a change back, and the earlier showing
        // had the larger offset in force before the change.
        if (fields.tm_isdst != 0 || !daylight) return found;
        const time_t before = found - NEAR_A_CHANGE;
        tm earlier{};
        localtime_r(&before, &earlier);
        if (earlier.tm_gmtoff <= fields.tm_gmtoff) return found;
        const time_t first = wall - earlier.tm_gmtoff;
        return first < found && WallAt(first) == wall ? first : found;
    }
    // Skipped: the first moment whose wall time is not earlier, between two moments that lie
    // before and after the jump.
    time_t low = found - NEAR_A_CHANGE;
    time_t high = found + NEAR_A_CHANGE;
    if (WallAt(low) >= wall || WallAt(high) < wall) return found;
    while (high - low > 1) {
        const time_t middle = low + (high - low) / 2;
        (WallAt(middle) >= wall ? high : low) = middle;
    }
    return high;
}

struct DueMinute {
    int32_t minute = 0;         // minutes since 1970
    bool today = false;         // the alarm's time of day was taken on the clock's own day
    bool wholeOffset = false;   // the zone's offset at the clock's time is whole minutes
};

// The alarm's next due minute from the clock's time; skipToday takes the next day instead
// of the clock's own.
DueMinute ComputeDueMinute(int index, bool skipToday) {
    const AlarmEntry& alarm = clockState.alarms[index];
    DueMinute result;

    // The calendar fields of the clock's time, to the whole minute.
    const time_t now = clockState.clockTime;
    tm fields{};
    localtime_r(&now, &fields);
    result.wholeOffset = fields.tm_gmtoff % 60 == 0;
    fields.tm_sec = 0;

    // The alarm's time of day today, or tomorrow when it is not later than this minute.
    int hour = fields.tm_hour;
    if (fields.tm_min >= alarm.minute) ++hour;
    result.today = !(alarm.hour < hour || skipToday);
    if (!result.today) {
        ++fields.tm_mday;
        ++fields.tm_wday;
    }
    fields.tm_min = alarm.minute;
    fields.tm_hour = alarm.hour;

    if (alarm.type == 0) {
        // On its date: the day this month or next, the month this year or next.
        if (alarm.day < fields.tm_mday) ++fields.tm_mon;
        fields.tm_mday = alarm.day;
        if (alarm.month > 0) {
            if (alarm.month - 1 < fields.tm_mon) ++fields.tm_year;
            fields.tm_mon = alarm.month - 1;
        }
    } else if (alarm.type == 1) {
        // On the first selected weekday from the candidate day; none selected stops eight days on.
        int bit = SUNDAY_BIT >> (fields.tm_wday % 7);
        int count = 0;
        while (!(alarm.week & bit) && count <= 7) {
            ++count;
            bit = bit == 1 ? SUNDAY_BIT : bit >> 1;
        }
        fields.tm_mday += count;
    }

    // The fields are normalised as the calendar carries them; the alarm's time of day is
    // the wall time of its own day, whatever the zone's offset there.
    const time_t due = FirstMomentShowing(fields);
    const long long minutes = static_cast<long long>(due) / 60;
    result.minute = static_cast<int32_t>(std::clamp<long long>(minutes, INT32_MIN, INT32_MAX));
    return result;
}

DueMinute ComputeNextAlarmTime(int index) {
    const DueMinute due = ComputeDueMinute(index, false);
    // Today's time of day already shown: after the clocks went back, the wall time that comes
    // round again is not due a second time that day.
    if (due.today && due.minute <= clockState.clockTime / 60) return ComputeDueMinute(index, true);
    return due;
}

// Whether kept was computed from the inputs that give alarm its due minute now.
bool StillHolds(const KeptAlarmTime& kept, const AlarmEntry& alarm, int32_t clockMinute) {
    return kept.valid && kept.clockMinute == clockMinute && kept.type == alarm.type && kept.month == alarm.month &&
           kept.day == alarm.day && kept.hour == alarm.hour && kept.minute == alarm.minute &&
           kept.week == alarm.week;
}

}  // namespace

int32_t NextAlarmTime(int index) { return ComputeNextAlarmTime(index).minute; }

uint64_t TimeZoneKey() {
    const char* zone = std::getenv("TZ");
    if (zone == nullptr) return 1;  // unset: the system's zone
    // FNV-1a, 64 bits.
    uint64_t hash = 14695981039346656037ULL;
    for (const char* c = zone; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
    return hash > 1 ? hash : hash + 2;
}

int32_t KeptNextAlarmTime(int index, uint64_t zone) {
    ClockState& c = clockState;
    if (zone != c.keptAlarmZone) {
        ForgetAlarmTimes();
        c.keptAlarmZone = zone;
    }
    const AlarmEntry& alarm = c.alarms[index];
    KeptAlarmTime& kept = c.keptAlarmTimes[index];
    const int32_t clockMinute = c.clockTime / 60;
    if (StillHolds(kept, alarm, clockMinute)) return kept.next;
    const DueMinute due = ComputeNextAlarmTime(index);
    // Reused only where the local minute starts with the clock's: elsewhere two ticks of one
    // clock minute can fall in two local minutes.
    kept = {due.wholeOffset, clockMinute, alarm.type, alarm.month, alarm.day, alarm.hour, alarm.minute, alarm.week,
            due.minute};
    return due.minute;
}

void ForgetAlarmTimes() {
    for (KeptAlarmTime& kept : clockState.keptAlarmTimes) kept.valid = false;
}

int16_t WeekdayOfMinute(int32_t minute) {
    const time_t seconds = static_cast<time_t>(minute) * 60;
    tm fields{};
    if (localtime_r(&seconds, &fields) == nullptr) return 0;
    return static_cast<int16_t>(fields.tm_wday);
}
