// The clock's heartbeat: one call per timer message and per paint message. It holds the
// tick's steps in their order and calls into the face, the events and the settings for them.
#pragma once

#include "platform/win16.h"

void ClockTick(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint);
