// The clock's heartbeat: one call per timer message and per paint message.
#pragma once

#include "platform/win16.h"

void ClockTick(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint);
// The time model: the computer's time, the offset, the spring, stopping, drift and range.
void AdvanceClockTime();
// The mechanism's counters and the previous-tick fields, after painting.
void KeepClockBooks();
