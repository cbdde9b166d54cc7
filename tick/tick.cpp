#include "tick/tick.h"

#include "clock/state.h"
#include "events/alarms.h"
#include "events/countdown.h"
#include "events/signals.h"
#include "face/dust.h"
#include "face/paint.h"
#include "tick/hidden_gate.h"
#include "tick/time_model.h"

namespace {

// Steps 3 to 8: painting, with the books kept while its context is open, so that the
// countdown readout is drawn in the same context after the countdown has been counted.
void PaintAndKeepBooks(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint,
                       const TickGeometry& geometry) {
    // 3. What changed is painted, up to the second hand.
    FacePaint paint = PaintFace(hwnd, clientWidth, clientHeight, isPaint, geometry);
    // 4. The signal decisions, before this tick's values become the previous ones.
    ScheduleSignals(isPaint);
    // 5. The tick's pens and brushes go; the dust starts again from its first speck whenever
    // the face was redrawn.
    ReleaseFaceTools(paint);
    if (paint.redrawn && clockState.adjustMode == ADJUST_CLOSED) RestartDust();
    // 6. The mechanism's books.
    KeepClockBooks();
    // 7. The countdown, and its readout while one runs.
    CountDownTimer();
    PaintCountdownReadout(paint);
    // 8. The context goes.
    EndFacePaint(paint);
}

}  // namespace

void ClockTick(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint) {
    // 1. The geometry for this size.
    const TickGeometry geometry = PrepareTickGeometry(clientWidth, clientHeight);
    // 2. The clock's own time.
    AdvanceClockTime();
    PaintAndKeepBooks(hwnd, clientWidth, clientHeight, isPaint, geometry);
    // 9. The adjust-time dialog's change has now been painted once; while it is open the
    // tick goes no further.
    if (clockState.adjustMode == ADJUST_CHANGED) clockState.adjustMode = ADJUST_OPEN;
    if (clockState.adjustMode != ADJUST_CLOSED) return;
    // 10. A countdown that has run out is announced; its box runs the next ticks inside it.
    FinishTimer(hwnd);
    // 11. One pending signal sound; a signal A, or pattern 3's top of the hour, ends the tick.
    if (!PlayPendingSignal(isPaint)) return;
    // 12. The alarms.
    CheckAlarms(hwnd);
    // 13. The hidden-menu gate.
    UpdateHiddenGate();
}
