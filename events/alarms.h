// The ten alarms: each tick's check announces the due ones and moves every due minute on.
#pragma once

#include "platform/win16.h"

// Tests each alarm in turn; a due one plays its sound and shows its box (owned by hwnd)
// after its next due minute has been moved on, so that the ticks that run while the box is
// open do not announce it again. Every alarm's due minute is recomputed.
void CheckAlarms(HWND hwnd);

// The box's text and caption for alarm index (0..9), as announced now. Buffers of at least
// ALARM_TEXT_SIZE and ALARM_CAPTION_SIZE bytes.
inline constexpr int ALARM_TEXT_SIZE = 160;
inline constexpr int ALARM_CAPTION_SIZE = 32;
void ComposeAlarmText(int index, char* text, char* caption);
