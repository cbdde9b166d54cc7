// FIXME: until the settings file is read and written, loading gives the defaults and
// saving keeps nothing.
#include <cstring>

#include "clock/state.h"
#include "settings/settings.h"

// Fills clockState with fixed starting values and the computer's present time, touching no file.
// The numbers repeat the key defaults in settings/window_settings.cpp and
// settings/alarm_settings.cpp, so a default changed there has to change here too.
void LoadWindowSettings() {
    ClockState& c = clockState;
    c.xPosi = 30;
    c.yPosi = 80;
    c.xSize = 300;
    c.ySize = 240;
    c.dateStyle = 1;
    c.timeStyle = 1;
    c.frameStyle = 0;
    c.showState = 0;
    c.topMost = 0;
    c.colors[COLOR_BACK] = {192, 192, 192};
    c.colors[COLOR_HAND] = {0, 0, 0};
    c.colors[COLOR_DIAL] = {0, 0, 128};
    c.colors[COLOR_DIAL5] = {0, 128, 128};
    c.colors[COLOR_CHAR] = {128, 0, 0};
    c.gomi = 0;
    c.neji = 100000;
    c.clsTime = 0;
    c.defTime = 0;
    c.endTime = GetComputerTime();
    c.italic = 0;
    c.underline = 0;
    c.bold = 0;
    c.windMode = 0;
}

void SaveWindowSettings() {}

void LoadAlarmSettings() {
    ClockState& c = clockState;
    c.signalOn = 0;
    c.signalN = 0;
    c.signalOn30 = 0;
    // A terminator in the first place makes the whole text empty.
    c.signalWav[0] = '\0';
    c.signalWav3[0] = '\0';
    c.timerTime = 3;
    c.timerWav[0] = '\0';
    c.clockTime = GetComputerTime();
    for (AlarmEntry& a : c.alarms) {
        // Clears the entry first, so the two values that are not zero must be set after it.
        a = AlarmEntry{};
        a.type = 2;
        a.week = 127;
    }
}

void SaveAlarmSettings() {}
