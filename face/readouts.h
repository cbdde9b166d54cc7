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

struct ReadoutColors {
    COLORREF background;
    COLORREF character;
};

// The face's last layer: the date and time lines, in the DC whose origin is the face centre;
// a minimised clock without a countdown also puts the time line into its title.
void DrawFaceReadouts(HWND hwnd, HDC hdc, const ReadoutColors& colors, bool smallFace);
// The countdown in the bottom right corner, or in the title while minimised.
void DrawCountdownReadout(HWND hwnd, HDC hdc, const ReadoutColors& colors, int halfWidth, int halfHeight);
// The minimised window's title: the product name and a readout, wrapped if the user wants.
void SetIconTitle(HWND hwnd, const char* readout);
