// The hourly and half-hourly signals: what is due is recorded by ScheduleSignals, and
// PlayPendingSignal plays one pending sound a tick, A before B.
#pragma once

// Called in every tick after the second hand is painted and before the previous-tick fields
// take this tick's values. Decides nothing on a paint call.
void ScheduleSignals(bool isPaint);

// Plays at most one pending sound. False when the rest of the tick (the alarms) waits: a
// signal A played, or the early pattern's top of the hour on a timer call.
bool PlayPendingSignal(bool isPaint);
