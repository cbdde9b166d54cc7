#include "clock/tick.h"

#include "app/commands.h"
#include "clock/state.h"
#include "events/alarms.h"
#include "events/countdown.h"
#include "events/signals.h"
#include "face/paint.h"

void ClockTick(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint) {
    // 1. The geometry for this size.
    const TickGeometry geometry = PrepareTickGeometry(clientWidth, clientHeight);
    // 2. The clock's own time.
    AdvanceClockTime();
    // 3 to 8. Painting, with the books kept inside it.
    PaintFace(hwnd, clientWidth, clientHeight, isPaint, geometry);
    // 9. The adjust-time dialog's change has now been painted once; while it is open the
    // tick goes no further.
    if (clockState.adjustMode == 2) clockState.adjustMode = 1;
    if (clockState.adjustMode != 0) return;
    // 10. A countdown that has run out is announced; its box runs the next ticks inside it.
    FinishTimer(hwnd);
    // 11. One pending signal sound; a signal A, or pattern 3's top of the hour, ends the tick.
    if (!PlayPendingSignal(isPaint)) return;
    // 12. The alarms.
    CheckAlarms(hwnd);
    // 13. The hidden-menu gate.
    UpdateHiddenGate();
}
