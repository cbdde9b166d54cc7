#include "events/countdown.h"

#include "clock/state.h"
#include "events/sound.h"
#include "res/names.h"

void CountDownTimer() {
    ClockState& c = clockState;
    // Seconds left. The difference is taken whole, so a clock set back by more than a
    // 16-bit count cannot wrap into the running range or onto a state value.
    if (c.timerLeft <= TIMER_RUNNING_MAX) {
        const int64_t left = static_cast<int64_t>(c.timerEnd) - c.clockTime;
        if (left < 0) {
            c.timerLeft = 0;
        } else if (left > TIMER_RUNNING_MAX) {
            c.timerLeft = TIMER_OUT_OF_RANGE;
        } else {
            c.timerLeft = static_cast<int16_t>(left);
        }
    }
    // A stopped countdown is cleared from the face by this tick's full repaint.
    if (c.timerLeft == TIMER_STOPPED) c.timerLeft = TIMER_IDLE;
}

void FinishTimer(HWND hwnd) {
    ClockState& c = clockState;
    const int16_t earliest = static_cast<int16_t>(-60 * c.timerMinutes);
    if (c.timerLeft > 0 || c.timerLeft < earliest) return;
    // The announcement.
    char text[64];
    char caption[32];
    wsprintf(text, "%d minutes have elapsed.", c.timerMinutes);
    wsprintf(caption, "%s - Timer", PRODUCT_NAME);
    // Ringing keeps the ticks under the box from counting or announcing again.
    c.timerLeft = TIMER_RINGING;
    // The sound starts, then the box waits for the user.
    PlayEventSound(c.timerWav);
    MessageBox(hwnd, text, caption, MB_ICONINFORMATION | MB_OK);
    // The next tick repaints the face without the readout.
    c.timerLeft = TIMER_STOPPED;
}
