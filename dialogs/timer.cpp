// The timer dialog: starts a countdown for the field's minutes or one of four quick lengths,
// stops a running one, and keeps the minutes and the sound as the new defaults.
#include <cstring>

#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "dialogs/wav_browse.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

using namespace timer_ids;
constexpr int16_t QUICK_MINUTES[] = {1, 3, 5, 10};
constexpr int16_t MOST_MINUTES = 99;

void OpenTimer(HWND dialog, TimerWork& work) {
    const ClockState& c = clockState;
    PlaceDialog(dialog);
    InitWavBrowse(dialog);
    std::memcpy(work.wav, c.timerWav, WAV_PATH_SIZE);
    work.minutes = c.timerTime;
    SetDlgItemInt(dialog, MINUTES_FIELD, static_cast<UINT>(work.minutes), TRUE);
    SetDlgItemText(dialog, PATH_FIELD, work.wav);
    SendDlgItemMessage(dialog, PATH_FIELD, EM_LIMITTEXT, WAV_PATH_SIZE, 0);
    if (c.timerLeft <= TIMER_RUNNING_MAX) EnableWindow(GetDlgItem(dialog, STOP_BUTTON), TRUE);
}

int16_t WithinRange(int16_t minutes) {
    if (minutes <= 0) minutes = 1;
    if (minutes > MOST_MINUTES) minutes = MOST_MINUTES;
    return minutes;
}

// Clamped only when the field is left; every other notification takes the text as it stands.
void MinutesChanged(HWND dialog, TimerWork& work, WORD notification) {
    if (notification == EN_KILLFOCUS) {
        work.minutes = WithinRange(work.minutes);
        SetDlgItemInt(dialog, MINUTES_FIELD, static_cast<UINT>(work.minutes), FALSE);
    } else {
        work.minutes = static_cast<int16_t>(GetDlgItemInt(dialog, MINUTES_FIELD, nullptr, FALSE));
    }
}

void ConfirmTimer(HWND dialog, const TimerWork& work) {
    clockState.timerTime = work.minutes;
    std::memcpy(clockState.timerWav, work.wav, WAV_PATH_SIZE);
    SaveAlarmSettings();
    EndDialog(dialog, DIALOG_RESULT);
}

// A stopped timer waits for the tick to clear its readout: no start until then.
void StartTimer(HWND dialog, const TimerWork& work, int16_t minutes) {
    ClockState& c = clockState;
    c.timerMinutes = minutes;
    if (c.timerLeft != TIMER_STOPPED) {
        // A start that reaches the button with the field still focused (a mnemonic) has not
        // been clamped yet; the countdown keeps to its running range all the same.
        c.timerMinutes = WithinRange(c.timerMinutes);
        c.timerLeft = static_cast<int16_t>(c.timerMinutes * 60);
        c.timerEnd = c.clockTime + c.timerLeft;
    }
    ConfirmTimer(dialog, work);
}

}  // namespace

BOOL TimerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    TimerRecord* const d = DialogRecord<TimerRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    TimerWork& work = d->work;
    const int id = wParam;
    switch (message) {
    case WM_INITDIALOG:
        OpenTimer(dialog, work);
        return TRUE;
    case WM_CTLCOLOR:
        return AnswerDialogColor(wParam, lParam);
    case WM_COMMAND:
        switch (id) {
        case MINUTES_FIELD: MinutesChanged(dialog, work, HIWORD(static_cast<DWORD>(lParam))); return TRUE;
        case START_BUTTON: StartTimer(dialog, work, work.minutes); return TRUE;
        case STOP_BUTTON:
            clockState.timerLeft = TIMER_STOPPED;
            EndDialog(dialog, DIALOG_RESULT);
            return TRUE;
        case IDOK: ConfirmTimer(dialog, work); return TRUE;
        case PATH_FIELD: ReadPathField(dialog, id, work.wav); return TRUE;
        case BROWSE_BUTTON:
            char caption[WAV_CAPTION_SIZE];
            wsprintf(caption, "%s - Timer WAV Sound", PRODUCT_NAME);
            BrowseIntoField(dialog, d->browse, caption, work.wav, PATH_FIELD);
            return TRUE;
        case TEST_BUTTON: TestSound(work.wav); return TRUE;
        case IDCANCEL: EndDialog(dialog, DIALOG_RESULT); return TRUE;
        default:
            if (id < QUICK_1 || id > QUICK_10) return FALSE;
            StartTimer(dialog, work, QUICK_MINUTES[id - QUICK_1]);
            return TRUE;
        }
    case WM_CLOSE:
        EndDialog(dialog, DIALOG_RESULT);
        return TRUE;
    default:
        return FALSE;
    }
}
