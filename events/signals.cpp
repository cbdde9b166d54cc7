#include "events/signals.h"

#include "clock/state.h"
#include "events/sound.h"

namespace {

// Patterns of signalN.
constexpr int16_t PATTERN_ONCE = 0;       // one A at the top of the hour
constexpr int16_t PATTERN_HOURS = 1;      // A as often as the hour on a 12-hour dial
constexpr int16_t PATTERN_RUN_UP = 2;     // B at seconds 57, 58, 59, then A
constexpr int16_t PATTERN_EARLY = 3;      // one A at second 57 of minute 59 only

}  // namespace

void ScheduleSignals(bool isPaint) {
    ClockState& c = clockState;
    if (c.signalOn == 0 || isPaint) return;
    // The top of the hour: the dial hour changed (the first tick's -1 counts as hour 0)
    // and it is minute 0. Requests are set, never added to.
    if (c.hourPos / 5 != c.prevHourPos / 5 && c.minute == 0) {
        if (c.signalN == PATTERN_ONCE || c.signalN == PATTERN_RUN_UP) {
            c.pendingSignalA = 1;
        } else if (c.signalN == PATTERN_HOURS) {
            const int16_t dialHour = static_cast<int16_t>(c.hour % 12);
            c.pendingSignalA = dialHour == 0 ? 12 : dialHour;
        }
    }
    // The half hour.
    if (c.signalOn30 != 0 && c.second == 0 && c.minute == 30) c.pendingSignalB = 1;
    // The run-ups in the last seconds of the hour.
    if (c.signalN == PATTERN_RUN_UP && c.minute == 59 && c.second >= 57 && c.second <= 59) c.pendingSignalB = 1;
    if (c.signalN == PATTERN_EARLY && c.minute == 59 && c.second == 57) c.pendingSignalA = 1;
}

bool PlayPendingSignal(bool isPaint) {
    ClockState& c = clockState;
    // A first, and nothing else in this tick.
    if (c.pendingSignalA != 0) {
        PlayEventSound(c.signalWav);
        --c.pendingSignalA;
        return false;
    }
    // Then B.
    if (c.pendingSignalB != 0) {
        PlayEventSound(c.signalWav3);
        --c.pendingSignalB;
    }
    // The early pattern leaves the alarms out at the top of the hour.
    return !(c.signalOn != 0 && c.signalN == PATTERN_EARLY && !isPaint && c.minute == 0 && c.second == 0);
}
