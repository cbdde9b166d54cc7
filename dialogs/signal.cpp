// The signal dialog: whether the hourly signal sounds, its pattern, the half-hour signal and
// the two sounds, edited in a working copy that OK copies back and writes.
#include <cstring>

#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "dialogs/wav_browse.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

using namespace signal_ids;

// Takes the live settings into the working copy first, then sets each control from that copy, so
// what the user sees and what OK would store start out the same.
void OpenSignal(HWND dialog, SignalWork& work) {
    const ClockState& c = clockState;
    PlaceDialog(dialog);
    InitWavBrowse(dialog);
    work.signalOn = c.signalOn;
    work.signalN = c.signalN;
    work.signalOn30 = c.signalOn30;
    std::memcpy(work.wavA, c.signalWav, WAV_PATH_SIZE);
    std::memcpy(work.wavB, c.signalWav3, WAV_PATH_SIZE);
    CheckDlgButton(dialog, SIGNAL_ON_BOX, static_cast<UINT>(work.signalOn));
    // signalN counts from zero: 2 checks the button FIRST_PATTERN + 2, and the default branch of
    // SignalDlgProc subtracts FIRST_PATTERN again.
    CheckRadioButton(dialog, FIRST_PATTERN, LAST_PATTERN, FIRST_PATTERN + work.signalN);
    CheckDlgButton(dialog, HALF_HOUR_BOX, static_cast<UINT>(work.signalOn30));
    SetDlgItemText(dialog, SOUND_A_FIELD, work.wavA);
    SetDlgItemText(dialog, SOUND_B_FIELD, work.wavB);
    SendDlgItemMessage(dialog, SOUND_A_FIELD, EM_LIMITTEXT, WAV_PATH_SIZE, 0);
    SendDlgItemMessage(dialog, SOUND_B_FIELD, EM_LIMITTEXT, WAV_PATH_SIZE, 0);
}

// Turns 0 into 1 and 1 into 0, then sets the box from the flag, so the mark follows the working
// copy.
void ToggleFlag(HWND dialog, int id, int16_t& flag) {
    flag = static_cast<int16_t>((flag + 1) % 2);
    CheckDlgButton(dialog, id, static_cast<UINT>(flag));
}

// soundA has to pick the caption, path and field alike, or a chosen file would land in the other
// sound.
void Browse(HWND dialog, SignalRecord& d, bool soundA) {
    // wsprintf checks no size: the fixed text takes 23 characters and the terminator one, leaving
    // 26 of the 50 for PRODUCT_NAME.
    char caption[WAV_CAPTION_SIZE];
    wsprintf(caption, soundA ? "%s - Signal [A] WAV Sound" : "%s - Signal [B] WAV Sound", PRODUCT_NAME);
    BrowseIntoField(dialog, d.browse, caption, soundA ? d.work.wavA : d.work.wavB, soundA ? SOUND_A_FIELD : SOUND_B_FIELD);
}

// The one place here where edits reach clockState; they are copied before SaveAlarmSettings, which
// is handed no working copy.
void ConfirmSignal(HWND dialog, const SignalWork& work) {
    ClockState& c = clockState;
    c.signalOn = work.signalOn;
    c.signalN = work.signalN;
    c.signalOn30 = work.signalOn30;
    std::memcpy(c.signalWav, work.wavA, WAV_PATH_SIZE);
    std::memcpy(c.signalWav3, work.wavB, WAV_PATH_SIZE);
    SaveAlarmSettings();
    EndDialog(dialog, DIALOG_RESULT);
}

}  // namespace

BOOL SignalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    SignalRecord* const d = DialogRecord<SignalRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    SignalWork& work = d->work;
    const int id = wParam;
    switch (message) {
    case WM_INITDIALOG:
        OpenSignal(dialog, work);
        return TRUE;
    case WM_CTLCOLOR:
        return AnswerDialogColor(wParam, lParam);
    case WM_COMMAND:
        switch (id) {
        case SIGNAL_ON_BOX: ToggleFlag(dialog, id, work.signalOn); return TRUE;
        case HALF_HOUR_BOX: ToggleFlag(dialog, id, work.signalOn30); return TRUE;
        // Keeps the path current while the user types, so the test buttons and OK use it without
        // reading the field.
        case SOUND_A_FIELD: ReadPathField(dialog, id, work.wavA); return TRUE;
        case SOUND_B_FIELD: ReadPathField(dialog, id, work.wavB); return TRUE;
        case BROWSE_A: Browse(dialog, *d, true); return TRUE;
        case BROWSE_B: Browse(dialog, *d, false); return TRUE;
        case TEST_A: TestSound(work.wavA); return TRUE;
        case TEST_B: TestSound(work.wavB); return TRUE;
        case IDOK: ConfirmSignal(dialog, work); return TRUE;
        // Nothing needs undoing, as the edits so far are only in the record.
        case IDCANCEL: EndDialog(dialog, DIALOG_RESULT); return TRUE;
        default:
            // The pattern buttons need consecutive ids; this check keeps signalN between 0 and
            // LAST_PATTERN - FIRST_PATTERN.
            if (id < FIRST_PATTERN || id > LAST_PATTERN) return FALSE;
            work.signalN = static_cast<int16_t>(id - FIRST_PATTERN);
            CheckRadioButton(dialog, FIRST_PATTERN, LAST_PATTERN, id);
            return TRUE;
        }
    case WM_CLOSE:
        EndDialog(dialog, DIALOG_RESULT);
        return TRUE;
    default:
        return FALSE;
    }
}
