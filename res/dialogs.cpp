// The dialog templates: each dialog's style, place and size in dialog units, caption and font,
// and its controls in template order, which is also the tab order.
#include "platform/user/dialog_resources.h"
#include "res/names.h"
#include "res/resources.h"

// Builds each dialog template as a plain value and hands it to the platform under a name. Small
// helpers fill in the window class and the style bits shared by a kind of control, and one
// function for each dialog lists its controls with them. The order of a list matters beyond
// drawing: WS_GROUP opens a group that runs to the next control with WS_GROUP, arrow keys move
// inside it, and a label's mnemonic passes the focus to a control after the label. A moved line
// can therefore change the keyboard behaviour while the picture stays the same.
const char ABOUT_VERSION_LINE[] = "Version " HOROVANE_VERSION;
// These const arrays are visible to other files only because res/resources.h declares them extern
// first; without that include they would be local here.
const char ABOUT_CREDITS_LINE_1[] = "Made by the Horovane team";
const char ABOUT_CREDITS_LINE_2[] = "Wind it daily, dust it now and then";

using platform::DialogItemResource;
using platform::DialogResource;

namespace {

// A visible popup with caption and system menu, its font given.
constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;  // 0x90C80040
// The About box: modal frame, shown by the dialog manager.
constexpr DWORD ABOUT_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;  // 0x80C800C0

// Holds no WS_TABSTOP, so a control is reached with Tab only if its own line or helper adds it.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;

// The SS_ kinds are numbers, not separate bits, so pass exactly one: SS_CENTER (1) joined with
// SS_RIGHT (2) would give 3, which is SS_ICON. WS_ styles belong in flags.
DialogItemResource Static(DWORD kind, const char* text, int id, int x, int y, int w, int h, DWORD flags = 0) {
    // An id of -1 marks a control that code has no need to address, so several controls in one
    // dialog may share it.
    return {"STATIC", text, id, x, y, w, h, CHILD | kind | flags};
}
// Group boxes, check boxes and radio buttons are all of class BUTTON and differ only in kind. As
// with Static, kind is one number and flags carries the WS_ bits.
DialogItemResource Button(DWORD kind, const char* text, int id, int x, int y, int w, int h, DWORD flags = 0) {
    return {"BUTTON", text, id, x, y, w, h, CHILD | kind | flags};
}
// Unlike the other helpers flags has no default: the caller must decide on the tab stop, the group
// and sideways scrolling.
DialogItemResource Edit(int id, int x, int y, int w, int h, DWORD flags) {
    return {"EDIT", "", id, x, y, w, h, CHILD | ES_LEFT | WS_BORDER | flags};
}
// A number field: no sideways scrolling, so it takes only what fits in its width.
DialogItemResource NumberEdit(int id, int x, int y, DWORD flags = WS_TABSTOP) { return Edit(id, x, y, 14, 12, flags); }
// A WAV path field: scrolling sideways, with the file system's round trip.
DialogItemResource PathEdit(int id, int x, int y, int w) {
    // Without ES_AUTOHSCROLL a path longer than the box could not be typed in. WS_GROUP closes the
    // group before the field.
    return Edit(id, x, y, w, 12, ES_AUTOHSCROLL | ES_OEMCONVERT | WS_GROUP | WS_TABSTOP);
}
// A full scroll bar that is a group of its own, so arrow keys reach the bar and not a neighbour.
// No range or thumb position is set here.
DialogItemResource Bar(DWORD kind, int id, int x, int y, int w, int h) {
    return {"SCROLLBAR", "", id, x, y, w, h, CHILD | kind | WS_GROUP | WS_TABSTOP};
}
// A scroll bar only 16 units high, which leaves room for little more than its two arrows. It has
// no WS_GROUP, so it stays in the group of the control listed before it.
DialogItemResource VerticalArrows(int id, int x, int y) {
    return {"SCROLLBAR", "", id, x, y, 9, 16, CHILD | SBS_VERT | WS_TABSTOP};
}

// The two empty statics have ids, 16 and 15, so code can find them, while the frame has -1. The
// frame starts at 2, 2 and ends at 125, 48, leaving 2 units on each side of the 127 x 50 box. Wind
// is the default button and the first tab stop, so Enter on opening sends 14 and not 1.
DialogResource NejiBox() {
    // Style, x, y, width, height, caption, font and point size, then the controls. A horizontal
    // dialog unit is a quarter of the font's average character width and a vertical one an eighth
    // of its height, so changing the font resizes the whole box.
    return {DIALOG_STYLE, 10, 25, 127, 50, "Horovane - Wind", "System", 10, {
        Static(SS_CENTER, "", 16, 5, 5, 20, 40, WS_GROUP),
        Static(SS_CENTER, "", 15, 28, 3, 44, 44, WS_GROUP),
        Static(SS_BLACKFRAME, "", -1, 2, 2, 123, 46),
        Button(BS_DEFPUSHBUTTON, "&Wind", 14, 74, 7, 47, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "OK", 1, 74, 28, 47, 14, WS_TABSTOP),
    }};
}

// Two rows of three arrow pairs at x 31, 62 and 91, the time row 30 units below the date row. Ids
// rise as one reads the dialog, from 71 for the year to 76 for the seconds, but the list runs from
// 76 down to 71, so Tab visits the seconds first and the year last.
DialogResource TimeAdj() {
    return {DIALOG_STYLE, 10, 10, 170, 88, "Horovane - Adjust time", "system", 10, {
        Static(SS_RIGHT, "sec", -1, 74, 50, 13, 8, WS_GROUP),
        Static(SS_RIGHT, "min", -1, 45, 50, 12, 8, WS_GROUP),
        Static(SS_RIGHT, "hour", -1, 13, 50, 16, 8, WS_GROUP),
        Button(BS_GROUPBOX, "&Time", -1, 5, 35, 100, 28, WS_GROUP),
        VerticalArrows(76, 91, 44),
        VerticalArrows(75, 62, 44),
        VerticalArrows(74, 31, 44),
        Static(SS_RIGHT, "date", -1, 74, 20, 15, 8, WS_GROUP),
        Static(SS_RIGHT, "mon", -1, 45, 20, 14, 8, WS_GROUP),
        Static(SS_RIGHT, "year", -1, 13, 20, 16, 8, WS_GROUP),
        Button(BS_GROUPBOX, "&Date", -1, 5, 5, 100, 28, WS_GROUP),
        VerticalArrows(73, 91, 14),
        VerticalArrows(72, 62, 14),
        VerticalArrows(71, 31, 14),
        Button(BS_DEFPUSHBUTTON, "OK", 1, 112, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", 2, 112, 25, 50, 14, WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "&Pause", 78, 112, 50, 52, 13, WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&Set to computer clock", 77, 5, 70, 159, 13, WS_TABSTOP),
    }};
}

// Two sets of automatic radio buttons, 201 to 205 and 211 to 215, where the last digit is the row.
// Checking one clears the others in its group, so the WS_GROUP on the "Time style" box and on 211
// keeps a time choice from clearing the date choice, and the one on OK ends the second set. Only
// the first button of a set carries WS_TABSTOP; arrow keys reach the rest.
DialogResource SettingBox() {
    return {DIALOG_STYLE, 10, 5, 148, 126, "Horovane - Characters", "system", 10, {
        Button(BS_AUTOCHECKBOX, "&Underline", 23, 7, 5, 81, 12, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "&Iitalic", 24, 7, 18, 75, 12, WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "&Bold", 25, 7, 31, 75, 12, WS_TABSTOP),
        Button(BS_GROUPBOX, "&Date style", -1, 4, 46, 68, 75, WS_GROUP),
        Button(BS_AUTORADIOBUTTON, "not disp", 201, 8, 59, 58, 9, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "control panel", 202, 8, 71, 58, 9),
        Button(BS_AUTORADIOBUTTON, "M/D/Y W", 203, 8, 83, 58, 9),
        Button(BS_AUTORADIOBUTTON, "D/M/Y W", 204, 8, 95, 58, 9),
        Button(BS_AUTORADIOBUTTON, "'Y M/D W", 205, 8, 107, 58, 9),
        Button(BS_GROUPBOX, "&Time style", -1, 76, 46, 68, 75, WS_GROUP),
        Button(BS_AUTORADIOBUTTON, "not disp", 211, 80, 59, 58, 9, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "control panel", 212, 80, 71, 58, 9),
        Button(BS_AUTORADIOBUTTON, "am 11:25", 213, 80, 83, 58, 9),
        Button(BS_AUTORADIOBUTTON, "11:25 am", 214, 80, 95, 58, 9),
        Button(BS_AUTORADIOBUTTON, "23:34", 215, 80, 107, 58, 9),
        Button(BS_DEFPUSHBUTTON, "OK", 1, 93, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", 2, 93, 23, 50, 14, WS_TABSTOP),
    }};
}

// Each colour is a column of label, bar and lower text whose ids are 3 apart: red is 51, 54 and
// 57, green 52, 55 and 58. Columns stand 22 units apart. The label comes just before its bar so
// that Alt+R lands on the red bar. Buttons 41 to 45 are plain BS_RADIOBUTTON, which do not check
// themselves: the dialog's code has to move the mark.
DialogResource ColorDlg() {
    return {DIALOG_STYLE, 10, 5, 130, 134, "Horovane - Color", "System", 10, {
        Button(BS_GROUPBOX, "&Select", -1, 75, 50, 50, 78, WS_GROUP),
        Button(BS_RADIOBUTTON, "B&ack", 41, 79, 62, 40, 12, WS_GROUP | WS_TABSTOP),
        Button(BS_RADIOBUTTON, "&Hard", 42, 79, 74, 40, 12),
        Button(BS_RADIOBUTTON, "&Dial", 43, 79, 86, 40, 12),
        Button(BS_RADIOBUTTON, "Dial&5", 44, 79, 98, 40, 12),
        Button(BS_RADIOBUTTON, "&Char", 45, 79, 110, 43, 12),
        Static(SS_CENTER, "&Red", 51, 5, 4, 22, 10, WS_GROUP),
        Bar(SBS_VERT, 54, 8, 16, 16, 100),
        Static(SS_CENTER, "", 57, 8, 120, 16, 10),
        Static(SS_CENTER, "&Green", 52, 27, 4, 22, 10, WS_GROUP),
        Bar(SBS_VERT, 55, 30, 16, 16, 100),
        Static(SS_CENTER, "", 58, 30, 120, 16, 10),
        Static(SS_CENTER, "&Blue", 53, 49, 4, 22, 10, WS_GROUP),
        Bar(SBS_VERT, 56, 52, 16, 16, 100),
        Static(SS_CENTER, "", 59, 52, 120, 16, 10),
        Button(BS_DEFPUSHBUTTON, "OK", 1, 75, 10, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", 2, 75, 28, 50, 14, WS_TABSTOP),
    }};
}

// The "/" and ":" are loose labels placed in the gaps between number fields: field 114 ends at 86
// + 14 = 100, the slash stands at 102 and field 115 starts at 107. Moving a field means moving its
// sign too. The "&Date" label's WS_GROUP ends the radio set 121 to 123. The weekdays 131 to 137
// form one group with a single tab stop on Sunday. The heading has id 110, so its text can be
// changed at run time. The last item, 1 unit high, is a dividing line.
DialogResource AlarmBox() {
    return {DIALOG_STYLE, 10, 8, 247, 109, "Horovane - Alarm", "system", 10, {
        Static(SS_LEFT, "/", -1, 102, 33, 4, 9, WS_GROUP),
        Static(SS_LEFT, ":", -1, 162, 32, 4, 9, WS_GROUP),
        Static(SS_BLACKFRAME, "", -1, 6, 7, 174, 21),
        Static(SS_LEFT, "&ALARM1:", 110, 16, 13, 43, 10, WS_GROUP),
        Bar(SBS_HORZ, 111, 72, 11, 62, 12),
        Button(BS_AUTOCHECKBOX, "O&N", 112, 145, 10, 28, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "Date Appoint", 121, 7, 30, 55, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "Week Appoint", 122, 7, 43, 54, 13),
        Button(BS_AUTORADIOBUTTON, "Every day", 123, 7, 56, 53, 13),
        Static(SS_LEFT, "&Date", -1, 66, 33, 18, 10, WS_GROUP),
        NumberEdit(114, 86, 30, WS_GROUP | WS_TABSTOP),
        NumberEdit(115, 107, 30),
        Static(SS_LEFT, "&Time", -1, 127, 33, 18, 10, WS_GROUP),
        NumberEdit(116, 146, 30),
        NumberEdit(117, 166, 30),
        Button(BS_AUTOCHECKBOX, "Sun", 131, 66, 45, 22, 9, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTOCHECKBOX, "Mon", 132, 92, 45, 23, 9),
        Button(BS_AUTOCHECKBOX, "Tue", 133, 118, 45, 21, 9),
        Button(BS_AUTOCHECKBOX, "Wed", 134, 144, 45, 22, 9),
        Button(BS_AUTOCHECKBOX, "Thu", 135, 170, 45, 22, 9),
        Button(BS_AUTOCHECKBOX, "Fri", 136, 195, 45, 19, 9),
        Button(BS_AUTOCHECKBOX, "Sat", 137, 220, 45, 19, 9),
        Button(BS_AUTOCHECKBOX, "Sound &passed alarms", 113, 66, 57, 107, 12, WS_GROUP | WS_TABSTOP),
        Static(SS_LEFT, "&Message:", -1, 7, 78, 47, 10, WS_GROUP),
        Edit(118, 55, 76, 184, 12, ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP),
        Static(SS_LEFT, "&Wav Sound:", -1, 7, 93, 48, 10, WS_GROUP),
        PathEdit(119, 55, 91, 109),
        Button(BS_PUSHBUTTON, "&Browse...", 91, 168, 91, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&test", 93, 208, 91, 32, 13, WS_TABSTOP),
        Button(BS_DEFPUSHBUTTON, "OK", 1, 190, 7, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", 2, 190, 24, 50, 14, WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 5, 72, 236, 1, WS_GROUP),
    }};
}

// The sounds A and B have matching rows, B's field and buttons 15 units lower: 107, 91 and 93 for
// A, 108, 92 and 94 for B. Their mnemonics must differ within the dialog, hence "&Browse..." and
// "B&rowse...". Ids 91 and 93 also name Browse and test in AlarmBox and TimerBox. The WS_GROUP on
// 102 ends the radio set 103 to 106.
DialogResource SignalBox() {
    return {DIALOG_STYLE, 10, 5, 258, 98, "Horovane - Signal", "system", 10, {
        Button(BS_AUTOCHECKBOX, "Signal O&N", 101, 7, 7, 50, 11, WS_GROUP | WS_TABSTOP),
        Static(SS_BLACKFRAME, "", -1, 65, 5, 131, 54),
        Button(BS_AUTORADIOBUTTON, "&Once Sound [A]", 103, 70, 8, 103, 11, WS_GROUP | WS_TABSTOP),
        Button(BS_AUTORADIOBUTTON, "&Hour Sound [AAA...]", 104, 70, 21, 103, 11),
        Button(BS_AUTORADIOBUTTON, "Sound from &3 sec. before [BBBA]", 105, 70, 34, 123, 11),
        Button(BS_AUTORADIOBUTTON, "&Sound from 3 sec. before [A]", 106, 70, 47, 115, 11),
        Button(BS_AUTOCHECKBOX, "Hal&f hour [B]", 102, 7, 46, 52, 11, WS_GROUP | WS_TABSTOP),
        Static(SS_LEFT, "&Wav Sound [A]:", -1, 6, 70, 55, 10, WS_GROUP),
        PathEdit(107, 65, 67, 112),
        Button(BS_PUSHBUTTON, "&Browse...", 91, 180, 67, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&test", 93, 220, 67, 32, 13, WS_TABSTOP),
        Static(SS_LEFT, "Wa&v Sound [B]:", -1, 6, 84, 55, 10, WS_GROUP),
        PathEdit(108, 65, 82, 112),
        Button(BS_PUSHBUTTON, "B&rowse...", 92, 180, 82, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "test", 94, 220, 82, 32, 13, WS_TABSTOP),
        Button(BS_DEFPUSHBUTTON, "OK", 1, 200, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", 2, 200, 23, 50, 14, WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 5, 62, 248, 1, WS_GROUP),
    }};
}

// OK is listed first and so takes the focus on opening. The "&min:" label is drawn to the right of
// field 155 but listed before it, since its mnemonic goes to the control that follows. Stop starts
// disabled and must be enabled by code. The four presets are 26 wide and touch, ending at 131 + 26
// = 157, level with Stop's right edge.
DialogResource TimerBox() {
    return {DIALOG_STYLE, 10, 15, 237, 64, "Horovane - Timer", "system", 10, {
        Button(BS_DEFPUSHBUTTON, "OK", 1, 178, 6, 50, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Cancel", 2, 178, 23, 50, 14, WS_TABSTOP),
        Static(SS_LEFT, "&min:", -1, 26, 26, 22, 9, WS_GROUP),
        NumberEdit(155, 9, 24, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&Start", 156, 9, 7, 96, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "Sto&p", 157, 105, 7, 52, 13, WS_TABSTOP | WS_DISABLED),
        Button(BS_PUSHBUTTON, "&1min", 151, 53, 24, 26, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&3min", 152, 79, 24, 26, 13),
        Button(BS_PUSHBUTTON, "&5min", 153, 105, 24, 26, 13),
        Button(BS_PUSHBUTTON, "1&0min", 154, 131, 24, 26, 13),
        Static(SS_LEFT, "&Wav Sound:", -1, 8, 49, 44, 10, WS_GROUP),
        PathEdit(158, 53, 47, 104),
        Button(BS_PUSHBUTTON, "&Browse...", 91, 160, 47, 40, 13, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "&test", 93, 200, 47, 32, 13, WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 5, 41, 227, 1, WS_GROUP),
    }};
}

// For the SS_ICON items the text is a resource name, not a caption: "rurudoro" and "wex" must
// match the names given to register_icon in RegisterResources. The dividing line at 47 sits right
// under the second credits line, which ends at 38 + 9.
DialogResource AboutBox() {
    return {ABOUT_STYLE, 50, 18, 157, 66, "About - Horovane", "System", 10, {
        Static(SS_CENTER, PRODUCT_NAME, -1, 38, 5, 80, 10, WS_GROUP),
        Static(SS_ICON, "rurudoro", -1, 14, 7, 18, 20),
        Static(SS_ICON, "wex", -1, 124, 7, 18, 20),
        Static(SS_CENTER, ABOUT_VERSION_LINE, -1, 38, 16, 80, 10, WS_GROUP),
        Static(SS_CENTER, ABOUT_CREDITS_LINE_1, -1, 1, 28, 155, 9, WS_GROUP),
        Static(SS_CENTER, ABOUT_CREDITS_LINE_2, -1, 1, 38, 155, 9, WS_GROUP),
        Button(BS_PUSHBUTTON, "OK", 1, 54, 50, 48, 14, WS_GROUP | WS_TABSTOP),
        Static(SS_BLACKRECT, "", -1, 3, 47, 150, 1),
    }};
}

}  // namespace

// The template functions are local to this file, so a new dialog reaches the platform only through
// a line here. The string is the key it is known by.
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
