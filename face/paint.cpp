// The painting step of the tick: the device context, and telling the dust when to start
// again. The mechanism's books are kept inside it, after the drawing and before release.
#include "face/paint.h"

#include <algorithm>
#include <cmath>

#include "clock/state.h"
#include "clock/tick.h"
#include "face/geometry.h"

TickGeometry PrepareTickGeometry(int16_t clientWidth, int16_t clientHeight) {
    const int smaller = std::min<int>(clientWidth, clientHeight);
    faceGeometry.cardinalLength = static_cast<int16_t>(smaller / 7);
    faceGeometry.hourMarkHalf = static_cast<int16_t>(smaller / 100 + 1);
    faceGeometry.minuteMarkHalf = static_cast<int16_t>(smaller / 250 + 1);
    TickGeometry g;
    g.smallFace = clientWidth < SMALL_FACE_LIMIT || clientHeight < SMALL_FACE_LIMIT;
    g.w85 = static_cast<int16_t>(std::trunc(SMALL_HOUR_PEN * faceGeometry.scale));
    g.w60 = static_cast<int16_t>(std::trunc(SMALL_MINUTE_PEN * faceGeometry.scale));
    return g;
}

void PaintFace(HWND hwnd, int16_t, int16_t, bool isPaint, const TickGeometry&) {
    ClockState& c = clockState;
    // 1. The context: the paint one for a paint message, the window's own for a timer.
    PAINTSTRUCT ps;
    HDC hdc = isPaint ? BeginPaint(hwnd, &ps) : GetDC(hwnd);
    const bool fullRedraw = c.timerLeft == TIMER_STOPPED;
    const bool minuteChanged = c.clockTime / 60 != c.prevClockTime / 60;
    // FIXME: the face itself (marks, hands, readouts) is drawn here once the drawing
    // primitives exist.
    // 15. The dust starts again from its first speck whenever the face was redrawn.
    if ((isPaint || fullRedraw || minuteChanged) && c.adjustMode == 0) c.specksDrawn = 0;
    // 16. The mechanism's books.
    KeepClockBooks();
    // 18. Release the context.
    if (isPaint) {
        EndPaint(hwnd, &ps);
    } else {
        ReleaseDC(hwnd, hdc);
    }
}
