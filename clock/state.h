// The one record of everything the clock knows: its settings, the mechanism's state, the
// calendar fields now and at the previous tick, the counters, dialog memory and shell handles.
#pragma once

#include <cstdint>

#include "platform/win16.h"

inline constexpr int32_t latestTime = 2114380800;  // 2037-01-01 00:00:00 UTC

inline constexpr int32_t NEJI_CAPACITY_NORMAL = 120000;
inline constexpr int32_t NEJI_CAPACITY_WEEK = 840000;
inline constexpr int32_t NEJI_CAPACITY_YEAR = 36000000;

inline constexpr int16_t MAX_GOMI = 30000;  // the most dust the tick counts

inline constexpr int16_t TIMER_RINGING = 9997;
inline constexpr int16_t TIMER_STOPPED = 9998;
inline constexpr int16_t TIMER_IDLE = 9999;

inline constexpr int COLOR_BACK = 0;
inline constexpr int COLOR_HAND = 1;
inline constexpr int COLOR_DIAL = 2;
inline constexpr int COLOR_DIAL5 = 3;
inline constexpr int COLOR_CHAR = 4;
inline constexpr int COLOR_SLOTS = 5;

inline constexpr int ALARM_COUNT = 10;
inline constexpr int WAV_PATH_SIZE = 260;
inline constexpr int ALARM_MESSAGE_SIZE = 81;

struct ColorValue {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
};

struct AlarmEntry {
    int16_t on = 0;      // bit 0 armed; bit 1 also sound when its time has passed
    int16_t type = 0;    // 0 on a date, 1 on weekdays, 2 every day
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t week = 0;    // 0x40 Sunday ... 0x01 Saturday
    char mes[ALARM_MESSAGE_SIZE] = {};
    char wav[WAV_PATH_SIZE] = {};
    int32_t next = 0;    // due time, minutes since 1970
};

struct ClockState {
    // Window and appearance settings.
    int16_t xPosi = 0;
    int16_t yPosi = 0;
    int16_t xSize = 0;
    int16_t ySize = 0;
    int16_t dateStyle = 0;
    int16_t timeStyle = 0;
    int16_t frameStyle = 0;
    int16_t showState = 0;
    int16_t topMost = 0;
    ColorValue colors[COLOR_SLOTS] = {};
    int16_t italic = 0;
    int16_t underline = 0;
    int16_t bold = 0;

    // Mechanism settings.
    int32_t neji = 0;
    int32_t nejiCapacity = NEJI_CAPACITY_NORMAL;
    int16_t windMode = 0;
    int32_t defTime = 0;
    int32_t endTime = 0;
    int16_t gomi = 0;
    int32_t clsTime = 0;

    // Signal, timer and alarm settings.
    int16_t signalOn = 0;
    int16_t signalN = 0;
    int16_t signalOn30 = 0;
    char signalWav[WAV_PATH_SIZE] = {};
    char signalWav3[WAV_PATH_SIZE] = {};
    int16_t timerTime = 0;
    char timerWav[WAV_PATH_SIZE] = {};
    AlarmEntry alarms[ALARM_COUNT] = {};

    // Clock time and its calendar fields.
    int32_t clockTime = 0;
    int32_t prevClockTime = 0;
    int16_t year = 0;
    int16_t month = 0;
    int16_t weekday = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t hourPos = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int16_t prevYear = -1;
    int16_t prevMonth = -1;
    int16_t prevDay = -1;
    int16_t prevHourPos = -1;
    int16_t prevMinute = -1;
    int16_t prevSecond = -1;
    int16_t tickCount = 0;
    uint32_t randomState = 1;

    // Mechanism and event run-time state.
    int16_t adjustMode = 0;
    int16_t specksDrawn = 0;
    int16_t timerLeft = TIMER_IDLE;
    int32_t timerEnd = 0;
    int16_t timerMinutes = 0;
    int16_t pendingSignalA = 0;
    int16_t pendingSignalB = 0;

    // Shell state.
    int16_t clientWidth = 0;
    int16_t clientHeight = 0;
    int16_t hiddenGate = 0;
    int16_t weekItemEnabled = 0;
    int16_t yearItemEnabled = 0;
    int16_t aboutCount = 0;
    HWND colorDialog;
    int16_t colorDialogOpen = 0;
    HINSTANCE appInstance;
    HMENU popupMenu;
    HMENU systemMenu;
    HICON appIcon;
    HBITMAP tileBitmap;
    HBRUSH dialogBrush;
    LOGFONT readoutFont;
    // What the readouts last covered, face-centre pixels (empty: nothing): the date and time
    // boxes are cleared at least that wide, and a countdown readout clears what its longer
    // predecessor covered.
    RECT dateLineBox;
    RECT timeLineBox;
    RECT timerReadoutBox;

    // Regional formats.
    int16_t iDate = 0;
    int16_t timeFormat = 0;
    char sDate[2] = {};
    char sTime[2] = {};
    char s1159[5] = {};
    char s2359[5] = {};

    // Dialog memory.
    int16_t windAngle = 30;
    int16_t colorSlot = 0;
    int16_t alarmIndex = 0;
};

// The program-wide instance.
extern ClockState clockState;
