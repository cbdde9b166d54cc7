// The dialog templates: each dialog's style, place and size in dialog units, caption and font,
// and its controls in template order, which is also the tab order.
#include "platform/dialog_resources.h"
#include "res/resources.h"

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

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;

DialogItemResource Static(DWORD kind, const char* text, int id, int x, int y, int w, int h, DWORD flags = 0) {
    return {"STATIC", text, id, x, y, w, h, CHILD | kind | flags};
}
DialogItemResource Button(DWORD kind, const char* text, int id, int x, int y, int w, int h, DWORD flags = 0) {
    return {"BUTTON", text, id, x, y, w, h, CHILD | kind | flags};
}
DialogItemResource VerticalArrows(int id, int x, int y) {
    return {"SCROLLBAR", "", id, x, y, 9, 16, CHILD | SBS_VERT | WS_TABSTOP};
}

DialogResource NejiBox() {
    return {DIALOG_STYLE, 10, 25, 127, 50, "Horovane - Wind", "System", 10, {
        Static(SS_CENTER, "", 16, 5, 5, 20, 40, WS_GROUP),
        Static(SS_CENTER, "", 15, 28, 3, 44, 44, WS_GROUP),
        Static(SS_BLACKFRAME, "", -1, 2, 2, 123, 46),
        Button(BS_DEFPUSHBUTTON, "&Wind", 14, 74, 7, 47, 14, WS_GROUP | WS_TABSTOP),
        Button(BS_PUSHBUTTON, "OK", 1, 74, 28, 47, 14, WS_TABSTOP),
    }};
}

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

DialogResource AboutBox() {
    return {ABOUT_STYLE, 50, 18, 157, 66, "About - Horovane", "System", 10, {
        Static(SS_CENTER, "Horovane", -1, 38, 5, 80, 10, WS_GROUP),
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

void RegisterDialogTemplates() {
    platform::register_dialog("NejiBox", NejiBox());
    platform::register_dialog("TimeAdj", TimeAdj());
    platform::register_dialog("SettingBox", SettingBox());
    platform::register_dialog("AboutBox", AboutBox());
}
