// The settings file RURUDORO.INI: section RurUdoro (window, appearance, mechanism) and
// section ALARM (signals, timer, the ten alarms), moved between the file and clockState.
#pragma once

#include <cstdint>

inline constexpr const char* SETTINGS_FILE = "RURUDORO.INI";
inline constexpr const char* WINDOW_SECTION = "RurUdoro";
inline constexpr const char* ALARM_SECTION = "ALARM";

// Text sizes of the reads, terminator included.
inline constexpr int NUMBER_TEXT_SIZE = 20;      // longs, colours, "WeekNeji", "Next"
inline constexpr int ALARM_TIME_TEXT_SIZE = 30;  // "AlarmnTime"

void LoadWindowSettings();
void LoadAlarmSettings();

// Each save writes its section in one replacement of the file and returns whether the file
// now holds it. A failed save leaves the file as it was and the values in memory, for the next
// save to try again; the platform says on stderr, once for each problem, which file it could
// not write and why, so the clock adds no line of its own.
bool SaveWindowSettings();
bool SaveAlarmSettings();

// Shared by the loads: the number rule (blanks, an optional sign, digits up to the first
// non-digit, accumulated in 32 bits; no digits give 0) on a terminated text.
int32_t ReadSettingNumber(const char* text);

// For texts of several numbers: the number after the first separator in text (nullptr: none
// left) and where the search for the next separator starts. A missing separator leaves this
// component and every later one 0, and nothing outside the text is read.
const char* ReadNumberAfter(const char* text, char separator, int16_t& component);
