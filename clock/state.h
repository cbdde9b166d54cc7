// The one record of everything the clock knows, and the named values of its modes: the
// settings, the running state (the clock's time and calendar fields now and at the previous
// tick, the counters, the events) and the shell's handles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win16.h"

inline constexpr int32_t latestTime = 2114380800;  // 2037-01-01 00:00:00 UTC

inline constexpr int32_t NEJI_CAPACITY_NORMAL = 120000;
inline constexpr int32_t NEJI_CAPACITY_WEEK = 840000;
inline constexpr int32_t NEJI_CAPACITY_YEAR = 36000000;

inline constexpr int16_t MAX_GOMI = 30000;  // the most dust the tick counts

// timerLeft: seconds left while a countdown runs (0 to TIMER_RUNNING_MAX), else a state.
inline constexpr int16_t TIMER_RUNNING_MAX = 6000;
inline constexpr int16_t TIMER_RINGING = 9997;
inline constexpr int16_t TIMER_STOPPED = 9998;
inline constexpr int16_t TIMER_IDLE = 9999;

// frameStyle: the window's frame.
inline constexpr int16_t FRAME_STANDARD = 0;       // caption and sizing border
inline constexpr int16_t FRAME_SIZING_BORDER = 1;  // a sizing border without a caption
inline constexpr int16_t FRAME_NONE = 2;
inline constexpr int16_t FRAME_KIND_COUNT = 3;

// showState: how the window was last shown.
inline constexpr int16_t SHOW_STATE_NORMAL = 0;
inline constexpr int16_t SHOW_STATE_MAXIMIZED = 1;
inline constexpr int16_t SHOW_STATE_MINIMIZED = 2;

// windMode: the spring, each with its capacity; the two long ones are also bits, as the
// commands that switch them toggle.
inline constexpr int16_t WIND_NORMAL = 0;
inline constexpr int16_t WIND_WEEK = 1;
inline constexpr int16_t WIND_YEAR = 2;

// adjustMode: the adjust-time dialog.
inline constexpr int16_t ADJUST_CLOSED = 0;
inline constexpr int16_t ADJUST_OPEN = 1;
inline constexpr int16_t ADJUST_CHANGED = 2;  // open, and it changed a value since the last tick

// hiddenGate: which of the popup menu's hidden items may open now.
inline constexpr int16_t HIDDEN_GATE_SHUT = 0;
inline constexpr int16_t HIDDEN_GATE_WEEK = 1;           // the one-week spring, with Shift
inline constexpr int16_t HIDDEN_GATE_WEEK_AND_YEAR = 2;  // also the one-year spring, with Ctrl

inline constexpr int COLOR_BACK = 0;
inline constexpr int COLOR_HAND = 1;
inline constexpr int COLOR_DIAL = 2;
inline constexpr int COLOR_DIAL5 = 3;
inline constexpr int COLOR_CHAR = 4;
inline constexpr int COLOR_SLOTS = 5;

inline constexpr int ALARM_COUNT = 10;
inline constexpr int WAV_PATH_SIZE = 260;
inline constexpr int ALARM_MESSAGE_SIZE = 81;

struct ColorValue {  // 0..255 each; only the low 8 bits count when painting
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
};

struct AlarmEntry {
    int16_t on = 0;      // bit 0 armed; bit 1 also sound when its time has passed
    int16_t type = 0;    // 0 on a date, 1 on weekdays, 2 every day
    int16_t month = 0;   // of a date alarm, 1..12, or 0 for every month
    int16_t day = 0;     // of a date alarm, day of the month
    int16_t hour = 0;    // 0..23
    int16_t minute = 0;  // 0..59
    int16_t week = 0;    // weekdays of a weekday alarm: 0x40 Sunday ... 0x01 Saturday
    char mes[ALARM_MESSAGE_SIZE] = {};  // the message shown when it goes off
    char wav[WAV_PATH_SIZE] = {};       // the sound file, empty for none
    int32_t next = 0;    // due time, minutes since 1970
};

// An alarm's due minute as last computed, with what it was computed from: the alarm's
// fields that decide it and the clock's minute. The zone it was computed in is kept once
// for all ten, in ClockState.
struct KeptAlarmTime {
    bool valid = false;      // false: compute it at the next use
    int32_t clockMinute = 0; // clockTime / 60 when computed
    int16_t type = 0;        // the alarm's fields as they were then
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t week = 0;
    int32_t next = 0;        // the due minute computed, minutes since 1970
};

// Where the face was drawn over the dust, in cells of 2^cellShift client pixels a side, one
// bit a cell, so that a pass of the dust need draw again only the specks lying there.
struct DustCover {
    bool whole = true;       // anything may have been drawn over: every speck is drawn again
    int16_t width = 0;       // the client area the cells cover, pixels
    int16_t height = 0;
    int16_t cellShift = 1;
    int16_t across = 0;      // cells in a row, and rows
    int16_t down = 0;
    int16_t rowWords = 0;    // 64-bit words in a row
    std::vector<uint64_t> cells;
};

// Where the specks of one series lie, made once per seed and face size so that a pass that
// restores only drawn-over cells visits only the specks near them: the generator's state
// before each speck, and the specks grouped by the tile holding their top-left corner.
struct DustSpeckIndex {
    uint16_t seed = 0;
    int16_t width = 0;           // the client area and scale it was made for
    int16_t height = 0;
    int32_t scaleKey = 0;
    int32_t specks = 0;          // specks indexed; states holds one more, the state after them
    int16_t tileShift = 5;
    int16_t across = 0;          // tiles in a row, and rows
    int16_t down = 0;
    int16_t reach = 0;           // the most a speck reaches right of or below its top-left, pixels
    std::vector<uint32_t> states;
    std::vector<uint32_t> tileStart;   // tile t's specks are tileSpecks[tileStart[t] .. tileStart[t + 1])
    std::vector<uint16_t> tileSpecks;  // speck numbers, in series order within a tile
    std::vector<uint64_t> visit;       // the current pass's specks to look at, a bit a speck
    int32_t visitNext = 0;             // the first speck not yet looked at
    bool visiting = false;             // the current pass takes its specks from visit
};

// The zone's offset from UTC as last found, with the span of moments it holds for.
struct KeptZoneOffset {
    bool valid = false;
    uint64_t zone = 0;   // the zone it was found in (a hash of TZ)
    int64_t from = 0;    // seconds since 1970 UTC, until excluded
    int64_t until = 0;
    int32_t offset = 0;  // seconds east of UTC
};

// Times are seconds on the scale of time() unless said otherwise; "the clock's time" is
// clockTime, the computer's time plus the offset. Widths are those of the stored values.
struct ClockState {
    // ---- Settings, section RurUdoro: the window and its looks ----
    int16_t xPosi = 0;       // saved window rectangle, outer frame: left, screen pixels
    int16_t yPosi = 0;       // top, screen pixels
    int16_t xSize = 0;       // width, pixels
    int16_t ySize = 0;       // height, pixels
    int16_t dateStyle = 0;   // style of the date line, 0..4, 0 none
    int16_t timeStyle = 0;   // style of the digital time line, 0..4, 0 none
    int16_t frameStyle = 0;  // FRAME_STANDARD, FRAME_SIZING_BORDER or FRAME_NONE
    int16_t showState = 0;   // SHOW_STATE_NORMAL, _MAXIMIZED or _MINIMIZED, as last shown
    int16_t topMost = 0;     // kept above other windows; any non-zero value is on
    ColorValue colors[COLOR_SLOTS] = {};  // by slot, COLOR_BACK to COLOR_CHAR
    int16_t italic = 0;      // readout font attributes, 0 or 1 each
    int16_t underline = 0;
    int16_t bold = 0;

    // ---- Settings, section RurUdoro: the mechanism ----
    int32_t neji = 0;                              // seconds of running left in the spring
    int32_t nejiCapacity = NEJI_CAPACITY_NORMAL;   // seconds the spring holds, by windMode
    int16_t windMode = 0;                          // WIND_NORMAL, WIND_WEEK or WIND_YEAR
    int32_t defTime = 0;   // offset added to the computer's time to give the clock's time
    int32_t endTime = 0;   // running: the clock's time at the last tick; standing: where it stands
    int16_t gomi = 0;      // specks of dust on the face, 0..MAX_GOMI as the tick counts them
    int32_t clsTime = 0;   // computer time of the last wipe (follows it while gomi is 0); seeds the dust

    // ---- Settings, section ALARM: signals, countdown, alarms ----
    int16_t signalOn = 0;                // hourly signals on, 0 or 1
    int16_t signalN = 0;                 // signal pattern, 0..3
    int16_t signalOn30 = 0;              // half-hour signal on, 0 or 1
    char signalWav[WAV_PATH_SIZE] = {};  // sound of signal A, empty for none
    char signalWav3[WAV_PATH_SIZE] = {}; // sound of signal B
    int16_t timerTime = 0;               // the countdown length last entered, minutes
    char timerWav[WAV_PATH_SIZE] = {};   // sound when a countdown runs out
    AlarmEntry alarms[ALARM_COUNT] = {}; // numbered 1..10 to the user

    // ---- Running state: the clock's time and its calendar fields (never saved) ----
    int32_t clockTime = 0;       // the time the clock shows, 0..latestTime after each tick
    int32_t prevClockTime = 0;   // clockTime at the end of the previous tick
    // clockTime's minute on the local wall clock, minutes since 1970, now and as the previous
    // tick left it: the face is drawn again when it changes, whatever the zone's offset.
    int64_t clockMinute = 0;
    int64_t prevClockMinute = INT64_MIN;
    KeptZoneOffset keptZoneOffset;
    int16_t year = 0;            // of clockTime: years since 1900 modulo 100
    int16_t month = 0;           // 1..12
    int16_t weekday = 0;         // 0..6, 0 Sunday
    int16_t day = 0;             // 1..31
    int16_t hour = 0;            // 0..23
    int16_t hourPos = 0;         // the hour hand's face point, 0..59
    int16_t minute = 0;          // 0..59
    int16_t second = 0;          // the second hand's, 0..59 (even only while the spring is weak)
    int16_t prevYear = -1;       // the six fields above as the previous tick left them;
    int16_t prevMonth = -1;      // -1 before the first tick
    int16_t prevDay = -1;
    int16_t prevHourPos = -1;
    int16_t prevMinute = -1;
    int16_t prevSecond = -1;
    int16_t tickCount = 0;       // ticks modulo 60; each wrap to 0 adds a speck of dust
    uint32_t randomState = 1;    // the random generator's state

    // ---- Running state: the mechanism and the events ----
    int16_t adjustMode = 0;      // ADJUST_CLOSED, ADJUST_OPEN or ADJUST_CHANGED
    int16_t specksDrawn = 0;     // specks drawn in this pass of the dust, 0..gomi + 1
    // The dust's passes. A pass that begins on a face holding the whole of the last pass,
    // drawn over since only where dustDrawnOver says, draws a speck again only where it
    // was drawn over (dustPassCover), and the specks the last pass lacked in full.
    DustCover dustDrawnOver;     // drawn over since this pass began
    DustCover dustPassCover;     // what this pass restores
    bool dustPassDone = false;   // the last pass drew its last speck and none began since
    uint16_t dustDoneSeed = 0;   // that pass's seed and speck count
    int16_t dustDoneSpecks = 0;
    DustSpeckIndex dustIndex;    // kept while there is dust
    int16_t timerLeft = TIMER_IDLE;  // countdown seconds left, 0..TIMER_RUNNING_MAX, or a TIMER_ state
    int32_t timerEnd = 0;        // the clock's time at which the running countdown ends
    int16_t timerMinutes = 0;    // the running countdown's length, minutes, for its message
    int16_t pendingSignalA = 0;  // sounds of signal A still to play, one a tick
    int16_t pendingSignalB = 0;  // sounds of signal B still to play
    // The alarms' due minutes as the tick last computed them, reused while nothing they
    // depend on has changed; keptAlarmZone names the zone they were computed in (a hash of
    // TZ, 0 before any).
    KeptAlarmTime keptAlarmTimes[ALARM_COUNT] = {};
    uint64_t keptAlarmZone = 0;

    // ---- Running state: the shell ----
    int16_t clientWidth = 0;      // the clock window's client area, pixels, from the last size change
    int16_t clientHeight = 0;
    int16_t hiddenGate = 0;       // HIDDEN_GATE_SHUT, _WEEK or _WEEK_AND_YEAR
    int16_t weekItemEnabled = 0;  // whether the hidden items were enabled when the popup last
    int16_t yearItemEnabled = 0;  // opened, 0 or 1
    int16_t aboutCount = 0;       // confirmations of the About box since the year item last opened

    // ---- Handles (run time) ----
    HWND colorDialog;             // the modeless colour dialog while it exists
    int16_t colorDialogOpen = 0;  // 1 from the colour dialog's start until it closes
    HINSTANCE appInstance;     // the running program, for resources and dialogs
    HMENU popupMenu;           // the first submenu of PopMenu
    HMENU systemMenu;          // the clock window's system menu, with the clock's additions
    HICON appIcon;             // "rurudoro", shown while a minimised clock is dragged
    HBITMAP tileBitmap;        // the 8 x 8 "wexbmp"
    HBRUSH dialogBrush;        // the pattern brush made from it, behind every dialog
    LOGFONT readoutFont;       // the readouts' font, filled before each use
    // What the readouts last covered, face-centre pixels (empty: nothing): the date and time
    // boxes are cleared at least that wide, and a countdown readout clears what its longer
    // predecessor covered.
    RECT dateLineBox;
    RECT timeLineBox;
    RECT timerReadoutBox;

    // ---- Settings read from WIN.INI [intl] (never saved) ----
    int16_t iDate = 0;       // date order
    int16_t timeFormat = 0;  // iTimePrefix x 2 + iTime, 0..3
    char sDate[2] = {};      // date separator
    char sTime[2] = {};      // time separator
    char s1159[5] = {};      // morning designator
    char s2359[5] = {};      // afternoon designator

    // ---- Dialog memory (run time): kept between openings of the dialogs ----
    int16_t windAngle = 30;  // the winding key's angle in the wind dialog, degrees
    int16_t colorSlot = 0;   // the colour dialog's slot, 0..4
    int16_t alarmIndex = 0;  // the alarm dialog's alarm, 0..9
};

// The program-wide instance.
extern ClockState clockState;
