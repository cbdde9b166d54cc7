/*
 * Picks one of three gate states from the clock's own time, not the computer's, and overwrites the
 * last one.
 */
#include "tick/hidden_gate.h"

#include "clock/state.h"

void UpdateHiddenGate() {
    ClockState& c = clockState;
    if (c.minute % 2 == 0) {
        c.hiddenGate = HIDDEN_GATE_SHUT;
    } else if (c.month == HIDDEN_GATE_MONTH && c.day == HIDDEN_GATE_DAY && c.hourPos % 2 == 1) {
        c.hiddenGate = HIDDEN_GATE_WEEK_AND_YEAR;
    } else {
        c.hiddenGate = HIDDEN_GATE_WEEK;
    }
}
