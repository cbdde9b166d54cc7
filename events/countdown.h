// The countdown timer: counted on the clock's own time, announced once when it runs out.
#pragma once

#include "platform/win16.h"

// Where a countdown set back beyond the running range parks: above TIMER_RUNNING_MAX and none of the
// TIMER_ states, so that it is neither shown nor announced until started again.
inline constexpr int16_t TIMER_OUT_OF_RANGE = 32767;

// Every tick, after the books: the seconds left of a running countdown (never below 0),
// and a stopped one becomes idle.
void CountDownTimer();

// After painting, while the adjust-time dialog is closed: a countdown at 0 plays its sound
// and shows its box, owned by hwnd; it rings while the box is open, then stops.
void FinishTimer(HWND hwnd);
