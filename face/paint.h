// Painting the face, in steps the tick calls in its order: the face up to the second hand,
// the tick's pens and brushes released, the countdown readout, the context released. One
// device context serves them all.
#pragma once

#include "face/readouts.h"
#include "platform/win16.h"

// What the start of a tick works out from the client size, before the time advances.
struct TickGeometry {
    bool smallFace = false;
    int16_t w85 = 0;  // small-face hour hand and erasing pen width
    int16_t w60 = 0;  // small-face minute hand pen width
};

// Sets the three mark sizes of the face for this size and returns the rest.
TickGeometry PrepareTickGeometry(int16_t clientWidth, int16_t clientHeight);

// One tick's painting, from PaintFace to EndFacePaint.
struct FacePaint {
    HWND hwnd;
    bool isPaint = false;
    PAINTSTRUCT ps;
    HDC hdc;
    HPEN previousPen;      // the context's own, selected back by ReleaseFaceTools
    HBRUSH previousBrush{};  // none when the face was not drawn again: no brush was selected
    ReadoutColors readoutColors{};
    int halfWidth = 0;     // the face centre, device pixels
    int halfHeight = 0;
    bool redrawn = false;  // the face was drawn again: a paint call, a stopped countdown, a new minute
};

// The context (the paint context on a paint call), a full clear when one is due, the face
// again when due, and the second hand moved. The context stays open for the steps below.
FacePaint PaintFace(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint, const TickGeometry& geometry);
// The context's own pen and brush back; the last ones made for this tick go.
void ReleaseFaceTools(FacePaint& paint);
// The countdown readout, drawn on every tick while one runs.
void PaintCountdownReadout(const FacePaint& paint);
// Releases the context, ending the paint on a paint call.
void EndFacePaint(FacePaint& paint);

// Inverts the second hand the face shows (the one the last tick left) once more, in a DC
// whose origin is the face centre. What is drawn between two calls lies under the hand, as
// if it had been there when the hand was drawn, so that it shows in its own colours once
// the hand moves on. Without a hand yet, nothing.
void InvertShownSecondHand(HDC hdc);
