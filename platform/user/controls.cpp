// The built-in window classes and the record each control keeps.
#include <strings.h>

#include "platform/user/controls.h"
#include "platform/user/controls_edit.h"
#include "platform/user/dialog.h"
#include "platform/user/list_box.h"

namespace platform::user {

namespace {

void register_builtin(const char* name, WNDPROC proc) {
    WNDCLASS wc;
    wc.style = 0;  // no CS_DBLCLKS: a quick second click is a second click
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);  // FALSE when this runtime has it already
}

bool is_control_class(const Window& w) {
    return w.window_class &&
           (strcasecmp(w.window_class->name.c_str(), "BUTTON") == 0 ||
            strcasecmp(w.window_class->name.c_str(), "STATIC") == 0);
}

}  // namespace

void ensure_control_classes() {
    register_builtin(DIALOG_CLASS, DefDlgProc);
    register_builtin("BUTTON", button_proc);
    register_builtin("STATIC", static_proc);
    register_list_classes();
    register_builtin("SCROLLBAR", scrollbar_proc);
    register_edit_class();
}

std::shared_ptr<ControlData> control_data(HWND control) {
    Window* w = find_window(control);
    if (!w || !is_control_class(*w)) return nullptr;
    if (!w->class_data) w->class_data = std::make_shared<ControlData>();
    return std::static_pointer_cast<ControlData>(w->class_data);
}

void click_button(HWND button) {
    Window* w = find_window(button);
    if (!w) return;
    const DWORD type = w->style & BS_TYPEMASK;
    if (auto data = control_data(button)) {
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
    SendMessage(GetParent(button), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(button)),
                MAKELPARAM(button.value, BN_CLICKED));
}

}  // namespace platform::user
