// The built-in window classes, the record each control keeps, and how a control tells its
// parent what happened to it.
#include "platform/user/controls.h"
#include "platform/user/controls_edit.h"
#include "platform/user/dialog.h"
#include "platform/user/list_box.h"

namespace platform::user {

namespace {

void register_builtin(const char* name, WNDPROC proc, ClassDataMaker make_data = nullptr) {
    WNDCLASS wc;
    wc.style = 0;  // no CS_DBLCLKS: a quick second click is a second click
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    register_class(wc, make_data);  // FALSE when this runtime has it already
}

}  // namespace

void ensure_control_classes() {
    register_builtin(DIALOG_CLASS, DefDlgProc);
    register_builtin("BUTTON", button_proc, make_class_data<ControlData>);
    register_builtin("STATIC", static_proc, make_class_data<ControlData>);
    register_list_classes();
    register_builtin("SCROLLBAR", scrollbar_proc, make_scroll_data);
    register_edit_class();
}

void send_command(HWND to, int id, HWND control, WORD code) {
    if (to) SendMessage(to, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control.value, code));
}

void notify_parent(HWND control, WORD code) { send_command(GetParent(control), GetDlgCtrlID(control), control, code); }

void click_button(HWND button) {
    Window* w = find_window(button);
    if (!w) return;
    const DWORD type = w->style & BS_TYPEMASK;
    if (auto data = class_data<ControlData>(button)) {
        if (type == BS_AUTOCHECKBOX) {
            SendMessage(button, BM_SETCHECK, data->check ? 0 : 1, 0);
        } else if (type == BS_AUTO3STATE) {
            SendMessage(button, BM_SETCHECK, static_cast<WPARAM>((data->check + 1) % 3), 0);
        } else if (type == BS_AUTORADIOBUTTON) {
            // Checks itself and clears the other automatic radio buttons of its group, the
            // disabled and hidden ones too.
            for (HWND other : dialog_group(GetParent(button), button)) {
                Window* o = find_window(other);
                if (other != button && o && (o->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                    SendMessage(other, BM_SETCHECK, 0, 0);
                }
            }
            SendMessage(button, BM_SETCHECK, 1, 0);
        }
    }
    if (type == BS_GROUPBOX || !find_window(button)) return;
    notify_parent(button, BN_CLICKED);
}

}  // namespace platform::user
