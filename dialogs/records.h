// What each dialog keeps while it is open: a record made fresh at each opening and kept with
// the dialog's window (see DialogRecord in conventions.h), never in the file's own variables.
#pragma once

#include <cstdint>

#include "clock/state.h"
#include "dialogs/wav_browse.h"

// One alarm as the alarm dialog edits it.
inline constexpr int ALARM_NUMBER_FIELDS = 4;  // month, day, hour, minute
struct AlarmWork {
    int16_t armed = 0;
    int16_t passed = 0;
    int16_t kind = 0;
    int16_t numbers[ALARM_NUMBER_FIELDS] = {};
    int16_t week = 0;
    char mes[ALARM_MESSAGE_SIZE] = {};
    char wav[WAV_PATH_SIZE] = {};
};
struct AlarmRecord {
    AlarmWork work[ALARM_COUNT];  // all ten, copied back on OK
    WavBrowseBuffers browse;
};

struct SignalWork {
    int16_t signalOn = 0;
    int16_t signalN = 0;
    int16_t signalOn30 = 0;
    char wavA[WAV_PATH_SIZE] = {};
    char wavB[WAV_PATH_SIZE] = {};
};
struct SignalRecord {
    SignalWork work;
    WavBrowseBuffers browse;
};

struct TimerWork {
    int16_t minutes = 0;
    char wav[WAV_PATH_SIZE] = {};
};
struct TimerRecord {
    TimerWork work;
    WavBrowseBuffers browse;
};

// The colour dialog changes the live colours; Cancel puts these back.
struct ColorRecord {
    ColorValue savedColors[COLOR_SLOTS] = {};
};

struct WindRecord {
    HWND key;
    HWND gauge;
    bool wound = false;  // "&Wind" was pressed, capped or not
};

// The adjust-time dialog's values for Cancel, and the pause.
struct AdjustTimeRecord {
    int32_t neji = 0;
    int32_t defTime = 0;
    int32_t endTime = 0;
    int16_t pause = 0;  // 0 or 1
};

// The five choices as the characters dialog found them, for Cancel.
struct CharactersRecord {
    int16_t dateStyle = 0;
    int16_t timeStyle = 0;
    int16_t underline = 0;
    int16_t italic = 0;
    int16_t bold = 0;
};
