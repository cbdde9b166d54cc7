// The alarm dialog: the ten alarms edited one at a time in a working copy, chosen with a
// scroll bar; OK copies all ten back, schedules each again and writes them.
#include <cstdio>
#include <cstring>

#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "dialogs/wav_browse.h"
#include "events/alarm_time.h"
#include "res/ids.h"
#include "settings/settings.h"

namespace {

using namespace alarm_ids;
constexpr int MESSAGE_LIMIT = 80;
// Sunday is the highest of seven day bits and each later day lies one bit lower, so shifting by a
// box's distance from SUNDAY_BOX gives its bit: Sunday 0x40, Monday 0x20, Saturday 0x01.
constexpr int16_t SUNDAY_BIT = 0x40;
constexpr COLORREF SUNDAY_RED = RGB(255, 0, 0);
constexpr COLORREF SATURDAY_BLUE = RGB(0, 0, 255);

// These values index AlarmWork::numbers and are also added to FIRST_NUMBER to reach the edit
// fields, so the order here and the order of the control ids must stay the same.
enum NumberField { MONTH, DAY, HOUR, MINUTE, NUMBER_FIELDS };
static_assert(NUMBER_FIELDS == ALARM_NUMBER_FIELDS);

// Looks up alarmIndex at the moment of the call. A reference taken before the index moves still
// points at the earlier alarm.
AlarmWork& Shown(AlarmRecord& d) { return d.work[clockState.alarmIndex]; }

// How a number field shows its value; blank is what an empty month or day shows.
void ShowNumber(HWND dialog, AlarmRecord& d, int k, const char* blank) {
    const int16_t value = Shown(d).numbers[k];
    char text[16];
    // Zero or less means "not set" for a month or day, while hour 0 and minute 0 are real times
    // and are shown. With a null blank the control's text is left untouched.
    if ((k == MONTH || k == DAY) && value <= 0) {
        if (blank) SetDlgItemText(dialog, FIRST_NUMBER + k, blank);
        return;
    }
    // Minute 5 becomes "05", hour 5 becomes " 5".
    std::snprintf(text, sizeof text, k == MINUTE ? "%02d" : "%2d", value);
    SetDlgItemText(dialog, FIRST_NUMBER + k, text);
}

void CheckWeekdays(HWND dialog, AlarmRecord& d) {
    for (int id = SUNDAY_BOX; id <= SATURDAY_BOX; ++id) {
        // A week of 0x41 checks Sunday and Saturday and clears the five boxes between them.
        CheckDlgButton(dialog, id, (Shown(d).week & (SUNDAY_BIT >> (id - SUNDAY_BOX))) ? 1 : 0);
    }
}

// The alarm at alarmIndex; an empty month or day is left as it is on opening, two spaces
// after a move of the scroll bar.
void ShowAlarm(HWND dialog, AlarmRecord& d, bool opening) {
    const AlarmWork& a = Shown(d);
    CheckDlgButton(dialog, ARMED_BOX, static_cast<UINT>(a.armed));
    CheckDlgButton(dialog, PASSED_BOX, static_cast<UINT>(a.passed));
    char label[] = "&ALARM1:";
    // Position 6 is the digit in "&ALARM1:". Index 0 gives '1', index 8 gives '9', and the tenth
    // alarm, index 9, gives 10 % 10, so '0'.
    label[6] = static_cast<char>('0' + (clockState.alarmIndex + 1) % 10);
    SetDlgItemText(dialog, LABEL, label);
    CheckRadioButton(dialog, FIRST_KIND, LAST_KIND, FIRST_KIND + a.kind);
    for (int k = 0; k < NUMBER_FIELDS; ++k) ShowNumber(dialog, d, k, opening ? nullptr : "  ");
    CheckWeekdays(dialog, d);
    // Setting a field notifies, and a notification reads the field back: copy the texts
    // first so that neither field overwrites the other's source.
    char mes[ALARM_MESSAGE_SIZE];
    char wav[WAV_PATH_SIZE];
    std::memcpy(mes, a.mes, sizeof mes);
    std::memcpy(wav, a.wav, sizeof wav);
    SetDlgItemText(dialog, MESSAGE_FIELD, mes);
    SetDlgItemText(dialog, PATH_FIELD, wav);
}

// Fills the working copy from the live alarms, which then stay unchanged until ConfirmAlarms. That
// is why Cancel has nothing to restore.
void OpenAlarms(HWND dialog, AlarmRecord& d) {
    ClockState& c = clockState;
    PlaceDialog(dialog);
    InitWavBrowse(dialog);
    SetScrollRange(GetDlgItem(dialog, CHOOSER), SB_CTL, 0, ALARM_COUNT - 1, FALSE);
    SetScrollPos(GetDlgItem(dialog, CHOOSER), SB_CTL, c.alarmIndex, FALSE);
    for (int i = 0; i < ALARM_COUNT; ++i) {
        const AlarmEntry& e = c.alarms[i];
        AlarmWork& w = d.work[i];
        // Bit 0 of on is armed and bit 1 is passed, so 3 sets both flags and 2 sets passed alone.
        // ConfirmAlarms joins them again the same way.
        w.armed = static_cast<int16_t>(e.on & 1);
        w.passed = static_cast<int16_t>((e.on >> 1) & 1);
        w.kind = e.type;
        w.numbers[MONTH] = e.month;
        w.numbers[DAY] = e.day;
        w.numbers[HOUR] = e.hour;
        w.numbers[MINUTE] = e.minute;
        w.week = e.week;
        std::memcpy(w.mes, e.mes, sizeof w.mes);
        std::memcpy(w.wav, e.wav, sizeof w.wav);
    }
    // Must follow the copy loop: it displays from d.work, and the notifications its fields send
    // write back into d.work.
    ShowAlarm(dialog, d, true);
    // The limit holds for typing, not for text set by the program. AlarmCommand reads one byte
    // more than this to make room for the closing zero.
    SendDlgItemMessage(dialog, MESSAGE_FIELD, EM_LIMITTEXT, MESSAGE_LIMIT, 0);
    SendDlgItemMessage(dialog, PATH_FIELD, EM_LIMITTEXT, WAV_PATH_SIZE, 0);
}

// Nothing has to be stored before moving to another alarm, because AlarmCommand writes each edit
// into the working copy as it happens. Line and page moves both go one alarm and stop at the ends
// instead of wrapping.
BOOL ChooseAlarm(HWND dialog, AlarmRecord& d, WPARAM code, LPARAM lParam) {
    int index = clockState.alarmIndex;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: index = index > 0 ? index - 1 : 0; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: index = index < ALARM_COUNT - 1 ? index + 1 : ALARM_COUNT - 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: index = SignedLowWord(lParam); break;
    case SB_TOP: index = 0; break;
    case SB_BOTTOM: index = ALARM_COUNT - 1; break;
    default: return FALSE;
    }
    // The bar's range keeps a thumb position inside 0 to 9; a stray one is kept there too.
    if (index < 0) index = 0;
    if (index > ALARM_COUNT - 1) index = ALARM_COUNT - 1;
    // Set before ShowAlarm, which finds its alarm through this index; otherwise the old alarm
    // would be shown again. The index lives in clockState, not in the record, so the choice
    // outlasts the dialog, even after Cancel.
    clockState.alarmIndex = static_cast<int16_t>(index);
    SetScrollPos(GetDlgItem(dialog, CHOOSER), SB_CTL, index, TRUE);
    ShowAlarm(dialog, d, false);
    return TRUE;
}

void NumberChanged(HWND dialog, AlarmRecord& d, int k, WORD notification) {
    // Leaving the field tidies its text from the stored value, so a typed minute "5" turns into
    // "05" and a month of 0 into an empty field. Other notifications read the field instead.
    if (notification == EN_KILLFOCUS) {
        ShowNumber(dialog, d, k, "");
    } else {
        // Text that holds no number reads as 0, which for a month or day is the "not set" value.
        Shown(d).numbers[k] = static_cast<int16_t>(GetDlgItemInt(dialog, FIRST_NUMBER + k, nullptr, FALSE));
    }
}

void ToggleFlag(HWND dialog, int id, int16_t& flag) {
    flag = static_cast<int16_t>((flag + 1) % 2);
    CheckDlgButton(dialog, id, static_cast<UINT>(flag));
}

void ConfirmAlarms(HWND dialog, const AlarmRecord& d) {
    ClockState& c = clockState;
    for (int i = 0; i < ALARM_COUNT; ++i) {
        AlarmEntry& e = c.alarms[i];
        const AlarmWork& w = d.work[i];
        // Passed 1 with armed 0 stores 2; both set stores 3.
        e.on = static_cast<int16_t>(w.passed * 2 + w.armed);
        e.type = w.kind;
        e.month = w.numbers[MONTH];
        e.day = w.numbers[DAY];
        e.hour = w.numbers[HOUR];
        e.minute = w.numbers[MINUTE];
        e.week = w.week;
        std::memcpy(e.mes, w.mes, sizeof e.mes);
        std::memcpy(e.wav, w.wav, sizeof e.wav);
        // NextAlarmTime is given just the index, so the entry's new values are put in place before
        // it is called.
        e.next = NextAlarmTime(i);
    }
    SaveAlarmSettings();
    EndDialog(dialog, DIALOG_RESULT);
}

BOOL AlarmCommand(HWND dialog, AlarmRecord& d, int id, WORD notification) {
    AlarmWork& a = Shown(d);
    if (id >= FIRST_NUMBER && id <= LAST_NUMBER) {
        NumberChanged(dialog, d, id - FIRST_NUMBER, notification);
    } else if (id >= FIRST_KIND && id <= LAST_KIND) {
        a.kind = static_cast<int16_t>(id - FIRST_KIND);
        CheckRadioButton(dialog, FIRST_KIND, LAST_KIND, id);
        // The kind does not alter the week bits; the boxes are set again from the stored ones.
        CheckWeekdays(dialog, d);
    } else if (id >= SUNDAY_BOX && id <= SATURDAY_BOX) {
        const int16_t bit = static_cast<int16_t>(SUNDAY_BIT >> (id - SUNDAY_BOX));
        // Flips this day and leaves the others: 0x41 with Sunday clicked becomes 0x01.
        a.week = static_cast<int16_t>(a.week ^ bit);
        CheckDlgButton(dialog, id, (a.week & bit) ? 1 : 0);
    } else {
        switch (id) {
        case ARMED_BOX: ToggleFlag(dialog, id, a.armed); break;
        case PASSED_BOX: ToggleFlag(dialog, id, a.passed); break;
        // The whole 80 characters the field takes, and the zero after them.
        case MESSAGE_FIELD: GetDlgItemText(dialog, id, a.mes, MESSAGE_LIMIT + 1); break;
        case PATH_FIELD: ReadPathField(dialog, id, a.wav); break;
        case BROWSE_BUTTON: {
            char caption[WAV_CAPTION_SIZE];
            // The caption counts 1 to 10, so the tenth alarm is "10" here although its label in
            // the dialog shows 0.
            wsprintf(caption, "%s - Alarm<%d> WAV Sound", PRODUCT_NAME, clockState.alarmIndex + 1);
            BrowseIntoField(dialog, d.browse, caption, a.wav, PATH_FIELD);
            break;
        }
        // Takes the path from the working copy, so a sound can be tried before OK.
        case TEST_BUTTON: TestSound(a.wav); break;
        case IDOK: ConfirmAlarms(dialog, d); break;
        case IDCANCEL: EndDialog(dialog, DIALOG_RESULT); break;
        default: return FALSE;
        }
    }
    return TRUE;
}

BOOL AlarmColor(WPARAM wParam, LPARAM lParam) {
    const BOOL brush = AnswerDialogColor(wParam, lParam);
    // Zero means the control keeps the system colours, so its text colour is left alone too.
    if (!brush) return 0;
    // In this 16-bit message the low word of lParam is the control's window and the high word its
    // type.
    const int id = GetDlgCtrlID(HWND(LOWORD(static_cast<DWORD>(lParam))));
    if (id == SUNDAY_BOX) SetTextColor(HDC(wParam), SUNDAY_RED);
    if (id == SATURDAY_BOX) SetTextColor(HDC(wParam), SATURDAY_BLUE);
    return brush;
}

}  // namespace

BOOL AlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AlarmRecord* const d = DialogRecord<AlarmRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        OpenAlarms(dialog, *d);
        return TRUE;
    case WM_CTLCOLOR:
        return AlarmColor(wParam, lParam);
    case WM_HSCROLL:
        return ChooseAlarm(dialog, *d, wParam, lParam);
    case WM_COMMAND:
        // The 16-bit WM_COMMAND carries the control id in wParam and the notification code in the
        // high word of lParam.
        return AlarmCommand(dialog, *d, wParam, HIWORD(static_cast<DWORD>(lParam)));
    case WM_CLOSE:
        EndDialog(dialog, DIALOG_RESULT);
        return TRUE;
    default:
        return FALSE;
    }
}
