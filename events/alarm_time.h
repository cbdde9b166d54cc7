// When an alarm is next due, and the weekday of a due minute.
#pragma once

#include <cstdint>

// The first minute after the minute of clockState.clockTime that matches alarm index (0..9):
// its time of day today or, when that is not later, tomorrow; moved to its date or to the first
// selected weekday. A wall time is due at the first moment the local clock shows it: the
// earlier showing on the day the clocks go back (and not again that day), the moment of the
// jump for a time the clocks skip. Minutes since 1970 (seconds / 60). Changes nothing.
int32_t NextAlarmTime(int index);

// What names the zone's rules now: a hash of TZ (never 0). A change of the file that a name
// stands for leaves it as it is: ForgetAlarmTimes tells that.
uint64_t TimeZoneKey();

// NextAlarmTime(index), computed again only when something it depends on has changed since
// clockState.keptAlarmTimes last took it: the alarm's fields that decide it, the clock's
// minute, the zone (zone, from TimeZoneKey). In a zone whose offset is not a whole number of
// minutes the local minute does not start with the clock's, and it is always computed.
int32_t KeptNextAlarmTime(int index, uint64_t zone);

// The kept due minutes are computed again at their next use: the zone's rules have changed.
void ForgetAlarmTimes();

// The weekday (0 = Sunday) of a due minute, by localtime. A minute whose seconds fall outside
// the 32-bit time range still gives a weekday of its own rather than failing.
int16_t WeekdayOfMinute(int32_t minute);
