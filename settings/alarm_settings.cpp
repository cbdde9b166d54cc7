// Section ALARM: hourly signals, the countdown timer and the ten alarms.
#include <cstdio>
#include <cstring>

#include "clock/state.h"
#include "clock/time_scale.h"
#include "events/alarm_time.h"
#include "platform/win16.h"
#include "settings/settings.h"

namespace {

// Moves the signals, the timer and the alarms between the ALARM section and clockState. Small
// wrappers fix the section and file name, AlarmKey builds the key for one alarm's value, and
// ReadAlarm and WriteAlarm use the same suffixes, so a key changed in one must change in the
// other. Load and save each wrap their calls in one group object, which must live until the last
// call.
constexpr int ALARM_KEY_SIZE = 16;

// The cast keeps the low 16 bits: a stored 65537 is read as 1.
int16_t ReadInteger(const char* key, int defaultValue) {
    return static_cast<int16_t>(GetPrivateProfileInt(ALARM_SECTION, key, defaultValue, SETTINGS_FILE));
}

// A text field is read to its capacity, the terminator included, so that whatever a save
// wrote from it reads back whole; a longer text in the file is cut between characters.
template <size_t N>
void ReadField(const char* key, char (&field)[N]) {
    GetPrivateProfileString(ALARM_SECTION, key, "", field, N, SETTINGS_FILE);
}

void WriteInteger(const char* key, int value) {
    char text[NUMBER_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(ALARM_SECTION, key, text, SETTINGS_FILE);
}

void WriteText(const char* key, const char* text) {
    WritePrivateProfileString(ALARM_SECTION, key, text, SETTINGS_FILE);
}

// A text field is written up to its terminator, and never past its capacity.
template <size_t N>
void WriteField(const char* key, const char (&field)[N]) {
    char text[N + 1];
    const size_t length = strnlen(field, N);
    std::memcpy(text, field, length);
    text[length] = '\0';
    WriteText(key, text);
}

// "Alarm", the alarm's digit ((index + 1) mod 10, so alarm 10 is Alarm0), the suffix.
void AlarmKey(char key[ALARM_KEY_SIZE], int index, const char* suffix) {
    // Keys stay distinct for ten alarms at most; index 10 would give Alarm1 again. The longest key
    // here, "Alarm1Type", fits with room to spare.
    std::snprintf(key, ALARM_KEY_SIZE, "Alarm%d%s", (index + 1) % 10, suffix);
}

void ReadAlarm(int index) {
    AlarmEntry& alarm = clockState.alarms[index];
    char key[ALARM_KEY_SIZE];
    AlarmKey(key, index, "ON");
    alarm.on = ReadInteger(key, 0);
    AlarmKey(key, index, "Type");
    alarm.type = ReadInteger(key, 2);

    char time[ALARM_TIME_TEXT_SIZE];
    AlarmKey(key, index, "Time");
    GetPrivateProfileString(ALARM_SECTION, key, "0/0,0:0", time, sizeof time, SETTINGS_FILE);
    alarm.month = static_cast<int16_t>(ReadSettingNumber(time));
    const char* rest = ReadNumberAfter(time, '/', alarm.day);
    rest = ReadNumberAfter(rest, ',', alarm.hour);
    ReadNumberAfter(rest, ':', alarm.minute);

    AlarmKey(key, index, "Week");
    alarm.week = ReadInteger(key, 127);
    AlarmKey(key, index, "MES");
    ReadField(key, alarm.mes);
    AlarmKey(key, index, "WAV");
    ReadField(key, alarm.wav);

    char next[NUMBER_TEXT_SIZE];
    AlarmKey(key, index, "Next");
    GetPrivateProfileString(ALARM_SECTION, key, "0", next, sizeof next, SETTINGS_FILE);
    alarm.next = ReadSettingNumber(next);
    if (alarm.next == 0) alarm.next = NextAlarmTime(index);
}

void WriteAlarm(int index) {
    const AlarmEntry& alarm = clockState.alarms[index];
    char key[ALARM_KEY_SIZE];
    char text[ALARM_TIME_TEXT_SIZE];
    AlarmKey(key, index, "ON");
    WriteInteger(key, alarm.on);
    AlarmKey(key, index, "Type");
    WriteInteger(key, alarm.type);
    AlarmKey(key, index, "Time");
    // Four 16-bit values need at most 4 x 6 characters, three separators and the terminator, 28 in
    // all, within the 30 of text.
    std::snprintf(text, sizeof text, "%d/%d,%d:%d", alarm.month, alarm.day, alarm.hour, alarm.minute);
    WriteText(key, text);
    AlarmKey(key, index, "Week");
    WriteInteger(key, alarm.week);
    AlarmKey(key, index, "MES");
    WriteField(key, alarm.mes);
    AlarmKey(key, index, "WAV");
    WriteField(key, alarm.wav);
    AlarmKey(key, index, "Next");
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(alarm.next));
    WriteText(key, text);
}

}  // namespace

void LoadAlarmSettings() {
    // One reading of the file for the whole section.
    ProfileReadGroup group(SETTINGS_FILE);
    clockState.signalOn = ReadInteger("SignalON", 0);
    clockState.signalN = ReadInteger("SignalN", 0);
    if (clockState.signalOn == 2) {
        clockState.signalOn = 1;
        clockState.signalN = 1;
    }
    clockState.signalOn30 = ReadInteger("SignalON30", 0);
    ReadField("SignalWAV", clockState.signalWav);
    ReadField("SignalWAV3", clockState.signalWav3);
    clockState.timerTime = ReadInteger("TimerTime", 3);
    ReadField("TimerWAV", clockState.timerWav);

    clockState.clockTime = ComputerTimeOnScale();
    for (int index = 0; index < ALARM_COUNT; ++index) ReadAlarm(index);
}

bool SaveAlarmSettings() {
    // One replacement of the file for the whole section.
    ProfileWriteGroup group(SETTINGS_FILE);
    WriteInteger("SignalON", clockState.signalOn);
    WriteInteger("SignalN", clockState.signalN);
    WriteInteger("SignalON30", clockState.signalOn30);
    WriteField("SignalWAV", clockState.signalWav);
    WriteField("SignalWAV3", clockState.signalWav3);
    WriteInteger("TimerTime", clockState.timerTime);
    WriteField("TimerWAV", clockState.timerWav);
    for (int index = 0; index < ALARM_COUNT; ++index) WriteAlarm(index);
    // The result is that of the whole section; the single writes above are not checked.
    return group.Commit();
}
