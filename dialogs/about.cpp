// The About box: the program's name, its two icons, the version and two credits lines. Its
// OK counts confirmations for the hidden menu gate; Esc and the close box do not.
#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"

namespace {

constexpr int16_t ABOUT_COUNT_CYCLE = 5;  // aboutCount runs 0..4

}  // namespace

BOOL AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        PlaceDialog(dialog);
        return TRUE;
    case WM_CTLCOLOR:
        return AnswerDialogColor(wParam, lParam);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            clockState.aboutCount = static_cast<int16_t>((clockState.aboutCount + 1) % ABOUT_COUNT_CYCLE);
            EndDialog(dialog, DIALOG_RESULT);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, DIALOG_RESULT);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, DIALOG_RESULT);
        return TRUE;
    default:
        return FALSE;
    }
}
