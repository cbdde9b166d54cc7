// The adjust-time dialog: six pairs of arrows step the clock's own time by a second, minute,
// hour, day, month (30 days) or year (360 days); "&Pause" holds it while it is set, "&Set to
// computer clock" drops the offset, OK keeps the new time and Cancel puts everything back.
// While it is open, adjustMode keeps the tick from spending wind or sounding anything.
#include <cstdint>

#include "clock/state.h"
#include "clock/time_scale.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "events/alarm_time.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

using namespace adjust_ids;

// Each arrow pair and its step in seconds.
struct ArrowStep {
    int control;
    int32_t seconds;
};
constexpr ArrowStep ARROW_STEPS[] = {
    {SECOND_ARROWS, 1},               // "sec"
    {MINUTE_ARROWS, 60},              // "min"
    {HOUR_ARROWS, 3600},              // "hour"
    {DAY_ARROWS, 86400},              // "date"
    {MONTH_ARROWS, 2592000},          // "mon": 30 days
    {YEAR_ARROWS, 31104000},          // "year": 12 x 30 days
};

int32_t StepOfControl(int control) {
    for (const ArrowStep& arrow : ARROW_STEPS) {
        if (arrow.control == control) return arrow.seconds;
    }
    return 0;
}

bool WithinClockRange(int64_t time) { return time >= 0 && time <= latestTime; }

void OpenAdjustTime(HWND dialog, AdjustTimeRecord& adjustDialog) {
    ClockState& c = clockState;
    PlaceDialog(dialog);
    c.adjustMode = ADJUST_OPEN;
    adjustDialog = {c.neji, c.defTime, c.endTime, 0};
    RefreshClockWindow(dialog, FALSE);
}

BOOL StepClock(HWND dialog, WPARAM code, HWND scrollBar) {
    ClockState& c = clockState;
    // Up is later, down is earlier; nothing else counts.
    int direction = 0;
    if (code == SB_LINEUP || code == SB_PAGEUP) {
        direction = 1;
    } else if (code == SB_LINEDOWN || code == SB_PAGEDOWN) {
        direction = -1;
    } else {
        return FALSE;
    }
    // Marked changed, so that the next tick paints the new time once.
    c.adjustMode = ADJUST_CHANGED;
    // A stopped clock moves its stop time, a running one its offset, within the range.
    const int64_t step = static_cast<int64_t>(direction) * StepOfControl(GetDlgCtrlID(scrollBar));
    if (step != 0) {
        if (c.neji == 0) {
            if (WithinClockRange(c.endTime + step)) c.endTime = static_cast<int32_t>(c.endTime + step);
        } else if (WithinClockRange(c.clockTime + step)) {
            c.defTime = static_cast<int32_t>(c.defTime + step);
        }
    }
    // Repainted even when the step was refused.
    RefreshClockWindow(dialog, FALSE);
    return TRUE;
}

void TogglePause(AdjustTimeRecord& adjustDialog) {
    adjustDialog.pause = static_cast<int16_t>((adjustDialog.pause + 1) % 2);
    clockState.neji = adjustDialog.pause ? 0 : adjustDialog.neji;
}

void SetToComputerClock(HWND dialog) {
    ClockState& c = clockState;
    c.clockTime = ComputerTimeOnScale();
    c.endTime = c.clockTime;
    c.defTime = 0;
    RefreshClockWindow(dialog, FALSE);
}

void ConfirmAdjustTime(HWND dialog, const AdjustTimeRecord& adjustDialog) {
    ClockState& c = clockState;
    // The dialog closes first.
    EndDialog(dialog, DIALOG_RESULT);
    // The reserve comes back, which also ends a pause.
    c.neji = adjustDialog.neji;
    c.adjustMode = ADJUST_CLOSED;
    // The alarms follow the new time, so none passed over sounds.
    c.clockTime = ClockTimeFrom(GetComputerTime(), c.defTime);
    for (int i = 0; i < ALARM_COUNT; ++i) c.alarms[i].next = NextAlarmTime(i);
    // The new time and the alarms are saved, and the face shows them.
    SaveWindowSettings();
    SaveAlarmSettings();
    RefreshClockWindow(dialog, FALSE);
}

void CancelAdjustTime(HWND dialog, const AdjustTimeRecord& adjustDialog) {
    ClockState& c = clockState;
    c.defTime = adjustDialog.defTime;
    c.endTime = adjustDialog.endTime;
    EndDialog(dialog, DIALOG_RESULT);
    c.neji = adjustDialog.neji;
    c.adjustMode = ADJUST_CLOSED;
    RefreshClockWindow(dialog, FALSE);
}

}  // namespace

BOOL AdjustTimeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AdjustTimeRecord* const d = DialogRecord<AdjustTimeRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        OpenAdjustTime(dialog, *d);
        return TRUE;
    case WM_CTLCOLOR:
        return AnswerDialogColor(wParam, lParam);
    case WM_VSCROLL:
        return StepClock(dialog, wParam, HWND(HIWORD(static_cast<DWORD>(lParam))));
    case WM_COMMAND:
        switch (wParam) {
        case PAUSE:
            TogglePause(*d);
            return TRUE;
        case SET_TO_COMPUTER_CLOCK:
            SetToComputerClock(dialog);
            return TRUE;
        case IDOK:
            ConfirmAdjustTime(dialog, *d);
            return TRUE;
        case IDCANCEL:
            CancelAdjustTime(dialog, *d);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        CancelAdjustTime(dialog, *d);
        return TRUE;
    default:
        return FALSE;
    }
}
