// A small program for the end-to-end test of typing: a dialog with one edit field on the
// real screen. OK (Enter) prints the field's text on standard output and ends; with --again
// a message box (no text field) then asks whether to type again, and OK opens the dialog anew.
//   horovane_edit_field [--again]
#include <cstdio>
#include <cstring>

#include "platform/runtime.h"
#include "platform/user/dialog_resources.h"
#include "platform/win16.h"

namespace {

constexpr int ID_FIELD = 10;

bool ask_again = false;

BOOL TypeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            char text[261];
            GetDlgItemText(dialog, ID_FIELD, text, sizeof text);
            std::printf("%s\n", text);
            std::fflush(stdout);
            EndDialog(dialog, wParam);
        }
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

int TypeMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.x = 20;
    d.y = 20;
    d.width = 200;
    d.height = 40;
    d.caption = "Type here";
    d.font_name = "System";
    d.font_size = 10;
    d.items = {
        {"EDIT", "", ID_FIELD, 4, 4, 192, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"BUTTON", "OK", IDOK, 160, 22, 36, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    platform::register_dialog("TypeBox", d);
    do {
        DialogBox(instance, "TypeBox", nullptr, TypeDlgProc);
    } while (ask_again && MessageBox(nullptr, "Type again?", "Between", MB_OKCANCEL) == IDOK);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ask_again = argc > 1 && std::strcmp(argv[1], "--again") == 0;
    return platform::run_program(TypeMain);
}
