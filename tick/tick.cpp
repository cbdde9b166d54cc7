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

// Painting, with the books kept while its context is open, so that the
// countdown readout is drawn in the same context after the countdown has been counted.
void PaintAndKeepBooks(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint,
                       const TickGeometry& geometry) {
    // What changed is painted, up to the second hand.
    FacePaint paint = PaintFace(hwnd, clientWidth, clientHeight, isPaint, geometry);
    // The signal decisions, before this tick's values become the previous ones.
    ScheduleSignals(isPaint);
    // The tick's pens and brushes go; the dust starts again from its first speck whenever
    // the face was redrawn.
    ReleaseFaceTools(paint);
    if (paint.redrawn && clockState.adjustMode == ADJUST_CLOSED) RestartDust();
    // The mechanism's books.
    KeepClockBooks();
    // The countdown, and its readout while one runs.
    CountDownTimer();
    PaintCountdownReadout(paint);
    // The context goes.
    EndFacePaint(paint);
}

}  // namespace

void ClockTick(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint) {
    // The geometry for this size.
    const TickGeometry geometry = PrepareTickGeometry(clientWidth, clientHeight);
    // The clock's own time.
    AdvanceClockTime();
    PaintAndKeepBooks(hwnd, clientWidth, clientHeight, isPaint, geometry);
    // The adjust-time dialog's change has now been painted once; while it is open the
    // tick goes no further.
    if (clockState.adjustMode == ADJUST_CHANGED) clockState.adjustMode = ADJUST_OPEN;
    if (clockState.adjustMode != ADJUST_CLOSED) return;
    // A countdown that has run out is announced; its box runs the next ticks inside it.
    FinishTimer(hwnd);
    // One pending signal sound; a signal A, or the early pattern's top of the hour, ends the tick.
    if (!PlayPendingSignal(isPaint)) return;
    // The alarms.
    CheckAlarms(hwnd);
    // The hidden-menu gate.
    UpdateHiddenGate();
}
