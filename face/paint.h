// Painting the face inside the tick.
#pragma once

#include "platform/win16.h"

// What the start of a tick works out from the client size, before the time advances.
struct TickGeometry {
    bool smallFace = false;
    int16_t w85 = 0;  // small-face hour hand and erasing pen width
    int16_t w60 = 0;  // small-face minute hand pen width
};

// Sets the three mark sizes of the face for this size and returns the rest.
TickGeometry PrepareTickGeometry(int16_t clientWidth, int16_t clientHeight);

void PaintFace(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint, const TickGeometry& geometry);

// Inverts the second hand the face shows (the one the last tick left) once more, in a DC
// whose origin is the face centre. What is drawn between two calls lies under the hand, as
// if it had been there when the hand was drawn, so that it shows in its own colours once
// the hand moves on. Without a hand yet, nothing.
void InvertShownSecondHand(HDC hdc);
