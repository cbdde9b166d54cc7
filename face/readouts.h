// The readouts: the date line above the face centre, the digital time line below it, the
// countdown in the bottom right corner, and the title of the minimised window.
#pragma once

#include <cstdint>

#include "platform/win16.h"

// Room for any readout text with its terminator.
inline constexpr int READOUT_SIZE = 64;
inline constexpr int ICON_TITLE_SIZE = 36;

void MakeDateLine(char* text);
void MakeTimeLine(char* text);
void MakeTimerLine(char* text, int16_t timerLeft);
