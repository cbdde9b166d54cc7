// The dialog templates: each dialog's style, place and size in dialog units, caption and font,
// and its controls in template order, which is also the tab order.
#include "platform/user/dialog_resources.h"
#include "res/ids.h"
#include "res/names.h"
#include "res/resources.h"

// Builds eight dialog templates as plain data and hands them to the platform layer, each under a
// string name. Small helpers turn a kind, text, id and rectangle into one control record and add
// the styles its window class needs. One builder per dialog lists these records behind a header of
// style, place, size, caption and font. RegisterDialogTemplates runs the builders, so it has to
// come before code opens a dialog by name. Within a list, WS_GROUP starts a group that lasts until
// the next control with WS_GROUP, so moving a line can change arrow-key movement and radio button
// behaviour as well as tab order.
const char ABOUT_VERSION_LINE[] = "Version " HOROVANE_VERSION;
const char ABOUT_CREDITS_LINE_1[] = "Made by the Horovane team";
const char ABOUT_CREDITS_LINE_2[] = "Wind it daily, dust it now and then";

using platform::DialogItemResource;
using platform::DialogResource;

namespace {

// A visible popup with caption and system menu, its font given.
constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;  // 0x90C80040
// The About box: modal frame, shown by the dialog manager.
constexpr DWORD ABOUT_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;  // 0x80C800C0

// The helpers below OR this into each control, so a template line names only what differs. Without
// WS_VISIBLE a control would stay hidden when its dialog appears. Example: a centred label with
// WS_GROUP becomes 0x50000000 | 0x1 | 0x20000 = 0x50020001.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;

// The kind is one SS_ value, not a set of flags to combine. There is no WS_TABSTOP by default, so
// Tab passes over labels. An & in a label's text sends its Alt key to the next control that can
// take the focus, so a label has to stand directly before its field in the list. With SS_ICON the
// text is the name of an icon resource, not words to show.
DialogItemResource Static(DWORD kind, const char* text, int id, int x, int y, int w, int h, DWORD flags = 0) {
    return {"STATIC", text, id, x, y, w, h, CHILD | kind | flags};
}
// Push buttons, check boxes, radio buttons and group boxes share the BUTTON class and differ only
// in kind, which is a single BS_ value. Flags default to none, which suits the later members of a
// group: Tab stops at the first one and the arrow keys reach the rest.
DialogItemResource Button(DWORD kind, const char* text, int id, int x, int y, int w, int h, DWORD flags = 0) {
    return {"BUTTON", text, id, x, y, w, h, CHILD | kind | flags};
}
// The flags have no default here, so a direct caller must pass WS_TABSTOP itself or Tab will skip
// the field. The text starts empty, to be filled at run time.
DialogItemResource Edit(int id, int x, int y, int w, int h, DWORD flags) {
    return {"EDIT", "", id, x, y, w, h, CHILD | ES_LEFT | WS_BORDER | flags};
}
// A number field: no sideways scrolling, so it takes only what fits in its width.
DialogItemResource NumberEdit(int id, int x, int y, DWORD flags = WS_TABSTOP) { return Edit(id, x, y, 14, 12, flags); }
// A WAV path field: scrolling sideways, with the file system's round trip.
DialogItemResource PathEdit(int id, int x, int y, int w) {
    // WS_GROUP also closes the group before the field, so arrow keys among earlier controls do not
    // run into it. The browse button that follows in the templates opens a group of its own for
    // the same reason.
    return Edit(id, x, y, w, 12, ES_AUTOHSCROLL | ES_OEMCONVERT | WS_GROUP | WS_TABSTOP);
}
// The kind picks the direction, SBS_VERT or SBS_HORZ. Each bar is a group and a tab stop of its
// own, so it can be reached and moved from the keyboard.
DialogItemResource Bar(DWORD kind, int id, int x, int y, int w, int h) {
    return {"SCROLLBAR", "", id, x, y, w, h, CHILD | kind | WS_GROUP | WS_TABSTOP};
}
// A scroll bar only 16 units high, used for its two arrows and not for dragging. Unlike Bar it
// sets no WS_GROUP, so a row of arrows stays in the group opened before it.
DialogItemResource VerticalArrows(int id, int x, int y) {
    return {"SCROLLBAR", "", id, x, y, 9, 16, CHILD | SBS_VERT | WS_TABSTOP};
}

// The gauge and the key are empty static controls with real ids, so other code can find them and
// supply their content. The frame leaves 2 units on each side: 2 + 123 + 2 = 127 across and 2 + 46
// + 2 = 50 down. The wind button is the default, so Enter winds and does not close the box.
DialogResource NejiBox() {
    return {DIALOG_STYLE, 10, 25, 127, 50, "Horovane - Wind", "System", 10, {
        Static(SS_CENTER, "", wind_ids::GAUGE_CONTROL, 5, 5, 20, 40, WS_GROUP),
        Static(SS_CENTER, "", wind_ids::KEY_CONTROL, 28, 3, 44, 44, WS_GROUP),
        Static(SS_BLACKFRAME, "", -1, 2, 2, 123, 46),
        Button(BS_DEFPUSHBUTTON, "&Wind", wind_ids::WIND_BUTTON, 74, 7, 47, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "OK", IDOK, 74, 28, 47, 14, WS_TABSTOP),
    }};
}

// Both rows of arrows share the columns x = 31, 62 and 91, with the time row 30 units below the
// date row. Tab runs from the seconds back to the hours, then from the day back to the year. Each
// group box stands just before its arrows, so Alt+T leads to the seconds and Alt+D to the day.
DialogResource TimeAdj() {
    return {DIALOG_STYLE, 10, 10, 170, 88, "Horovane - Adjust time", "system", 10, {
        Static(SS_RIGHT, "sec", -1, 74, 50, 13, 8, WS_GROUP),
        Static(SS_RIGHT, "min", -1, 45, 50, 12, 8, WS_GROUP),
        Static(SS_RIGHT, "hour", -1, 13, 50, 16, 8, WS_GROUP),
        Button(BS_GROUPBOX, "&Time", -1, 5, 35, 100, 28, WS_GROUP),
        VerticalArrows(adjust_ids::SECOND_ARROWS, 91, 44),
        VerticalArrows(adjust_ids::MINUTE_ARROWS, 62, 44),
        VerticalArrows(adjust_ids::HOUR_ARROWS, 31, 44),
        Static(SS_RIGHT, "date", -1, 74, 20, 15, 8, WS_GROUP),
        Static(SS_RIGHT, "mon", -1, 45, 20, 14, 8, WS_GROUP),
        Static(SS_RIGHT, "year", -1, 13, 20, 16, 8, WS_GROUP),
        Button(BS_GROUPBOX, "&Date", -1, 5, 5, 100, 28, WS_GROUP),
        VerticalArrows(adjust_ids::DAY_ARROWS, 91, 14),
        VerticalArrows(adjust_ids::MONTH_ARROWS, 62, 14),
        VerticalArrows(adjust_ids::YEAR_ARROWS, 31, 14),
        Button(BS_DEFPUSHBUTTON, "OK", IDOK, 112, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", IDCANCEL, 112, 25, 50, 14, WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "&Pause", adjust_ids::PAUSE, 112, 50, 52, 13, WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&Set to computer clock", adjust_ids::SET_TO_COMPUTER_CLOCK, 5, 70, 159, 13, WS_TABSTOP),
    }};
}

// The date and time styles are two separate radio groups. Windows clears the other automatic radio
// buttons of the same group on a click, and the WS_GROUP on the "Time style" box is what keeps a
// date choice from clearing the time choice. Radio rows are 12 units apart, from 59 to 59 + 4 * 12
// = 107, so another style needs a taller box and dialog.
DialogResource SettingBox() {
    return {DIALOG_STYLE, 10, 5, 148, 126, "Horovane - Characters", "system", 10, {
        Button(BS_AUTOCHECKBOX, "&Underline", characters_ids::UNDERLINE_BOX, 7, 5, 81, 12, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "&Iitalic", characters_ids::ITALIC_BOX, 7, 18, 75, 12, WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "&Bold", characters_ids::BOLD_BOX, 7, 31, 75, 12, WS_TABSTOP),
        Button(BS_GROUPBOX, "&Date style", -1, 4, 46, 68, 75, WS_GROUP),
        Button(BS_AUTORADIOBUTTON, "not disp", characters_ids::DATE_NOT_SHOWN, 8, 59, 58, 9, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "control panel", characters_ids::DATE_CONTROL_PANEL, 8, 71, 58, 9),
        Button(BS_AUTORADIOBUTTON, "M/D/Y W", characters_ids::DATE_M_D_Y, 8, 83, 58, 9),
        Button(BS_AUTORADIOBUTTON, "D/M/Y W", characters_ids::DATE_D_M_Y, 8, 95, 58, 9),
        Button(BS_AUTORADIOBUTTON, "'Y M/D W", characters_ids::DATE_Y_M_D, 8, 107, 58, 9),
        Button(BS_GROUPBOX, "&Time style", -1, 76, 46, 68, 75, WS_GROUP),
        Button(BS_AUTORADIOBUTTON, "not disp", characters_ids::TIME_NOT_SHOWN, 80, 59, 58, 9, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "control panel", characters_ids::TIME_CONTROL_PANEL, 80, 71, 58, 9),
        Button(BS_AUTORADIOBUTTON, "am 11:25", characters_ids::TIME_AM_BEFORE, 80, 83, 58, 9),
        Button(BS_AUTORADIOBUTTON, "11:25 am", characters_ids::TIME_AM_AFTER, 80, 95, 58, 9),
        Button(BS_AUTORADIOBUTTON, "23:34", characters_ids::TIME_24_HOURS, 80, 107, 58, 9),
        Button(BS_DEFPUSHBUTTON, "OK", IDOK, 93, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", IDCANCEL, 93, 23, 50, 14, WS_TABSTOP),
    }};
}

// The slot buttons are BS_RADIOBUTTON, not the automatic kind, so Windows does not move the mark
// on a click; the code handling the click must do it. The three colour columns are 22 units apart,
// with bars at x = 8, 30 and 52. Each label stands directly before its bar so that its Alt key
// reaches the bar, and the empty value below is filled at run time.
DialogResource ColorDlg() {
    return {DIALOG_STYLE, 10, 5, 130, 134, "Horovane - Color", "System", 10, {
        Button(BS_GROUPBOX, "&Select", -1, 75, 50, 50, 78, WS_GROUP),
        Button(BS_RADIOBUTTON, "B&ack", color_ids::BACK_SLOT, 79, 62, 40, 12, WS_GROUP | WS_TABSTOP),
        Button(BS_RADIOBUTTON, "&Hard", color_ids::HARD_SLOT, 79, 74, 40, 12),
        Button(BS_RADIOBUTTON, "&Dial", color_ids::DIAL_SLOT, 79, 86, 40, 12),
        Button(BS_RADIOBUTTON, "Dial&5", color_ids::DIAL5_SLOT, 79, 98, 40, 12),
        Button(BS_RADIOBUTTON, "&Char", color_ids::CHAR_SLOT, 79, 110, 43, 12),
        Static(SS_CENTER, "&Red", color_ids::RED_LABEL, 5, 4, 22, 10, WS_GROUP),
        Bar(SBS_VERT, color_ids::RED_BAR, 8, 16, 16, 100),
        Static(SS_CENTER, "", color_ids::RED_VALUE, 8, 120, 16, 10),
        Static(SS_CENTER, "&Green", color_ids::GREEN_LABEL, 27, 4, 22, 10, WS_GROUP),
        Bar(SBS_VERT, color_ids::GREEN_BAR, 30, 16, 16, 100),
        Static(SS_CENTER, "", color_ids::GREEN_VALUE, 30, 120, 16, 10),
        Static(SS_CENTER, "&Blue", color_ids::BLUE_LABEL, 49, 4, 22, 10, WS_GROUP),
        Bar(SBS_VERT, color_ids::BLUE_BAR, 52, 16, 16, 100),
        Static(SS_CENTER, "", color_ids::BLUE_VALUE, 52, 120, 16, 10),
        Button(BS_DEFPUSHBUTTON, "OK", IDOK, 75, 10, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", IDCANCEL, 75, 28, 50, 14, WS_TABSTOP),
    }};
}

// The "/" and ":" come first in the list so that they do not fall between the labels and fields
// they separate on screen. The "/" at x = 102 sits between the month field, ending at 86 + 14 =
// 100, and the day field at 107; the ":" at 162 sits likewise between hour and minute. The alarm
// label has an id, unlike the plain labels, so its text can be changed. The WS_GROUP on the "Date"
// label ends the radio group of the three kinds.
DialogResource AlarmBox() {
    return {DIALOG_STYLE, 10, 8, 247, 109, "Horovane - Alarm", "system", 10, {
        Static(SS_LEFT, "/", -1, 102, 33, 4, 9, WS_GROUP),
        Static(SS_LEFT, ":", -1, 162, 32, 4, 9, WS_GROUP),
        Static(SS_BLACKFRAME, "", -1, 6, 7, 174, 21),
        Static(SS_LEFT, "&ALARM1:", alarm_ids::LABEL, 16, 13, 43, 10, WS_GROUP),
        Bar(SBS_HORZ, alarm_ids::CHOOSER, 72, 11, 62, 12),
        Button(BS_AUTOCHECKBOX, "O&N", alarm_ids::ARMED_BOX, 145, 10, 28, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "Date Appoint", alarm_ids::DATE_KIND, 7, 30, 55, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "Week Appoint", alarm_ids::WEEK_KIND, 7, 43, 54, 13),
        Button(BS_AUTORADIOBUTTON, "Every day", alarm_ids::EVERY_DAY_KIND, 7, 56, 53, 13),
        Static(SS_LEFT, "&Date", -1, 66, 33, 18, 10, WS_GROUP),
        NumberEdit(alarm_ids::MONTH_FIELD, 86, 30, WS_GROUP | WS_TABSTOP),
        NumberEdit(alarm_ids::DAY_FIELD, 107, 30),
        Static(SS_LEFT, "&Time", -1, 127, 33, 18, 10, WS_GROUP),
        NumberEdit(alarm_ids::HOUR_FIELD, 146, 30),
        NumberEdit(alarm_ids::MINUTE_FIELD, 166, 30),
        Button(BS_AUTOCHECKBOX, "Sun", alarm_ids::SUNDAY_BOX, 66, 45, 22, 9, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "Mon", alarm_ids::MONDAY_BOX, 92, 45, 23, 9),
        Button(BS_AUTOCHECKBOX, "Tue", alarm_ids::TUESDAY_BOX, 118, 45, 21, 9),
        Button(BS_AUTOCHECKBOX, "Wed", alarm_ids::WEDNESDAY_BOX, 144, 45, 22, 9),
        Button(BS_AUTOCHECKBOX, "Thu", alarm_ids::THURSDAY_BOX, 170, 45, 22, 9),
        Button(BS_AUTOCHECKBOX, "Fri", alarm_ids::FRIDAY_BOX, 195, 45, 19, 9),
        Button(BS_AUTOCHECKBOX, "Sat", alarm_ids::SATURDAY_BOX, 220, 45, 19, 9),
        Button(BS_AUTOCHECKBOX, "Sound &passed alarms", alarm_ids::PASSED_BOX, 66, 57, 107, 12, WS_GROUP | WS_TABSTOP),
        Static(SS_LEFT, "&Message:", -1, 7, 78, 47, 10, WS_GROUP),
        Edit(alarm_ids::MESSAGE_FIELD, 55, 76, 184, 12, ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP),
        Static(SS_LEFT, "&Wav Sound:", -1, 7, 93, 48, 10, WS_GROUP),
        PathEdit(alarm_ids::PATH_FIELD, 55, 91, 109),
        Button(BS_PUSHBUTTON, "&Browse...", alarm_ids::BROWSE_BUTTON, 168, 91, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&test", alarm_ids::TEST_BUTTON, 208, 91, 32, 13, WS_TABSTOP),
        Button(BS_DEFPUSHBUTTON, "OK", IDOK, 190, 7, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", IDCANCEL, 190, 24, 50, 14, WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 5, 72, 236, 1, WS_GROUP),
    }};
}

// The half-hour box stands on the left under the on/off box but follows the patterns in the list,
// and its WS_GROUP ends their radio group. Pattern rows are 13 units apart: 8, 21, 34, 47. The two
// sound rows repeat the same controls 15 units apart, with the Alt letters of the second row moved
// to V and R so that they do not clash with W and B in the first.
DialogResource SignalBox() {
    return {DIALOG_STYLE, 10, 5, 258, 98, "Horovane - Signal", "system", 10, {
        Button(BS_AUTOCHECKBOX, "Signal O&N", signal_ids::SIGNAL_ON_BOX, 7, 7, 50, 11, WS_GROUP | WS_TABSTOP),
        Static(SS_BLACKFRAME, "", -1, 65, 5, 131, 54),
        Button(BS_AUTORADIOBUTTON, "&Once Sound [A]", signal_ids::ONCE_PATTERN, 70, 8, 103, 11, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "&Hour Sound [AAA...]", signal_ids::HOURS_PATTERN, 70, 21, 103, 11),
        Button(BS_AUTORADIOBUTTON, "Sound from &3 sec. before [BBBA]", signal_ids::RUN_UP_PATTERN, 70, 34, 123, 11),
        Button(BS_AUTORADIOBUTTON, "&Sound from 3 sec. before [A]", signal_ids::EARLY_PATTERN, 70, 47, 115, 11),
        Button(BS_AUTOCHECKBOX, "Hal&f hour [B]", signal_ids::HALF_HOUR_BOX, 7, 46, 52, 11, WS_GROUP | WS_TABSTOP),
        Static(SS_LEFT, "&Wav Sound [A]:", -1, 6, 70, 55, 10, WS_GROUP),
        PathEdit(signal_ids::SOUND_A_FIELD, 65, 67, 112),
        Button(BS_PUSHBUTTON, "&Browse...", signal_ids::BROWSE_A, 180, 67, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&test", signal_ids::TEST_A, 220, 67, 32, 13, WS_TABSTOP),
        Static(SS_LEFT, "Wa&v Sound [B]:", -1, 6, 84, 55, 10, WS_GROUP),
        PathEdit(signal_ids::SOUND_B_FIELD, 65, 82, 112),
        Button(BS_PUSHBUTTON, "B&rowse...", signal_ids::BROWSE_B, 180, 82, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "test", signal_ids::TEST_B, 220, 82, 32, 13, WS_TABSTOP),
        Button(BS_DEFPUSHBUTTON, "OK", IDOK, 200, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", IDCANCEL, 200, 23, 50, 14, WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 5, 62, 248, 1, WS_GROUP),
    }};
}

// Stop begins disabled and takes no focus or click until code enables it. The "min:" label is
// drawn to the right of its field but listed before it, so Alt+M reaches the field. The quick
// buttons form one group with a single tab stop. Start, 9 + 96 = 105, meets Stop's left edge, and
// Stop, the last quick button and the path field all end at x = 157.
DialogResource TimerBox() {
    return {DIALOG_STYLE, 10, 15, 237, 64, "Horovane - Timer", "system", 10, {
        Button(BS_DEFPUSHBUTTON, "OK", IDOK, 178, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", IDCANCEL, 178, 23, 50, 14, WS_TABSTOP),
        Static(SS_LEFT, "&min:", -1, 26, 26, 22, 9, WS_GROUP),
        NumberEdit(timer_ids::MINUTES_FIELD, 9, 24, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&Start", timer_ids::START_BUTTON, 9, 7, 96, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Sto&p", timer_ids::STOP_BUTTON, 105, 7, 52, 13, WS_TABSTOP | WS_DISABLED),
        Button(BS_PUSHBUTTON, "&1min", timer_ids::QUICK_1, 53, 24, 26, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&3min", timer_ids::QUICK_3, 79, 24, 26, 13),
        Button(BS_PUSHBUTTON, "&5min", timer_ids::QUICK_5, 105, 24, 26, 13),
        Button(BS_PUSHBUTTON, "1&0min", timer_ids::QUICK_10, 131, 24, 26, 13),
        Static(SS_LEFT, "&Wav Sound:", -1, 8, 49, 44, 10, WS_GROUP),
        PathEdit(timer_ids::PATH_FIELD, 53, 47, 104),
        Button(BS_PUSHBUTTON, "&Browse...", timer_ids::BROWSE_BUTTON, 160, 47, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&test", timer_ids::TEST_BUTTON, 200, 47, 32, 13, WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 5, 41, 227, 1, WS_GROUP),
    }};
}

// The first line of text follows PRODUCT_NAME, but the caption is a literal of its own, so a
// change of name has to be made in both. The two icon texts must match the names the icons are
// registered under. OK is an ordinary push button, yet with no default button in the box Enter
// still sends IDOK.
DialogResource AboutBox() {
    return {ABOUT_STYLE, 50, 18, 157, 66, "About - Horovane", "System", 10, {
        Static(SS_CENTER, PRODUCT_NAME, -1, 38, 5, 80, 10, WS_GROUP),
        Static(SS_ICON, "rurudoro", -1, 14, 7, 18, 20),
        Static(SS_ICON, "wex", -1, 124, 7, 18, 20),
        Static(SS_CENTER, ABOUT_VERSION_LINE, -1, 38, 16, 80, 10, WS_GROUP),
        Static(SS_CENTER, ABOUT_CREDITS_LINE_1, -1, 1, 28, 155, 9, WS_GROUP),
        Static(SS_CENTER, ABOUT_CREDITS_LINE_2, -1, 1, 38, 155, 9, WS_GROUP),
        Button(BS_PUSHBUTTON, "OK", IDOK, 54, 50, 48, 14, WS_GROUP | WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 3, 47, 150, 1),
    }};
}

}  // namespace

// The strings are the keys by which the dialogs are asked for, so renaming one means changing the
// code that opens that dialog too. A new template needs both a builder above and a line here.
void RegisterDialogTemplates() {
    platform::register_dialog("NejiBox", NejiBox());
    platform::register_dialog("TimeAdj", TimeAdj());
    platform::register_dialog("SettingBox", SettingBox());
    platform::register_dialog("AboutBox", AboutBox());
    platform::register_dialog("ColorDlg", ColorDlg());
    platform::register_dialog("AlarmBox", AlarmBox());
    platform::register_dialog("SignalBox", SignalBox());
    platform::register_dialog("TimerBox", TimerBox());
}
